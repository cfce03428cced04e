#pragma once
// Re-entrant Win32 critical section whose initialisation is a step of its own that can fail,
// and the scoped lock that every holder of one uses.
#include <windows.h>

namespace atl {

class CComCriticalSection {
public:
    CComCriticalSection() noexcept = default;
    CComCriticalSection(const CComCriticalSection&) = delete;
    CComCriticalSection& operator=(const CComCriticalSection&) = delete;
    ~CComCriticalSection() { Term(); }

    HRESULT Init(DWORD spinCount = 0) noexcept {
        if (m_initialized) return S_OK;
        if (!::InitializeCriticalSectionAndSpinCount(&m_section, spinCount))
            return HRESULT_FROM_WIN32(::GetLastError());
        m_initialized = true;
        return S_OK;
    }
    void Term() noexcept {
        if (m_initialized) {
            ::DeleteCriticalSection(&m_section);
            m_initialized = false;
        }
    }
    bool IsInitialized() const noexcept { return m_initialized; }
    void Lock() noexcept { ::EnterCriticalSection(&m_section); }
    // Takes the section without waiting: true when it was free or already this thread's.
    bool TryLock() noexcept { return ::TryEnterCriticalSection(&m_section) != FALSE; }
    void Unlock() noexcept { ::LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section{};
    bool m_initialized = false;
};

// Holds any object with Lock()/Unlock() for the scope.
template <class Lockable>
class CComCritSecLock {
public:
    explicit CComCritSecLock(Lockable& lockable) noexcept : m_lockable(lockable) { m_lockable.Lock(); }
    CComCritSecLock(const CComCritSecLock&) = delete;
    CComCritSecLock& operator=(const CComCritSecLock&) = delete;
    ~CComCritSecLock() { m_lockable.Unlock(); }

private:
    Lockable& m_lockable;
};

}  // namespace atl

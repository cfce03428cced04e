#pragma once
// The process's module object: counts live objects and server locks, and carries the lock under
// which statics such as class factories are created. One instance per module, made at load time.
#include <windows.h>
#include "CriticalSection.h"

namespace atl {

class CAtlModule {
public:
    CAtlModule() noexcept;
    CAtlModule(const CAtlModule&) = delete;
    CAtlModule& operator=(const CAtlModule&) = delete;
    virtual ~CAtlModule();

    LONG Lock() noexcept { return ::InterlockedIncrement(&m_lockCount); }
    LONG Unlock() noexcept { return ::InterlockedDecrement(&m_lockCount); }
    LONG GetLockCount() const noexcept { return m_lockCount; }

    // S_OK unless the module's critical section failed to initialise at load time.
    HRESULT InitResult() const noexcept { return m_initResult; }
    CComCriticalSection& StaticDataLock() noexcept { return m_staticDataLock; }

private:
    volatile LONG m_lockCount = 0;
    CComCriticalSection m_staticDataLock;
    HRESULT m_initResult;
};

// The module of this process image, or null before it is constructed.
CAtlModule* CurrentModule() noexcept;

// The module (DLL or program) whose image holds the given address, such as one of its functions.
inline HMODULE ModuleOfAddress(const void* address) noexcept {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCWSTR>(address), &module);
    return module;
}

inline void ModuleLock() noexcept {
    if (CAtlModule* module = CurrentModule()) module->Lock();
}
inline void ModuleUnlock() noexcept {
    if (CAtlModule* module = CurrentModule()) module->Unlock();
}

}  // namespace atl

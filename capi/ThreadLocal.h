#pragma once
// A per-thread value of a small, trivially copyable type, kept in one thread-local-storage slot
// itself: a thread allocates nothing, so nothing is left behind when it ends. A thread that never
// set the value reads T{}.
#include <windows.h>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T>
class CThreadLocal {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(void*));

public:
    CThreadLocal() noexcept : m_slot(::TlsAlloc()) {}
    CThreadLocal(const CThreadLocal&) = delete;
    CThreadLocal& operator=(const CThreadLocal&) = delete;
    ~CThreadLocal() {
        if (IsAllocated()) ::TlsFree(m_slot);
    }

    // False when the process had no slot left; the value then reads T{} and cannot be set.
    bool IsAllocated() const noexcept { return m_slot != TLS_OUT_OF_INDEXES; }

    T Get() const noexcept {
        T value{};
        if (!IsAllocated()) return value;
        const auto raw = reinterpret_cast<std::uintptr_t>(::TlsGetValue(m_slot));
        std::memcpy(&value, &raw, sizeof(T));
        return value;
    }
    bool Set(T value) noexcept {
        if (!IsAllocated()) return false;
        std::uintptr_t raw = 0;
        std::memcpy(&raw, &value, sizeof(T));
        return ::TlsSetValue(m_slot, reinterpret_cast<void*>(raw)) != FALSE;
    }

private:
    DWORD m_slot;
};

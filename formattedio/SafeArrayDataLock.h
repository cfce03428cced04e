#pragma once
// Holds a SAFEARRAY's data locked (SafeArrayAccessData) and gives back the result of the unlock,
// which the writers return when nothing failed before it; a lock still held at the end of the
// scope is released without a result.
#include <windows.h>
#include <oleauto.h>

class CSafeArrayDataLock {
public:
    CSafeArrayDataLock() noexcept = default;
    CSafeArrayDataLock(const CSafeArrayDataLock&) = delete;
    CSafeArrayDataLock& operator=(const CSafeArrayDataLock&) = delete;
    ~CSafeArrayDataLock() {
        if (m_array) ::SafeArrayUnaccessData(m_array);
    }

    HRESULT Lock(SAFEARRAY* array, void** data) noexcept {
        const HRESULT hr = ::SafeArrayAccessData(array, data);
        if (SUCCEEDED(hr)) m_array = array;
        return hr;
    }

    // S_OK when nothing is locked.
    HRESULT Unlock() noexcept {
        if (!m_array) return S_OK;
        SAFEARRAY* const array = m_array;
        m_array = nullptr;
        return ::SafeArrayUnaccessData(array);
    }

private:
    SAFEARRAY* m_array = nullptr;
};

#pragma once
// Owned SAFEARRAY, destroyed with the holder unless detached; and a scoped data lock.
#include <windows.h>
#include <oleauto.h>
#include <utility>

namespace atl {

class CComSafeArray {
public:
    CComSafeArray() noexcept = default;
    explicit CComSafeArray(SAFEARRAY* owned) noexcept : m_array(owned) {}
    CComSafeArray(const CComSafeArray&) = delete;
    CComSafeArray& operator=(const CComSafeArray&) = delete;
    CComSafeArray(CComSafeArray&& other) noexcept : m_array(std::exchange(other.m_array, nullptr)) {}
    ~CComSafeArray() {
        if (m_array) ::SafeArrayDestroy(m_array);
    }
    SAFEARRAY* Get() const noexcept { return m_array; }
    // For an out argument that hands over an array: the holder must be empty.
    SAFEARRAY** GetSafeArrayPtr() noexcept { return &m_array; }
    SAFEARRAY* Detach() noexcept { return std::exchange(m_array, nullptr); }
    // Destroys the array held, if any, and takes ownership of another.
    void Attach(SAFEARRAY* owned) noexcept {
        if (m_array && m_array != owned) ::SafeArrayDestroy(m_array);
        m_array = owned;
    }

private:
    SAFEARRAY* m_array = nullptr;
};

// SafeArrayAccessData for the scope, or from Lock to Unlock; Unlock gives back the unlock's result
// for callers that return it. Data() is null while nothing is locked.
class CSafeArrayDataAccess {
public:
    CSafeArrayDataAccess() noexcept = default;
    explicit CSafeArrayDataAccess(SAFEARRAY* array) noexcept : m_result(array ? Lock(array, nullptr) : E_POINTER) {}
    CSafeArrayDataAccess(const CSafeArrayDataAccess&) = delete;
    CSafeArrayDataAccess& operator=(const CSafeArrayDataAccess&) = delete;
    ~CSafeArrayDataAccess() { Unlock(); }

    // Locks the array (releasing an earlier lock first); data, when given, receives its elements.
    HRESULT Lock(SAFEARRAY* array, void** data) noexcept {
        Unlock();
        const HRESULT hr = ::SafeArrayAccessData(array, &m_data);
        if (SUCCEEDED(hr))
            m_array = array;
        else
            m_data = nullptr;
        if (data) *data = m_data;
        return hr;
    }
    // S_OK when nothing is locked.
    HRESULT Unlock() noexcept {
        if (!m_array) return S_OK;
        SAFEARRAY* const array = m_array;
        m_array = nullptr;
        m_data = nullptr;
        return ::SafeArrayUnaccessData(array);
    }
    // The result of the constructor's lock.
    HRESULT Result() const noexcept { return m_result; }
    void* Data() const noexcept { return m_data; }

private:
    SAFEARRAY* m_array = nullptr;
    void* m_data = nullptr;
    HRESULT m_result = S_OK;
};

}  // namespace atl

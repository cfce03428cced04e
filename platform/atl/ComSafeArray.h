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
    SAFEARRAY* Detach() noexcept { return std::exchange(m_array, nullptr); }

private:
    SAFEARRAY* m_array = nullptr;
};

// SafeArrayAccessData for the scope; Data() is null when the access failed.
class CSafeArrayDataAccess {
public:
    explicit CSafeArrayDataAccess(SAFEARRAY* array) noexcept : m_array(array) {
        m_hr = m_array ? ::SafeArrayAccessData(m_array, &m_data) : E_POINTER;
        if (FAILED(m_hr)) m_data = nullptr;
    }
    CSafeArrayDataAccess(const CSafeArrayDataAccess&) = delete;
    CSafeArrayDataAccess& operator=(const CSafeArrayDataAccess&) = delete;
    ~CSafeArrayDataAccess() {
        if (m_data) ::SafeArrayUnaccessData(m_array);
    }
    HRESULT Result() const noexcept { return m_hr; }
    void* Data() const noexcept { return m_data; }

private:
    SAFEARRAY* m_array;
    void* m_data = nullptr;
    HRESULT m_hr;
};

}  // namespace atl

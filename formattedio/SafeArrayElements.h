#pragma once
// SAFEARRAYs of the engine's elements: the VARTYPE of each element type, and the one way a read
// hands a new array to its caller.
#include <windows.h>
#include <oleauto.h>
#include <cstdint>
#include <string>
#include <cstring>
#include <type_traits>

// VT_EMPTY for an element type that has no SAFEARRAY form.
template <class T>
constexpr VARTYPE ElementVarType() {
    if constexpr (std::is_same_v<T, std::uint8_t>) return VT_UI1;
    else if constexpr (std::is_same_v<T, std::int16_t>) return VT_I2;
    else if constexpr (std::is_same_v<T, std::int32_t>) return VT_I4;
    else if constexpr (std::is_same_v<T, std::int64_t>) return VT_I8;
    else if constexpr (std::is_same_v<T, float>) return VT_R4;
    else if constexpr (std::is_same_v<T, double>) return VT_R8;
    else if constexpr (std::is_same_v<T, BSTR>) return VT_BSTR;
    else return VT_EMPTY;
}

// A new one-dimensional, zero-based array of count elements copied from values, made in one
// allocation. E_OUTOFMEMORY when it cannot be made; E_INVALIDARG for a count beyond what a
// SAFEARRAY can hold.
template <class T>
HRESULT CreateSafeArrayFrom(const T* values, std::size_t count, SAFEARRAY*& array) {
    array = nullptr;
    if (count > 0xFFFFFFFFu) return E_INVALIDARG;
    SAFEARRAY* created = ::SafeArrayCreateVector(ElementVarType<T>(), 0, static_cast<ULONG>(count));
    if (!created) return E_OUTOFMEMORY;
    if (count > 0) {
        void* data = nullptr;
        HRESULT hr = ::SafeArrayAccessData(created, &data);
        if (FAILED(hr)) {
            ::SafeArrayDestroy(created);
            return hr;
        }
        std::memcpy(data, values, count * sizeof(T));
        hr = ::SafeArrayUnaccessData(created);
        if (FAILED(hr)) {
            ::SafeArrayDestroy(created);
            return hr;
        }
    }
    array = created;
    return S_OK;
}

// Gives the caller the new array: the one the caller's variable held is destroyed first; when
// that fails, the new array is destroyed instead and the variable keeps what it held.
inline HRESULT ReplaceCallerArray(SAFEARRAY** target, SAFEARRAY* fresh) {
    if (*target) {
        const HRESULT hr = ::SafeArrayDestroy(*target);
        if (FAILED(hr)) {
            ::SafeArrayDestroy(fresh);
            return hr;
        }
    }
    *target = fresh;
    return S_OK;
}

/*
 * Wraps one BSTR and frees it on destruction. Copies allocate a fresh string of the same length,
 * while moves and Detach hand the pointer over. Attach and operator& free the current string
 * before taking a new one or exposing the slot.
 */
#pragma once
// Owned BSTR.
#include <windows.h>
#include <oleauto.h>
#include <string_view>
#include <utility>
#include "ComException.h"

namespace atl {

class CComBSTR {
public:
    CComBSTR() noexcept = default;
    // Raises E_OUTOFMEMORY when the string cannot be allocated.
    explicit CComBSTR(std::wstring_view text) : m_str(Allocate(text)) {}
    // A null pointer leaves the wrapper empty; otherwise the text runs up to its first null
    // character.
    explicit CComBSTR(const wchar_t* text) : m_str(text ? Allocate(text) : nullptr) {}
    // Copying an empty wrapper stays null rather than allocating an empty string; a non-empty copy
    // keeps embedded nulls, since View carries the length.
    CComBSTR(const CComBSTR& other) : m_str(other.m_str ? Allocate(other.View()) : nullptr) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
    ~CComBSTR() { ::SysFreeString(m_str); }

    // Copy-and-swap: the old string leaves with other and is freed when other is destroyed.
    CComBSTR& operator=(CComBSTR other) noexcept {
        std::swap(m_str, other.m_str);
        return *this;
    }

    void Attach(BSTR str) noexcept {
        ::SysFreeString(m_str);
        m_str = str;
    }
    BSTR Detach() noexcept { return std::exchange(m_str, nullptr); }
    BSTR Get() const noexcept { return m_str; }
    operator BSTR() const noexcept { return m_str; }
    // The current string is freed first so that an out-parameter call writing into the slot cannot
    // leak it. Taking the object's own address therefore needs std::addressof.
    BSTR* operator&() noexcept {
        Attach(nullptr);
        return &m_str;
    }
    UINT Length() const noexcept { return ::SysStringLen(m_str); }
    // A null string gives an empty view, because SysStringLen of null is 0.
    std::wstring_view View() const noexcept { return {m_str ? m_str : L"", Length()}; }

private:
    static BSTR Allocate(std::wstring_view text) {
        BSTR str = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!str) ThrowHResult(E_OUTOFMEMORY);
        return str;
    }

    BSTR m_str = nullptr;
};

}  // namespace atl

#pragma once
// The characters of a BSTR; a null BSTR is the empty text.
#include <windows.h>
#include <oleauto.h>
#include <string_view>

namespace visacom {

inline std::wstring_view BstrView(BSTR text) noexcept { return {text ? text : L"", ::SysStringLen(text)}; }

}  // namespace visacom

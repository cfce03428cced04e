#pragma once
// Narrow texts of the driver are in the calling thread's ANSI code page; COM wants UTF-16; trace
// files are UTF-8. Every conversion raises E_OUTOFMEMORY when the text cannot be converted.
#include <string>
#include <string_view>

std::wstring AnsiToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// The first unit of a UTF-16 surrogate pair.
constexpr bool IsHighSurrogate(unsigned unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
// The second unit of a UTF-16 surrogate pair.
constexpr bool IsLowSurrogate(unsigned unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

#pragma once
// Narrow texts of the driver are in the calling thread's ANSI code page; COM wants UTF-16.
// Both conversions raise E_OUTOFMEMORY when the text cannot be converted.
#include <string>
#include <string_view>

std::wstring AnsiToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view text);

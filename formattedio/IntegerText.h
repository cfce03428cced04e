#pragma once
// Integer text of the read side, by our own code (never strtoll, whose white space and digits
// follow the C runtime's locale tables): the 64-bit conversion the engine's integer reads and
// narrowing helpers share, and the narrowing of its result to 16 and 32 bits.
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>

// As strtoll converts: ASCII white space and one sign may lead, radix 16 accepts "0x" or "0X"
// after the sign, and the digits of the radix (2 to 36) follow; an overflow saturates at the
// 64-bit limit of the sign. used receives the number of characters converted, 0 when no digit
// was taken (the value is then 0).
std::int64_t ParseInteger64(std::string_view text, int radix, std::size_t& used) noexcept;

// The text as strtoll converts it in the radix, narrowed: E_UNEXPECTED when nothing was
// converted, when the value is one of the 64-bit limits (where the conversion saturates) or
// outside the range of the result; E_POINTER for a null result. The result is untouched on
// failure.
HRESULT ParseShort(const std::string& text, std::int16_t* result, int radix);
HRESULT ParseLong(const std::string& text, std::int32_t* result, int radix);

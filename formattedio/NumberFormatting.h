#pragma once
// The IEEE 488.2 number forms of a write specifier: "@1" (NR1), "@2" (NR2), "@3" (NR3), "@H"
// ("#H" hexadecimal), "@Q" ("#Q" octal) and "@B" ("#B" binary), written between the flags and the
// width, as in "%0@H8d". Each function renders one element value and appends the text; writing it
// into a sink is the caller's part.
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// One element value as the forms see it: the double of NR2 and NR3, and the integer of NR1, #H,
// #Q and #B with its width (two's complement of 32 bits, or of 64 for the 64-bit integer type).
struct NumberFormOperand {
    double real;
    std::int64_t integer;
    bool is64Bit;
};

// The nearest 32-bit integer, a half going to the greater one; INT32_MIN for a value out of the
// 32-bit range or not finite (checked, never left to an out-of-range conversion).
std::int32_t NearestInt32(double value);

// Element types: BYTE, 16-bit and 32-bit integers, float and double (their integer is the nearest
// 32-bit one), and the signed 64-bit integer.
template <class T>
NumberFormOperand MakeNumberFormOperand(T value) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double> ||
                      (std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                       (sizeof(T) <= 4 || (sizeof(T) == 8 && std::is_signed_v<T>))),
                  "not an element type of the number forms");
    if constexpr (std::is_floating_point_v<T>) {
        return {static_cast<double>(value), NearestInt32(value), false};
    } else {
        return {static_cast<double>(value), static_cast<std::int64_t>(value), sizeof(T) == 8};
    }
}

// specifier: one integer or real write conversion with its '@' form at atPosition (at least 1).
// Appends the text and gives S_OK; E_UNEXPECTED for an unknown form character; E_INVALIDARG when
// no '@' stands at atPosition, the specifier does not end in d, i, o, u, x, f, e, E, g or G, or
// the rest is not one conversion. On failure the text is untouched.
HRESULT FormatIeeeNumber(std::string_view specifier, int atPosition, const NumberFormOperand& value, std::string& text);

// The "@B" form: "#B" and base-2 digits, with the precision as the least number of digits and the
// width counting the whole text. Appends the text; always S_OK.
HRESULT FormatBinaryNumber(std::string_view specifier, const NumberFormOperand& value, std::string& text);

template <class T>
HRESULT FormatIeeeNumber(std::string_view specifier, int atPosition, T value, std::string& text) {
    return FormatIeeeNumber(specifier, atPosition, MakeNumberFormOperand(value), text);
}

template <class T>
HRESULT FormatBinaryNumber(std::string_view specifier, T value, std::string& text) {
    return FormatBinaryNumber(specifier, MakeNumberFormOperand(value), text);
}

#pragma once
// The number conversions of the formatted read, one member per element type: std::uint8_t,
// std::int16_t, std::int32_t, std::int64_t, float and double. Each reads its characters from
// the reply one at a time and pushes back at most the one character that ended the number.
//
// Result: S_IO_CONTINUE while the reply goes on, S_OK when the last character read ended it
// (also when that character ended the number and was pushed back), or a failure: E_UNEXPECTED for text
// that is no number of the type or a value outside its range (including an infinite real),
// E_POINTER for a null destination, the source's failure as it came. Nothing is read after a
// character that ended the reply, and a reply that ended before any character is no number.
//
// Ranges: BYTE 0 to 255; 16 and 32 bits their type's; 64 bits all but its two limits, where the
// conversion saturates; float up to 3.4028234663852886e38, magnitudes between
// 2.2250738585072014e-308 and 1.1754943508222875e-38 refused (smaller ones become 0); double
// any finite value. Digits of "#H", "#Q" and "#B" are a 64-bit integer for the integer types
// and a non-saturated 32-bit one for the reals.
#include <windows.h>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include "formattedio/ReplyReader.h"

// The base of an integer conversion's letter: 16 for "x", 8 for "o", 10 for the others.
int BaseOf(std::string_view specifier) noexcept;

// A double that a float cannot hold: beyond its largest magnitude, or below its smallest normal
// one but not small enough to become 0.
inline bool OutsideFloatRange(double value) noexcept {
    const double magnitude = std::fabs(value);
    return magnitude > 3.4028234663852886e38 ||
           (magnitude > 2.2250738585072014e-308 && magnitude < 1.1754943508222875e-38);
}

// A 64-bit integer at a limit where the conversion saturates, so that its text may have lain beyond.
inline bool IsSaturatedInteger(std::int64_t value) noexcept {
    return value == std::numeric_limits<std::int64_t>::max() || value == std::numeric_limits<std::int64_t>::min();
}

// A floating token ("f", "e", "g" conversions and the NR forms): white space skipped, then sign,
// digits, one point, an exponent with its sign, at most width characters (-1: no limit). With
// an "@" form after the specifier's first character, ReadRadixNumber reads the number instead.
template <class T>
HRESULT ReadNumberToken(CReplyReader& reader, std::string_view specifier, int width, T* value);

// The floating token alone, for a specifier known to have no "@" form.
template <class T>
HRESULT ReadDecimalToken(CReplyReader& reader, int width, T* value);

// A plain number at first, taken in one step from text already in hand: a decimal real for the
// floating members, a decimal integer for the integer ones, with an optional minus sign. Returns
// the end of its characters, a character before last that does not belong to the number, with
// the value stored; nullptr, with value untouched, when the token reader must decide (no digit or
// point at first, a '+' sign, text that runs to last or past width, a value outside the range of
// the type). Where it answers, it takes the characters and value the token readers would. Inline:
// a long list calls it once per element.
// Where the token reader of a real stands in its token: before it, in the digits before the point,
// behind the point, right behind the exponent mark, in the exponent.
enum class DecimalTokenState { Start, Mantissa, Fraction, ExponentMark, Exponent };

// Whether the token reader of a real takes c into its token where it stands (white space never),
// moving state on when it does.
constexpr bool TakeDecimalTokenChar(DecimalTokenState& state, char c) noexcept {
    using State = DecimalTokenState;
    if (c >= '0' && c <= '9') {
        if (state == State::Start) state = State::Mantissa;
        if (state == State::ExponentMark) state = State::Exponent;
        return true;
    }
    if (c == '+' || c == '-') {
        if (state != State::Start && state != State::ExponentMark) return false;
        state = state == State::Start ? State::Mantissa : State::Exponent;
        return true;
    }
    if (c == '.') {
        if (state != State::Start && state != State::Mantissa) return false;
        state = State::Fraction;
        return true;
    }
    if (c == 'e' || c == 'E') {
        if (state != State::Mantissa && state != State::Fraction) return false;
        state = State::ExponentMark;
        return true;
    }
    return false;
}

// Whether the token reader of a real takes c into a number it is reading: a digit, a point, an
// exponent mark or a sign.
constexpr bool ContinuesNumber(char c) noexcept {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

template <class T>
inline const char* TakePlainNumber(const char* first, const char* last, int width, T& value) noexcept {
    constexpr bool floating = std::is_floating_point_v<T>;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (last - first < 2) return nullptr;
    if (!digit(first[0])) {
        const char second = first[1];
        const bool starts = first[0] == '-' ? digit(second) || (floating && second == '.') : floating && first[0] == '.';
        if (!starts) return nullptr;
    }
    if constexpr (floating) {
        double number = 0;
        const auto [end, error] = std::from_chars(first, last, number);
        if (error != std::errc() || end == last || (width >= 0 && end - first > width)) return nullptr;
        // The token reader would take these into the number too.
        if (ContinuesNumber(*end)) return nullptr;
        if (std::isinf(number) || (std::is_same_v<T, float> && OutsideFloatRange(number))) return nullptr;
        value = static_cast<T>(number);
        return end;
    } else {
        // Converted in the element type itself: what lies outside it is left to the token reader.
        T number = 0;
        const auto [end, error] = std::from_chars(first, last, number);
        if (error != std::errc() || end == last || (width >= 0 && end - first > width)) return nullptr;
        if (std::is_same_v<T, std::int64_t> && IsSaturatedInteger(number)) return nullptr;
        value = number;
        return end;
    }
}

// The same on a source of its own, for callers outside a formatted read.
template <class T>
HRESULT ReadNumberToken(IIoBuffer& source, std::string_view specifier, int width, T* value);

// A number in an IEEE 488.2 form: '1', '2' and '3' a floating token, 'H', 'Q' and 'B' "#H",
// "#Q" or "#B" and the digits of the base (not limited by the width); any other form gives
// E_UNEXPECTED before anything is read.
template <class T>
HRESULT ReadRadixNumber(CReplyReader& reader, std::string_view specifier, char form, int width, T* value);

// A d-family integer (integer members only): white space skipped, an optional sign, and the
// digits of the base of the conversion letter ("x" 16 with an optional "0x", "o" 8, else 10), at
// most width characters. With an "@" form, ReadRadixNumber.
template <class T>
HRESULT ReadIntegerValue(CReplyReader& reader, std::string_view specifier, int width, T* value);

// White space, then "#" and the letter; E_UNEXPECTED for another character, or when the reply
// ends with the "#" or before it. Result: the status of the letter's read.
HRESULT ReadRadixPrefix(CReplyReader& reader, char letter);

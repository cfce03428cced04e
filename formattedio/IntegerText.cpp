/*
 * Converts integer text without the C runtime. ParseInteger64 scans space, sign, an optional "0x"
 * prefix and digits into an unsigned magnitude clamped at the signed limit. Narrow uses it and
 * rejects the saturated limits and values that do not fit the target type.
 */
#include "formattedio/IntegerText.h"

#include <limits>
#include "formattedio/ReplyReader.h"

namespace {

// 99 is above every allowed radix, so "digit >= radix" stops the scan at any character that is not
// a digit.
int DigitValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

template <class T>
HRESULT Narrow(const std::string& text, T* result, int radix) {
    if (!result) return E_POINTER;
    std::size_t used = 0;
    const std::int64_t value = ParseInteger64(text, radix, used);
    // Text for exactly INT64_MAX or INT64_MIN is rejected too, because it cannot be told apart
    // from saturation.
    if (used == 0 || value == std::numeric_limits<std::int64_t>::max() ||
        value == std::numeric_limits<std::int64_t>::min() || value < std::numeric_limits<T>::min() ||
        value > std::numeric_limits<T>::max()) {
        return E_UNEXPECTED;
    }
    *result = static_cast<T>(value);
    return S_OK;
}

}  // namespace

std::int64_t ParseInteger64(std::string_view text, int radix, std::size_t& used) noexcept {
    used = 0;
    // A radix outside 2 to 36 converts nothing: the result is 0 and used is 0.
    if (radix < 2 || radix > 36) return 0;
    std::size_t i = 0;
    while (i < text.size() && IsReplySpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // "0x" counts as the prefix only when a hexadecimal digit follows, else the "0" is the number.
    if (radix == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        DigitValue(text[i + 2]) < 16) {
        i += 2;
    }
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // A negative bound of 2^63 lets "-9223372036854775808" convert exactly rather than saturate.
    const std::uint64_t bound = negative ? limit + 1 : limit;
    std::uint64_t magnitude = 0;
    bool saturated = false;
    const std::size_t first = i;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= radix) break;
        // This tests magnitude*radix+digit > bound without overflowing. After saturation the loop
        // keeps consuming digits, so used still covers the whole digit run.
        if (!saturated && magnitude > (bound - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(radix)) {
            saturated = true;
        }
        if (!saturated) magnitude = magnitude * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    }
    // With no digit, used stays 0 even when space or a sign was passed over.
    if (i == first) return 0;
    used = i;
    if (saturated) magnitude = bound;
    // When magnitude is 2^63, the unsigned negation gives 2^63 again, and the conversion yields
    // INT64_MIN.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

HRESULT ParseShort(const std::string& text, std::int16_t* result, int radix) { return Narrow(text, result, radix); }

HRESULT ParseLong(const std::string& text, std::int32_t* result, int radix) { return Narrow(text, result, radix); }

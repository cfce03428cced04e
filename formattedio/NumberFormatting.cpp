/*
 * Formats a number in the form named by the letter behind "@" in a printf-like specifier: '1'
 * decimal, '2' fixed, '3' exponent, 'H' upper-case hex and 'Q' octal with a "#H" or "#Q" prefix,
 * and 'B' binary with "#B". FormatIeeeNumber rewrites the specifier into a plain printf conversion
 * and formats it through the printf helpers; for hex and octal, PlacePrefix then fits the prefix
 * into the field. Binary goes to FormatBinaryNumber, which applies width and precision itself.
 * NearestInt32 rounds a double to an int32 on its own.
 */
#include "formattedio/NumberFormatting.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "formattedio/NumberText.h"

namespace {

void EraseAll(std::string& text, std::string_view word) {
    // Removes every occurrence, resuming the search at the point of each erase.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
}

// Puts "#H" or "#Q" before the digits so that the field keeps its width wherever it has fill to
// give: the prefix takes the place of up to two blanks or fill zeros.
std::string PlacePrefix(std::string_view prefix, const std::string& spec, std::string field) {
    std::string result(prefix);
    // Left-justified (a '-' past the first character): up to two trailing blanks give way, so "ff
    // " becomes "#Hff", still four wide.
    if (spec.find('-', 1) != std::string::npos) {
        size_t end = field.size();
        while (end > 0 && field.size() - end < 2 && field[end - 1] == ' ') --end;
        return result.append(field, 0, end);
    }
    if (!field.empty() && field[0] == ' ') {
        // Leading blanks give up to two places: "   ff" becomes " #Hff". The min covers a field of
        // blanks only, where find_first_not_of gives npos.
        const size_t blanks = std::min(field.find_first_not_of(' '), field.size());
        const size_t end = field.find_last_not_of(" \t") + 1;
        result.insert(0, blanks > 2 ? blanks - 2 : 0, ' ');
        return result.append(field, blanks, end > blanks ? end - blanks : 0);
    }
    // A field with no fill, or one whose zeros come from a precision, simply grows by the prefix.
    if (field.empty() || field[0] != '0' || spec.find('.') != std::string::npos) return result.append(field);
    // Zero fill: the number's last digit always stays.
    size_t zeros = 0;
    while (zeros < 2 && zeros + 1 < field.size() && field[zeros] == '0') ++zeros;
    return result.append(field, zeros);
}

// The decimal number at i, saturated at INT_MAX.
int ReadNumber(std::string_view spec, size_t& i) {
    int number = 0;
    for (; i < spec.size() && spec[i] >= '0' && spec[i] <= '9'; ++i) {
        const int digit = spec[i] - '0';
        // Comparing before multiplying keeps the product from overflowing: once the next step
        // would pass INT_MAX, the number stays at INT_MAX.
        number = number > (INT_MAX - digit) / 10 ? INT_MAX : number * 10 + digit;
    }
    return number;
}

}  // namespace

std::int32_t NearestInt32(double value) {
    const double below = std::floor(value);
    // Halves round up, toward +infinity: 2.5 gives 3 and -2.5 gives -2.
    const double nearest = value - below >= 0.5 ? below + 1 : below;
    // Written as a negated range test so that NaN fails it as well; out of range and NaN both give
    // INT32_MIN.
    if (!(nearest >= -2147483648.0 && nearest <= 2147483647.0)) return INT32_MIN;
    return static_cast<std::int32_t>(nearest);
}

HRESULT FormatIeeeNumber(std::string_view specifier, int atPosition, const NumberFormOperand& value, std::string& text) {
    // Needs the '@' at atPosition, a form letter behind it and at least one more character, the
    // last of which is a conversion letter.
    if (atPosition < 1 || static_cast<size_t>(atPosition) + 2 >= specifier.size() || specifier[atPosition] != '@' ||
        std::string_view("diouxfeEgG").find(specifier.back()) == std::string_view::npos) {
        return E_INVALIDARG;
    }
    const char form = specifier[atPosition + 1];
    if (form == 'B') return FormatBinaryNumber(specifier, value, text);
    static constexpr std::string_view forms = "123HQ";
    static constexpr std::string_view letters = "dfEXo";
    const size_t formIndex = forms.find(form);
    if (formIndex == std::string_view::npos) return E_UNEXPECTED;

    std::string spec(specifier);
    // The form fixes the size of what is formatted: the element type's, not the letters'.
    if (std::string_view("LbhlI").find(spec[spec.size() - 2]) != std::string_view::npos) spec.erase(spec.size() - 2, 1);
    spec.erase(atPosition, 2);
    EraseAll(spec, "I64");
    spec.back() = letters[formIndex];
    std::string field;
    HRESULT hr;
    if (form == '2' || form == '3') {
        hr = FormatPrintfReal(spec, value.real, field);
    } else {
        std::string conversion = spec;
        // Only the integer forms get "I64" back, and only for a 64-bit operand, so the printf
        // helper reads the full width.
        if (value.is64Bit) conversion.insert(conversion.size() - 1, "I64");
        hr = FormatPrintfInteger(conversion, value.integer, field);
    }
    if (FAILED(hr)) return hr;
    // The prefix is placed using the rewritten spec, since its '-' and '.' decide where the prefix
    // goes.
    if (form == 'H' || form == 'Q') field = PlacePrefix(form == 'H' ? "#H" : "#Q", spec, std::move(field));
    text += field;
    return S_OK;
}

HRESULT FormatBinaryNumber(std::string_view specifier, const NumberFormOperand& value, std::string& text) {
    std::string spec(specifier);
    EraseAll(spec, "I64");
    bool zeroFlag = false;
    int width = -1;
    int precision = -1;
    // The scan stops at '.'. A '0' before any width is the zero flag, other digits are the width,
    // and every other character is skipped. So "%08@Bd" gives the zero flag and a width of 8.
    for (size_t i = 0; i < spec.size();) {
        const char c = spec[i];
        if (c == '.') {
            ++i;
            const bool negative = i < spec.size() && spec[i] == '-';
            if (negative) ++i;
            // A negative precision such as ".-3" counts as no precision; a '.' followed by no
            // digits gives 0.
            precision = negative ? -1 : ReadNumber(spec, i);
            break;
        }
        if (c == '0' && !zeroFlag && width < 0) {
            zeroFlag = true;
            ++i;
        } else if (c >= '0' && c <= '9') {
            width = ReadNumber(spec, i);
        } else {
            ++i;
        }
    }

    // A 32-bit operand is cut to its low 32 bits, so -1 shows 32 ones rather than 64. The 64-byte
    // buffer holds the longest 64-bit result.
    const std::uint64_t bits = value.is64Bit ? static_cast<std::uint64_t>(value.integer)
                                             : static_cast<std::uint32_t>(value.integer);
    char buffer[64];
    const std::to_chars_result digits = std::to_chars(buffer, buffer + sizeof buffer, bits, 2);
    std::string number = "#B";
    const size_t digitCount = digits.ptr - buffer;
    // The precision counts binary digits only: 5 with precision 6 gives "#B000101".
    if (precision > 0 && digitCount < static_cast<size_t>(precision)) number.append(precision - digitCount, '0');
    number.append(buffer, digits.ptr);
    // The width counts the "#B" prefix: 5 at "%08@Bd" gives "#B000101"; with '-' it gives "#B101
    // "; without a flag it gives "   #B101". A precision turns zero fill into blanks.
    if (width >= 1 && number.size() < static_cast<size_t>(width)) {
        const size_t fill = width - number.size();
        if (spec.find('-', 1) != std::string::npos) number.append(fill, ' ');
        else if (zeroFlag && precision < 0) number.insert(2, fill, '0');
        else number.insert(0, fill, ' ');
    }
    text += number;
    return S_OK;
}

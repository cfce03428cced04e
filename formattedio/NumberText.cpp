#include "formattedio/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

namespace {

enum class Size { Default, Short, Long, Int64, LongDouble };

struct Conversion {
    bool leftJustify = false;
    bool forceSign = false;
    bool blankSign = false;
    bool alternate = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;
    Size size = Size::Default;
    char letter = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::string_view spec, size_t& i) {
    while (i < spec.size() && IsBlank(spec[i])) ++i;
}

// Reads the digits at i; false when the number does not fit in an int.
bool ReadNumber(std::string_view spec, size_t& i, int& number) {
    number = 0;
    for (; i < spec.size() && IsDigit(spec[i]); ++i) {
        const int digit = spec[i] - '0';
        if (number > (INT_MAX - digit) / 10) return false;
        number = number * 10 + digit;
    }
    return true;
}

// Takes one whole specifier apart; false when it is not a single conversion with one of `letters`.
bool Parse(std::string_view spec, std::string_view letters, Conversion& conv) {
    if (spec.size() < 2 || spec[0] != '%') return false;
    size_t i = 1;
    for (; i < spec.size(); ++i) {
        const char c = spec[i];
        if (c == '-') conv.leftJustify = true;
        else if (c == '+') conv.forceSign = true;
        else if (c == ' ') conv.blankSign = true;
        else if (c == '#') conv.alternate = true;
        else if (c == '0') conv.zeroPad = true;
        else if (c != '\t') break;
    }
    if (!ReadNumber(spec, i, conv.width)) return false;
    SkipBlanks(spec, i);
    if (i < spec.size() && spec[i] == '.') {
        ++i;
        const bool negative = i < spec.size() && spec[i] == '-';
        if (negative) ++i;
        if (!ReadNumber(spec, i, conv.precision)) return false;
        if (negative) conv.precision = -1;
        SkipBlanks(spec, i);
    }
    static constexpr std::pair<std::string_view, Size> sizes[] = {
        {"I64", Size::Int64}, {"ll", Size::Int64}, {"l", Size::Long}, {"h", Size::Short}, {"L", Size::LongDouble},
    };
    for (const auto& [word, size] : sizes) {
        if (spec.substr(i, word.size()) == word) {
            conv.size = size;
            i += word.size();
            break;
        }
    }
    if (i + 1 != spec.size() || letters.find(spec[i]) == std::string_view::npos) return false;
    conv.letter = spec[i];
    if (conv.leftJustify) conv.zeroPad = false;
    if (conv.forceSign) conv.blankSign = false;
    return true;
}

// Appends `body` (sign and prefix first, then digits) within the field width: blanks after it when
// left-justified, zeros between `lead` and the digits when zero-padded, else blanks before it.
void AppendField(std::string& text, const Conversion& conv, bool zeroPad, std::string_view lead,
                 std::string_view digits) {
    const size_t length = lead.size() + digits.size();
    const size_t width = static_cast<size_t>(conv.width);
    const size_t fill = width > length ? width - length : 0;
    if (conv.leftJustify) {
        text.append(lead).append(digits).append(fill, ' ');
    } else if (zeroPad) {
        text.append(lead).append(fill, '0').append(digits);
    } else {
        text.append(fill, ' ').append(lead).append(digits);
    }
}

std::string_view SignOf(const Conversion& conv, bool negative) {
    if (negative) return "-";
    if (conv.forceSign) return "+";
    if (conv.blankSign) return " ";
    return {};
}

// Appends the decimal text of a non-negative finite value in `format` with `precision` digits,
// made on the stack unless the precision asks for more room than common conversions need.
void AppendChars(std::string& digits, double magnitude, std::chars_format format, int precision) {
    // A double has at most 309 integer digits; an exponent has at most "e+308".
    const size_t room = static_cast<size_t>(precision) + (format == std::chars_format::fixed ? 320 : 16);
    char local[400];
    std::unique_ptr<char[]> heap;
    char* buffer = local;
    if (room > sizeof local) {
        heap = std::make_unique<char[]>(room);
        buffer = heap.get();
    }
    const std::to_chars_result result = std::to_chars(buffer, buffer + room, magnitude, format, precision);
    digits.append(buffer, result.ptr);
}

// Exponent of scientific text such as "1.5e+20".
int ExponentOf(std::string_view scientific) {
    const size_t e = scientific.find('e');
    size_t i = e + 1;
    if (scientific[i] == '+') ++i;
    int exponent = 0;
    std::from_chars(scientific.data() + i, scientific.data() + scientific.size(), exponent);
    return exponent;
}

// %g: the shorter of fixed and scientific by the C rule, trailing zeros dropped unless '#'.
std::string GeneralDigits(double magnitude, const Conversion& conv) {
    const int significant = conv.precision < 0 ? 6 : (conv.precision == 0 ? 1 : conv.precision);
    std::string digits;
    // to_chars' general form is "%.*g" itself; only '#' (trailing zeros kept) needs the steps below.
    if (!conv.alternate) {
        AppendChars(digits, magnitude, std::chars_format::general, significant);
        return digits;
    }
    AppendChars(digits, magnitude, std::chars_format::scientific, significant - 1);
    const int exponent = ExponentOf(digits);
    if (exponent >= -4 && exponent < significant) {
        digits.clear();
        AppendChars(digits, magnitude, std::chars_format::fixed, significant - 1 - exponent);
    }
    const size_t mantissaEnd = std::min(digits.find('e'), digits.size());
    if (digits.find('.') >= mantissaEnd) digits.insert(mantissaEnd, 1, '.');
    return digits;
}

std::string FiniteDigits(double magnitude, const Conversion& conv) {
    const int precision = conv.precision < 0 ? 6 : conv.precision;
    std::string digits;
    switch (conv.letter) {
    case 'f':
    case 'F':
        AppendChars(digits, magnitude, std::chars_format::fixed, precision);
        if (conv.alternate && precision == 0) digits += '.';
        break;
    case 'e':
    case 'E':
        AppendChars(digits, magnitude, std::chars_format::scientific, precision);
        if (conv.alternate && precision == 0) digits.insert(1, 1, '.');
        break;
    default:
        digits = GeneralDigits(magnitude, conv);
        break;
    }
    if (conv.letter == 'E' || conv.letter == 'G') {
        for (char& c : digits) {
            if (c == 'e') c = 'E';
        }
    }
    return digits;
}

}  // namespace

HRESULT FormatPrintfInteger(std::string_view specifier, std::int64_t value, std::string& text) {
    Conversion conv;
    if (!Parse(specifier, "diuoxX", conv) || conv.size == Size::LongDouble) return E_INVALIDARG;
    const int bits = conv.size == Size::Short ? 16 : conv.size == Size::Int64 ? 64 : 32;
    const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    const bool isSigned = conv.letter == 'd' || conv.letter == 'i';
    std::uint64_t magnitude = static_cast<std::uint64_t>(value) & mask;
    const bool negative = isSigned && (magnitude >> (bits - 1)) != 0;
    if (negative) magnitude = (~magnitude + 1) & mask;

    const int base = conv.letter == 'o' ? 8 : (conv.letter == 'x' || conv.letter == 'X') ? 16 : 10;
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
    std::string digits(buffer, result.ptr);
    if (conv.letter == 'X') {
        for (char& c : digits) {
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (conv.precision == 0 && magnitude == 0) digits.clear();
    if (conv.precision > 0 && digits.size() < static_cast<size_t>(conv.precision)) {
        digits.insert(0, conv.precision - digits.size(), '0');
    }

    std::string_view lead;
    if (isSigned) lead = SignOf(conv, negative);
    else if (conv.alternate && conv.letter == 'o' && (digits.empty() || digits[0] != '0')) digits.insert(0, 1, '0');
    else if (conv.alternate && magnitude != 0 && conv.letter == 'x') lead = "0x";
    else if (conv.alternate && magnitude != 0 && conv.letter == 'X') lead = "0X";
    AppendField(text, conv, conv.zeroPad && conv.precision < 0, lead, digits);
    return S_OK;
}

HRESULT FormatPrintfReal(std::string_view specifier, double value, std::string& text) {
    Conversion conv;
    if (!Parse(specifier, "fFeEgG", conv)) return E_INVALIDARG;
    if (conv.size != Size::Default && conv.size != Size::Long && conv.size != Size::LongDouble) return E_INVALIDARG;
    const std::string_view sign = SignOf(conv, std::signbit(value));
    const bool upper = conv.letter == 'F' || conv.letter == 'E' || conv.letter == 'G';
    if (std::isnan(value)) {
        AppendField(text, conv, false, sign, upper ? "NAN" : "nan");
    } else if (std::isinf(value)) {
        AppendField(text, conv, false, sign, upper ? "INF" : "inf");
    } else {
        AppendField(text, conv, conv.zeroPad, sign, FiniteDigits(std::fabs(value), conv));
    }
    return S_OK;
}

HRESULT FormatPrintfChar(std::string_view specifier, int value, std::string& text) {
    Conversion conv;
    if (!Parse(specifier, "c", conv) || conv.size != Size::Default) return E_INVALIDARG;
    const char character = static_cast<char>(value & 0xFF);
    AppendField(text, conv, false, {}, std::string_view(&character, 1));
    return S_OK;
}

HRESULT FormatPrintfString(std::string_view specifier, std::string_view value, std::string& text) {
    Conversion conv;
    if (!Parse(specifier, "s", conv) || conv.size != Size::Default) return E_INVALIDARG;
    if (conv.precision >= 0) value = value.substr(0, conv.precision);
    AppendField(text, conv, false, {}, value);
    return S_OK;
}

/*
 * Renders printf-style conversions of integers, reals, characters and strings and appends them to
 * a std::string. Each Format function parses its specifier with Parse, which accepts flags, a
 * width, a precision, a size word and exactly one letter from an allowed set. Integers and reals
 * build their text in a CNumberText through AppendPrintfInteger or AppendPrintfReal, and
 * FormatInto appends it to the caller's text only after parsing succeeded. Padding to the field
 * width comes last in PadField, which needs the length of the sign or prefix so that zero fill
 * lands behind it; characters and strings are padded straight into the string with blanks.
 */
#include "formattedio/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

namespace {

using Conversion = PrintfConversion;
using Size = PrintfSize;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::string_view spec, size_t& i) {
    while (i < spec.size() && IsBlank(spec[i])) ++i;
}

// Reads the digits at i; false when the number does not fit in an int.
bool ReadNumber(std::string_view spec, size_t& i, int& number) {
    // The overflow test runs before each step: with 214748364 held, digit 7 gives 2147483647,
    // INT_MAX, while digit 8 fails. No digits leaves number at 0, so "%.f" gets precision 0.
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
    conv = Conversion();
    if (spec.size() < 2 || spec[0] != '%') return false;
    size_t i = 1;
    // Flags may repeat and come in any order; tabs among them are skipped.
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
        // ".-" followed by digits sets precision to -1, the same as giving none.
        const bool negative = i < spec.size() && spec[i] == '-';
        if (negative) ++i;
        if (!ReadNumber(spec, i, conv.precision)) return false;
        if (negative) conv.precision = -1;
        SkipBlanks(spec, i);
    }
    // Tried in order and only the first match is taken: "ll" comes before "l", so "%lld" is Int64
    // rather than Long followed by a stray 'l'.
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
    // Exactly one character may follow, and it must be one of letters: "%d " or "%dd" is refused.
    if (i + 1 != spec.size() || letters.find(spec[i]) == std::string_view::npos) return false;
    conv.letter = spec[i];
    // As in C, '-' cancels '0' and '+' cancels ' '.
    if (conv.leftJustify) conv.zeroPad = false;
    if (conv.forceSign) conv.blankSign = false;
    return true;
}

// Widens what was appended from start on (a lead of leadLength characters, sign or prefix, then
// the digits) to the field width: blanks after it when left-justified, zeros between the lead and
// the digits when zero-padded, else blanks before it.
void PadField(CNumberText& text, size_t start, size_t leadLength, const Conversion& conv, bool zeroPad) {
    // Example: "%08d" of -42 appends "-42" with lead 1; width 8 exceeds length 3, so five zeros go
    // in after the '-', giving "-0000042". Without '0' five blanks go before it, and with '-' they
    // go after it.
    const size_t length = text.Size() - start;
    const size_t width = static_cast<size_t>(conv.width);
    if (width <= length) return;
    if (conv.leftJustify) {
        text.Append(width - length, ' ');
    } else {
        text.Insert(zeroPad ? start + leadLength : start, width - length, zeroPad ? '0' : ' ');
    }
}

// A sign only for a negative value or the '+' or ' ' flag; otherwise an empty lead, which adds no
// width.
std::string_view SignOf(const Conversion& conv, bool negative) {
    if (negative) return "-";
    if (conv.forceSign) return "+";
    if (conv.blankSign) return " ";
    return {};
}

// Appends the decimal text of a non-negative finite value in `format` with `precision` digits.
void AppendChars(CNumberText& digits, double magnitude, std::chars_format format, int precision) {
    // A double has at most 309 integer digits; an exponent has at most "e+308".
    const size_t room = static_cast<size_t>(precision) + (format == std::chars_format::fixed ? 320 : 16);
    // Room reserves the estimate, and Commit records how far to_chars actually wrote.
    char* const out = digits.Room(room);
    digits.Commit(std::to_chars(out, out + room, magnitude, format, precision).ptr);
}

// Exponent of scientific text such as "1.5e+20".
int ExponentOf(std::string_view scientific) {
    // Example: "1.5e+20" gives 20 and "1.5e-05" gives -5, since from_chars takes a '-' itself but
    // no '+'. The text must hold an 'e'.
    const size_t e = scientific.find('e');
    size_t i = e + 1;
    if (scientific[i] == '+') ++i;
    int exponent = 0;
    std::from_chars(scientific.data() + i, scientific.data() + scientific.size(), exponent);
    return exponent;
}

// %g: the shorter of fixed and scientific by the C rule, trailing zeros dropped unless '#'. The
// digits are appended to the text, which holds `from` characters before them.
void GeneralDigits(double magnitude, const Conversion& conv, CNumberText& digits, size_t from) {
    // The C rule: precision P defaults to 6, and 0 counts as 1.
    const int significant = conv.precision < 0 ? 6 : (conv.precision == 0 ? 1 : conv.precision);
    // to_chars' general form is "%.*g" itself; only '#' (trailing zeros kept) needs the steps below.
    if (!conv.alternate) {
        AppendChars(digits, magnitude, std::chars_format::general, significant);
        return;
    }
    // Example: "%#g" of 100 has P 6; scientific "1.00000e+02" has exponent 2, which lies in -4 to
    // 5, so the text is redone as fixed with 6 - 1 - 2 = 3 decimals: "100.000".
    AppendChars(digits, magnitude, std::chars_format::scientific, significant - 1);
    const int exponent = ExponentOf(digits.View().substr(from));
    if (exponent >= -4 && exponent < significant) {
        digits.Truncate(from);
        AppendChars(digits, magnitude, std::chars_format::fixed, significant - 1 - exponent);
    }
    const std::string_view text = digits.View().substr(from);
    const size_t mantissaEnd = std::min(text.find('e'), text.size());
    // '#' also demands a point: "%#.1g" of 5 gives fixed "5", and the point goes after the
    // mantissa to make "5."; in scientific text such as "1e+10" it goes before the 'e', giving
    // "1.e+10".
    if (text.find('.') >= mantissaEnd) digits.Insert(from + mantissaEnd, 1, '.');
}

void FiniteDigits(double magnitude, const Conversion& conv, CNumberText& digits) {
    // from marks where this value's digits begin, behind any sign already in the text, so the
    // edits below touch only them.
    const size_t from = digits.Size();
    const int precision = conv.precision < 0 ? 6 : conv.precision;
    switch (conv.letter) {
    case 'f':
    case 'F':
        AppendChars(digits, magnitude, std::chars_format::fixed, precision);
        // '#' with precision 0 keeps the point: "5" becomes "5." and "5e+00" becomes "5.e+00", the
        // point going after the single leading digit.
        if (conv.alternate && precision == 0) digits.Append(1, '.');
        break;
    case 'e':
    case 'E':
        AppendChars(digits, magnitude, std::chars_format::scientific, precision);
        if (conv.alternate && precision == 0) digits.Insert(from + 1, 1, '.');
        break;
    default:
        GeneralDigits(magnitude, conv, digits, from);
        break;
    }
    // Only the characters appended for this value are upper-cased.
    if (conv.letter == 'E' || conv.letter == 'G') std::replace(digits.Data() + from, digits.Data() + digits.Size(), 'e', 'E');
}

template <class Format>
HRESULT FormatInto(std::string& text, HRESULT (*parse)(std::string_view, Conversion&), std::string_view specifier,
                   Format&& format) {
    Conversion conv;
    // Nothing reaches text unless parse succeeded, so on E_INVALIDARG the caller's text is
    // unchanged.
    const HRESULT hr = parse(specifier, conv);
    if (FAILED(hr)) return hr;
    CNumberText number;
    format(conv, number);
    text.append(number.View());
    return S_OK;
}

// A character or a string within the field width, straight into the text: a string can be longer
// than a number's room on the stack.
void AppendPadded(std::string& text, const Conversion& conv, std::string_view value) {
    // Only blanks pad here: the '0' flag is parsed but not applied to characters and strings.
    const size_t width = static_cast<size_t>(conv.width);
    const size_t fill = width > value.size() ? width - value.size() : 0;
    if (!conv.leftJustify) text.append(fill, ' ');
    text.append(value);
    if (conv.leftJustify) text.append(fill, ' ');
}

}  // namespace

// Grows to at least twice the capacity, copying the current characters into a new heap block; the
// pointer returned, to the free space at the end, holds only until the next call that grows.
char* CNumberText::Room(std::size_t room) {
    if (m_capacity - m_size < room) {
        const std::size_t capacity = std::max(m_size + room, 2 * m_capacity);
        auto heap = std::make_unique<char[]>(capacity);
        std::copy(m_data, m_data + m_size, heap.get());
        m_heap = std::move(heap);
        m_data = m_heap.get();
        m_capacity = capacity;
    }
    return m_data + m_size;
}

// Room may move the data, so the shift uses m_data only after it; copy_backward moves the tail
// right by count without overwriting it before it is copied.
void CNumberText::Insert(std::size_t at, std::size_t count, char c) {
    Room(count);
    std::copy_backward(m_data + at, m_data + m_size, m_data + m_size + count);
    std::fill_n(m_data + at, count, c);
    m_size += count;
}

HRESULT ParsePrintfInteger(std::string_view specifier, PrintfConversion& conversion) {
    // Any size word but L is accepted for integers.
    return Parse(specifier, "diuoxX", conversion) && conversion.size != Size::LongDouble ? S_OK : E_INVALIDARG;
}

HRESULT ParsePrintfReal(std::string_view specifier, PrintfConversion& conversion) {
    if (!Parse(specifier, "fFeEgG", conversion)) return E_INVALIDARG;
    // Reals take no size word, l or L; h, ll and I64 are refused.
    return conversion.size == Size::Default || conversion.size == Size::Long || conversion.size == Size::LongDouble
               ? S_OK
               : E_INVALIDARG;
}

void AppendPrintfInteger(const PrintfConversion& conv, std::int64_t value, CNumberText& text) {
    // Example: "%hd" of 65535 has 16 bits and mask 0xFFFF; the top bit is set, so it is negative
    // with magnitude (~0xFFFF + 1) & 0xFFFF = 1, giving "-1". "%u" of -1 keeps 32 bits:
    // 4294967295.
    const int bits = conv.size == Size::Short ? 16 : conv.size == Size::Int64 ? 64 : 32;
    const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    const bool isSigned = conv.letter == 'd' || conv.letter == 'i';
    std::uint64_t magnitude = static_cast<std::uint64_t>(value) & mask;
    const bool negative = isSigned && (magnitude >> (bits - 1)) != 0;
    if (negative) magnitude = (~magnitude + 1) & mask;

    const int base = conv.letter == 'o' ? 8 : (conv.letter == 'x' || conv.letter == 'X') ? 16 : 10;
    // 24 characters hold the longest text, the 22 octal digits of a 64-bit value.
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base).ptr;
    if (conv.letter == 'X') {
        for (char* c = buffer; c != end; ++c) {
            if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
    // As in C, precision 0 prints no digits for zero.
    if (conv.precision == 0 && magnitude == 0) end = buffer;
    const std::string_view number(buffer, static_cast<size_t>(end - buffer));
    const size_t zeros = conv.precision > 0 && number.size() < static_cast<size_t>(conv.precision)
                             ? static_cast<size_t>(conv.precision) - number.size()
                             : 0;

    std::string_view lead;
    // The octal '#' adds "0" only where the digits do not already start with one and no precision
    // zeros supply it, so "%#.0o" of 0 gives "0". Hex gets "0x" or "0X" only for a non-zero value.
    if (isSigned) lead = SignOf(conv, negative);
    else if (conv.alternate && conv.letter == 'o' && zeros == 0 && (number.empty() || number[0] != '0')) lead = "0";
    else if (conv.alternate && magnitude != 0 && conv.letter == 'x') lead = "0x";
    else if (conv.alternate && magnitude != 0 && conv.letter == 'X') lead = "0X";
    const size_t start = text.Size();
    text.Append(lead);
    text.Append(zeros, '0');
    text.Append(number);
    // Octal's "0" is a digit, not a lead: zero fill goes before it.
    const size_t leadLength = conv.letter == 'o' ? 0 : lead.size();
    // Zero fill from the '0' flag applies only without a precision, as in C: "%08.3d" pads with
    // blanks.
    PadField(text, start, leadLength, conv, conv.zeroPad && conv.precision < 0);
}

void AppendPrintfReal(const PrintfConversion& conv, double value, CNumberText& text) {
    // signbit also marks -0.0, which prints as "-0.000000" under "%f".
    const std::string_view sign = SignOf(conv, std::signbit(value));
    const bool upper = conv.letter == 'F' || conv.letter == 'E' || conv.letter == 'G';
    const size_t start = text.Size();
    text.Append(sign);
    if (std::isnan(value)) {
        text.Append(upper ? "NAN" : "nan");
    } else if (std::isinf(value)) {
        text.Append(upper ? "INF" : "inf");
    } else {
        FiniteDigits(std::fabs(value), conv, text);
    }
    // Infinity and NaN are never zero-filled, only padded with blanks.
    PadField(text, start, sign.size(), conv, conv.zeroPad && std::isfinite(value));
}

HRESULT FormatPrintfInteger(std::string_view specifier, std::int64_t value, std::string& text) {
    return FormatInto(text, ParsePrintfInteger, specifier,
                      [value](const Conversion& conv, CNumberText& number) { AppendPrintfInteger(conv, value, number); });
}

HRESULT FormatPrintfReal(std::string_view specifier, double value, std::string& text) {
    return FormatInto(text, ParsePrintfReal, specifier,
                      [value](const Conversion& conv, CNumberText& number) { AppendPrintfReal(conv, value, number); });
}

HRESULT FormatPrintfChar(std::string_view specifier, int value, std::string& text) {
    Conversion conv;
    if (!Parse(specifier, "c", conv) || conv.size != Size::Default) return E_INVALIDARG;
    // Only the low byte of value is written: 0x141 prints as 'A'.
    const char character = static_cast<char>(value & 0xFF);
    // The character 0 ends text, as an embedded NUL ends a string: the field is empty text padded
    // to its width.
    AppendPadded(text, conv, character ? std::string_view(&character, 1) : std::string_view());
    return S_OK;
}

HRESULT FormatPrintfString(std::string_view specifier, std::string_view value, std::string& text) {
    Conversion conv;
    if (!Parse(specifier, "s", conv) || conv.size != Size::Default) return E_INVALIDARG;
    // Precision limits the characters taken from value before padding: "%.3s" of "abcdef" gives
    // "abc".
    if (conv.precision >= 0) value = value.substr(0, conv.precision);
    AppendPadded(text, conv, value);
    return S_OK;
}

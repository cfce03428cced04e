#pragma once
// Standard printf conversions of one value, made by our own code on std::to_chars: the text is
// what C99 printf gives in the "C" locale ('.' as decimal point, at least two exponent digits),
// whatever the process locale and whichever C runtime the DLL meets (msvcrt would write three
// exponent digits and a German host "1,500000").
//
// A specifier is one whole conversion: '%', flags ('-', '+', blank, '#', '0'), width, '.' and
// precision, size, conversion letter. A negative width (from an expanded '*') left-justifies, a
// negative precision counts as none, blanks after the width and the precision are passed over
// and a tab among the flags is ignored, as the format grammar lets them stand there.
// Sizes: integers "h" 16-bit, none or "l" 32-bit (long is 32-bit here), "ll" and "I64" 64-bit;
// reals none, "l" or "L", all meaning double (never an 80-bit long double).
// Non-finite reals give "inf" and "nan" ("INF", "NAN" for F, E, G) with their sign, padded with
// blanks even under the '0' flag, as glibc writes them.
//
// Each function appends the text to `text` and returns S_OK, or E_INVALIDARG when the specifier is
// not one conversion of its kind (text untouched). Exhausted memory raises std::bad_alloc.
#include <windows.h>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A number's text as it is made: on the stack for every common conversion, on the heap only for
// a width or precision that needs more room.
class CNumberText {
public:
    CNumberText() noexcept = default;
    CNumberText(const CNumberText&) = delete;
    CNumberText& operator=(const CNumberText&) = delete;

    std::string_view View() const noexcept { return {m_data, m_size}; }
    char* Data() noexcept { return m_data; }
    std::size_t Size() const noexcept { return m_size; }
    void Truncate(std::size_t size) noexcept { m_size = size; }
    void Append(std::string_view part) {
        char* out = Extend(part.size());
        for (const char c : part) *out++ = c;
    }
    void Append(std::size_t count, char c) {
        char* out = Extend(count);
        for (std::size_t i = 0; i < count; ++i) out[i] = c;
    }
    void Insert(std::size_t at, std::size_t count, char c);
    // Room for room more characters at the end, to be written there and then taken with Commit.
    char* Room(std::size_t room);
    void Commit(const char* end) noexcept { m_size = static_cast<std::size_t>(end - m_data); }

private:
    char* Extend(std::size_t count) {
        char* out = Room(count);
        m_size += count;
        return out;
    }

    char m_local[440];
    std::unique_ptr<char[]> m_heap;
    char* m_data = m_local;
    std::size_t m_size = 0;
    std::size_t m_capacity = sizeof m_local;
};

enum class PrintfSize { Default, Short, Long, Int64, LongDouble };

// One conversion specifier taken apart, so that many values can be written with it.
struct PrintfConversion {
    bool leftJustify = false;
    bool forceSign = false;
    bool blankSign = false;
    bool alternate = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;
    PrintfSize size = PrintfSize::Default;
    char letter = 0;
};

// The specifier of one integer or one real conversion taken apart; E_INVALIDARG as the Format
// functions below answer it.
HRESULT ParsePrintfInteger(std::string_view specifier, PrintfConversion& conversion);
HRESULT ParsePrintfReal(std::string_view specifier, PrintfConversion& conversion);
// One value's text by a conversion the matching Parse function accepted, appended to text.
void AppendPrintfInteger(const PrintfConversion& conversion, std::int64_t value, CNumberText& text);
void AppendPrintfReal(const PrintfConversion& conversion, double value, CNumberText& text);

// d, i, u, o, x, X. The value is the argument as the caller passes it; like printf, the
// conversion takes its low 16, 32 or 64 bits by the size, signed for d and i, unsigned otherwise.
HRESULT FormatPrintfInteger(std::string_view specifier, std::int64_t value, std::string& text);

// f, F, e, E, g, G.
HRESULT FormatPrintfReal(std::string_view specifier, double value, std::string& text);

// c: the low byte of the value (0 gives empty text), with width and '-' (no size allowed).
HRESULT FormatPrintfChar(std::string_view specifier, int value, std::string& text);

// s: the text cut to the precision, with width and '-' (no size allowed).
HRESULT FormatPrintfString(std::string_view specifier, std::string_view value, std::string& text);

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
#include <string>
#include <string_view>

// d, i, u, o, x, X. The value is the argument as the caller passes it; like printf, the
// conversion takes its low 16, 32 or 64 bits by the size, signed for d and i, unsigned otherwise.
HRESULT FormatPrintfInteger(std::string_view specifier, std::int64_t value, std::string& text);

// f, F, e, E, g, G.
HRESULT FormatPrintfReal(std::string_view specifier, double value, std::string& text);

// c: the low byte of the value, with width and '-' (no size allowed).
HRESULT FormatPrintfChar(std::string_view specifier, int value, std::string& text);

// s: the text cut to the precision, with width and '-' (no size allowed).
HRESULT FormatPrintfString(std::string_view specifier, std::string_view value, std::string& text);

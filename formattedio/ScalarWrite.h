#pragma once
// Writes one number of a write specifier into the sink: in the IEEE 488.2 form named after an "@"
// (FormatIeeeNumber), otherwise as printf formats it with the specifier, by our own locale-free
// number text. One narrow-text Write with flush false; a sink that takes fewer characters than
// the text holds gives E_UNEXPECTED.
//
// The specifier has its stars expanded, an 8-bit "b" removed and a 64-bit "I" written as "I64".
// Element types: std::uint8_t (zero-extended), std::int16_t (sign-extended), std::int32_t,
// std::int64_t, and the reals float (list elements, widened to double) and double; a real
// conversion's "l" or "L" both mean double.
#include <string_view>
#include "formattedio/NumberText.h"
#include "io/IIoBuffer.h"

// The specifier taken apart once and then used for every element of a list. A specifier that is
// not one conversion is refused by each Write, as WriteScalarValue refuses it, so a list of none
// still succeeds. The specifier's text must outlive the writer.
template <class T>
class CScalarWriter {
public:
    explicit CScalarWriter(std::string_view specifier);
    HRESULT Write(IIoBuffer& sink, T value) const;

private:
    std::string_view m_specifier;
    std::size_t m_at;  // the "@" of a number form, or npos
    PrintfConversion m_conversion;
    HRESULT m_parsed = S_OK;
};

// One number by a conversion ParsePrintfInteger or ParsePrintfReal accepted (the "@" forms have
// none).
template <class T>
HRESULT WritePrintfNumber(IIoBuffer& sink, const PrintfConversion& conversion, T value);

template <class T>
HRESULT WriteScalarValue(IIoBuffer& sink, std::string_view specifier, T value) {
    return CScalarWriter<T>(specifier).Write(sink, value);
}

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
#include "io/IIoBuffer.h"

template <class T>
HRESULT WriteScalarValue(IIoBuffer& sink, std::string_view specifier, T value);

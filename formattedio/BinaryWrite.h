#pragma once
// The binary items of the formatted write: IEEE 488.2 blocks ("%b" definite, "%B" indefinite)
// and raw element bytes ("%y"), from a pointer to the first element or from a SAFEARRAY ("$S").
// Each takes one int per "*" of the specifier, then the array; it only appends to the sink
// (flush false): the END after the data comes from the flush that ends the message.
//
// Count: the decimal number at the first digit of the specifier (a "-" left by a negative "*"
// is no digit, so such a count counts as its absolute value); a count that does not fit an int
// gives E_UNEXPECTED. A SAFEARRAY must be one-dimensional and zero-based with elements of the
// element's size (else E_INVALIDARG, so that its data is never read past its end); its element
// type is not compared.
//
// Elements: std::uint8_t, std::int16_t, std::int32_t, float, double and std::int64_t for blocks;
// std::uint8_t, std::int16_t, std::int32_t and std::int64_t for raw bytes. Bytes may come as a
// pointer to BYTE or to char. Floats go as their
// IEEE 754 bit patterns, reversed as one unit like integers of their width.
#include <string_view>
#include "formattedio/FormatArguments.h"
#include "io/IIoBuffer.h"

// Definite: "#", the number of digits of the byte length, the byte length, the data; a length of
// a billion bytes or more, which that one digit cannot state, is refused with E_INVALIDARG.
// Indefinite: "#0", the data, a line feed. Multi-byte elements are reversed (most significant
// byte first) when the sink's GetInstrumentBigEndian is true. With "$S" a count of at least 1 that
// is smaller than the array takes its first elements, any other the whole array; without "$S" a
// missing count gives E_UNEXPECTED before the pointer is taken. Each element goes in its own
// Write; a short one gives E_UNEXPECTED and ends the item (no line feed follows).
template <class T>
HRESULT PrintBinaryBlock(IIoBuffer& sink, std::string_view specifier, CFormatArguments& args, bool definite);

// The data alone, whatever the sink's byte order: each multi-byte element reversed (big-endian),
// or with "!ol" all of them as they lie in memory in one Write. With "$S" no count takes the whole
// array and a count is capped by it (0 writes nothing); without "$S" the pointer is taken first
// and then a missing count gives E_UNEXPECTED.
template <class T>
HRESULT PrintRawBinary(IIoBuffer& sink, std::string_view specifier, CFormatArguments& args);

#pragma once
// The binary items of the formatted read: IEEE 488.2 blocks ("%b": "#", one digit n, n digits of
// byte length, the payload; "#0" gives no length) and raw element bytes without a header ("%y").
// Elements: std::uint8_t (a BYTE or char array), std::int16_t, std::int32_t, std::int64_t, and for
// blocks float and double. The payload goes straight from the source into the caller's array,
// into a new SAFEARRAY ("$S") that replaces the caller's, or is read and dropped ("*").
//
// Capacity: the specifier's number or "#" (elements; a negative "#" value is refused with
// E_INVALIDARG), -1 without one. Nothing the instrument announces drives an allocation: a payload
// is read in bounded steps as it arrives, a block larger than the caller's array is read whole
// and its rest dropped in bounded chunks, and sizes are computed in 64 bits. The count holder of
// a "#" receives the elements read (for a block larger than the array, the elements it held)
// only on success. Multi-byte elements are reversed: blocks when the source's
// GetInstrumentBigEndian is true, raw elements unless the specifier holds "!ol".
//
// Failures: E_UNEXPECTED for a block without "#", a length digit count that is not a digit, fewer
// length digits than announced, a header that ends the reply before its payload, or an array
// destination without a capacity; E_INVALIDARG for a null array or variable address;
// E_OUTOFMEMORY; the source's failures as they come.
#include <windows.h>
#include <string_view>
#include "formattedio/FormatArguments.h"
#include "formattedio/ReplyReader.h"

// A definite block of length 0 is empty; "#0" runs to the capacity, or without one (into a
// SAFEARRAY, or dropped) to the end of the reply. A SAFEARRAY result ends the walk (S_OK).
template <class T>
HRESULT ScanBinaryBlock(CReplyReader& reader, std::string_view specifier, CFormatArguments& args);

// capacity elements; without a capacity into a SAFEARRAY everything to the end of the reply, and
// dropped the rest of the reply is flushed.
template <class T>
HRESULT ScanRawBinary(CReplyReader& reader, std::string_view specifier, CFormatArguments& args);

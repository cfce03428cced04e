#pragma once
// The list conversions of the formatted write: number, enum and string lists, from a pointer to
// the first element or from a SAFEARRAY ("$S"). Each takes its own arguments from the cursor: one
// int per "*" of the specifier, then the array. The elements are written one after the other with
// the first separator of the list marker between them (WriteChar, flush false, a line feed too).
//
// Count: the digits written after the list marker. With "$S" the array must be one-dimensional,
// zero-based and of the element's VARTYPE (else E_INVALIDARG); a count below 1 writes the whole
// array, a larger one is capped by it. Without "$S" the count is required (none: E_UNEXPECTED,
// no argument taken) and the pointer must not be null (E_INVALIDARG); a count of 0 writes
// nothing. The walk stops at the first failure; what was written stays in the sink.
#include <string>
#include <string_view>
#include "core/IEnumFormatter.h"
#include "formattedio/FormatArguments.h"
#include "io/IIoBuffer.h"

// Elements std::uint8_t (VT_UI1, specifier with its "b" removed), std::int16_t (VT_I2),
// std::int32_t (VT_I4), std::int64_t (VT_I8, specifier with "I64"), float (VT_R4) and double
// (VT_R8, for the sizes "l" and "L" alike), each written as WriteScalarValue writes it, with the
// element specifier taken apart once for the whole list.
template <class T>
HRESULT WriteNumberList(IIoBuffer& sink, std::string_view specifier, CFormatArguments& args);

// Elements std::int16_t (VARIANT_BOOL, VT_I2, handed to the formatter sign-extended) and
// std::int32_t (every other enum, VT_I4), each written as the keyword the formatter gives it.
// The specifier comes with its enum name already taken out.
template <class T>
HRESULT WriteEnumList(IIoBuffer& sink, IEnumFormatter& formatter, std::string_view specifier,
                      CFormatArguments& args, const std::string& enumName);

// Elements BSTR ("$B"; also from a SAFEARRAY of VT_BSTR; a null BSTR is the empty text),
// std::string ("$C") and const char* (plain; a null element gives E_INVALIDARG). The two narrow
// members have no SAFEARRAY form: "$S" takes the argument and answers E_UNEXPECTED, or
// E_INVALIDARG for a null one.
template <class T>
HRESULT WriteStringList(IIoBuffer& sink, std::string_view specifier, CFormatArguments& args);

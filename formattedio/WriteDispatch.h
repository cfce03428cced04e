#pragma once
// The dispatchers of the formatted write walker, one per kind of write piece (FormatItem.kind,
// WriteKind): each copies its piece into a specifier text of its own, takes the piece's arguments
// from the cursor in the order the piece asks for them (one int per "*" first, then the value or
// the array) and writes through the sink with flush false. Real scalars are handled by the walker
// itself. Every failure is a plain HRESULT; nothing is reported through the error reporter.
#include <cstdint>
#include <string>
#include <string_view>
#include "core/IEnumFormatter.h"
#include "formattedio/FormatArguments.h"
#include "formattedio/FormatItem.h"
#include "io/IIoBuffer.h"

enum class IntegerSize { Byte, Short, Long, LongLong };

// The argument size an integer specifier (stars expanded or not) asks for, its letters edited as
// the number conversion reads them: "b" an 8-bit value (the "b" removed), else "I" a 64-bit one
// (written "I64"), else "h" a 16-bit one, else a 32-bit one.
IntegerSize TakeIntegerSize(std::string& spec);

// Calls write with a zero of the integer type of the size and returns its result.
template <class Write>
HRESULT WithIntegerType(IntegerSize size, Write&& write) {
    switch (size) {
    case IntegerSize::Byte:
        return write(std::uint8_t{});
    case IntegerSize::Short:
        return write(std::int16_t{});
    case IntegerSize::LongLong:
        return write(std::int64_t{});
    default:
        return write(std::int32_t{});
    }
}

// d i o u x: "b" an 8-bit value, else "I" a 64-bit one (written with "I64"), else "h" a 16-bit
// one, else a 32-bit one.
HRESULT WriteIntegerItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args);
// An integer list, by the same letters.
HRESULT WriteIntegerListItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args);
// A real list: "L" or "l" doubles, else floats.
HRESULT WriteRealListItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args);
// "%b" (definite) and "%B": the element by the letter before the last one: "I" 64-bit integer,
// "Z" double, "h" 16-bit, "l" 32-bit, "z" float, any other a byte.
HRESULT WriteBlockItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args, bool definite);
// "%y": "h" 16-bit, "l" 32-bit (unless it ends "!ol": bytes), "I" 64-bit, any other a byte.
HRESULT WriteRawBinaryItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args);
// "%c": the low byte of an int argument.
HRESULT WriteCharItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args);
// "%s": "$B" a BSTR, "$C" a narrow string object, else a NUL-terminated narrow text; a null BSTR
// or text gives E_INVALIDARG.
HRESULT WriteStringItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args);
// A string list: "$S" needs "$B" (else E_UNEXPECTED, no argument taken).
HRESULT WriteStringListItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args);
// "%{name}s": a 16-bit value widened with its sign for "VARIANT_BOOL", a 32-bit one otherwise,
// written as the formatter's keyword. A null formatter gives E_INVALIDARG.
HRESULT WriteEnumItem(IIoBuffer& sink, IEnumFormatter* formatter, const FormatItem& item, CFormatArguments& args);
// The value of a "%{name}s" whose name is taken out of spec and whose stars are expanded, by the
// same rule.
HRESULT WriteEnumArgument(IIoBuffer& sink, IEnumFormatter& formatter, std::string_view spec,
                          const std::string& enumName, CFormatArguments& args);
// An enum list; a null formatter or an empty enum name gives E_INVALIDARG.
HRESULT WriteEnumListItem(IIoBuffer& sink, IEnumFormatter* formatter, const FormatItem& item,
                          CFormatArguments& args);

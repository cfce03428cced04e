#pragma once
// A write piece made ready once, when its format is compiled, so that writing a command re-reads
// nothing of its text: a literal keeps its text ("%%" already one "%") and whether it holds a line
// feed; an integer or real conversion without "*" or "@" keeps its parsed conversion and the type
// of its argument; an enum conversion without "*" keeps its enum name and the specifier left
// without it. Every other piece, and a conversion its parser refuses, is left to its dispatcher,
// which reads its specifier on every write.
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include "core/IEnumFormatter.h"
#include "formattedio/FormatArguments.h"
#include "formattedio/FormatItem.h"
#include "formattedio/NumberText.h"
#include "formattedio/WriteDispatch.h"
#include "io/IIoBuffer.h"

struct PreparedWrite {
    enum class Form : std::uint8_t { Dispatch, Text, Integer, Real, Enum };
    Form form = Form::Dispatch;
    bool lineFeed = false;                      // Text: holds a line feed
    IntegerSize size = IntegerSize::Long;       // Integer: the argument's size
    std::string_view text;                      // Text
    PrintfConversion conversion;                // Integer, Real
    std::string enumName;                       // Enum
    std::string specifier;                      // Enum: without its "{name}"
};

// The piece's text must outlive the result.
PreparedWrite PrepareWritePiece(const FormatItem& item);

// Writes a piece that is not left to its dispatcher, as the walker writes it: literal text in runs
// up to each line feed, which goes alone by WriteChar with flush set; a number taken from the
// cursor and written with its conversion; an enum value as the formatter's keyword (a null
// formatter gives E_INVALIDARG).
HRESULT WritePreparedPiece(IIoBuffer& sink, IEnumFormatter* formatter, const PreparedWrite& piece,
                           CFormatArguments& args);

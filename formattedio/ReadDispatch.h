#pragma once
// The dispatchers of the formatted read walker, one per kind of read piece (FormatItem.kind,
// ReadKind): each copies its piece into a specifier text of its own, picks the conversion by its
// letters and takes the piece's arguments from the cursor. Each returns the status of the last
// character it read (S_IO_CONTINUE, S_OK at the end of the reply) or a plain failure; nothing is
// reported through the error reporter (the enum formatter reports its own failures).
#include "core/IEnumFormatter.h"
#include "formattedio/FormatArguments.h"
#include "formattedio/FormatItem.h"
#include "formattedio/ReplyReader.h"

// Literal text: each character must match; a white-space run followed by more text matches any
// white space, one at the end of the piece at most one white-space character.
HRESULT ReadLiteralItem(CReplyReader& reader, const FormatItem& item);
// d i o u x: "b" 8-bit, "h" 16-bit, "I" 64-bit, else 32-bit, by the letter before the conversion.
HRESULT ReadIntegerItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args);
// An integer list, by "b", "h", "I" anywhere.
HRESULT ReadIntegerListItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args);
// f e E g G: double when the letter before the conversion is "l" or "L", else float.
HRESULT ReadRealItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args);
// A real list: doubles with "l" or "L" anywhere, else floats.
HRESULT ReadRealListItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args);
// "%b": "I" 64-bit, "Z" double, "h" 16-bit, "l" 32-bit, "z" float, else bytes.
HRESULT ReadBlockItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args);
// "%y": "h" 16-bit, "l" 32-bit (bytes for "!ol"), "I" 64-bit, else bytes.
HRESULT ReadRawBinaryItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args);
// "%c": width characters (1 without one), white space included, no NUL.
HRESULT ReadCharItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args);
// "%T", "%t", "%s" and "%[...]" into a char buffer, a BSTR ("$B") or a narrow string ("$C").
HRESULT ReadStringItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args);
// A string list: "$B" BSTRs, "$C" narrow strings, else char buffers.
HRESULT ReadStringListItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args);
// "%{name}s" (also "qs", "Qs"): a keyword of at most the enum's longest keyword, turned into its
// value; a 16-bit VARIANT_BOOL or a 32-bit enum value.
HRESULT ReadEnumItem(CReplyReader& reader, IEnumFormatter* formatter, const FormatItem& item,
                     CFormatArguments& args);
// "%{name}[...]": the keyword up to a character outside the set.
HRESULT ReadEnumSetItem(CReplyReader& reader, IEnumFormatter* formatter, const FormatItem& item,
                        CFormatArguments& args);
// An enum list: 16-bit values for "{VARIANT_BOOL}", 32-bit ones otherwise.
HRESULT ReadEnumListItem(CReplyReader& reader, IEnumFormatter* formatter, const FormatItem& item,
                         CFormatArguments& args);

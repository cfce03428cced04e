/*
 * Runs a read format against an instrument reply. The format is compiled to pieces, each piece is
 * dispatched on its read kind to a reader that shares one CReplyReader over the source, and that
 * reader is synced back to the source at the end. Sync runs after a failure or an early stop as
 * well.
 */
#include "formattedio/FormattedRead.h"

#include <algorithm>
#include <vector>
#include "formattedio/CompiledFormat.h"
#include "formattedio/FormatGrammar.h"
#include "formattedio/ReadDispatch.h"
#include "formattedio/ReplyReader.h"

namespace {

HRESULT ReadItem(CReplyReader& reader, IEnumFormatter* formatter, const FormatItem& item, CFormatArguments& args) {
    // Line, Rest, String and CharSet share one reader, which is given the item and so its
    // specifier text.
    switch (item.kind) {
    case ReadKind::Literal:
        return ReadLiteralItem(reader, item);
    case ReadKind::Integer:
        return ReadIntegerItem(reader, item, args);
    case ReadKind::IntegerList:
        return ReadIntegerListItem(reader, item, args);
    case ReadKind::Real:
        return ReadRealItem(reader, item, args);
    case ReadKind::RealList:
        return ReadRealListItem(reader, item, args);
    case ReadKind::Block:
        return ReadBlockItem(reader, item, args);
    case ReadKind::RawBinary:
        return ReadRawBinaryItem(reader, item, args);
    case ReadKind::Character:
        return ReadCharItem(reader, item, args);
    case ReadKind::Line:
    case ReadKind::Rest:
    case ReadKind::String:
    case ReadKind::CharSet:
        return ReadStringItem(reader, item, args);
    case ReadKind::StringList:
        return ReadStringListItem(reader, item, args);
    case ReadKind::Enum:
        return ReadEnumItem(reader, formatter, item, args);
    case ReadKind::EnumSet:
        return ReadEnumSetItem(reader, formatter, item, args);
    case ReadKind::EnumList:
        return ReadEnumListItem(reader, formatter, item, args);
    // Reached only by a kind outside ReadKind.
    default:
        return E_INVALIDARG;
    }
}

}  // namespace

HRESULT FormattedRead(IIoBuffer* source, IEnumFormatter* formatter, std::string_view format, CFormatArguments& args) {
    if (!source) return E_INVALIDARG;
    if (format.empty()) return S_OK;
    CompiledFormatPtr compiled;
    HRESULT status = CompileReadFormat(format, compiled);
    if (FAILED(status)) return status;

    CReplyReader reader(*source);
    // The loop stops at the first status that is not S_IO_CONTINUE, whether a failure or S_OK for
    // the end of the reply.
    status = S_IO_CONTINUE;
    for (const FormatItem& item : compiled->Items()) {
        status = ReadItem(reader, formatter, item, args);
        if (status != S_IO_CONTINUE) break;
    }
    // What was read is handed back to the source, which then holds only the unread rest.
    const HRESULT synced = reader.Sync();
    // Examples: status S_OK with a failed Sync returns the Sync failure; a failed status is
    // returned even if Sync also fails; when both succeed, status is returned unchanged.
    return FAILED(status) || SUCCEEDED(synced) ? status : synced;
}

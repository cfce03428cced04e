#include "formattedio/FormattedWrite.h"

#include <algorithm>
#include <string>
#include <vector>
#include "formattedio/FormatCopy.h"
#include "formattedio/FormatGrammar.h"
#include "formattedio/FormatTokenizer.h"
#include "formattedio/ScalarWrite.h"
#include "formattedio/SpecifierServices.h"
#include "formattedio/WriteDispatch.h"

namespace {

HRESULT WriteLiteral(IIoBuffer& sink, const FormatItem& item) {
    for (std::int32_t i = 0; i < item.length; ++i) {
        const char c = item.start[i];
        if (c == '%' && i > 0 && item.start[i - 1] == '%') continue;
        const HRESULT hr = sink.WriteChar(c, c == '\n');
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT WriteRealItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args) {
    std::string spec(item.start, static_cast<std::size_t>(item.length));
    HRESULT hr = ExpandStarArguments(spec, args);
    if (FAILED(hr)) return hr;
    double value = 0;
    hr = args.TakeReal(value);
    if (FAILED(hr)) return hr;
    return WriteScalarValue<double>(sink, spec, value);
}

HRESULT WriteItem(IIoBuffer& sink, IEnumFormatter* formatter, const FormatItem& item, CFormatArguments& args) {
    switch (item.kind) {
    case WriteKind::Literal:
        return WriteLiteral(sink, item);
    case WriteKind::Integer:
        return WriteIntegerItem(sink, item, args);
    case WriteKind::IntegerList:
        return WriteIntegerListItem(sink, item, args);
    case WriteKind::Real:
        return WriteRealItem(sink, item, args);
    case WriteKind::RealList:
        return WriteRealListItem(sink, item, args);
    case WriteKind::DefiniteBlock:
        return WriteBlockItem(sink, item, args, true);
    case WriteKind::IndefiniteBlock:
        return WriteBlockItem(sink, item, args, false);
    case WriteKind::RawBinary:
        return WriteRawBinaryItem(sink, item, args);
    case WriteKind::Character:
        return WriteCharItem(sink, item, args);
    case WriteKind::String:
        return WriteStringItem(sink, item, args);
    case WriteKind::StringList:
        return WriteStringListItem(sink, item, args);
    case WriteKind::Enum:
        return WriteEnumItem(sink, formatter, item, args);
    case WriteKind::EnumList:
        return WriteEnumListItem(sink, formatter, item, args);
    default:
        return E_INVALIDARG;
    }
}

}  // namespace

HRESULT FormattedWrite(IIoBuffer* sink, IEnumFormatter* formatter, std::string_view format, CFormatArguments& args) {
    if (!sink) return E_INVALIDARG;
    if (format.empty()) return S_OK;
    const CFormatCopy copy(format);

    // A literal run and a conversion alternate at most, so this is room enough in one allocation.
    std::vector<FormatItem> items;
    items.reserve(2 * static_cast<std::size_t>(std::count(format.begin(), format.end(), '%')) + 1);
    HRESULT hr = TokenizeWriteFormat(copy.Text(), items);
    if (FAILED(hr)) return hr;

    for (const FormatItem& item : items) {
        hr = WriteItem(*sink, formatter, item, args);
        if (FAILED(hr)) return hr;
    }
    return hr;
}

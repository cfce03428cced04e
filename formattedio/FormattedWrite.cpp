#include "formattedio/FormattedWrite.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include "formattedio/CompiledFormat.h"
#include "formattedio/FormatGrammar.h"
#include "formattedio/ScalarWrite.h"
#include "formattedio/SpecifierServices.h"
#include "formattedio/WriteDispatch.h"

namespace {

// Literal text in runs up to each line feed, which goes alone with flush set; "%%" is one "%".
HRESULT WriteLiteral(IIoBuffer& sink, const FormatItem& item) {
    const std::string_view text = item.length == 2 && item.start[0] == '%' ? std::string_view("%")
                                                                            : std::string_view(item.start, item.length);
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t lineFeed = std::min(text.find('\n', begin), text.size());
        HRESULT hr = sink.WriteChars(text.data() + begin, static_cast<long>(lineFeed - begin));
        if (FAILED(hr)) return hr;
        if (lineFeed == text.size()) break;
        hr = sink.WriteChar('\n', true);
        if (FAILED(hr)) return hr;
        begin = lineFeed + 1;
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
    // Text without a conversion or a line feed is one run, written as it stands without looking
    // up its compiled form.
    if (format.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
        format.find_first_of("%\n") == std::string_view::npos) {
        return sink->WriteChars(format.data(), static_cast<long>(format.size()));
    }
    // The compiled form holds its own copy of the text, so the format may be the sink's target.
    CompiledFormatPtr compiled;
    HRESULT hr = CompileWriteFormat(format, compiled);
    if (FAILED(hr)) return hr;

    for (const FormatItem& item : compiled->Items()) {
        hr = WriteItem(*sink, formatter, item, args);
        if (FAILED(hr)) return hr;
    }
    return hr;
}

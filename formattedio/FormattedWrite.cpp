/*
 * Runs a write format into an IIoBuffer sink. Short text with no "%" and no line feed is written
 * directly. Anything else is compiled into items with a parallel array of prepared forms. Each
 * item is either dispatched on its write kind or written from its prepared form, and the loop
 * stops at the first failure.
 */
#include "formattedio/FormattedWrite.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include "formattedio/CompiledFormat.h"
#include "formattedio/FormatGrammar.h"
#include "formattedio/PreparedWrite.h"
#include "formattedio/ScalarWrite.h"
#include "formattedio/SpecifierServices.h"
#include "formattedio/WriteDispatch.h"

namespace {

// Star arguments are resolved into the copied specifier before the real value is taken, so the
// cursor yields width and precision ahead of the double, as in printf.
HRESULT WriteRealItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args) {
    std::string spec(item.start, static_cast<std::size_t>(item.length));
    HRESULT hr = ExpandStarArguments(spec, args);
    if (FAILED(hr)) return hr;
    double value = 0;
    hr = args.TakeReal(value);
    if (FAILED(hr)) return hr;
    return WriteScalarValue<double>(sink, spec, value);
}

// Literal has no case here and would yield E_INVALIDARG; literal pieces are expected to take the
// prepared path.
HRESULT WriteItem(IIoBuffer& sink, IEnumFormatter* formatter, const FormatItem& item, CFormatArguments& args) {
    switch (item.kind) {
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
    // The format is text up to its first NUL, on every path.
    format = format.substr(0, format.find('\0'));
    if (format.empty()) return S_OK;
    // Text without a conversion or a line feed is one run, written as it stands without looking
    // up its compiled form.
    if (format.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
        std::none_of(format.begin(), format.end(), [](char c) { return c == '%' || c == '\n'; })) {
        return sink->WriteChars(format.data(), static_cast<long>(format.size()));
    }
    // The compiled form holds its own copy of the text, so the format may be the sink's target.
    CompiledFormatPtr compiled;
    HRESULT hr = CompileWriteFormat(format, compiled);
    if (FAILED(hr)) return hr;

    const std::vector<FormatItem>& items = compiled->Items();
    const std::vector<PreparedWrite>& prepared = compiled->Prepared();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // prepared[i] belongs to items[i]; only the Dispatch form goes through the kind switch.
        hr = prepared[i].form == PreparedWrite::Form::Dispatch
                 ? WriteItem(*sink, formatter, items[i], args)
                 : WritePreparedPiece(*sink, formatter, prepared[i], args);
        if (FAILED(hr)) return hr;
    }
    // hr is the last piece's result, or the compile result when there are no items.
    return hr;
}

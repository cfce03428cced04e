/*
 * Turns one compiled format item into a PreparedWrite once, then writes it many times without
 * reading its specifier again. PrepareWritePiece chooses a Form from the item kind. A literal
 * keeps its text. A plain integer or real conversion keeps its parsed PrintfConversion. An enum
 * conversion keeps its name and the rest of its specifier. Anything refused stays Dispatch.
 * WritePreparedPiece switches on that Form and takes each number's argument from the cursor in
 * call order. A Dispatch piece gives E_INVALIDARG, so the caller must send it to its dispatcher
 * instead.
 */
#include "formattedio/PreparedWrite.h"

#include <algorithm>
#include <string>
#include "formattedio/FormatGrammar.h"
#include "formattedio/ScalarWrite.h"
#include "formattedio/SpecifierServices.h"

namespace {

using Form = PreparedWrite::Form;

// A number conversion with neither a "*" (its text depends on the arguments) nor an "@" (an
// IEEE 488.2 form, made elsewhere).
bool IsPlainNumber(std::string_view spec) {
    // A '*' anywhere rules the number out. The '@' search starts after the first character, and a
    // specifier shorter than two characters is never checked for it.
    return spec.find('*') == std::string_view::npos && (spec.size() < 2 || spec.find('@', 1) == std::string_view::npos);
}

void PrepareInteger(std::string_view text, PreparedWrite& piece) {
    if (!IsPlainNumber(text)) return;
    std::string spec(text);
    // The size is taken on a copy of the specifier, so the item's own text is never changed.
    piece.size = TakeIntegerSize(spec);
    // On failure the form stays Dispatch, so the dispatcher handles this item on every write.
    if (SUCCEEDED(ParsePrintfInteger(spec, piece.conversion))) piece.form = Form::Integer;
}

void PrepareEnum(std::string_view text, PreparedWrite& piece) {
    if (text.find('*') != std::string_view::npos) return;
    piece.specifier.assign(text);
    // ExtractEnumName edits the kept specifier in place; only on success does the piece become
    // Enum.
    if (SUCCEEDED(ExtractEnumName(piece.specifier, &piece.enumName))) piece.form = Form::Enum;
}

template <class T>
HRESULT WriteInteger(IIoBuffer& sink, const PrintfConversion& conversion, CFormatArguments& args) {
    T value = 0;
    // A failed take returns before anything is written, leaving the sink unchanged for this piece.
    const HRESULT hr = args.TakeInteger(value);
    if (FAILED(hr)) return hr;
    return WritePrintfNumber<T>(sink, conversion, value);
}

HRESULT WriteText(IIoBuffer& sink, const PreparedWrite& piece) {
    const std::string_view text = piece.text;
    if (!piece.lineFeed) return sink.WriteChars(text.data(), static_cast<long>(text.size()));
    for (std::size_t begin = 0; begin < text.size();) {
        // When no line feed follows, find gives npos and min turns it into size, so the last run
        // reaches the end. For "a\nb" this writes "a", then '\n' with flush, then "b" and stops.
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

}  // namespace

PreparedWrite PrepareWritePiece(const FormatItem& item) {
    PreparedWrite piece;
    // A negative length gives an empty view rather than a huge size_t.
    const std::string_view text(item.start, item.length > 0 ? static_cast<std::size_t>(item.length) : 0);
    switch (item.kind) {
    case WriteKind::Literal:
        piece.form = Form::Text;
        // A two-character literal that starts with '%' is the "%%" escape and writes one '%'.
        piece.text = text.size() == 2 && text[0] == '%' ? std::string_view("%") : text;
        piece.lineFeed = piece.text.find('\n') != std::string_view::npos;
        break;
    case WriteKind::Integer:
        PrepareInteger(text, piece);
        break;
    case WriteKind::Real:
        if (IsPlainNumber(text) && SUCCEEDED(ParsePrintfReal(text, piece.conversion))) piece.form = Form::Real;
        break;
    case WriteKind::Enum:
        PrepareEnum(text, piece);
        break;
    default:
        break;
    }
    return piece;
}

HRESULT WritePreparedPiece(IIoBuffer& sink, IEnumFormatter* formatter, const PreparedWrite& piece,
                           CFormatArguments& args) {
    switch (piece.form) {
    case Form::Text:
        return WriteText(sink, piece);
    case Form::Integer:
        // The lambda's argument only carries a type: decltype(zero) picks the T that TakeInteger
        // and WritePrintfNumber use.
        return WithIntegerType(piece.size, [&](auto zero) {
            return WriteInteger<decltype(zero)>(sink, piece.conversion, args);
        });
    case Form::Real: {
        double value = 0;
        const HRESULT hr = args.TakeReal(value);
        if (FAILED(hr)) return hr;
        return WritePrintfNumber<double>(sink, piece.conversion, value);
    }
    case Form::Enum:
        if (!formatter) return E_INVALIDARG;
        return WriteEnumArgument(sink, *formatter, piece.specifier, piece.enumName, args);
    default:
        // Dispatch pieces end here, because they are written by their dispatcher, not by this
        // function.
        return E_INVALIDARG;
    }
}

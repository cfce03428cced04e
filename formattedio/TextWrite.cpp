/*
 * Formats one string-like value with a single "%s" specifier and writes it to the sink. The BSTR
 * and enum paths first turn their value into narrow text and take their marker out of the
 * specifier. All paths then meet in WriteFormattedText, which cuts the text at its first NUL, adds
 * the quotes that "q" or "Q" ask for, formats the text and writes it once.
 */
#include "formattedio/TextWrite.h"

#include "formattedio/BstrAnsiText.h"
#include "formattedio/NumberText.h"
#include "formattedio/SpecifierText.h"

HRESULT WriteFormattedText(IIoBuffer& sink, std::string_view specifier, std::string_view text, bool flush) {
    // Text ends at a NUL, as printf's "%s" ends there: what follows it is never written.
    text = text.substr(0, text.find('\0'));
    std::string spec(specifier);
    // quoted owns the enclosed copy that text then views, so it is declared here, where it
    // outlives every later use of text.
    std::string quoted;
    if (RemoveAll(spec, "q")) {
        quoted.append(1, '\'').append(text).append(1, '\'');
        text = quoted;
    } else if (RemoveAll(spec, "Q")) {
        quoted.append(1, '"').append(text).append(1, '"');
        text = quoted;
    }
    std::string formatted;
    HRESULT hr = FormatPrintfString(spec, text, formatted);
    if (FAILED(hr)) return hr;
    long written = 0;
    hr = sink.Write(formatted.c_str(), &written, flush);
    if (FAILED(hr)) return hr;
    return static_cast<std::size_t>(written) == formatted.size() ? hr : E_UNEXPECTED;
}

HRESULT WriteCStringText(IIoBuffer& sink, std::string_view specifier, std::string_view text, bool flush) {
    std::string spec(specifier);
    RemoveAll(spec, "$C");
    return WriteFormattedText(sink, spec, text, flush);
}

HRESULT WriteBstrText(IIoBuffer& sink, std::string_view specifier, BSTR text, bool flush) {
    std::string spec(specifier);
    RemoveAll(spec, "$B");
    // ansi is local, so the view it hands out stays valid for the whole call below.
    const CBstrAnsiText ansi(text);
    return WriteFormattedText(sink, spec, ansi.View(), flush);
}

HRESULT WriteEnumValue(IIoBuffer& sink, IEnumFormatter& formatter, std::string_view specifier,
                       const std::string& enumName, long value, bool flush) {
    std::string keyword;
    const HRESULT hr = formatter.ValueToCommand(enumName, value, keyword);
    if (FAILED(hr)) return hr;
    return WriteCStringText(sink, specifier, keyword, flush);
}

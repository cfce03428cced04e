#include "core/TraceXmlText.h"
#include "core/AnsiText.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

void AppendVisibleEscape(unsigned unit, std::string& text) {
    text += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) text += HexDigits[(unit >> shift) & 0xF];
}

// An ASCII character of an attribute value.
void AppendAscii(unsigned c, std::string& text) {
    switch (c) {
        case '&': text += "&amp;"; return;
        case '<': text += "&lt;"; return;
        case '"': text += "&quot;"; return;
        // Written plainly, a parser would read each of these back as a blank.
        case '\t': text += "&#9;"; return;
        case '\n': text += "&#10;"; return;
        case '\r': text += "&#13;"; return;
        default: break;
    }
    if (c < 0x20)
        AppendVisibleEscape(c, text);
    else
        text += static_cast<char>(c);
}

// A unit above ASCII that XML 1.0 holds, once paired surrogates are taken together.
bool IsPlainNonAscii(unsigned unit) noexcept {
    return unit >= 0x80 && !IsHighSurrogate(unit) && !IsLowSurrogate(unit) && unit != 0xFFFE && unit != 0xFFFF;
}

void AppendUtf8(std::wstring_view units, std::string& text) {
    if (!units.empty()) text += WideToUtf8(units);
}

}  // namespace

void AppendTraceAttributeValue(std::wstring_view value, std::string& text) {
    text.reserve(text.size() + value.size());
    // The start of the units not yet written, all of which UTF-8 takes as they are.
    std::size_t run = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned unit = static_cast<unsigned>(value[i]) & 0xFFFF;
        if (IsPlainNonAscii(unit)) continue;
        if (IsHighSurrogate(unit) && i + 1 < value.size() &&
            IsLowSurrogate(static_cast<unsigned>(value[i + 1]) & 0xFFFF)) {
            ++i;
            continue;
        }
        AppendUtf8(value.substr(run, i - run), text);
        if (unit < 0x80)
            AppendAscii(unit, text);
        else
            AppendVisibleEscape(unit, text);
        run = i + 1;
    }
    AppendUtf8(value.substr(run), text);
}

void AppendTraceAttributeValue(std::string_view value, std::string& text) {
    text.reserve(text.size() + value.size());
    // Most values are ASCII, which is the same in every ANSI code page and in UTF-8; no ANSI code
    // page joins an ASCII byte to the byte after it, so the rest converts on its own.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) {
            AppendTraceAttributeValue(AnsiToWide(value.substr(i)), text);
            return;
        }
        AppendAscii(c, text);
    }
}

std::string AnsiToTraceText(std::string_view text) { return WideToUtf8(AnsiToWide(text)); }

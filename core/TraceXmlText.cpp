#include "core/TraceXmlText.h"
#include "core/AnsiText.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsLowSurrogate(unsigned unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendVisibleEscape(unsigned unit, std::string& text) {
    text += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) text += HexDigits[(unit >> shift) & 0xF];
}

void AppendUtf8(char32_t code, std::string& text) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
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

}  // namespace

void AppendTraceAttributeValue(std::wstring_view value, std::string& text) {
    text.reserve(text.size() + value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned unit = static_cast<unsigned>(value[i]) & 0xFFFF;
        if (unit < 0x80) {
            AppendAscii(unit, text);
        } else if (IsHighSurrogate(unit) && i + 1 < value.size() &&
                   IsLowSurrogate(static_cast<unsigned>(value[i + 1]) & 0xFFFF)) {
            const unsigned low = static_cast<unsigned>(value[++i]) & 0xFFFF;
            AppendUtf8(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00), text);
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF) {
            AppendVisibleEscape(unit, text);
        } else {
            AppendUtf8(unit, text);
        }
    }
}

void AppendTraceAttributeValue(std::string_view value, std::string& text) {
    // Most values are ASCII, which is the same in every ANSI code page and in UTF-8.
    for (char c : value) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            AppendTraceAttributeValue(AnsiToWide(value), text);
            return;
        }
    }
    text.reserve(text.size() + value.size());
    for (char c : value) AppendAscii(static_cast<unsigned char>(c), text);
}

std::string AnsiToTraceText(std::string_view text) { return WideToUtf8(AnsiToWide(text)); }

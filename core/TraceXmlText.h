#pragma once
// The text of a trace file: UTF-8, as the bare XML declaration promises, with every attribute
// value written so that an XML parser reads back the value given. Markup characters become entity
// references; tab, CR and LF become character references, which attribute-value normalisation
// keeps; a character that XML 1.0 cannot hold at all (the other C0 controls, U+FFFE, U+FFFF and
// unpaired surrogates) is written as the visible escape "\uXXXX" with its code in hex.
#include <string>
#include <string_view>

// Appends the value, given in UTF-16.
void AppendTraceAttributeValue(std::wstring_view value, std::string& text);
// Appends the value, given in the thread's ANSI code page.
void AppendTraceAttributeValue(std::string_view value, std::string& text);

// Text in the thread's ANSI code page as trace text (UTF-8), with nothing escaped.
std::string AnsiToTraceText(std::string_view text);

#pragma once
// Command formatting: a format and its values written by the formatted write walker into a narrow
// string instead of an instrument buffer, so that a command built here reads exactly as it would
// on the wire, enum keywords included:
//     std::string command;
//     HRESULT hr = FormatToString(command, formatter, "VOLT %0.15lg,(@%d)", 5.0, 2);  // "VOLT 5,(@2)"
// The text is appended to out as it stands; on failure out keeps what was appended before the
// failing piece, and a format that cannot be tokenised leaves it untouched. A line feed in the
// format is appended like any other character. The formatter serves enum conversions and may be
// null otherwise. The format may be a view of out itself: the walker copies it first.
#include <string>
#include <string_view>
#include "core/IEnumFormatter.h"
#include "formattedio/FormatArguments.h"

HRESULT VFormatToString(std::string& out, IEnumFormatter* formatter, std::string_view format, CFormatArguments& args);

template <class... A>
HRESULT FormatToString(std::string& out, IEnumFormatter* formatter, std::string_view format, A&&... args) {
    auto pack = MakeFormatArguments(static_cast<A&&>(args)...);
    return VFormatToString(out, formatter, format, pack.Cursor());
}

#pragma once
// The text writers of the formatted write: a string, BSTR or enum keyword formatted with one "%s"
// specifier and written into the sink with one narrow-text Write and the given flush flag. Used
// by the walker's string and enum items and by the string and enum list writers.
//
// The specifier is the item's text with its stars already expanded and its enum name taken out.
// "q" encloses the text in single quotes, else "Q" in double quotes (quotes inside the text are
// not escaped); width, '-' and precision then apply as printf applies them to "%s" (the precision
// counts the quotes too). A text ends at its first NUL, as printf's "%s" ends there. A sink that takes fewer characters than the text holds gives
// E_UNEXPECTED; otherwise the sink's result.
#include <windows.h>
#include <oleauto.h>
#include <string>
#include <string_view>
#include "core/IEnumFormatter.h"
#include "io/IIoBuffer.h"

HRESULT WriteFormattedText(IIoBuffer& sink, std::string_view specifier, std::string_view text, bool flush);

// A narrow string object's text; every "$C" is removed from the specifier first.
HRESULT WriteCStringText(IIoBuffer& sink, std::string_view specifier, std::string_view text, bool flush);

// A BSTR's text in the thread's ANSI code page (null: the empty text); every "$B" is removed from
// the specifier first.
HRESULT WriteBstrText(IIoBuffer& sink, std::string_view specifier, BSTR text, bool flush);

// The keyword that the formatter gives the value under enumName; the formatter's failure (which
// it has reported) is returned as it is and nothing is written.
HRESULT WriteEnumValue(IIoBuffer& sink, IEnumFormatter& formatter, std::string_view specifier,
                       const std::string& enumName, long value, bool flush);

#pragma once
// Services that take one conversion specifier apart for the walkers, their dispatchers and the
// per-type conversions. Each edits the dispatcher's own copy of the specifier text (never the
// format) and takes the specifier's leading arguments from the call's argument cursor. A
// conversion calls ExpandStarArguments (write) or ParseReadSpecifier (read) first, since they take
// the leading arguments and remove the enum name, then ParseListSpec for a list, then takes its
// value arguments. None of them reports through the error reporter; they only return the HRESULT.
#include <windows.h>
#include <string>
#include "formattedio/FormatArguments.h"
#include "formattedio/FormatItem.h"

// Takes "{name}" out of spec: name receives the text between the first "{" and the first "}"
// (when "{" comes first), trimmed of white space. Without such braces both stay as they are.
// E_INVALIDARG when name is null.
HRESULT ExtractEnumName(std::string& spec, std::string* name);

// Write side. With enumName, first ExtractEnumName. Then every "*", from left to right, is
// replaced by the decimal text of the next argument, an int: "%0*d" with 5 becomes "%05d", a
// negative width left-justifies, and a negative precision ".*" is taken out (none). E_INVALIDARG when an int argument is missing or mistyped.
HRESULT ExpandStarArguments(std::string& spec, CFormatArguments& args, std::string* enumName = nullptr);

// Takes the list marker and count out of spec, leaving the specifier of one element. The marker
// is "(" with separator letters ("," ";" ":" themselves, "n" line feed, "r" carriage return, "s"
// blank, "t" tab) and ")", or else a bare ","; separators receives the set (untouched on failure). count receives the
// digits after the marker (the "64" of an "I64" size never counts), or -1 when none are written;
// a "-" right before them, left by a negative "*", is taken out with them (the count is their value).
// E_POINTER when count is null; E_UNEXPECTED for an empty spec, no marker, "(" without ")" or a
// count that does not fit an int; E_INVALIDARG for "()" or a letter outside the set.
HRESULT ParseListSpec(std::string& spec, int* count, std::string& separators);

// Read side. suppress is required; width, countHolder and enumName are optional. With enumName,
// first ExtractEnumName. A "*" after "%" (and blanks) sets suppress and is removed. Then each "#"
// after the first character, unless it stands after a "[", takes the next argument, a pointer to
// int, and is replaced by the decimal text of the int it points to; countHolder receives the last
// such pointer. width receives the decimal number right after "%" (or two characters after an
// "@"), leading white space skipped; none or 0 gives -1. E_POINTER when suppress is null;
// E_INVALIDARG when a "#" argument is missing, mistyped or null.
HRESULT ParseReadSpecifier(std::string& spec, CFormatArguments& args, bool* suppress, int* width = nullptr,
                           int** countHolder = nullptr, std::string* enumName = nullptr);

// The character set of a read piece ("%[...]", "%{name}[...]"): a set "[^c]" of one excluded
// character gives stopChar c (the reader stops before it) and an empty scanSpec; any other set
// gives stopChar 0 and scanSpec "%1" followed by the bracket text, a scan of one character of
// the set. E_INVALIDARG when the piece has no "[" with a "]" after it.
HRESULT ParseCharSet(const FormatItem& item, char& stopChar, std::string& scanSpec);

#pragma once
// The list conversions of the formatted read: numbers, strings and enum keywords separated by the
// separators of the list marker, into the caller's array or into a new SAFEARRAY ("$S"). Each
// takes its own arguments from the cursor: one int pointer per "#" (width, then count), then,
// unless suppressed ("*"), the SAFEARRAY variable's address or the pointer to the first element.
//
// After each element white space is passed over; a separator continues the list. When the
// separators hold white space, white space alone also separates (the next element starts at the
// character behind it). The list ends at its element count (S_IO_CONTINUE, the separator behind
// the last element consumed), at the end of the reply (S_OK), or at a character that is no
// separator (consumed). A new SAFEARRAY is made once from the collected elements and replaces the
// array the caller's variable held; on a failure the variable and the count are left as they
// were (elements already stored in a caller's array stay). Without "$S" the count is required
// (E_UNEXPECTED, no argument taken); a null array or variable address gives E_INVALIDARG.
#include <windows.h>
#include <string_view>
#include "core/IEnumFormatter.h"
#include "formattedio/FormatArguments.h"
#include "formattedio/ReplyReader.h"

// The separator step behind one text element, which also serves the session's typed string
// lists: more tells whether another element follows; the result is the status of the last read.
// Behind an element whose reading ended at `ended`: a separator continues the list; behind a
// white-space one, more white space is passed over and the next character must be a separator
// too, or, when white space separates, starts the next element.
HRESULT ContinueAfter(CReplyReader& reader, std::string_view separators, char ended, bool& more);

// Elements std::uint8_t, std::int16_t, std::int32_t, std::int64_t (read as d-family integers)
// and float, double (floating tokens). A list that read no element leaves a SAFEARRAY variable
// as it was.
template <class T>
HRESULT ReadValueList(CReplyReader& reader, std::string_view specifier, CFormatArguments& args);

// Elements char* (buffers of width + 1 bytes; the width is required), BSTR (also "$S", VT_BSTR)
// and std::string. A plain or narrow-string list with "$S" has no SAFEARRAY form: E_UNEXPECTED,
// with nothing read and no argument taken. options: the base token options, to which "Q" adds
// QuoteAware and DropQuotes, "q" QuoteAware, and a blank among the separators SkipLeadingSpace.
template <class T>
HRESULT ScanStringList(CReplyReader& reader, std::string_view specifier, CFormatArguments& args, unsigned options);

// Elements std::int16_t (VARIANT_BOOL, VT_I2) and std::int32_t (any other enum, VT_I4), each
// keyword turned into its value by the formatter; its failure ends the list.
template <class T>
HRESULT ScanEnumList(CReplyReader& reader, IEnumFormatter& formatter, std::string_view specifier,
                     CFormatArguments& args, unsigned options);

#pragma once
// The printf-style formatted write: cuts the format into pieces with the write grammar (all of
// them before anything is written), writes literal text in runs with WriteChars, a line feed
// alone by WriteChar with flush set (so a session's buffer sends the message with END there) and
// "%%" as one "%", and hands every conversion to its dispatcher, which takes its arguments from
// the cursor. The cursor is left after the last argument taken, so a query can go on taking its
// read targets.
//
// Result: E_INVALIDARG for a null sink; S_OK without touching the sink for an empty format; the
// tokeniser's failure (E_UNEXPECTED for a piece that matches no conversion) with nothing written
// at all; otherwise S_OK or the first failure of a piece, with what was written before it left in
// the sink. The formatter may be null when the format has no enum conversion. Exhausted memory
// raises std::bad_alloc.
#include <string_view>
#include "core/IEnumFormatter.h"
#include "formattedio/FormatArguments.h"
#include "io/IIoBuffer.h"

HRESULT FormattedWrite(IIoBuffer* sink, IEnumFormatter* formatter, std::string_view format, CFormatArguments& args);

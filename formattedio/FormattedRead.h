#pragma once
// The scanf-style formatted read: cuts the format into pieces with the read grammar (all of them
// before anything is read), matches literal text against the reply and hands every conversion to
// its dispatcher, which takes its arguments from the cursor (one int pointer per "#", then the
// target unless "*" suppresses it) and stores through them. The cursor continues where a query's
// write format left it.
//
// Items are handled while the reply goes on. Result: E_INVALIDARG for a null source; S_OK without
// reading for an empty format; the tokeniser's failure (E_UNEXPECTED) with nothing read; else the
// first failure, S_OK when the reply ended (later items are skipped and their arguments neither
// taken nor written), or S_IO_CONTINUE when every item was handled and the reply goes on (the
// rest stays in the source). Nothing is undone after a failure. The formatter may be null when
// the format has no enum conversion. Exhausted memory raises std::bad_alloc.
#include <string_view>
#include "core/IEnumFormatter.h"
#include "formattedio/FormatArguments.h"
#include "io/IIoBuffer.h"

HRESULT FormattedRead(IIoBuffer* source, IEnumFormatter* formatter, std::string_view format, CFormatArguments& args);

#pragma once
// Cuts a whole format into pieces with the write or the read grammar before anything is written
// or read: at each position the grammar is matched anchored there, and the entry that matched
// gives the piece's kind, so the first entry that fits wins ("%bd" is an 8-bit integer, not a
// block followed by "d").
//
// format is NUL-terminated (null counts as empty); the pieces are appended to items. Result:
// S_OK when the format was cut to its end; E_UNEXPECTED when a non-empty rest matches no entry
// (the pieces before it stay in items); E_FAIL when the grammar could not be compiled. A full
// array raises std::bad_alloc.
#include <windows.h>
#include <vector>
#include "formattedio/FormatItem.h"

HRESULT TokenizeWriteFormat(const char* format, std::vector<FormatItem>& items);
HRESULT TokenizeReadFormat(const char* format, std::vector<FormatItem>& items);

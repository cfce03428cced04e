#pragma once
// The IVI-C rule by which every text result reaches a caller's buffer.
#include <windows.h>
#include <oleauto.h>
#include "capi/qvstrovi.h"

// Copies the text (narrow, in the thread's ANSI code page) into the buffer. A null buffer or a
// size of 0: nothing is written and the size needed (length + 1) is returned. A size from 1 to
// below the needed one: the first size - 1 bytes and a NUL, and the needed size. A size at least
// the needed one, or negative (no limit): the whole text with its NUL, and 0. Exhausted memory
// raises std::bad_alloc.
ViInt32 CopyStringResult(BSTR value, ViInt32 bufferSize, ViChar* buffer);

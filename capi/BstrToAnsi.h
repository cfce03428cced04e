#pragma once
// Narrow text of a BSTR in the thread's ANSI code page, as C callers receive it.
#include <windows.h>
#include <oleauto.h>
#include <string>

// A null or empty BSTR, and one that does not convert within two bytes per UTF-16 code unit, give
// an empty text. Exhausted memory raises std::bad_alloc.
std::string BstrToAnsi(BSTR text);

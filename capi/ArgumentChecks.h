#pragma once
// Refusals of a C caller's arguments, made before any COM call or I/O, with a text naming the
// parameter.
#include "capi/qvstrovi.h"

// 0xBFFA0058 with "Parameter <name> is VI_NULL." recorded in the session.
ViStatus RefuseNullPointer(ViSession vi, const char* parameter) noexcept;

// 0xBFFA0010 with "Parameter <name> is negative." recorded in the session: sizes and counts of
// the caller's arrays are element counts.
ViStatus RefuseNegativeCount(ViSession vi, const char* parameter) noexcept;

#pragma once
// The COM form of a C caller's array of 32-bit integers.
#include <windows.h>
#include <oleauto.h>
#include "capi/qvstrovi.h"

// A new one-dimensional VT_I4 array of the count values, lower bound 0; null for a null values
// pointer, a negative count or a failed creation. The caller destroys it.
SAFEARRAY* Int32ArrayToSafeArray(const ViInt32* values, ViInt32 count) noexcept;

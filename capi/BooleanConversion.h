#pragma once
// Booleans across the C boundary: a ViBoolean reaches COM as VARIANT_TRUE when it is not 0, and a
// VARIANT_BOOL comes back as 1 when it is not 0.
#include <windows.h>
#include <oleauto.h>
#include "capi/qvstrovi.h"

inline VARIANT_BOOL ToVariantBool(ViBoolean value) noexcept { return value != VI_FALSE ? VARIANT_TRUE : VARIANT_FALSE; }

inline ViBoolean ToViBoolean(VARIANT_BOOL value) noexcept { return value != VARIANT_FALSE ? VI_TRUE : VI_FALSE; }

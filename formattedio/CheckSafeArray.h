#pragma once
// The SAFEARRAY test of the session's SAFEARRAY writes, the session buffer's SAFEARRAY write and
// the formatted list writers: S_OK for a one-dimensional array with lower bound 0 whose element
// type is `expected` (VT_NULL accepts any type). Without a reporter a null array gives E_POINTER
// and any other fault E_INVALIDARG; with one the fault is reported (null pointer, or the invalid
// value "psa" with a sentence naming the fault) and its HRESULT returned.
#include <windows.h>
#include <oleauto.h>
#include "core/IErrorReporter.h"

HRESULT CheckSafeArray(SAFEARRAY* psa, VARTYPE expected, IErrorReporter* reporter);

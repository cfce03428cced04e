/*
 * Checks rank, lower bound and then element type, and stops at the first fault, so only one reason
 * is ever reported.
 */
#include "formattedio/CheckSafeArray.h"

namespace {

HRESULT Refuse(IErrorReporter* reporter, const char* reason) {
    return reporter ? reporter->ReportInvalidValue("psa", "<Unknown Value>", reason) : E_INVALIDARG;
}

}  // namespace

HRESULT CheckSafeArray(SAFEARRAY* psa, VARTYPE expected, IErrorReporter* reporter) {
    if (!psa) return reporter ? reporter->ReportNullPointer("SAFEARRAY is NULL.", "") : E_POINTER;
    if (::SafeArrayGetDim(psa) != 1) return Refuse(reporter, "SAFEARRAY is not one-dimensional.");
    LONG lowerBound = 0;
    // A failed bound query is refused the same way as a nonzero bound.
    if (FAILED(::SafeArrayGetLBound(psa, 1, &lowerBound)) || lowerBound != 0) {
        return Refuse(reporter, "SAFEARRAY is not zero-based.");
    }
    // VT_NULL skips the type query, so any element type passes.
    if (expected == VT_NULL) return S_OK;
    VARTYPE type = VT_EMPTY;
    // A failed type query is reported as a type mismatch.
    if (FAILED(::SafeArrayGetVartype(psa, &type)) || type != expected) {
        return Refuse(reporter, "SAFEARRAY was not of the expected type.");
    }
    return S_OK;
}

#pragma once
// The boundary of every exported C function: no exception leaves it.
#include <new>
#include "ComException.h"
#include "capi/SessionBridge.h"
#include "capi/StatusConversion.h"
#include "capi/qvstrovi.h"

// Runs body, which returns the function's status. Exhausted memory (std::bad_alloc, or a helper's
// E_OUTOFMEMORY) gives 0xBFFA0056 with its text recorded in the session; any other failure that
// escapes gives 0xBFFA0000 with its text.
template <class Body>
ViStatus CApiGuard(ViSession vi, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        const HRESULT hr = atl::HResultFromCurrentException();
        const ViStatus status = hr == E_OUTOFMEMORY ? IVI_ERROR_OUT_OF_MEMORY : IVI_ERROR_CANNOT_RECOVER;
        return SetSessionError(vi, status,
                               status == IVI_ERROR_OUT_OF_MEMORY ? "Could not allocate necessary memory."
                                                                 : "Failure cannot recover.");
    }
}

#pragma once
// Arrays that the driver returns, copied into a C caller's array.
#include <windows.h>
#include <oleauto.h>
#include <type_traits>
#include "ComSafeArray.h"
#include "capi/ArgumentChecks.h"
#include "capi/StatusTables.h"
#include "capi/qvstrovi.h"

// A failure of the copy-out: 0x80000000, nothing recorded, unless the call already gave a warning.
constexpr ViStatus CopyOutFailed(ViStatus status) noexcept { return status > 0 ? status : UnlistedFailure; }

// Copies the first min(size, element count) elements of a one-dimensional array into values and
// returns their number; -1 when the array's bounds or data cannot be read or its elements are not
// of the type the caller's array holds.
LONG CopyElements(SAFEARRAY* array, LONG size, void* values, VARTYPE type) noexcept;

// The element type of the COM arrays that C arrays of the element receive.
template <class Element>
constexpr VARTYPE ResultElementVarType() noexcept {
    static_assert(std::is_same_v<Element, ViReal64> || std::is_same_v<Element, ViInt32>);
    return std::is_same_v<Element, ViReal64> ? VT_R8 : VT_I4;
}

// Copies the returned array into values and stores the number copied in actualSize. A failed call
// (negative status) writes nothing; a null values array gives CopyOutFailed and leaves actualSize;
// without an array actualSize becomes 0, and it stays 0 when the array cannot be read
// (CopyOutFailed).
template <class Element>
ViStatus CopyResultArray(ViStatus status, SAFEARRAY* returned, ViInt32 size, Element* values, ViInt32* actualSize) {
    if (status < 0) return status;
    if (!values) return CopyOutFailed(status);
    *actualSize = 0;
    if (!returned) return status;
    const LONG copied = CopyElements(returned, size, values, ResultElementVarType<Element>());
    if (copied < 0) return CopyOutFailed(status);
    *actualSize = copied;
    return status;
}

// The whole shape of a function with a result array: a null ValActualSize and a negative
// ValBufferSize are refused before anything else; call (atl::CComSafeArray& result) makes the COM
// call, its array landing in result, and returns the converted status; the array is copied out
// and destroyed on every path.
template <class Element, class Call>
ViStatus ReturnResultArray(ViSession vi, ViInt32 size, Element* values, ViInt32* actualSize, Call&& call) {
    if (!actualSize) return RefuseNullPointer(vi, "ValActualSize");
    if (size < 0) return RefuseNegativeCount(vi, "ValBufferSize");
    atl::CComSafeArray result;
    const ViStatus status = call(result);
    return CopyResultArray(status, result.Get(), size, values, actualSize);
}

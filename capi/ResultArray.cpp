/*
 * Copies the elements of a one-dimensional COM array into a C caller's buffer, after checking the
 * array's shape and element type against what the caller's buffer holds.
 */
#include "capi/ResultArray.h"

#include <algorithm>
#include <cstring>

LONG CopyElements(SAFEARRAY* array, LONG size, void* values, VARTYPE type) noexcept {
    VARTYPE held = VT_EMPTY;
    LONG lower = 0;
    LONG upper = -1;
    if (::SafeArrayGetDim(array) != 1 || FAILED(::SafeArrayGetVartype(array, &held)) || held != type ||
        FAILED(::SafeArrayGetLBound(array, 1, &lower)) || FAILED(::SafeArrayGetUBound(array, 1, &upper))) {
        return -1;
    }
    const std::size_t elementSize = ::SafeArrayGetElemsize(array);
    // Bounds far apart overflow a LONG when subtracted.
    const auto copied = static_cast<LONG>(std::min<LONGLONG>(static_cast<LONGLONG>(upper) - lower + 1, size));
    // With bounds 0 and 9 and size 4, copied is min(10, 4) = 4. An empty array (upper below lower)
    // or a size of 0 gives 0, and the data is then never accessed.
    if (copied > 0) {
        atl::CSafeArrayDataAccess access(array);
        if (FAILED(access.Result())) return -1;
        std::memcpy(values, access.Data(), elementSize * static_cast<std::size_t>(copied));
    }
    return copied;
}

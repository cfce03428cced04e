/*
 * Builds a zero-based VT_I4 SAFEARRAY vector holding a copy of a caller's ViInt32 values.
 */
#include "capi/Int32SafeArray.h"

#include <cstring>
#include "ComSafeArray.h"

SAFEARRAY* Int32ArrayToSafeArray(const ViInt32* values, ViInt32 count) noexcept {
    if (!values || count < 0) return nullptr;
    atl::CComSafeArray array(::SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(count)));
    if (!array.Get()) return nullptr;
    // With a count of zero the empty vector is returned as created, without locking its data.
    if (count > 0) {
        void* data = nullptr;
        atl::CSafeArrayDataAccess access;
        if (FAILED(access.Lock(array.Get(), &data))) return nullptr;
        std::memcpy(data, values, sizeof(ViInt32) * static_cast<std::size_t>(count));
        if (FAILED(access.Unlock())) return nullptr;
    }
    return array.Detach();
}

// Raw bytes to and from the instrument through the driver's direct I/O.
#include <algorithm>
#include <cstring>
#include "ComPtr.h"
#include "ComSafeArray.h"
#include "QuorvelStroviLib.h"
#include "capi/CApiGuard.h"
#include "capi/DriverInterface.h"
#include "capi/StatusConversion.h"
#include "capi/StatusTables.h"
#include "capi/qvstrovi.h"

namespace {

ViStatus NullReturnCount(ViSession vi) {
    return SetSessionError(vi, IVI_ERROR_NULL_POINTER, "Parameter ReturnCount is VI_NULL.");
}

// A failure of the copy-out: 0x80000000 unless the call already gave a warning.
ViStatus CopyOutFailed(ViStatus status) noexcept { return status > 0 ? status : UnlistedFailure; }

// The element count of a one-dimensional byte array, or -1 when its bounds cannot be read.
LONG ByteCount(SAFEARRAY* array) noexcept {
    LONG lower = 0;
    LONG upper = -1;
    if (::SafeArrayGetDim(array) != 1 || FAILED(::SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(::SafeArrayGetUBound(array, 1, &upper))) {
        return -1;
    }
    return upper - lower + 1;
}

}  // namespace

ViStatus _VI_FUNC qvstrovi_viRead(ViSession Vi, ViInt32 BufferSize, ViByte Buffer[], ViInt64* ReturnCount) {
    return CApiGuard(Vi, [&] {
        if (!ReturnCount) return NullReturnCount(Vi);
        if (BufferSize < 0)
            return SetSessionError(Vi, IVI_ERROR_INVALID_VALUE, "Parameter BufferSize is negative.");
        atl::CComPtr<IQuorvelStroviSystem> system;
        if (const ViStatus status = GetDriverInterface(Vi, system)) return status;
        SAFEARRAY* received = nullptr;
        const HRESULT hr = system->ReadBytes(&received);
        const atl::CComSafeArray response(received);
        // The session says how the read ended (termination character, END) with success codes of
        // its own; any of them delivered the response.
        const ViStatus status = SUCCEEDED(hr) && !LookUpHResultStatus(hr) ? VI_SUCCESS : ConvertHResult(Vi, hr);
        if (status < 0) return status;
        if (!Buffer) return CopyOutFailed(status);
        if (!response.Get()) {
            *ReturnCount = 0;
            return status;
        }
        const LONG available = ByteCount(response.Get());
        if (available < 0) return CopyOutFailed(status);
        const LONG copied = std::min<LONG>(available, BufferSize);
        if (copied > 0) {
            atl::CSafeArrayDataAccess access(response.Get());
            if (FAILED(access.Result())) return CopyOutFailed(status);
            std::memcpy(Buffer, access.Data(), static_cast<std::size_t>(copied));
        }
        *ReturnCount = copied;
        return status;
    });
}

ViStatus _VI_FUNC qvstrovi_viWrite(ViSession Vi, ViInt64 NumBytes, ViByte Buffer[], ViInt64* ReturnCount) {
    return CApiGuard(Vi, [&] {
        if (!ReturnCount) return NullReturnCount(Vi);
        if (NumBytes < 0) return SetSessionError(Vi, IVI_ERROR_INVALID_VALUE, "Parameter NumBytes is negative.");
        atl::CComPtr<IQuorvelStroviSystem> system;
        if (const ViStatus status = GetDriverInterface(Vi, system)) return status;
        const auto count = static_cast<ULONG>(std::min<ViInt64>(NumBytes, 0x7FFFFFFF));
        atl::CComSafeArray data;
        if (Buffer) {
            data.Attach(::SafeArrayCreateVector(VT_UI1, 0, count));
            atl::CSafeArrayDataAccess access(data.Get());
            if (SUCCEEDED(access.Result()) && count > 0)
                std::memcpy(access.Data(), Buffer, count);
            else if (FAILED(access.Result()))
                data.Attach(nullptr);
        }
        SAFEARRAY* array = data.Get();
        __int64 written = 0;
        const ViStatus status = ConvertHResult(Vi, system->WriteBytes(&array, &written));
        if (status >= 0) *ReturnCount = written;
        return status;
    });
}

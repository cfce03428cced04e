// Raw bytes to and from the instrument through the driver's direct I/O.
#include <algorithm>
#include <cstring>
#include "ComSafeArray.h"
#include "QuorvelStroviLib.h"
#include "capi/ArgumentChecks.h"
#include "capi/CApiGuard.h"
#include "capi/DriverInterface.h"
#include "capi/ResultArray.h"
#include "capi/StatusConversion.h"
#include "capi/StatusTables.h"
#include "capi/qvstrovi.h"

ViStatus _VI_FUNC qvstrovi_viRead(ViSession Vi, ViInt32 BufferSize, ViByte Buffer[], ViInt64* ReturnCount) {
    return CApiGuard(Vi, [&] {
        if (!ReturnCount) return RefuseNullPointer(Vi, "ReturnCount");
        if (BufferSize < 0) return RefuseNegativeCount(Vi, "BufferSize");
        CDriverInterface<IQuorvelStroviSystem> system;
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
        const LONG copied = CopyElements(response.Get(), BufferSize, Buffer, VT_UI1);
        if (copied < 0) return CopyOutFailed(status);
        *ReturnCount = copied;
        return status;
    });
}

ViStatus _VI_FUNC qvstrovi_viWrite(ViSession Vi, ViInt64 NumBytes, ViByte Buffer[], ViInt64* ReturnCount) {
    return CApiGuard(Vi, [&] {
        if (!ReturnCount) return RefuseNullPointer(Vi, "ReturnCount");
        // A caller told how many bytes went out in every outcome: none, unless the write says more.
        *ReturnCount = 0;
        if (NumBytes < 0) return RefuseNegativeCount(Vi, "NumBytes");
        CDriverInterface<IQuorvelStroviSystem> system;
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
        *ReturnCount = status >= 0 ? written : 0;
        return status;
    });
}

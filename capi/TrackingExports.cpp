// The exported output-tracking operations: anchoring and reading the base, and the sets of
// channels that follow it.
#include "ComSafeArray.h"
#include "QuorvelStroviLib.h"
#include "capi/ArgumentChecks.h"
#include "capi/BooleanConversion.h"
#include "capi/CApiGuard.h"
#include "capi/DriverInterface.h"
#include "capi/Int32SafeArray.h"
#include "capi/ResultArray.h"
#include "capi/qvstrovi.h"

ViStatus _VI_FUNC qvstrovi_SetBaseAncher(ViSession Vi) {
    // CallDriver runs the lambda on the session's tracking interface, and the lambda returns the
    // COM member's HRESULT.
    return CApiGuard(Vi, [&] {
        return CallDriver<IQuorvelStroviOutputsTracking>(Vi, [](auto& tracking) { return tracking.SetBaseAncher(); });
    });
}

ViStatus _VI_FUNC qvstrovi_QueryTrackBase(ViSession Vi, ViInt32 ValBufferSize, ViReal64 Val[], ViInt32* ValActualSize) {
    return CApiGuard(Vi, [&] {
        // ReturnResultArray hands the lambda the result array to fill, then copies at most
        // ValBufferSize elements into Val and their number into ValActualSize.
        return ReturnResultArray(Vi, ValBufferSize, Val, ValActualSize, [&](atl::CComSafeArray& result) {
            return CallDriver<IQuorvelStroviOutputsTracking>(
                Vi, [&](auto& tracking) { return tracking.QueryTrackBase(result.GetSafeArrayPtr()); });
        });
    });
}

// The channel numbers reach COM as a VT_I4 array, a null pointer as a null array; the array is
// destroyed after the call.
ViStatus _VI_FUNC qvstrovi_ConfigureTrackSync(ViSession Vi, ViBoolean Enable, ViInt32 ChannelCount, ViInt32 Channel[]) {
    return CApiGuard(Vi, [&] {
        // The count is checked before the driver is reached, so a negative count never gets to
        // Int32ArrayToSafeArray; it is refused with IVI_ERROR_INVALID_VALUE.
        if (ChannelCount < 0) return RefuseNegativeCount(Vi, "ChannelCount");
        return CallDriver<IQuorvelStroviOutputsTracking>(Vi, [&](auto& tracking) {
            // ConfigureTrackSync takes a SAFEARRAY**, so the address of a local copy of the
            // wrapper's pointer is passed, not the wrapper itself.
            const atl::CComSafeArray channels(Int32ArrayToSafeArray(Channel, ChannelCount));
            SAFEARRAY* array = channels.Get();
            return tracking.ConfigureTrackSync(ToVariantBool(Enable), &array);
        });
    });
}

ViStatus _VI_FUNC qvstrovi_QueryTrackSync(ViSession Vi, ViInt32 ChannelCount, ViInt32 Channel[], ViInt32 ValBufferSize,
                                          ViInt32 Val[], ViInt32* ValActualSize) {
    return CApiGuard(Vi, [&] {
        return ReturnResultArray(Vi, ValBufferSize, Val, ValActualSize, [&](atl::CComSafeArray& result) {
            // Here the count check runs inside the fill lambda, so its refusal comes back to
            // ReturnResultArray as the lambda's status.
            if (ChannelCount < 0) return RefuseNegativeCount(Vi, "ChannelCount");
            return CallDriver<IQuorvelStroviOutputsTracking>(Vi, [&](auto& tracking) {
                const atl::CComSafeArray channels(Int32ArrayToSafeArray(Channel, ChannelCount));
                SAFEARRAY* array = channels.Get();
                // The channels go in through the pointer to the local array pointer, and the
                // results come out through the result wrapper's SAFEARRAY pointer.
                return tracking.QueryTrackSync(&array, result.GetSafeArrayPtr());
            });
        });
    });
}

// The exported functions of the outputs as a whole: channel names, all outputs on, and the
// measurements of every channel in one query.
#include "ComPtr.h"
#include "ComSafeArray.h"
#include "QuorvelStroviLib.h"
#include "capi/CApiGuard.h"
#include "capi/DriverInterface.h"
#include "capi/ResultArray.h"
#include "capi/qvstrovi.h"

// Index is passed unchanged to get_Name; CallDriverForText receives NameBufferSize and Name for
// the BSTR the driver returns.
ViStatus _VI_FUNC qvstrovi_GetChannelName(ViSession Vi, ViInt32 Index, ViInt32 NameBufferSize, ViChar Name[]) {
    return CApiGuard(Vi, [&] {
        return CallDriverForText<IIviDCPwrOutputs>(
            Vi, NameBufferSize, Name, [&](auto& outputs, BSTR* name) { return outputs.get_Name(Index, name); });
    });
}

// Takes no channel selector: the call goes to the outputs interface of the driver as a whole.
ViStatus _VI_FUNC qvstrovi_TurnEnabledAll(ViSession Vi) {
    return CApiGuard(Vi, [&] {
        return CallDriver<IQuorvelStroviOutputs>(Vi, [](auto& outputs) { return outputs.TurnEnabledAll(); });
    });
}

// MeasurementType is cast to the driver's measurement enumeration without a check here; the driver
// fills result's SAFEARRAY, and ReturnResultArray receives it with the caller's buffer, its size
// and ValActualSize.
ViStatus _VI_FUNC qvstrovi_Measure3(ViSession Vi, ViInt32 MeasurementType, ViInt32 ValBufferSize, ViReal64 Val[],
                                    ViInt32* ValActualSize) {
    return CApiGuard(Vi, [&] {
        return ReturnResultArray(Vi, ValBufferSize, Val, ValActualSize, [&](atl::CComSafeArray& result) {
            return CallDriver<IQuorvelStroviOutputs>(Vi, [&](auto& outputs) {
                return outputs.Measure(static_cast<QuorvelStroviMeasurementTypeEnum>(MeasurementType),
                                       result.GetSafeArrayPtr());
            });
        });
    });
}

// The same path as qvstrovi_Measure3, using MeasureAll, which takes no measurement type.
ViStatus _VI_FUNC qvstrovi_MeasureAll2(ViSession Vi, ViInt32 ValBufferSize, ViReal64 Val[], ViInt32* ValActualSize) {
    return CApiGuard(Vi, [&] {
        return ReturnResultArray(Vi, ValBufferSize, Val, ValActualSize, [&](atl::CComSafeArray& result) {
            return CallDriver<IQuorvelStroviOutputs>(
                Vi, [&](auto& outputs) { return outputs.MeasureAll(result.GetSafeArrayPtr()); });
        });
    });
}

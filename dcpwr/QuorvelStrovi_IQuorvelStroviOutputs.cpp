// QuorvelStrovi's implementation of IQuorvelStroviOutputs.
#include "dcpwr/QuorvelStrovi.h"
#include "dcpwr/QuorvelStroviOutputChannel.h"
#include "io/IIoSession.h"

namespace {

// Passed first to every QueryCommand in this file; kept apart from the channel file's copy of the
// same value.
constexpr long SessionTimeout = -2;

}  // namespace

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_TurnEnabledAll() { return SendCommand(); }

// One query over every channel of the model, without the status check; current for type 0 and
// voltage for any other type, which is not checked.
HRESULT QuorvelStrovi::IQuorvelStroviOutputs_Measure(QuorvelStroviMeasurementTypeEnum MeasurementType,
                                                     SAFEARRAY** val) {
    LONG count = 0;
    // The model's channel count, not the number of channel objects made, sets the range.
    HRESULT hr = IIviDCPwrOutputs_get_Count(&count);
    if (FAILED(hr)) return hr;
    const char* function = MeasurementType == QuorvelStroviMeasurementTypeCurrent ? ":CURR" : ":VOLT";
    // For a four-channel model and type current the text is MEAS:CURR? (@1:4), one reply entry per
    // channel read by the response format into val.
    return GetIoSession()->QueryfNoPoll("MEAS%s? (@1:%d)\n", "%,$Sle", function, static_cast<int>(count), val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_MeasureAll(SAFEARRAY** val) {
    LONG count = 0;
    HRESULT hr = IIviDCPwrOutputs_get_Count(&count);
    if (FAILED(hr)) return hr;
    // Same range as Measure, for example MEAS:ALL? (@1:3) on a three-channel model.
    return GetIoSession()->QueryfNoPoll("MEAS:ALL? (@1:%d)\n", "%,$Sle", static_cast<int>(count), val);
}

// The channels made at Initialize; E_UNEXPECTED when there are none.
HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Count(LONG* val) {
    if (!val) return E_POINTER;
    // Counts channel objects held as children, so this can disagree with
    // IIviDCPwrOutputs_get_Count, which reads the model table.
    const ChildArray* channels = FindChildren(QuorvelStroviOutputChannel::ClassName());
    if (!channels) return E_UNEXPECTED;
    *val = static_cast<LONG>(channels->size());
    return S_OK;
}

// A null name is the empty name.
HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Item(BSTR Name, IQuorvelStroviOutputChannel** val) {
    return GetRepCapItem(atl::CComBSTR(Name), val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Name(LONG Index, BSTR* val) { return GetRepCapItemName(Index, val); }

// Its ON/OFF keywords come from the VARIANT_BOOL converter chosen for the key
// IQuorvelStroviOutputs.Delay, unlike the 1/0 used by other keys.
HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Delay(VARIANT_BOOL* val) { return QueryCommand(SessionTimeout, val); }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_put_Delay(VARIANT_BOOL) { return SendCommand(); }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_OutputProtectionIsolate(
    QuorvelStroviOutputProtectionIsolateEnum* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_put_OutputProtectionIsolate(QuorvelStroviOutputProtectionIsolateEnum) {
    return SendCommand();
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_OutputProtectionWatchdog(DOUBLE* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_put_OutputProtectionWatchdog(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Tracking(IQuorvelStroviOutputsTracking** val) {
    // Tracking is served by this same object, not by a separate one.
    return QueryOwnInterface(this, val);
}

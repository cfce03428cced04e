// QuorvelStrovi's implementation of IQuorvelStroviOutputs.
#include "core/QuorvelStrovi.h"

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_TurnEnabledAll() { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_Measure(QuorvelStroviMeasurementTypeEnum, SAFEARRAY**) {
    return E_NOTIMPL;
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_MeasureAll(SAFEARRAY**) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Count(LONG*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Item(BSTR, IQuorvelStroviOutputChannel**) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Name(LONG, BSTR*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Delay(VARIANT_BOOL*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_put_Delay(VARIANT_BOOL) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_OutputProtectionIsolate(QuorvelStroviOutputProtectionIsolateEnum*) {
    return E_NOTIMPL;
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_put_OutputProtectionIsolate(QuorvelStroviOutputProtectionIsolateEnum) {
    return E_NOTIMPL;
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_OutputProtectionWatchdog(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_put_OutputProtectionWatchdog(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Tracking(IQuorvelStroviOutputsTracking** val) {
    return QueryOwnInterface(this, val);
}

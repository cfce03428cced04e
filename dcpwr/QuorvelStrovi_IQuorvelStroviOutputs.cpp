// QuorvelStrovi's implementation of IQuorvelStroviOutputs.
#include "dcpwr/QuorvelStrovi.h"
#include "dcpwr/QuorvelStroviOutputChannel.h"

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_TurnEnabledAll() { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_Measure(QuorvelStroviMeasurementTypeEnum, SAFEARRAY**) {
    return E_NOTIMPL;
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputs_MeasureAll(SAFEARRAY**) { return E_NOTIMPL; }

// The channels made at Initialize; E_UNEXPECTED when there are none.
HRESULT QuorvelStrovi::IQuorvelStroviOutputs_get_Count(LONG* val) {
    if (!val) return E_POINTER;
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

// QuorvelStrovi's implementation of IQuorvelStroviOutputsTracking.
#include "dcpwr/QuorvelStrovi.h"

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_QueryTrackBase(SAFEARRAY**) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_SetBaseAncher() { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_QueryTrackSync(SAFEARRAY**, SAFEARRAY**) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_ConfigureTrackSync(VARIANT_BOOL, SAFEARRAY**) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_Enabled(VARIANT_BOOL*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_Enabled(VARIANT_BOOL) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_AbsoluteCurrent(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_AbsoluteCurrent(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_AbsoluteVoltage(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_AbsoluteVoltage(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_BaseChannel(LONG*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_BaseChannel(LONG) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_TrackingMode(QuorvelStroviTrackingModeEnum*) {
    return E_NOTIMPL;
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_TrackingMode(QuorvelStroviTrackingModeEnum) {
    return E_NOTIMPL;
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_RatioCurrent(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_RatioCurrent(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_RatioVoltage(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_RatioVoltage(DOUBLE) { return E_NOTIMPL; }

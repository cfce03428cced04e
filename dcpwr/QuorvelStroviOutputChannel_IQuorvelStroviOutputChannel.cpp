// QuorvelStroviOutputChannel's implementation of IQuorvelStroviOutputChannel.
#include "dcpwr/QuorvelStroviOutputChannel.h"

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_ConfigureCurrentLimit(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_QueryCurrentLimitMinMax(DOUBLE*, DOUBLE*) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_CurrentLimit(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_CurrentLimit(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OCPLimit(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OCPLimit(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_ConfigureOCP(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_VoltageLevel(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_VoltageLevel(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_QueryVoltageLevelMinMax(DOUBLE*, DOUBLE*) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OVPLimit(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OVPLimit(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_ConfigureOVP(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_Enabled(VARIANT_BOOL*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_Enabled(VARIANT_BOOL) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_Measure(QuorvelStroviMeasurementTypeEnum, DOUBLE*) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_MeasureAll(SAFEARRAY**) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_ConfigureDelay(DOUBLE, DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OnDelay(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OnDelay(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OffDelay(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OffDelay(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_ResetOutputProtection() { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_QueryState(QuorvelStroviOutputStateEnum,
                                                                           VARIANT_BOOL*) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OutputRise(QuorvelStroviOutputRiseEnum*) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OutputRise(QuorvelStroviOutputRiseEnum) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OutputPriority(QuorvelStroviOutputPriorityEnum*) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OutputPriority(QuorvelStroviOutputPriorityEnum) {
    return E_NOTIMPL;
}

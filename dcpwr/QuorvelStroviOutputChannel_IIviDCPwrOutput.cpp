// QuorvelStroviOutputChannel's implementation of IIviDCPwrOutput.
#include "dcpwr/QuorvelStroviOutputChannel.h"

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_ConfigureCurrentLimit(IviDCPwrCurrentLimitBehaviorEnum, DOUBLE) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_ConfigureRange(IviDCPwrRangeTypeEnum, DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_ConfigureOVP(VARIANT_BOOL, DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_Measure(IviDCPwrMeasurementTypeEnum, DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_QueryCurrentLimitMax(DOUBLE, DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_QueryState(IviDCPwrOutputStateEnum, VARIANT_BOOL*) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_QueryVoltageLevelMax(DOUBLE, DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_ResetOutputProtection() { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_Enabled(VARIANT_BOOL*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_Enabled(VARIANT_BOOL) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_TriggerSource(IviDCPwrTriggerSourceEnum*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_TriggerSource(IviDCPwrTriggerSourceEnum) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_TriggeredCurrentLimit(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_TriggeredCurrentLimit(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_TriggeredVoltageLevel(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_TriggeredVoltageLevel(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_VoltageLevel(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_VoltageLevel(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_CurrentLimit(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_CurrentLimit(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_CurrentLimitBehavior(IviDCPwrCurrentLimitBehaviorEnum*) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_CurrentLimitBehavior(IviDCPwrCurrentLimitBehaviorEnum) {
    return E_NOTIMPL;
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_OVPLimit(DOUBLE*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_OVPLimit(DOUBLE) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_OVPEnabled(VARIANT_BOOL*) { return E_NOTIMPL; }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_OVPEnabled(VARIANT_BOOL) { return E_NOTIMPL; }

#include "dcpwr/QuorvelStroviOutputChannel.h"
#include "core/QuorvelStrovi.h"

const std::string& QuorvelStroviOutputChannel::ClassName() {
    static const std::string name = "QuorvelStroviOutputChannel";
    return name;
}

const std::string& QuorvelStroviOutputChannel::GetRepCapName() {
    static const std::string name = "OutputChannel";
    return name;
}

QuorvelStrovi* QuorvelStroviOutputChannel::GetRootDriver() { return static_cast<QuorvelStrovi*>(RootLink()); }

HRESULT QuorvelStroviOutputChannel::FinalConstruct() { return CRepCap::FinalConstruct(); }

void QuorvelStroviOutputChannel::FinalRelease() { CRepCap::FinalRelease(); }

HRESULT QuorvelStroviOutputChannel::OnInitialize() { return S_OK; }

HRESULT QuorvelStroviOutputChannel::OnClose() { return S_OK; }

const std::string& QuorvelStroviOutputChannel::GetClassName() { return ClassName(); }

const CRepCapClassInfo* const* QuorvelStroviOutputChannel::GetRepCapTable() {
    static const CRepCapClassInfo* const table[] = {nullptr};
    return table;
}

IIoSession* QuorvelStroviOutputChannel::GetIoSession() { return GetRootDriver()->GetIoSession(); }

IErrorReporter* QuorvelStroviOutputChannel::GetErrorReporter() { return GetRootDriver()->GetErrorReporter(); }

STDMETHODIMP QuorvelStroviOutputChannel::InterfaceSupportsErrorInfo(REFIID iid) {
    return IsEqualIID(iid, IID_IQuorvelStroviOutputChannel) || IsEqualIID(iid, IID_IIviDCPwrOutput) ? S_OK : S_FALSE;
}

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

#pragma once
// The COM members of IIviDCPwrOutput, one IviDCPwr output channel: each runs T's implementation operation
// IIviDCPwrOutput_<member> and lets no exception out.
#include <windows.h>
#include "ComException.h"
#include "IviCom.h"

template <class T>
class __IIviDCPwrOutput : public IIviDCPwrOutput {
public:
    STDMETHOD(ConfigureCurrentLimit)(IviDCPwrCurrentLimitBehaviorEnum Behavior, DOUBLE Limit) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IIviDCPwrOutput_ConfigureCurrentLimit(Behavior, Limit); });
    }
    STDMETHOD(ConfigureRange)(IviDCPwrRangeTypeEnum RangeType, DOUBLE Range) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_ConfigureRange(RangeType, Range); });
    }
    STDMETHOD(ConfigureOVP)(VARIANT_BOOL Enabled, DOUBLE Limit) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_ConfigureOVP(Enabled, Limit); });
    }
    STDMETHOD(Measure)(IviDCPwrMeasurementTypeEnum MeasurementType, DOUBLE* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_Measure(MeasurementType, val); });
    }
    STDMETHOD(QueryCurrentLimitMax)(DOUBLE VoltageLevel, DOUBLE* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IIviDCPwrOutput_QueryCurrentLimitMax(VoltageLevel, val); });
    }
    STDMETHOD(QueryState)(IviDCPwrOutputStateEnum OutputState, VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_QueryState(OutputState, val); });
    }
    STDMETHOD(QueryVoltageLevelMax)(DOUBLE CurrentLimit, DOUBLE* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IIviDCPwrOutput_QueryVoltageLevelMax(CurrentLimit, val); });
    }
    STDMETHOD(ResetOutputProtection)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_ResetOutputProtection(); });
    }
    STDMETHOD(put_Enabled)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_put_Enabled(val); });
    }
    STDMETHOD(get_Enabled)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_get_Enabled(val); });
    }
    STDMETHOD(put_TriggerSource)(IviDCPwrTriggerSourceEnum val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_put_TriggerSource(val); });
    }
    STDMETHOD(get_TriggerSource)(IviDCPwrTriggerSourceEnum* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_get_TriggerSource(val); });
    }
    STDMETHOD(put_TriggeredCurrentLimit)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_put_TriggeredCurrentLimit(val); });
    }
    STDMETHOD(get_TriggeredCurrentLimit)(DOUBLE* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_get_TriggeredCurrentLimit(val); });
    }
    STDMETHOD(put_TriggeredVoltageLevel)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_put_TriggeredVoltageLevel(val); });
    }
    STDMETHOD(get_TriggeredVoltageLevel)(DOUBLE* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_get_TriggeredVoltageLevel(val); });
    }
    STDMETHOD(put_VoltageLevel)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_put_VoltageLevel(val); });
    }
    STDMETHOD(get_VoltageLevel)(DOUBLE* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_get_VoltageLevel(val); });
    }
    STDMETHOD(put_CurrentLimit)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_put_CurrentLimit(val); });
    }
    STDMETHOD(get_CurrentLimit)(DOUBLE* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_get_CurrentLimit(val); });
    }
    STDMETHOD(put_CurrentLimitBehavior)(IviDCPwrCurrentLimitBehaviorEnum val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_put_CurrentLimitBehavior(val); });
    }
    STDMETHOD(get_CurrentLimitBehavior)(IviDCPwrCurrentLimitBehaviorEnum* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_get_CurrentLimitBehavior(val); });
    }
    STDMETHOD(put_OVPLimit)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_put_OVPLimit(val); });
    }
    STDMETHOD(get_OVPLimit)(DOUBLE* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_get_OVPLimit(val); });
    }
    STDMETHOD(put_OVPEnabled)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_put_OVPEnabled(val); });
    }
    STDMETHOD(get_OVPEnabled)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutput_get_OVPEnabled(val); });
    }
};

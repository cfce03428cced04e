#pragma once
// The COM members of IQuorvelStroviOutputChannel, one output channel, the driver's own interface: each runs
// T's implementation operation IQuorvelStroviOutputChannel_<member> and lets no exception out.
#include <windows.h>
#include "ComException.h"
#include "QuorvelStroviLib.h"

template <class T>
class __IQuorvelStroviOutputChannel : public IQuorvelStroviOutputChannel {
public:
    STDMETHOD(ConfigureCurrentLimit)(DOUBLE Limit) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_ConfigureCurrentLimit(Limit); });
    }
    STDMETHOD(QueryCurrentLimitMinMax)(DOUBLE* Min, DOUBLE* Max) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_QueryCurrentLimitMinMax(Min, Max); });
    }
    STDMETHOD(ConfigureOCP)(DOUBLE Limit) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_ConfigureOCP(Limit); });
    }
    STDMETHOD(QueryVoltageLevelMinMax)(DOUBLE* Min, DOUBLE* Max) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_QueryVoltageLevelMinMax(Min, Max); });
    }
    STDMETHOD(ConfigureOVP)(DOUBLE Limit) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_ConfigureOVP(Limit); });
    }
    STDMETHOD(Measure)(QuorvelStroviMeasurementTypeEnum MeasurementType, DOUBLE* Val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_Measure(MeasurementType, Val); });
    }
    STDMETHOD(MeasureAll)(SAFEARRAY** Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_MeasureAll(Val); });
    }
    STDMETHOD(ConfigureDelay)(DOUBLE On, DOUBLE Off) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_ConfigureDelay(On, Off); });
    }
    STDMETHOD(ResetOutputProtection)() override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_ResetOutputProtection(); });
    }
    STDMETHOD(QueryState)(QuorvelStroviOutputStateEnum OutputState, VARIANT_BOOL* Val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_QueryState(OutputState, Val); });
    }
    STDMETHOD(get_CurrentLimit)(DOUBLE* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_get_CurrentLimit(Val); });
    }
    STDMETHOD(put_CurrentLimit)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_put_CurrentLimit(val); });
    }
    STDMETHOD(get_OCPLimit)(DOUBLE* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_get_OCPLimit(Val); });
    }
    STDMETHOD(put_OCPLimit)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_put_OCPLimit(val); });
    }
    STDMETHOD(get_VoltageLevel)(DOUBLE* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_get_VoltageLevel(Val); });
    }
    STDMETHOD(put_VoltageLevel)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_put_VoltageLevel(val); });
    }
    STDMETHOD(get_OVPLimit)(DOUBLE* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_get_OVPLimit(Val); });
    }
    STDMETHOD(put_OVPLimit)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_put_OVPLimit(val); });
    }
    STDMETHOD(get_Enabled)(VARIANT_BOOL* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_get_Enabled(Val); });
    }
    STDMETHOD(put_Enabled)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_put_Enabled(val); });
    }
    STDMETHOD(get_OnDelay)(DOUBLE* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_get_OnDelay(Val); });
    }
    STDMETHOD(put_OnDelay)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_put_OnDelay(val); });
    }
    STDMETHOD(get_OffDelay)(DOUBLE* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_get_OffDelay(Val); });
    }
    STDMETHOD(put_OffDelay)(DOUBLE val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_put_OffDelay(val); });
    }
    STDMETHOD(get_OutputRise)(QuorvelStroviOutputRiseEnum* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_get_OutputRise(Val); });
    }
    STDMETHOD(put_OutputRise)(QuorvelStroviOutputRiseEnum val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_put_OutputRise(val); });
    }
    STDMETHOD(get_OutputPriority)(QuorvelStroviOutputPriorityEnum* Val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_get_OutputPriority(Val); });
    }
    STDMETHOD(put_OutputPriority)(QuorvelStroviOutputPriorityEnum val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputChannel_put_OutputPriority(val); });
    }
};

#pragma once
// The COM members of IQuorvelStroviOutputChannel, one output channel, the driver's own interface: each
// runs in the method frame and does its work through T's implementation operation
// IQuorvelStroviOutputChannel_<member>.
#include <windows.h>
#include "QuorvelStroviLib.h"
#include "core/MethodFrame.h"

template <class T>
class __IQuorvelStroviOutputChannel : public IQuorvelStroviOutputChannel {
public:
    STDMETHOD(ConfigureCurrentLimit)(DOUBLE Limit) override {
        return RunComMember(
            Self(), &Member<"ConfigureCurrentLimit">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_ConfigureCurrentLimit(Limit); }, FrameIn("Limit", Limit));
    }
    STDMETHOD(QueryCurrentLimitMinMax)(DOUBLE* Min, DOUBLE* Max) override {
        return RunComMember(
            Self(), &Member<"QueryCurrentLimitMinMax">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_QueryCurrentLimitMinMax(Min, Max); }, FrameOut("Min", Min),
            FrameOut("Max", Max));
    }
    STDMETHOD(ConfigureOCP)(DOUBLE Limit) override {
        return RunComMember(
            Self(), &Member<"ConfigureOCP">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_ConfigureOCP(Limit); }, FrameIn("Limit", Limit));
    }
    STDMETHOD(QueryVoltageLevelMinMax)(DOUBLE* Min, DOUBLE* Max) override {
        return RunComMember(
            Self(), &Member<"QueryVoltageLevelMinMax">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_QueryVoltageLevelMinMax(Min, Max); }, FrameOut("Min", Min),
            FrameOut("Max", Max));
    }
    STDMETHOD(ConfigureOVP)(DOUBLE Limit) override {
        return RunComMember(
            Self(), &Member<"ConfigureOVP">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_ConfigureOVP(Limit); }, FrameIn("Limit", Limit));
    }
    STDMETHOD(Measure)(QuorvelStroviMeasurementTypeEnum MeasurementType, DOUBLE* Val) override {
        return RunComMember(
            Self(), &Member<"Measure">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_Measure(MeasurementType, Val); },
            FrameIn("MeasurementType", MeasurementType), FrameOut("val", Val));
    }
    STDMETHOD(MeasureAll)(SAFEARRAY** Val) override {
        return RunComMember(
            Self(), &Member<"MeasureAll">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_MeasureAll(Val); }, FrameOut("val", Val));
    }
    STDMETHOD(ConfigureDelay)(DOUBLE On, DOUBLE Off) override {
        return RunComMember(
            Self(), &Member<"ConfigureDelay">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_ConfigureDelay(On, Off); }, FrameIn("On", On),
            FrameIn("Off", Off));
    }
    STDMETHOD(ResetOutputProtection)() override {
        return RunComMember(Self(), &Member<"ResetOutputProtection">, InitializedCheck::Required,
                            [&] { return Self()->IQuorvelStroviOutputChannel_ResetOutputProtection(); });
    }
    STDMETHOD(QueryState)(QuorvelStroviOutputStateEnum OutputState, VARIANT_BOOL* Val) override {
        return RunComMember(
            Self(), &Member<"QueryState">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_QueryState(OutputState, Val); },
            FrameIn("OutputState", OutputState), FrameOut("val", Val));
    }
    STDMETHOD(get_CurrentLimit)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_CurrentLimit">,
            [&] { return Self()->IQuorvelStroviOutputChannel_get_CurrentLimit(Val); }, Val);
    }
    STDMETHOD(put_CurrentLimit)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_CurrentLimit">,
            [&] { return Self()->IQuorvelStroviOutputChannel_put_CurrentLimit(val); }, val);
    }
    STDMETHOD(get_OCPLimit)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OCPLimit">, [&] { return Self()->IQuorvelStroviOutputChannel_get_OCPLimit(Val); },
            Val);
    }
    STDMETHOD(put_OCPLimit)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OCPLimit">, [&] { return Self()->IQuorvelStroviOutputChannel_put_OCPLimit(val); },
            val);
    }
    STDMETHOD(get_VoltageLevel)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_VoltageLevel">,
            [&] { return Self()->IQuorvelStroviOutputChannel_get_VoltageLevel(Val); }, Val);
    }
    STDMETHOD(put_VoltageLevel)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_VoltageLevel">,
            [&] { return Self()->IQuorvelStroviOutputChannel_put_VoltageLevel(val); }, val);
    }
    STDMETHOD(get_OVPLimit)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OVPLimit">, [&] { return Self()->IQuorvelStroviOutputChannel_get_OVPLimit(Val); },
            Val);
    }
    STDMETHOD(put_OVPLimit)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OVPLimit">, [&] { return Self()->IQuorvelStroviOutputChannel_put_OVPLimit(val); },
            val);
    }
    STDMETHOD(get_Enabled)(VARIANT_BOOL* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_Enabled">, [&] { return Self()->IQuorvelStroviOutputChannel_get_Enabled(Val); }, Val);
    }
    STDMETHOD(put_Enabled)(VARIANT_BOOL val) override {
        return RunAttributePut(
            Self(), &Member<"put_Enabled">, [&] { return Self()->IQuorvelStroviOutputChannel_put_Enabled(val); }, val);
    }
    STDMETHOD(get_OnDelay)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OnDelay">, [&] { return Self()->IQuorvelStroviOutputChannel_get_OnDelay(Val); }, Val);
    }
    STDMETHOD(put_OnDelay)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OnDelay">, [&] { return Self()->IQuorvelStroviOutputChannel_put_OnDelay(val); }, val);
    }
    STDMETHOD(get_OffDelay)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OffDelay">, [&] { return Self()->IQuorvelStroviOutputChannel_get_OffDelay(Val); },
            Val);
    }
    STDMETHOD(put_OffDelay)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OffDelay">, [&] { return Self()->IQuorvelStroviOutputChannel_put_OffDelay(val); },
            val);
    }
    STDMETHOD(get_OutputRise)(QuorvelStroviOutputRiseEnum* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OutputRise">, [&] { return Self()->IQuorvelStroviOutputChannel_get_OutputRise(Val); },
            Val);
    }
    STDMETHOD(put_OutputRise)(QuorvelStroviOutputRiseEnum val) override {
        return RunAttributePut(
            Self(), &Member<"put_OutputRise">, [&] { return Self()->IQuorvelStroviOutputChannel_put_OutputRise(val); },
            val);
    }
    STDMETHOD(get_OutputPriority)(QuorvelStroviOutputPriorityEnum* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OutputPriority">,
            [&] { return Self()->IQuorvelStroviOutputChannel_get_OutputPriority(Val); }, Val);
    }
    STDMETHOD(put_OutputPriority)(QuorvelStroviOutputPriorityEnum val) override {
        return RunAttributePut(
            Self(), &Member<"put_OutputPriority">,
            [&] { return Self()->IQuorvelStroviOutputChannel_put_OutputPriority(val); }, val);
    }

private:
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IQuorvelStroviOutputChannel, "IQuorvelStroviOutputChannel", Name>();
    }
    T* Self() noexcept { return static_cast<T*>(this); }
};

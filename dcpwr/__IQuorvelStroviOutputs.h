#pragma once
// The COM members of IQuorvelStroviOutputs, the driver's own output collection: each runs in the
// method frame and does its work through T's implementation operation IQuorvelStroviOutputs_<member>.
#include <windows.h>
#include "QuorvelStroviLib.h"
#include "core/MethodFrame.h"

template <class T>
class __IQuorvelStroviOutputs : public IQuorvelStroviOutputs {
public:
    STDMETHOD(TurnEnabledAll)() override {
        return RunComMember(Self(), &Member<"TurnEnabledAll">, InitializedCheck::Required,
                            [&] { return Self()->IQuorvelStroviOutputs_TurnEnabledAll(); });
    }
    STDMETHOD(Measure)(QuorvelStroviMeasurementTypeEnum MeasurementType, SAFEARRAY** val) override {
        return RunComMember(
            Self(), &Member<"Measure">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputs_Measure(MeasurementType, val); },
            FrameIn("MeasurementType", MeasurementType), FrameOut("val", val));
    }
    STDMETHOD(MeasureAll)(SAFEARRAY** val) override {
        return RunComMember(
            Self(), &Member<"MeasureAll">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputs_MeasureAll(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_Count)(LONG* val) override {
        return RunComMember(
            Self(), &Member<"get_Count">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputs_get_Count(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_Item)(BSTR Name, IQuorvelStroviOutputChannel** val) override {
        return RunComMember(
            Self(), &Member<"get_Item">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputs_get_Item(Name, val); }, FrameIn("Name", Name),
            FrameOut("val", val));
    }
    STDMETHOD(get_Name)(LONG Index, BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_Name">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputs_get_Name(Index, val); }, FrameIn("Index", Index),
            FrameOut("val", val));
    }
    STDMETHOD(get_Delay)(VARIANT_BOOL* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_Delay">, [&] { return Self()->IQuorvelStroviOutputs_get_Delay(val); }, val);
    }
    STDMETHOD(put_Delay)(VARIANT_BOOL val) override {
        return RunAttributePut(
            Self(), &Member<"put_Delay">, [&] { return Self()->IQuorvelStroviOutputs_put_Delay(val); }, val);
    }
    STDMETHOD(get_OutputProtectionIsolate)(QuorvelStroviOutputProtectionIsolateEnum* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OutputProtectionIsolate">,
            [&] { return Self()->IQuorvelStroviOutputs_get_OutputProtectionIsolate(val); }, val);
    }
    STDMETHOD(put_OutputProtectionIsolate)(QuorvelStroviOutputProtectionIsolateEnum val) override {
        return RunAttributePut(
            Self(), &Member<"put_OutputProtectionIsolate">,
            [&] { return Self()->IQuorvelStroviOutputs_put_OutputProtectionIsolate(val); }, val);
    }
    STDMETHOD(get_OutputProtectionWatchdog)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OutputProtectionWatchdog">,
            [&] { return Self()->IQuorvelStroviOutputs_get_OutputProtectionWatchdog(val); }, val);
    }
    STDMETHOD(put_OutputProtectionWatchdog)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OutputProtectionWatchdog">,
            [&] { return Self()->IQuorvelStroviOutputs_put_OutputProtectionWatchdog(val); }, val);
    }
    STDMETHOD(get_Tracking)(IQuorvelStroviOutputsTracking** val) override {
        return RunComMember(
            Self(), &Member<"get_Tracking">, InitializedCheck::Exempt,
            [&] { return Self()->IQuorvelStroviOutputs_get_Tracking(val); }, FrameOut("val", val));
    }

private:
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IQuorvelStroviOutputs, "IQuorvelStroviOutputs", Name>();
    }
    T* Self() noexcept { return static_cast<T*>(this); }
};

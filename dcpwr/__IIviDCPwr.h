#pragma once
// The COM members of IIviDCPwr, the IviDCPwr root interface: each runs in the method frame and does
// its work through T's implementation operation IIviDCPwr_<member>. The inherited members run those of
// IIviDriver.
#include <windows.h>
#include "IviCom.h"
#include "core/MethodFrame.h"
#include "core/__IIviDriver.h"

template <class T>
class __IIviDCPwr : public __IIviDriver<T, IIviDCPwr> {
public:
    STDMETHOD(get_Outputs)(IIviDCPwrOutputs** val) override {
        return RunComMember(
            Self(), &Member<"get_Outputs">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDCPwr_get_Outputs(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_Trigger)(IIviDCPwrTrigger** val) override {
        return RunComMember(
            Self(), &Member<"get_Trigger">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDCPwr_get_Trigger(val); }, FrameOut("val", val));
    }

private:
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IIviDCPwr, "IIviDCPwr", Name>();
    }
    T* Self() noexcept { return static_cast<T*>(this); }
};

#pragma once
// The COM members of IIviDCPwrTrigger, the IviDCPwr trigger: each runs in the method frame and does
// its work through T's implementation operation IIviDCPwrTrigger_<member>.
#include <windows.h>
#include "IviCom.h"
#include "core/MethodFrame.h"

template <class T>
class __IIviDCPwrTrigger : public IIviDCPwrTrigger {
public:
    STDMETHOD(Abort)() override {
        return RunComMember(Self(), &Member<"Abort">, InitializedCheck::Required,
                            [&] { return Self()->IIviDCPwrTrigger_Abort(); });
    }
    STDMETHOD(Initiate)() override {
        return RunComMember(Self(), &Member<"Initiate">, InitializedCheck::Required,
                            [&] { return Self()->IIviDCPwrTrigger_Initiate(); });
    }
    STDMETHOD(SendSoftwareTrigger)() override {
        return RunComMember(Self(), &Member<"SendSoftwareTrigger">, InitializedCheck::Required,
                            [&] { return Self()->IIviDCPwrTrigger_SendSoftwareTrigger(); });
    }

private:
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IIviDCPwrTrigger, "IIviDCPwrTrigger", Name>();
    }
    T* Self() noexcept { return static_cast<T*>(this); }
};

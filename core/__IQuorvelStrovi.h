#pragma once
// The COM members of IQuorvelStrovi, the driver's own root interface: each runs in the method frame
// and does its work through T's implementation operation IQuorvelStrovi_<member>. The inherited
// members run those of IIviDriver.
#include <windows.h>
#include "QuorvelStroviLib.h"
#include "core/MethodFrame.h"
#include "core/__IIviDriver.h"

template <class T>
class __IQuorvelStrovi : public __IIviDriver<T, IQuorvelStrovi> {
public:
    STDMETHOD(get_Outputs)(IQuorvelStroviOutputs** val) override {
        return RunComMember(
            Self(), &Member<"get_Outputs">, InitializedCheck::Exempt,
            [&] { return Self()->IQuorvelStrovi_get_Outputs(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_System)(IQuorvelStroviSystem** val) override {
        return RunComMember(
            Self(), &Member<"get_System">, InitializedCheck::Exempt,
            [&] { return Self()->IQuorvelStrovi_get_System(val); }, FrameOut("val", val));
    }

private:
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IQuorvelStrovi, "IQuorvelStrovi", Name>();
    }
    T* Self() noexcept { return static_cast<T*>(this); }
};

#pragma once
// The COM members of IIviDriver, the driver's life cycle and its interface getters, also the first
// members of IQuorvelStrovi and IIviDCPwr: each runs in the method frame and does its work through T's
// implementation operation IIviDriver_<member>.
#include <windows.h>
#include "IviCom.h"
#include "core/MethodFrame.h"

// Base is IIviDriver or an interface derived from it.
template <class T, class Base = IIviDriver>
class __IIviDriver : public Base {
public:
    STDMETHOD(get_DriverOperation)(IIviDriverOperation** val) override {
        return RunComMember(
            Self(), &Member<"get_DriverOperation">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDriver_get_DriverOperation(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_Identity)(IIviDriverIdentity** val) override {
        return RunComMember(
            Self(), &Member<"get_Identity">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDriver_get_Identity(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_Utility)(IIviDriverUtility** val) override {
        return RunComMember(
            Self(), &Member<"get_Utility">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDriver_get_Utility(val); }, FrameOut("val", val));
    }
    STDMETHOD(Initialize)(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset, BSTR OptionString) override {
        return RunComMember(
            Self(), &Member<"Initialize">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDriver_Initialize(ResourceName, IdQuery, Reset, OptionString); },
            FrameIn("ResourceName", ResourceName), FrameIn("IdQuery", IdQuery), FrameIn("Reset", Reset),
            FrameIn("OptionString", OptionString));
    }
    STDMETHOD(get_Initialized)(VARIANT_BOOL* val) override {
        return RunComMember(
            Self(), &Member<"get_Initialized">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDriver_get_Initialized(val); }, FrameOut("val", val));
    }
    STDMETHOD(Close)() override {
        return RunComMember(Self(), &Member<"Close">, InitializedCheck::Required,
                            [&] { return Self()->IIviDriver_Close(); });
    }

private:
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IIviDriver, "IIviDriver", Name>();
    }
    T* Self() noexcept { return static_cast<T*>(this); }
};

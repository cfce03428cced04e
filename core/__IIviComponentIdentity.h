#pragma once
// The COM members of IIviComponentIdentity, the component identity, also the first members of
// IIviDriverIdentity: each runs in the method frame and does its work through T's implementation
// operation IIviComponentIdentity_<member>.
#include <windows.h>
#include "IviCom.h"
#include "core/MethodFrame.h"

// Base is IIviComponentIdentity or an interface derived from it.
template <class T, class Base = IIviComponentIdentity>
class __IIviComponentIdentity : public Base {
public:
    STDMETHOD(get_Description)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_Description">, InitializedCheck::Exempt,
            [&] { return Self()->IIviComponentIdentity_get_Description(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_Revision)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_Revision">, InitializedCheck::Exempt,
            [&] { return Self()->IIviComponentIdentity_get_Revision(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_Vendor)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_Vendor">, InitializedCheck::Exempt,
            [&] { return Self()->IIviComponentIdentity_get_Vendor(val); }, FrameOut("val", val));
    }

private:
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IIviComponentIdentity, "IIviComponentIdentity", Name>();
    }
    T* Self() noexcept { return static_cast<T*>(this); }
};

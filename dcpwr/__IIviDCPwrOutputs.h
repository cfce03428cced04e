/*
 * Gives the IIviDCPwrOutputs COM members one shape: each requires the driver to be initialised
 * before T's operation runs and records its arguments in the frame. None pushes a command, so
 * lookup by name or index is entirely T's work.
 */
#pragma once
// The COM members of IIviDCPwrOutputs, the IviDCPwr output collection: each runs in the method frame
// and does its work through T's implementation operation IIviDCPwrOutputs_<member>.
#include <windows.h>
#include "IviCom.h"
#include "core/MethodFrame.h"

template <class T>
class __IIviDCPwrOutputs : public IIviDCPwrOutputs {
public:
    // OutputName goes on unchanged; T decides what a null or unknown name does.
    STDMETHOD(get_Item)(BSTR OutputName, IIviDCPwrOutput** val) override {
        return RunComMember(
            Self(), &Member<"get_Item">, InitializedCheck::Required,
            [&] { return Self()->IIviDCPwrOutputs_get_Item(OutputName, val); }, FrameIn("OutputName", OutputName),
            FrameOut("val", val));
    }
    STDMETHOD(get_Count)(LONG* val) override {
        return RunComMember(
            Self(), &Member<"get_Count">, InitializedCheck::Required,
            [&] { return Self()->IIviDCPwrOutputs_get_Count(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_Name)(LONG Index, BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_Name">, InitializedCheck::Required,
            [&] { return Self()->IIviDCPwrOutputs_get_Name(Index, val); }, FrameIn("Index", Index),
            FrameOut("val", val));
    }

private:
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IIviDCPwrOutputs, "IIviDCPwrOutputs", Name>();
    }
    // Reaches T by a static downcast, so T must derive from this template.
    T* Self() noexcept { return static_cast<T*>(this); }
};

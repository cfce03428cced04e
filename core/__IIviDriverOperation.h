/*
 * Supplies the twenty IIviDriverOperation COM members. Every one runs under
 * InitializedCheck::Required and forwards through RunComMember to T's matching
 * IIviDriverOperation_ operation. Getters wrap their out pointer with FrameOut and setters their
 * value with FrameIn, both under the name "val"; the three members without a parameter pass no
 * frame argument. Unlike the identity and driver bases, this class derives from
 * IIviDriverOperation directly and takes no Base parameter.
 */
#pragma once
// The COM members of IIviDriverOperation, the operation flags and settings: each runs in the method
// frame and does its work through T's implementation operation IIviDriverOperation_<member>.
#include <windows.h>
#include "IviCom.h"
#include "core/MethodFrame.h"

// T must derive from this class: Self casts this to T* without a check, and every lambda calls an
// operation of T.
template <class T>
class __IIviDriverOperation : public IIviDriverOperation {
public:
    // The lambda captures val by reference and passes it unchanged to the implementation.
    STDMETHOD(get_LogicalName)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_LogicalName">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_get_LogicalName(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_IoResourceDescriptor)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_IoResourceDescriptor">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_get_IoResourceDescriptor(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_Cache)(VARIANT_BOOL* val) override {
        return RunComMember(
            Self(), &Member<"get_Cache">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_get_Cache(val); }, FrameOut("val", val));
    }
    // Setters receive the value itself rather than a pointer, so FrameIn gets the VARIANT_BOOL as
    // passed.
    STDMETHOD(put_Cache)(VARIANT_BOOL val) override {
        return RunComMember(
            Self(), &Member<"put_Cache">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_put_Cache(val); }, FrameIn("val", val));
    }
    // Each setting (Cache, InterchangeCheck, QueryInstrumentStatus, RangeCheck, RecordCoercions,
    // Simulate) has a getter and a setter, and each of these reaches a separate implementation
    // operation.
    STDMETHOD(get_InterchangeCheck)(VARIANT_BOOL* val) override {
        return RunComMember(
            Self(), &Member<"get_InterchangeCheck">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_get_InterchangeCheck(val); }, FrameOut("val", val));
    }
    STDMETHOD(put_InterchangeCheck)(VARIANT_BOOL val) override {
        return RunComMember(
            Self(), &Member<"put_InterchangeCheck">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_put_InterchangeCheck(val); }, FrameIn("val", val));
    }
    STDMETHOD(get_QueryInstrumentStatus)(VARIANT_BOOL* val) override {
        return RunComMember(
            Self(), &Member<"get_QueryInstrumentStatus">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_get_QueryInstrumentStatus(val); }, FrameOut("val", val));
    }
    STDMETHOD(put_QueryInstrumentStatus)(VARIANT_BOOL val) override {
        return RunComMember(
            Self(), &Member<"put_QueryInstrumentStatus">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_put_QueryInstrumentStatus(val); }, FrameIn("val", val));
    }
    STDMETHOD(get_RangeCheck)(VARIANT_BOOL* val) override {
        return RunComMember(
            Self(), &Member<"get_RangeCheck">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_get_RangeCheck(val); }, FrameOut("val", val));
    }
    STDMETHOD(put_RangeCheck)(VARIANT_BOOL val) override {
        return RunComMember(
            Self(), &Member<"put_RangeCheck">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_put_RangeCheck(val); }, FrameIn("val", val));
    }
    STDMETHOD(get_RecordCoercions)(VARIANT_BOOL* val) override {
        return RunComMember(
            Self(), &Member<"get_RecordCoercions">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_get_RecordCoercions(val); }, FrameOut("val", val));
    }
    STDMETHOD(put_RecordCoercions)(VARIANT_BOOL val) override {
        return RunComMember(
            Self(), &Member<"put_RecordCoercions">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_put_RecordCoercions(val); }, FrameIn("val", val));
    }
    STDMETHOD(get_Simulate)(VARIANT_BOOL* val) override {
        return RunComMember(
            Self(), &Member<"get_Simulate">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_get_Simulate(val); }, FrameOut("val", val));
    }
    // put_Simulate also requires initialization, like every member in this class.
    STDMETHOD(put_Simulate)(VARIANT_BOOL val) override {
        return RunComMember(
            Self(), &Member<"put_Simulate">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_put_Simulate(val); }, FrameIn("val", val));
    }
    // DriverSetup has only a getter here.
    STDMETHOD(get_DriverSetup)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_DriverSetup">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_get_DriverSetup(val); }, FrameOut("val", val));
    }
    // Members without a parameter call RunComMember with nothing after the lambda.
    STDMETHOD(InvalidateAllAttributes)() override {
        return RunComMember(Self(), &Member<"InvalidateAllAttributes">, InitializedCheck::Required,
                            [&] { return Self()->IIviDriverOperation_InvalidateAllAttributes(); });
    }
    STDMETHOD(ClearInterchangeWarnings)() override {
        return RunComMember(Self(), &Member<"ClearInterchangeWarnings">, InitializedCheck::Required,
                            [&] { return Self()->IIviDriverOperation_ClearInterchangeWarnings(); });
    }
    // The GetNext members return text through val just as the getters do, so they also use
    // FrameOut.
    STDMETHOD(GetNextInterchangeWarning)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"GetNextInterchangeWarning">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_GetNextInterchangeWarning(val); }, FrameOut("val", val));
    }
    STDMETHOD(ResetInterchangeCheck)() override {
        return RunComMember(Self(), &Member<"ResetInterchangeCheck">, InitializedCheck::Required,
                            [&] { return Self()->IIviDriverOperation_ResetInterchangeCheck(); });
    }
    STDMETHOD(GetNextCoercionRecord)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"GetNextCoercionRecord">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverOperation_GetNextCoercionRecord(val); }, FrameOut("val", val));
    }

private:
    template <CMemberName Name>
    static const CCallContext& Member() {
        // One descriptor per member name, keyed by IIviDriverOperation's IID and interface name
        // together with the member name.
        return MemberDescriptor<&IID_IIviDriverOperation, "IIviDriverOperation", Name>();
    }
    // A static cast without a check; it is correct only when this object is the base of a T.
    T* Self() noexcept { return static_cast<T*>(this); }
};

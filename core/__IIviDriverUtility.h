/*
 * Forwards each IIviDriverUtility COM member to T's IIviDriverUtility_<member> operation through
 * RunComMember, which runs it in the method frame with that member's call context. T is the class
 * deriving from this template, and it is reached by a static cast in Self. Every member here
 * requires an initialized driver. SelfTest and ErrorQuery also name their out-parameters to the
 * frame with FrameOut.
 */
#pragma once
// The COM members of IIviDriverUtility, the utility operations: each runs in the method frame and does
// its work through T's implementation operation IIviDriverUtility_<member>.
#include <windows.h>
#include "IviCom.h"
#include "core/MethodFrame.h"

template <class T>
class __IIviDriverUtility : public IIviDriverUtility {
public:
    STDMETHOD(Reset)() override {
        return RunComMember(Self(), &Member<"Reset">, InitializedCheck::Required,
                            [&] { return Self()->IIviDriverUtility_Reset(); });
    }
    STDMETHOD(ResetWithDefaults)() override {
        return RunComMember(Self(), &Member<"ResetWithDefaults">, InitializedCheck::Required,
                            [&] { return Self()->IIviDriverUtility_ResetWithDefaults(); });
    }
    STDMETHOD(Disable)() override {
        return RunComMember(Self(), &Member<"Disable">, InitializedCheck::Required,
                            [&] { return Self()->IIviDriverUtility_Disable(); });
    }
    // Both out-pointers reach the implementation as given, and they are also named to the frame as
    // TestResult and TestMessage.
    STDMETHOD(SelfTest)(LONG* TestResult, BSTR* TestMessage) override {
        return RunComMember(
            Self(), &Member<"SelfTest">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverUtility_SelfTest(TestResult, TestMessage); },
            FrameOut("TestResult", TestResult), FrameOut("TestMessage", TestMessage));
    }
    STDMETHOD(ErrorQuery)(LONG* ErrorCode, BSTR* ErrorMessage) override {
        return RunComMember(
            Self(), &Member<"ErrorQuery">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverUtility_ErrorQuery(ErrorCode, ErrorMessage); },
            FrameOut("ErrorCode", ErrorCode), FrameOut("ErrorMessage", ErrorMessage));
    }
    STDMETHOD(LockObject)() override {
        return RunComMember(Self(), &Member<"LockObject">, InitializedCheck::Required,
                            [&] { return Self()->IIviDriverUtility_LockObject(); });
    }
    STDMETHOD(UnlockObject)() override {
        return RunComMember(Self(), &Member<"UnlockObject">, InitializedCheck::Required,
                            [&] { return Self()->IIviDriverUtility_UnlockObject(); });
    }

private:
    // The call context is selected at compile time by the interface IID, the interface name and
    // the member name, giving one MemberDescriptor instantiation per member name.
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IIviDriverUtility, "IIviDriverUtility", Name>();
    }
    // This is valid only because T derives from this class; the cast does no run-time check.
    T* Self() noexcept { return static_cast<T*>(this); }
};

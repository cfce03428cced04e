/*
 * Adapts the IQuorvelStroviSystem vtable to a class T that derives from this template. Each entry
 * point hands RunComMember the member's call context, the requirement that the object be
 * initialized, a lambda forwarding to T, and named in or out frames for every parameter. The
 * lambdas capture parameters by reference, so they are valid only during that call.
 */
#pragma once
// The COM members of IQuorvelStroviSystem, the driver's direct I/O: each runs in the method frame and
// does its work through T's implementation operation IQuorvelStroviSystem_<member>.
#include <windows.h>
#include "QuorvelStroviLib.h"
#include "core/MethodFrame.h"

template <class T>
class __IQuorvelStroviSystem : public IQuorvelStroviSystem {
public:
    STDMETHOD(ReadBytes)(SAFEARRAY** Val) override {
        return RunComMember(
            Self(), &Member<"ReadBytes">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviSystem_ReadBytes(Val); }, FrameOut("val", Val));
    }
    STDMETHOD(ReadString)(BSTR* Val) override {
        return RunComMember(
            Self(), &Member<"ReadString">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviSystem_ReadString(Val); }, FrameOut("val", Val));
    }
    // Buffer is framed as an in pointer under both its own name and "*Buffer", and Val is framed
    // as an out value.
    STDMETHOD(WriteBytes)(SAFEARRAY** Buffer, __int64* Val) override {
        return RunComMember(
            Self(), &Member<"WriteBytes">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviSystem_WriteBytes(Buffer, Val); },
            FrameInPointer("Buffer", "*Buffer", Buffer), FrameOut("val", Val));
    }
    STDMETHOD(WriteString)(BSTR Data) override {
        return RunComMember(
            Self(), &Member<"WriteString">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviSystem_WriteString(Data); }, FrameIn("Data", Data));
    }
    STDMETHOD(get_IOTimeout)(LONG* Val) override {
        return RunComMember(
            Self(), &Member<"get_IOTimeout">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviSystem_get_IOTimeout(Val); }, FrameOut("val", Val));
    }
    STDMETHOD(put_IOTimeout)(LONG Val) override {
        return RunComMember(
            Self(), &Member<"put_IOTimeout">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviSystem_put_IOTimeout(Val); }, FrameIn("val", Val));
    }
    STDMETHOD(get_DirectIO)(IFormattedIO488** Val) override {
        return RunComMember(
            Self(), &Member<"get_DirectIO">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviSystem_get_DirectIO(Val); }, FrameOut("val", Val));
    }

private:
    // Each member name instantiates its own function, whose address serves as that member's
    // context. It returns the descriptor keyed by the interface's IID, the interface name and the
    // member name.
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IQuorvelStroviSystem, "IQuorvelStroviSystem", Name>();
    }
    // The static_cast is valid only when T really derives from this template, as the curiously
    // recurring pattern requires.
    T* Self() noexcept { return static_cast<T*>(this); }
};

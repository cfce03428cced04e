/*
 * Builds the IIviDriverIdentity COM members on top of __IIviComponentIdentity, which supplies
 * Description, Revision and Vendor through its Base parameter. Each added member passes
 * RunComMember the object, its member descriptor, an initialization rule, a lambda that calls T's
 * implementation, and the out parameter wrapped by FrameOut under the name "val".
 */
#pragma once
// The COM members of IIviDriverIdentity, the driver and instrument identity: each runs in the method
// frame and does its work through T's implementation operation IIviDriverIdentity_<member>. The
// inherited members run those of IIviComponentIdentity.
#include <windows.h>
#include "IviCom.h"
#include "core/MethodFrame.h"
#include "core/__IIviComponentIdentity.h"

// T must derive from this class, because Self casts this to T* without any check.
template <class T>
class __IIviDriverIdentity : public __IIviComponentIdentity<T, IIviDriverIdentity> {
public:
    // Four members use InitializedCheck::Required: the three instrument getters here and
    // get_GroupCapabilities. The other four are Exempt.
    STDMETHOD(get_InstrumentManufacturer)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_InstrumentManufacturer">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverIdentity_get_InstrumentManufacturer(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_InstrumentModel)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_InstrumentModel">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverIdentity_get_InstrumentModel(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_InstrumentFirmwareRevision)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_InstrumentFirmwareRevision">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverIdentity_get_InstrumentFirmwareRevision(val); }, FrameOut("val", val));
    }
    // Exempt, like the supported-models and specification-version getters below it.
    STDMETHOD(get_Identifier)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_Identifier">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDriverIdentity_get_Identifier(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_SupportedInstrumentModels)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_SupportedInstrumentModels">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDriverIdentity_get_SupportedInstrumentModels(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_SpecificationMajorVersion)(LONG* val) override {
        return RunComMember(
            Self(), &Member<"get_SpecificationMajorVersion">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDriverIdentity_get_SpecificationMajorVersion(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_SpecificationMinorVersion)(LONG* val) override {
        return RunComMember(
            Self(), &Member<"get_SpecificationMinorVersion">, InitializedCheck::Exempt,
            [&] { return Self()->IIviDriverIdentity_get_SpecificationMinorVersion(val); }, FrameOut("val", val));
    }
    STDMETHOD(get_GroupCapabilities)(BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_GroupCapabilities">, InitializedCheck::Required,
            [&] { return Self()->IIviDriverIdentity_get_GroupCapabilities(val); }, FrameOut("val", val));
    }

private:
    template <CMemberName Name>
    static const CCallContext& Member() {
        // One descriptor per member name, keyed by this interface's IID and name; the inherited
        // members use IIviComponentIdentity's descriptors.
        return MemberDescriptor<&IID_IIviDriverIdentity, "IIviDriverIdentity", Name>();
    }
    // A static cast without a check; it is correct only when this object is the base of a T.
    T* Self() noexcept { return static_cast<T*>(this); }
};

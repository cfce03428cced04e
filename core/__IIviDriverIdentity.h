#pragma once
// The COM members of IIviDriverIdentity, the driver and instrument identity: each runs T's implementation
// operation IIviDriverIdentity_<member> and lets no exception out. The inherited members run those of
// IIviComponentIdentity.
#include <windows.h>
#include "ComException.h"
#include "IviCom.h"
#include "core/__IIviComponentIdentity.h"

template <class T>
class __IIviDriverIdentity : public __IIviComponentIdentity<T, IIviDriverIdentity> {
public:
    STDMETHOD(get_InstrumentManufacturer)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverIdentity_get_InstrumentManufacturer(val); });
    }
    STDMETHOD(get_InstrumentModel)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverIdentity_get_InstrumentModel(val); });
    }
    STDMETHOD(get_InstrumentFirmwareRevision)(BSTR* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IIviDriverIdentity_get_InstrumentFirmwareRevision(val); });
    }
    STDMETHOD(get_Identifier)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverIdentity_get_Identifier(val); });
    }
    STDMETHOD(get_SupportedInstrumentModels)(BSTR* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IIviDriverIdentity_get_SupportedInstrumentModels(val); });
    }
    STDMETHOD(get_SpecificationMajorVersion)(LONG* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IIviDriverIdentity_get_SpecificationMajorVersion(val); });
    }
    STDMETHOD(get_SpecificationMinorVersion)(LONG* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IIviDriverIdentity_get_SpecificationMinorVersion(val); });
    }
    STDMETHOD(get_GroupCapabilities)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverIdentity_get_GroupCapabilities(val); });
    }
};

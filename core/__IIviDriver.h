#pragma once
// The COM members of IIviDriver, the driver's life cycle and its interface getters, also the first members
// of IQuorvelStrovi and IIviDCPwr: each runs T's implementation operation IIviDriver_<member> and lets no
// exception out.
#include <windows.h>
#include "ComException.h"
#include "IviCom.h"

// Base is IIviDriver or an interface derived from it.
template <class T, class Base = IIviDriver>
class __IIviDriver : public Base {
public:
    STDMETHOD(get_DriverOperation)(IIviDriverOperation** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriver_get_DriverOperation(val); });
    }
    STDMETHOD(get_Identity)(IIviDriverIdentity** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriver_get_Identity(val); });
    }
    STDMETHOD(get_Utility)(IIviDriverUtility** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriver_get_Utility(val); });
    }
    STDMETHOD(Initialize)(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset, BSTR OptionString) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IIviDriver_Initialize(ResourceName, IdQuery, Reset, OptionString); });
    }
    STDMETHOD(get_Initialized)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriver_get_Initialized(val); });
    }
    STDMETHOD(Close)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriver_Close(); });
    }
};

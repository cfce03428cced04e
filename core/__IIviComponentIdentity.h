#pragma once
// The COM members of IIviComponentIdentity, the component identity, also the first members of
// IIviDriverIdentity: each runs T's implementation operation IIviComponentIdentity_<member> and lets no
// exception out.
#include <windows.h>
#include "ComException.h"
#include "IviCom.h"

// Base is IIviComponentIdentity or an interface derived from it.
template <class T, class Base = IIviComponentIdentity>
class __IIviComponentIdentity : public Base {
public:
    STDMETHOD(get_Description)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviComponentIdentity_get_Description(val); });
    }
    STDMETHOD(get_Revision)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviComponentIdentity_get_Revision(val); });
    }
    STDMETHOD(get_Vendor)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviComponentIdentity_get_Vendor(val); });
    }
};

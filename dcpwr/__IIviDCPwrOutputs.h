#pragma once
// The COM members of IIviDCPwrOutputs, the IviDCPwr output collection: each runs T's implementation
// operation IIviDCPwrOutputs_<member> and lets no exception out.
#include <windows.h>
#include "ComException.h"
#include "IviCom.h"

template <class T>
class __IIviDCPwrOutputs : public IIviDCPwrOutputs {
public:
    STDMETHOD(get_Item)(BSTR OutputName, IIviDCPwrOutput** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutputs_get_Item(OutputName, val); });
    }
    STDMETHOD(get_Count)(LONG* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutputs_get_Count(val); });
    }
    STDMETHOD(get_Name)(LONG Index, BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrOutputs_get_Name(Index, val); });
    }
};

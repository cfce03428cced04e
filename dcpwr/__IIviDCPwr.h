#pragma once
// The COM members of IIviDCPwr, the IviDCPwr root interface: each runs T's implementation operation
// IIviDCPwr_<member> and lets no exception out. The inherited members run those of IIviDriver.
#include <windows.h>
#include "ComException.h"
#include "IviCom.h"
#include "core/__IIviDriver.h"

template <class T>
class __IIviDCPwr : public __IIviDriver<T, IIviDCPwr> {
public:
    STDMETHOD(get_Outputs)(IIviDCPwrOutputs** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwr_get_Outputs(val); });
    }
    STDMETHOD(get_Trigger)(IIviDCPwrTrigger** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwr_get_Trigger(val); });
    }
};

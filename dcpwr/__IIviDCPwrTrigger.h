#pragma once
// The COM members of IIviDCPwrTrigger, the IviDCPwr trigger: each runs T's implementation operation
// IIviDCPwrTrigger_<member> and lets no exception out.
#include <windows.h>
#include "ComException.h"
#include "IviCom.h"

template <class T>
class __IIviDCPwrTrigger : public IIviDCPwrTrigger {
public:
    STDMETHOD(Abort)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrTrigger_Abort(); });
    }
    STDMETHOD(Initiate)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrTrigger_Initiate(); });
    }
    STDMETHOD(SendSoftwareTrigger)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDCPwrTrigger_SendSoftwareTrigger(); });
    }
};

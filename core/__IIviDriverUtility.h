#pragma once
// The COM members of IIviDriverUtility, the utility operations: each runs T's implementation operation
// IIviDriverUtility_<member> and lets no exception out.
#include <windows.h>
#include "ComException.h"
#include "IviCom.h"

template <class T>
class __IIviDriverUtility : public IIviDriverUtility {
public:
    STDMETHOD(Reset)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverUtility_Reset(); });
    }
    STDMETHOD(ResetWithDefaults)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverUtility_ResetWithDefaults(); });
    }
    STDMETHOD(Disable)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverUtility_Disable(); });
    }
    STDMETHOD(SelfTest)(LONG* TestResult, BSTR* TestMessage) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IIviDriverUtility_SelfTest(TestResult, TestMessage); });
    }
    STDMETHOD(ErrorQuery)(LONG* ErrorCode, BSTR* ErrorMessage) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IIviDriverUtility_ErrorQuery(ErrorCode, ErrorMessage); });
    }
    STDMETHOD(LockObject)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverUtility_LockObject(); });
    }
    STDMETHOD(UnlockObject)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverUtility_UnlockObject(); });
    }
};

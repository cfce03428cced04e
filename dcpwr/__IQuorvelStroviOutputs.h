#pragma once
// The COM members of IQuorvelStroviOutputs, the driver's own output collection: each runs T's
// implementation operation IQuorvelStroviOutputs_<member> and lets no exception out.
#include <windows.h>
#include "ComException.h"
#include "QuorvelStroviLib.h"

template <class T>
class __IQuorvelStroviOutputs : public IQuorvelStroviOutputs {
public:
    STDMETHOD(TurnEnabledAll)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_TurnEnabledAll(); });
    }
    STDMETHOD(Measure)(QuorvelStroviMeasurementTypeEnum MeasurementType, SAFEARRAY** val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_Measure(MeasurementType, val); });
    }
    STDMETHOD(MeasureAll)(SAFEARRAY** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_MeasureAll(val); });
    }
    STDMETHOD(get_Count)(LONG* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_get_Count(val); });
    }
    STDMETHOD(get_Item)(BSTR Name, IQuorvelStroviOutputChannel** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_get_Item(Name, val); });
    }
    STDMETHOD(get_Name)(LONG Index, BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_get_Name(Index, val); });
    }
    STDMETHOD(get_Delay)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_get_Delay(val); });
    }
    STDMETHOD(put_Delay)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_put_Delay(val); });
    }
    STDMETHOD(get_OutputProtectionIsolate)(QuorvelStroviOutputProtectionIsolateEnum* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_get_OutputProtectionIsolate(val); });
    }
    STDMETHOD(put_OutputProtectionIsolate)(QuorvelStroviOutputProtectionIsolateEnum val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_put_OutputProtectionIsolate(val); });
    }
    STDMETHOD(get_OutputProtectionWatchdog)(DOUBLE* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_get_OutputProtectionWatchdog(val); });
    }
    STDMETHOD(put_OutputProtectionWatchdog)(DOUBLE val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_put_OutputProtectionWatchdog(val); });
    }
    STDMETHOD(get_Tracking)(IQuorvelStroviOutputsTracking** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputs_get_Tracking(val); });
    }
};

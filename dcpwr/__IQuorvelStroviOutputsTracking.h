#pragma once
// The COM members of IQuorvelStroviOutputsTracking, output tracking: each runs T's implementation operation
// IQuorvelStroviOutputsTracking_<member> and lets no exception out.
#include <windows.h>
#include "ComException.h"
#include "QuorvelStroviLib.h"

template <class T>
class __IQuorvelStroviOutputsTracking : public IQuorvelStroviOutputsTracking {
public:
    STDMETHOD(QueryTrackBase)(SAFEARRAY** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_QueryTrackBase(val); });
    }
    STDMETHOD(SetBaseAncher)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_SetBaseAncher(); });
    }
    STDMETHOD(QueryTrackSync)(SAFEARRAY** Channel, SAFEARRAY** val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_QueryTrackSync(Channel, val); });
    }
    STDMETHOD(ConfigureTrackSync)(VARIANT_BOOL Enable, SAFEARRAY** Channel) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_ConfigureTrackSync(Enable, Channel); });
    }
    STDMETHOD(get_Enabled)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_get_Enabled(val); });
    }
    STDMETHOD(put_Enabled)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_put_Enabled(val); });
    }
    STDMETHOD(get_AbsoluteCurrent)(DOUBLE* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_get_AbsoluteCurrent(val); });
    }
    STDMETHOD(put_AbsoluteCurrent)(DOUBLE val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_put_AbsoluteCurrent(val); });
    }
    STDMETHOD(get_AbsoluteVoltage)(DOUBLE* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_get_AbsoluteVoltage(val); });
    }
    STDMETHOD(put_AbsoluteVoltage)(DOUBLE val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_put_AbsoluteVoltage(val); });
    }
    STDMETHOD(get_BaseChannel)(LONG* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_get_BaseChannel(val); });
    }
    STDMETHOD(put_BaseChannel)(LONG val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_put_BaseChannel(val); });
    }
    STDMETHOD(get_TrackingMode)(QuorvelStroviTrackingModeEnum* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_get_TrackingMode(val); });
    }
    STDMETHOD(put_TrackingMode)(QuorvelStroviTrackingModeEnum val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_put_TrackingMode(val); });
    }
    STDMETHOD(get_RatioCurrent)(DOUBLE* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_get_RatioCurrent(val); });
    }
    STDMETHOD(put_RatioCurrent)(DOUBLE val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_put_RatioCurrent(val); });
    }
    STDMETHOD(get_RatioVoltage)(DOUBLE* val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_get_RatioVoltage(val); });
    }
    STDMETHOD(put_RatioVoltage)(DOUBLE val) override {
        return atl::ComGuard(
            [&] { return static_cast<T*>(this)->IQuorvelStroviOutputsTracking_put_RatioVoltage(val); });
    }
};

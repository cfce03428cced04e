#pragma once
// The COM members of IIviDriverOperation, the operation flags and settings: each runs T's implementation
// operation IIviDriverOperation_<member> and lets no exception out.
#include <windows.h>
#include "ComException.h"
#include "IviCom.h"

template <class T>
class __IIviDriverOperation : public IIviDriverOperation {
public:
    STDMETHOD(get_LogicalName)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_get_LogicalName(val); });
    }
    STDMETHOD(get_IoResourceDescriptor)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_get_IoResourceDescriptor(val); });
    }
    STDMETHOD(get_Cache)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_get_Cache(val); });
    }
    STDMETHOD(put_Cache)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_put_Cache(val); });
    }
    STDMETHOD(get_InterchangeCheck)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_get_InterchangeCheck(val); });
    }
    STDMETHOD(put_InterchangeCheck)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_put_InterchangeCheck(val); });
    }
    STDMETHOD(get_QueryInstrumentStatus)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_get_QueryInstrumentStatus(val); });
    }
    STDMETHOD(put_QueryInstrumentStatus)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_put_QueryInstrumentStatus(val); });
    }
    STDMETHOD(get_RangeCheck)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_get_RangeCheck(val); });
    }
    STDMETHOD(put_RangeCheck)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_put_RangeCheck(val); });
    }
    STDMETHOD(get_RecordCoercions)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_get_RecordCoercions(val); });
    }
    STDMETHOD(put_RecordCoercions)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_put_RecordCoercions(val); });
    }
    STDMETHOD(get_Simulate)(VARIANT_BOOL* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_get_Simulate(val); });
    }
    STDMETHOD(put_Simulate)(VARIANT_BOOL val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_put_Simulate(val); });
    }
    STDMETHOD(get_DriverSetup)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_get_DriverSetup(val); });
    }
    STDMETHOD(InvalidateAllAttributes)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_InvalidateAllAttributes(); });
    }
    STDMETHOD(ClearInterchangeWarnings)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_ClearInterchangeWarnings(); });
    }
    STDMETHOD(GetNextInterchangeWarning)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_GetNextInterchangeWarning(val); });
    }
    STDMETHOD(ResetInterchangeCheck)() override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_ResetInterchangeCheck(); });
    }
    STDMETHOD(GetNextCoercionRecord)(BSTR* val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IIviDriverOperation_GetNextCoercionRecord(val); });
    }
};

// QuorvelStrovi's implementation of IIviDriverOperation.
#include "dcpwr/QuorvelStrovi.h"

// Each method of this interface forwards to the CDriver member of the same name. Option state such
// as caching, range checking and simulation therefore lives in the base and is shared with the
// other interfaces of this object.
HRESULT QuorvelStrovi::IIviDriverOperation_InvalidateAllAttributes() { return CDriver::InvalidateAllAttributes(); }

HRESULT QuorvelStrovi::IIviDriverOperation_ClearInterchangeWarnings() { return CDriver::ClearInterchangeWarnings(); }

HRESULT QuorvelStrovi::IIviDriverOperation_GetNextInterchangeWarning(BSTR* val) {
    return CDriver::GetNextInterchangeWarning(val);
}

HRESULT QuorvelStrovi::IIviDriverOperation_ResetInterchangeCheck() { return CDriver::ResetInterchangeCheck(); }

// Hands out the next coercion record held by the base, one per call.
HRESULT QuorvelStrovi::IIviDriverOperation_GetNextCoercionRecord(BSTR* val) {
    return CDriver::GetNextCoercionRecord(val);
}

HRESULT QuorvelStrovi::IIviDriverOperation_get_LogicalName(BSTR* val) { return CDriver::get_LogicalName(val); }

HRESULT QuorvelStrovi::IIviDriverOperation_get_IoResourceDescriptor(BSTR* val) {
    return CDriver::get_IoResourceDescriptor(val);
}

// Each put is paired with a get of the same name in the base, and both carry the flag as a
// VARIANT_BOOL.
HRESULT QuorvelStrovi::IIviDriverOperation_get_Cache(VARIANT_BOOL* val) { return CDriver::get_Cache(val); }

HRESULT QuorvelStrovi::IIviDriverOperation_put_Cache(VARIANT_BOOL val) { return CDriver::put_Cache(val); }

HRESULT QuorvelStrovi::IIviDriverOperation_get_InterchangeCheck(VARIANT_BOOL* val) {
    return CDriver::get_InterchangeCheck(val);
}

HRESULT QuorvelStrovi::IIviDriverOperation_put_InterchangeCheck(VARIANT_BOOL val) {
    return CDriver::put_InterchangeCheck(val);
}

HRESULT QuorvelStrovi::IIviDriverOperation_get_QueryInstrumentStatus(VARIANT_BOOL* val) {
    return CDriver::get_QueryInstrumentStatus(val);
}

HRESULT QuorvelStrovi::IIviDriverOperation_put_QueryInstrumentStatus(VARIANT_BOOL val) {
    return CDriver::put_QueryInstrumentStatus(val);
}

HRESULT QuorvelStrovi::IIviDriverOperation_get_RangeCheck(VARIANT_BOOL* val) { return CDriver::get_RangeCheck(val); }

HRESULT QuorvelStrovi::IIviDriverOperation_put_RangeCheck(VARIANT_BOOL val) { return CDriver::put_RangeCheck(val); }

HRESULT QuorvelStrovi::IIviDriverOperation_get_RecordCoercions(VARIANT_BOOL* val) {
    return CDriver::get_RecordCoercions(val);
}

HRESULT QuorvelStrovi::IIviDriverOperation_put_RecordCoercions(VARIANT_BOOL val) {
    return CDriver::put_RecordCoercions(val);
}

// Simulate, like the other flags, goes straight to the base; this layer adds no checks of its own.
HRESULT QuorvelStrovi::IIviDriverOperation_get_Simulate(VARIANT_BOOL* val) { return CDriver::get_Simulate(val); }

HRESULT QuorvelStrovi::IIviDriverOperation_put_Simulate(VARIANT_BOOL val) { return CDriver::put_Simulate(val); }

// DriverSetup has a getter only, with no matching put here.
HRESULT QuorvelStrovi::IIviDriverOperation_get_DriverSetup(BSTR* val) { return CDriver::get_DriverSetup(val); }

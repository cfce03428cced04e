// QuorvelStrovi's implementation of IIviDriverUtility; its Disable belongs to the DC power outputs.
#include "dcpwr/QuorvelStrovi.h"

// Reset, ResetWithDefaults, SelfTest and ErrorQuery forward to the CDriver members of the same
// names, and SelfTest and ErrorQuery pass both out pointers through unchanged.
HRESULT QuorvelStrovi::IIviDriverUtility_Reset() { return CDriver::Reset(); }

HRESULT QuorvelStrovi::IIviDriverUtility_ResetWithDefaults() { return CDriver::ResetWithDefaults(); }

HRESULT QuorvelStrovi::IIviDriverUtility_SelfTest(LONG* TestResult, BSTR* TestMessage) {
    return CDriver::SelfTest(TestResult, TestMessage);
}

HRESULT QuorvelStrovi::IIviDriverUtility_ErrorQuery(LONG* ErrorCode, BSTR* ErrorMessage) {
    return CDriver::ErrorQuery(ErrorCode, ErrorMessage);
}

// LockObject and UnlockObject likewise forward to the base unchanged.
HRESULT QuorvelStrovi::IIviDriverUtility_LockObject() { return CDriver::LockObject(); }

HRESULT QuorvelStrovi::IIviDriverUtility_UnlockObject() { return CDriver::UnlockObject(); }

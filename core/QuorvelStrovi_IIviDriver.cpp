// QuorvelStrovi's implementation of IIviDriver.
#include "dcpwr/QuorvelStrovi.h"

// Initialize and Close pass their arguments unchanged to the CDriver base and return its HRESULT.
HRESULT QuorvelStrovi::IIviDriver_Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset,
                                             BSTR OptionString) {
    return CDriver::Initialize(ResourceName, IdQuery, Reset, OptionString);
}

HRESULT QuorvelStrovi::IIviDriver_Close() { return CDriver::Close(); }

// The sub-interface getters answer with this same object, queried for the requested interface, so
// no separate child object exists.
HRESULT QuorvelStrovi::IIviDriver_get_DriverOperation(IIviDriverOperation** val) {
    return QueryOwnInterface(this, val);
}

HRESULT QuorvelStrovi::IIviDriver_get_Identity(IIviDriverIdentity** val) { return QueryOwnInterface(this, val); }

HRESULT QuorvelStrovi::IIviDriver_get_Utility(IIviDriverUtility** val) { return QueryOwnInterface(this, val); }

HRESULT QuorvelStrovi::IIviDriver_get_Initialized(VARIANT_BOOL* val) { return CDriver::get_Initialized(val); }

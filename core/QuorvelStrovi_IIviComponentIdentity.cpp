// QuorvelStrovi's implementation of IIviComponentIdentity.
#include "dcpwr/QuorvelStrovi.h"

// Each identity getter forwards its out pointer unchanged to the CDriver base and returns that
// HRESULT.
HRESULT QuorvelStrovi::IIviComponentIdentity_get_Description(BSTR* val) { return CDriver::get_Description(val); }

HRESULT QuorvelStrovi::IIviComponentIdentity_get_Revision(BSTR* val) { return CDriver::get_Revision(val); }

HRESULT QuorvelStrovi::IIviComponentIdentity_get_Vendor(BSTR* val) { return CDriver::get_Vendor(val); }

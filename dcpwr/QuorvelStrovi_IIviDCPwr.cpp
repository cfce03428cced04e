// QuorvelStrovi's implementation of IIviDCPwr.
#include "dcpwr/QuorvelStrovi.h"

// Returns this same object through the requested interface, so no separate collection object
// exists.
HRESULT QuorvelStrovi::IIviDCPwr_get_Outputs(IIviDCPwrOutputs** val) { return QueryOwnInterface(this, val); }

HRESULT QuorvelStrovi::IIviDCPwr_get_Trigger(IIviDCPwrTrigger** val) { return QueryOwnInterface(this, val); }

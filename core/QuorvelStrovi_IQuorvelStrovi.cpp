// QuorvelStrovi's implementation of IQuorvelStrovi.
#include "dcpwr/QuorvelStrovi.h"

// Both getters answer with this same object, queried for the requested interface, not with a
// separate child.
HRESULT QuorvelStrovi::IQuorvelStrovi_get_Outputs(IQuorvelStroviOutputs** val) { return QueryOwnInterface(this, val); }

HRESULT QuorvelStrovi::IQuorvelStrovi_get_System(IQuorvelStroviSystem** val) { return QueryOwnInterface(this, val); }

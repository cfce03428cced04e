// QuorvelStrovi's implementation of IQuorvelStrovi.
#include "core/QuorvelStrovi.h"

HRESULT QuorvelStrovi::IQuorvelStrovi_get_Outputs(IQuorvelStroviOutputs** val) { return QueryOwnInterface(this, val); }

HRESULT QuorvelStrovi::IQuorvelStrovi_get_System(IQuorvelStroviSystem** val) { return QueryOwnInterface(this, val); }

// QuorvelStrovi's implementation of IIviDCPwrTrigger.
#include "core/QuorvelStrovi.h"

HRESULT QuorvelStrovi::IIviDCPwrTrigger_Abort() { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IIviDCPwrTrigger_Initiate() { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IIviDCPwrTrigger_SendSoftwareTrigger() { return E_NOTIMPL; }

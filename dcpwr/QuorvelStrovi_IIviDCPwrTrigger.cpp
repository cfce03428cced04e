// QuorvelStrovi's implementation of IIviDCPwrTrigger: the instrument has no trigger system, so every
// operation is refused without I/O.
#include "dcpwr/QuorvelStrovi.h"

HRESULT QuorvelStrovi::IIviDCPwrTrigger_Abort() {
    return GetErrorReporter()->ReportMethodNotSupported("IIviDCPwrTrigger_Abort", "");
}

HRESULT QuorvelStrovi::IIviDCPwrTrigger_Initiate() {
    return GetErrorReporter()->ReportMethodNotSupported("IIviDCPwrTrigger_Initiate", "");
}

HRESULT QuorvelStrovi::IIviDCPwrTrigger_SendSoftwareTrigger() {
    return GetErrorReporter()->ReportMethodNotSupported("IIviDCPwrTrigger_SendSoftwareTrigger", "");
}

// QuorvelStrovi's implementation of IIviDCPwrOutputs.
#include "core/QuorvelStrovi.h"
#include "dcpwr/ModelChannels.h"

HRESULT QuorvelStrovi::IIviDCPwrOutputs_get_Item(BSTR, IIviDCPwrOutput**) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IIviDCPwrOutputs_get_Count(LONG* val) {
    if (!val) return E_POINTER;
    *val = 0;
    for (const ModelChannels& entry : ModelChannelCounts) {
        if (InstrumentIsModel(entry.model)) {
            *val = entry.channels;
            break;
        }
    }
    return S_OK;
}

HRESULT QuorvelStrovi::IIviDCPwrOutputs_get_Name(LONG, BSTR*) { return E_NOTIMPL; }

// QuorvelStrovi's implementation of IIviDCPwrOutputs.
#include "dcpwr/QuorvelStrovi.h"
#include "dcpwr/ModelChannels.h"

// A null name is the empty name.
HRESULT QuorvelStrovi::IIviDCPwrOutputs_get_Item(BSTR OutputName, IIviDCPwrOutput** val) {
    return GetRepCapItem(atl::CComBSTR(OutputName), val);
}

// From the model, not from the channels made: 0 while the driver is not initialised.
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

HRESULT QuorvelStrovi::IIviDCPwrOutputs_get_Name(LONG Index, BSTR* val) { return GetRepCapItemName(Index, val); }

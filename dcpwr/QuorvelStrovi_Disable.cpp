// The driver's implementation of IIviDriverUtility.Disable, in place of the driver core's reset:
// current and voltage of every channel set to 0, one message per channel,
// without the status check. Nothing else changes (output enable, protection, delays), and no reset
// is sent. The first failed write ends it, so a broken session is not written again and again.
#include "dcpwr/QuorvelStrovi.h"
#include "io/IIoSession.h"

HRESULT QuorvelStrovi::IIviDriverUtility_Disable() {
    LONG count = 0;
    HRESULT hr = IIviDCPwrOutputs_get_Count(&count);
    if (FAILED(hr)) return hr;
    for (LONG channel = 1; channel <= count; ++channel) {
        hr = GetIoSession()->PrintfNoPoll("CURR 0,(@%d);VOLT 0,(@%d)\n", channel, channel);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// QuorvelStrovi's implementation of IQuorvelStroviOutputsTracking. The settings and the base send or
// query their command as the member body pushed it; the synchronisation methods check the caller's
// channel list and write a channel list of their own, without the status check.
#include <string>
#include <vector>
#include "dcpwr/ChannelArray.h"
#include "dcpwr/QuorvelStrovi.h"
#include "io/IIoSession.h"

namespace {

constexpr long SessionTimeout = -2;
// The query asks for a range, whatever the model: at most four entries, not checked further.
constexpr long MaxQueriedChannels = 4;

}  // namespace

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_Enabled(VARIANT_BOOL* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_Enabled(VARIANT_BOOL) { return SendCommand(); }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_AbsoluteCurrent(DOUBLE* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_AbsoluteCurrent(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_AbsoluteVoltage(DOUBLE* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_AbsoluteVoltage(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_QueryTrackBase(SAFEARRAY** val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_SetBaseAncher() { return SendCommand(); }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_BaseChannel(LONG* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_BaseChannel(LONG) { return SendCommand(); }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_TrackingMode(QuorvelStroviTrackingModeEnum* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_TrackingMode(QuorvelStroviTrackingModeEnum) {
    return SendCommand();
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_RatioCurrent(DOUBLE* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_RatioCurrent(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_get_RatioVoltage(DOUBLE* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_put_RatioVoltage(DOUBLE) { return SendCommand(); }

// One channel is asked for alone; more are asked for as the range from the first entry to the
// last, in the caller's order, the entries between them unused.
HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_QueryTrackSync(SAFEARRAY** Channel, SAFEARRAY** val) {
    CChannelArray array(*Channel, *GetErrorReporter());
    std::vector<long> entries;
    HRESULT hr = array.Check();
    if (SUCCEEDED(hr)) hr = array.Read(MaxQueriedChannels, entries);
    if (FAILED(hr)) return hr;
    const int first = entries.front();
    const int last = entries.back();
    if (entries.size() == 1) return GetIoSession()->QueryfNoPoll("TRAC:SYNC? (@%d)\n", "%,$Sd", first, val);
    return GetIoSession()->QueryfNoPoll("TRAC:SYNC? (@%d:%d)\n", "%,$Sd", first, last, val);
}

// Every entry must name a channel of the model; they are sent in the caller's order, repeats
// included. Only VARIANT_TRUE switches synchronisation on.
HRESULT QuorvelStrovi::IQuorvelStroviOutputsTracking_ConfigureTrackSync(VARIANT_BOOL Enable, SAFEARRAY** Channel) {
    CChannelArray array(*Channel, *GetErrorReporter());
    HRESULT hr = array.Check();
    if (FAILED(hr)) return hr;
    LONG count = 0;
    hr = IIviDCPwrOutputs_get_Count(&count);
    if (FAILED(hr)) return hr;
    std::vector<long> entries;
    hr = array.Read(count, entries);
    if (FAILED(hr)) return hr;
    std::string command = Enable == VARIANT_TRUE ? "TRAC:SYNC ON,(@" : "TRAC:SYNC OFF,(@";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] < 1 || entries[i] > count) return array.RefuseEntry(entries[i], count);
        command += std::to_string(entries[i]);
        command += i + 1 < entries.size() ? "," : ")\n";
    }
    return GetIoSession()->PrintfNoPoll(command.c_str());
}

// QuorvelStroviOutputChannel's implementation of IQuorvelStroviOutputChannel. The members send or
// query their command as the member body pushed it, except the delays configured together and the
// output state, which write and query texts of their own without the status check.
#include "dcpwr/QuorvelStroviOutputChannel.h"
#include "io/IIoSession.h"

namespace {

// The one value passed first to every QueryCommand in this file; it sits in an unnamed namespace,
// so the outputs file keeps a separate copy of the same value, and the two change only together by
// hand.
constexpr long SessionTimeout = -2;

}  // namespace

// The limit is not read here: the member body already put it into the pushed command, which
// SendCommand sends as it stands; the same holds for every unnamed parameter below.
HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_ConfigureCurrentLimit(DOUBLE) { return SendCommand(); }

// Min and Max are both handed to the one pushed query, so a single exchange fills both.
HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_QueryCurrentLimitMinMax(DOUBLE* Min, DOUBLE* Max) {
    return QueryCommand(SessionTimeout, Min, Max);
}

// Val is filled by parsing the reply with the response format that the member body pushed.
HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_CurrentLimit(DOUBLE* Val) {
    return QueryCommand(SessionTimeout, Val);
}

// Both the property and ConfigureCurrentLimit only send, so the text that reaches the instrument
// is decided entirely by each member body.
HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_CurrentLimit(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OCPLimit(DOUBLE* Val) {
    return QueryCommand(SessionTimeout, Val);
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OCPLimit(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_ConfigureOCP(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_VoltageLevel(DOUBLE* Val) {
    return QueryCommand(SessionTimeout, Val);
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_VoltageLevel(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_QueryVoltageLevelMinMax(DOUBLE* Min, DOUBLE* Max) {
    return QueryCommand(SessionTimeout, Min, Max);
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OVPLimit(DOUBLE* Val) {
    return QueryCommand(SessionTimeout, Val);
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OVPLimit(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_ConfigureOVP(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_Enabled(VARIANT_BOOL* Val) {
    return QueryCommand(SessionTimeout, Val);
}

// Enabling and disabling differ only in the pushed text; nothing here looks at the value.
HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_Enabled(VARIANT_BOOL) { return SendCommand(); }

// The type was already used by the command.
HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_Measure(QuorvelStroviMeasurementTypeEnum,
                                                                        DOUBLE* Val) {
    return QueryCommand(SessionTimeout, Val);
}

// Val receives the whole reply as an array through the pushed response format.
HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_MeasureAll(SAFEARRAY** Val) {
    return QueryCommand(SessionTimeout, Val);
}

// Two messages; the off delay is not sent when the on delay failed.
HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_ConfigureDelay(DOUBLE On, DOUBLE Off) {
    // Fetched once and used for both writes.
    IIoSession* session = GetIoSession();
    // The on delay goes first, addressed by this object's channel number in the (@n) list.
    HRESULT hr = session->PrintfNoPoll("OUTP:DEL:ON %f,(@%d)\n", On, GetChannelNumber());
    if (FAILED(hr)) return hr;
    // The result of this write is the method's result; when it fails, the on delay written above
    // stays in force.
    return session->PrintfNoPoll("OUTP:DEL:OFF %f,(@%d)\n", Off, GetChannelNumber());
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OnDelay(DOUBLE* Val) {
    return QueryCommand(SessionTimeout, Val);
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OnDelay(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OffDelay(DOUBLE* Val) {
    return QueryCommand(SessionTimeout, Val);
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OffDelay(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_ResetOutputProtection() { return SendCommand(); }

// The states of both interfaces have the same values.
HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_QueryState(QuorvelStroviOutputStateEnum OutputState,
                                                                           VARIANT_BOOL* Val) {
    // Calls the IviDCPwr implementation operation directly, not its COM member, so no second
    // method frame or initialisation check runs; the value is cast unchanged, out-of-range ones
    // included.
    return IIviDCPwrOutput_QueryState(static_cast<IviDCPwrOutputStateEnum>(OutputState), Val);
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OutputRise(QuorvelStroviOutputRiseEnum* Val) {
    return QueryCommand(SessionTimeout, Val);
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OutputRise(QuorvelStroviOutputRiseEnum) {
    return SendCommand();
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_get_OutputPriority(
    QuorvelStroviOutputPriorityEnum* Val) {
    return QueryCommand(SessionTimeout, Val);
}

HRESULT QuorvelStroviOutputChannel::IQuorvelStroviOutputChannel_put_OutputPriority(QuorvelStroviOutputPriorityEnum) {
    return SendCommand();
}

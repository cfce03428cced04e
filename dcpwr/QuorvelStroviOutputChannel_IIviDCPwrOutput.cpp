// QuorvelStroviOutputChannel's implementation of IIviDCPwrOutput. The members with a command send or
// query it as the member body pushed it; the others talk to the instrument with texts of their own
// (numbers with six decimals, each ended by a line feed that sends it) without the status check,
// or refuse what the instrument does not offer.
#include "dcpwr/QuorvelStroviOutputChannel.h"
#include "core/IErrorReporter.h"
#include "io/IIoSession.h"

namespace {

// Passed as the first argument of every QueryCommand in this file.
constexpr long SessionTimeout = -2;

// The summary bits of one channel in the operation and questionable status registers.
constexpr long ConstantVoltageBit = 0x100;
constexpr long ConstantCurrentBit = 0x400;
// The protection bits are tested in the questionable register and the regulation bits in the
// operation register, so the same value means different things in each.
constexpr long OverVoltageBit = 0x1;
constexpr long OverCurrentBit = 0x2;

// Whether the channel is in the state, from the low 16 bits of its two summary registers.
bool IsInOutputState(long state, long operation, long questionable) noexcept {
    // Only the low 16 bits count: an operation reply of 0x10100 masks to 0x0100 and still reads as
    // constant voltage.
    operation &= 0xFFFF;
    questionable &= 0xFFFF;
    // A state not listed gives false rather than an error, so QueryState never rejects its
    // argument.
    switch (state) {
        case IviDCPwrOutputConstantVoltage: return (operation & ConstantVoltageBit) != 0;
        case IviDCPwrOutputConstantCurrent: return (operation & ConstantCurrentBit) != 0;
        case IviDCPwrOutputOverVoltage: return (questionable & OverVoltageBit) != 0;
        case IviDCPwrOutputOverCurrent: return (questionable & OverCurrentBit) != 0;
        // Unregulated means neither regulation bit is set: operation 0 gives true, while 0x400 is
        // constant current and gives false.
        case IviDCPwrOutputUnregulated: return (operation & (ConstantVoltageBit | ConstantCurrentBit)) == 0;
        default: return false;
    }
}

}  // namespace

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_ConfigureCurrentLimit(IviDCPwrCurrentLimitBehaviorEnum Behavior,
                                                                          DOUBLE Limit) {
    // The instrument only regulates; it cannot trip at the limit.
    if (Behavior == IviDCPwrCurrentLimitTrip)
        return GetErrorReporter()->ReportInvalidValue("Behavior", "IviDCPwrCurrentLimitTrip", "");
    // Limit goes out unchecked and without a status poll; 1.5 on channel 2 sends "CURR
    // 1.500000,(@2)".
    return GetIoSession()->PrintfNoPoll("CURR %f,(@%d)\n", Limit, GetChannelNumber());
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_ConfigureRange(IviDCPwrRangeTypeEnum, DOUBLE) {
    // Both arguments are ignored; every call is refused.
    return GetErrorReporter()->ReportMethodNotSupported("IIviDCPwrOutput_ConfigureRange", "");
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_ConfigureOVP(VARIANT_BOOL Enabled, DOUBLE Limit) {
    // Overvoltage protection cannot be switched off.
    if (Enabled == VARIANT_FALSE) return GetErrorReporter()->ReportInvalidValue("Enabled", "VARIANT_FALSE", "");
    // Only VARIANT_FALSE is refused, so any other nonzero value enables; 12 on channel 1 sends
    // "VOLT:PROT 12.000000,(@1)".
    return GetIoSession()->PrintfNoPoll("VOLT:PROT %f,(@%d)\n", Limit, GetChannelNumber());
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_Measure(IviDCPwrMeasurementTypeEnum MeasurementType,
                                                            DOUBLE* val) {
    // Either measurement parses the reply as a double straight into val; any other type is
    // reported with its number formatted by %d.
    switch (MeasurementType) {
        case IviDCPwrMeasurementCurrent:
            // Channel 3 sends "MEAS:CURR? (@3)".
            return GetIoSession()->QueryfNoPoll("MEAS:CURR? (@%d)\n", "%lf", GetChannelNumber(), val);
        case IviDCPwrMeasurementVoltage:
            return GetIoSession()->QueryfNoPoll("MEAS:VOLT? (@%d)\n", "%lf", GetChannelNumber(), val);
        default:
            return GetErrorReporter()->ReportInvalidValue("MeasurementType", static_cast<long>(MeasurementType), "%d",
                                                          "");
    }
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_QueryCurrentLimitMax(DOUBLE, DOUBLE* val) {
    // The voltage argument plays no part; the answer comes from the command pushed for this
    // member.
    return QueryCommand(SessionTimeout, val);
}

// Both registers are read whatever the state asked for; the answer is written only when both were.
HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_QueryState(IviDCPwrOutputStateEnum OutputState,
                                                               VARIANT_BOOL* val) {
    IIoSession* session = GetIoSession();
    int operation = 0;
    // The channel number is part of the header, not a channel list: channel 2 asks
    // "STAT:OPER:INST:ISUM2?". On failure val is left as it was.
    HRESULT hr = session->QueryfNoPoll("STAT:OPER:INST:ISUM%d?\n", "%d", GetChannelNumber(), &operation);
    if (FAILED(hr)) return hr;
    int questionable = 0;
    // A failure here also returns before val is written, even though the operation register was
    // already read.
    hr = session->QueryfNoPoll("STAT:QUES:INST:ISUM%d?\n", "%d", GetChannelNumber(), &questionable);
    if (FAILED(hr)) return hr;
    *val = IsInOutputState(OutputState, operation, questionable) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_QueryVoltageLevelMax(DOUBLE, DOUBLE* val) {
    // The current argument plays no part, as in QueryCurrentLimitMax.
    return QueryCommand(SessionTimeout, val);
}

// Sends the command pushed for this member; no value goes with it here.
HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_ResetOutputProtection() { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_Enabled(VARIANT_BOOL* val) {
    return QueryCommand(SessionTimeout, val);
}

// The value goes unused here; SendCommand sends what was pushed for this member.
HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_Enabled(VARIANT_BOOL) { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_TriggerSource(IviDCPwrTriggerSourceEnum*) {
    // Trigger source is refused both ways, with no instrument traffic.
    return GetErrorReporter()->ReportPropertyNotSupported("TriggerSource", "");
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_TriggerSource(IviDCPwrTriggerSourceEnum) {
    return GetErrorReporter()->ReportPropertyNotSupported("TriggerSource", "");
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_TriggeredCurrentLimit(DOUBLE*) {
    // The triggered current limit and voltage level, read or written, are refused in the same way.
    return GetErrorReporter()->ReportPropertyNotSupported("TriggeredCurrentLimit", "");
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_TriggeredCurrentLimit(DOUBLE) {
    return GetErrorReporter()->ReportPropertyNotSupported("TriggeredCurrentLimit", "");
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_TriggeredVoltageLevel(DOUBLE*) {
    return GetErrorReporter()->ReportPropertyNotSupported("TriggeredVoltageLevel", "");
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_TriggeredVoltageLevel(DOUBLE) {
    return GetErrorReporter()->ReportPropertyNotSupported("TriggeredVoltageLevel", "");
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_VoltageLevel(DOUBLE* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_VoltageLevel(DOUBLE) { return SendCommand(); }

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_CurrentLimit(DOUBLE* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_CurrentLimit(DOUBLE) { return SendCommand(); }

// The instrument always regulates at the limit.
HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_CurrentLimitBehavior(IviDCPwrCurrentLimitBehaviorEnum* val) {
    *val = IviDCPwrCurrentLimitRegulate;
    return S_OK;
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_CurrentLimitBehavior(IviDCPwrCurrentLimitBehaviorEnum val) {
    switch (val) {
        // Regulate is already the only behaviour, so nothing is sent to the instrument.
        case IviDCPwrCurrentLimitRegulate: return S_OK;
        case IviDCPwrCurrentLimitTrip:
            return GetErrorReporter()->ReportInvalidValue("val", "IviDCPwrCurrentLimitTrip", "");
        // Values outside the enumeration are reported as "unknown" rather than by number.
        default: return GetErrorReporter()->ReportInvalidValue("val", "unknown", "");
    }
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_OVPLimit(DOUBLE* val) {
    return QueryCommand(SessionTimeout, val);
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_OVPLimit(DOUBLE) { return SendCommand(); }

// Overvoltage protection is always on.
HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_get_OVPEnabled(VARIANT_BOOL* val) {
    *val = VARIANT_TRUE;
    return S_OK;
}

HRESULT QuorvelStroviOutputChannel::IIviDCPwrOutput_put_OVPEnabled(VARIANT_BOOL val) {
    // Only VARIANT_TRUE is accepted; any other value, 1 included, is refused as VARIANT_FALSE.
    if (val == VARIANT_TRUE) return S_OK;
    return GetErrorReporter()->ReportInvalidValue("val", "VARIANT_FALSE", "");
}

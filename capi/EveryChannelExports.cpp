// The exported configure operations of output channels: each acts on every channel that the
// selector names, in order, and stops at the first that does not succeed.
#include "QuorvelStroviLib.h"
#include "capi/BooleanConversion.h"
#include "capi/CApiGuard.h"
#include "capi/ChannelCalls.h"
#include "capi/qvstrovi.h"

namespace {

// ConfigureOutputs and ConfigureChannels wrap CallEachChannel in CApiGuard, so an exception while
// resolving or calling becomes a status. The two differ only in the interface asked of each
// channel.
template <class Call>
ViStatus ConfigureOutputs(ViSession vi, ViConstString selector, Call&& call) {
    // call is captured by reference and invoked once per resolved channel, in selector order.
    return CApiGuard(vi, [&] { return CallEachChannel<IIviDCPwrOutput>(vi, selector, call); });
}

template <class Call>
ViStatus ConfigureChannels(ViSession vi, ViConstString selector, Call&& call) {
    // The same as ConfigureOutputs, but each channel is used through the driver's own
    // IQuorvelStroviOutputChannel interface.
    return CApiGuard(vi, [&] { return CallEachChannel<IQuorvelStroviOutputChannel>(vi, selector, call); });
}

}  // namespace

// Behavior is cast straight to the COM enumeration with no range check. An out-of-range code
// reaches the driver, whose HRESULT decides the status.
ViStatus _VI_FUNC qvstrovi_ConfigureCurrentLimit(ViSession Vi, ViConstString ChannelName, ViInt32 Behavior,
                                                 ViReal64 Limit) {
    return ConfigureOutputs(Vi, ChannelName, [&](IIviDCPwrOutput& output) {
        return output.ConfigureCurrentLimit(static_cast<IviDCPwrCurrentLimitBehaviorEnum>(Behavior), Limit);
    });
}

// Enabled passes through ToVariantBool, so any nonzero byte counts as true; for example, 2 enables
// OVP just as 1 does.
ViStatus _VI_FUNC qvstrovi_ConfigureOVP(ViSession Vi, ViConstString ChannelName, ViBoolean Enabled, ViReal64 Limit) {
    return ConfigureOutputs(Vi, ChannelName, [&](IIviDCPwrOutput& output) {
        return output.ConfigureOVP(ToVariantBool(Enabled), Limit);
    });
}

// RangeType is cast unchecked, like Behavior, and Range goes with it in a single ConfigureRange
// call per channel.
ViStatus _VI_FUNC qvstrovi_ConfigureOutputRange(ViSession Vi, ViConstString ChannelName, ViInt32 RangeType,
                                                ViReal64 Range) {
    return ConfigureOutputs(Vi, ChannelName, [&](IIviDCPwrOutput& output) {
        return output.ConfigureRange(static_cast<IviDCPwrRangeTypeEnum>(RangeType), Range);
    });
}

// Each channel is switched in turn. If the second named channel fails, the first stays switched
// and the third is never touched.
ViStatus _VI_FUNC qvstrovi_ConfigureOutputEnabled(ViSession Vi, ViConstString ChannelName, ViBoolean Enabled) {
    return ConfigureOutputs(Vi, ChannelName,
                            [&](IIviDCPwrOutput& output) { return output.put_Enabled(ToVariantBool(Enabled)); });
}

// Source is cast to the trigger source enumeration unchecked.
ViStatus _VI_FUNC qvstrovi_ConfigureTriggerSource(ViSession Vi, ViConstString ChannelName, ViInt32 Source) {
    return ConfigureOutputs(Vi, ChannelName, [&](IIviDCPwrOutput& output) {
        return output.put_TriggerSource(static_cast<IviDCPwrTriggerSourceEnum>(Source));
    });
}

ViStatus _VI_FUNC qvstrovi_ConfigureTriggeredCurrentLimit(ViSession Vi, ViConstString ChannelName, ViReal64 Limit) {
    return ConfigureOutputs(Vi, ChannelName,
                            [&](IIviDCPwrOutput& output) { return output.put_TriggeredCurrentLimit(Limit); });
}

ViStatus _VI_FUNC qvstrovi_ConfigureTriggeredVoltageLevel(ViSession Vi, ViConstString ChannelName, ViReal64 Level) {
    return ConfigureOutputs(Vi, ChannelName,
                            [&](IIviDCPwrOutput& output) { return output.put_TriggeredVoltageLevel(Level); });
}

ViStatus _VI_FUNC qvstrovi_ConfigureVoltageLevel(ViSession Vi, ViConstString ChannelName, ViReal64 Level) {
    return ConfigureOutputs(Vi, ChannelName, [&](IIviDCPwrOutput& output) { return output.put_VoltageLevel(Level); });
}

// The lambda captures nothing because ResetOutputProtection takes no arguments.
ViStatus _VI_FUNC qvstrovi_ResetOutputProtection(ViSession Vi, ViConstString ChannelName) {
    return ConfigureOutputs(Vi, ChannelName, [](IIviDCPwrOutput& output) { return output.ResetOutputProtection(); });
}

// From here the driver's own channel interface is used. ConfigureCurrentLimit2 takes only a limit,
// with no behavior code.
ViStatus _VI_FUNC qvstrovi_ConfigureCurrentLimit2(ViSession Vi, ViConstString ChannelName, ViReal64 Limit) {
    return ConfigureChannels(Vi, ChannelName, [&](IQuorvelStroviOutputChannel& channel) {
        return channel.ConfigureCurrentLimit(Limit);
    });
}

ViStatus _VI_FUNC qvstrovi_ConfigureOCP(ViSession Vi, ViConstString ChannelName, ViReal64 Limit) {
    return ConfigureChannels(Vi, ChannelName,
                             [&](IQuorvelStroviOutputChannel& channel) { return channel.ConfigureOCP(Limit); });
}

// ConfigureOVP2 takes a limit only, whereas qvstrovi_ConfigureOVP also takes an enable flag.
ViStatus _VI_FUNC qvstrovi_ConfigureOVP2(ViSession Vi, ViConstString ChannelName, ViReal64 Limit) {
    return ConfigureChannels(Vi, ChannelName,
                             [&](IQuorvelStroviOutputChannel& channel) { return channel.ConfigureOVP(Limit); });
}

// On and Off go together in one ConfigureDelay call per channel, so both delays are set on a
// channel before the next channel is touched.
ViStatus _VI_FUNC qvstrovi_ConfigureDelay(ViSession Vi, ViConstString ChannelName, ViReal64 On, ViReal64 Off) {
    return ConfigureChannels(Vi, ChannelName,
                             [&](IQuorvelStroviOutputChannel& channel) { return channel.ConfigureDelay(On, Off); });
}

// A selector that names no channel gives 0 here without any reset call being made.
ViStatus _VI_FUNC qvstrovi_ResetOutputProtection2(ViSession Vi, ViConstString ChannelName) {
    return ConfigureChannels(Vi, ChannelName,
                             [](IQuorvelStroviOutputChannel& channel) { return channel.ResetOutputProtection(); });
}

// The exported read and write functions of the driver's own attributes: each one is the generic
// attribute entry point of its value type with a fixed identifier, its status unchanged. The
// outputs-wide and tracking attributes take no selector and pass none on.
#include "capi/qvstrovi.h"

namespace {

// These overloads pick the generic export by the value's type. For example, a ViReal64 pointer
// goes to qvstrovi_GetAttributeViReal64, so a shortcut's identifier must be paired with the value
// type its table entry expects.
ViStatus Get(ViSession vi, ViConstString selector, ViAttr id, ViReal64* value) {
    return qvstrovi_GetAttributeViReal64(vi, selector, id, value);
}
// A ViInt32 pointer routes to the ViInt32 generic getter, which the rise, priority, isolate, base
// channel and tracking mode shortcuts use.
ViStatus Get(ViSession vi, ViConstString selector, ViAttr id, ViInt32* value) {
    return qvstrovi_GetAttributeViInt32(vi, selector, id, value);
}
// A ViBoolean pointer routes to the ViBoolean generic getter. No conversion to or from
// VARIANT_BOOL happens at this level.
ViStatus Get(ViSession vi, ViConstString selector, ViAttr id, ViBoolean* value) {
    return qvstrovi_GetAttributeViBoolean(vi, selector, id, value);
}
// Setters go through the exported generic setters, so CApiGuard, the session lookup and status
// conversion all happen there once and are not repeated here.
ViStatus Set(ViSession vi, ViConstString selector, ViAttr id, ViReal64 value) {
    return qvstrovi_SetAttributeViReal64(vi, selector, id, value);
}
// The ViInt32 setter overload: an integer code passes to the table unchanged, with no range check
// at this level.
ViStatus Set(ViSession vi, ViConstString selector, ViAttr id, ViInt32 value) {
    return qvstrovi_SetAttributeViInt32(vi, selector, id, value);
}
// The ViBoolean setter overload: the caller's byte reaches the generic setter as given, so any
// mapping of nonzero values happens further on.
ViStatus Set(ViSession vi, ViConstString selector, ViAttr id, ViBoolean value) {
    return qvstrovi_SetAttributeViBoolean(vi, selector, id, value);
}

}  // namespace

// Channel shortcuts hand ChannelName on untouched as the selector. Whether a null name or a list
// of several channels is accepted is decided by the table's callbacks, not here.
ViStatus _VI_FUNC qvstrovi_GetCurrentLimit2(ViSession Vi, ViConstString ChannelName, ViReal64* Val) { return Get(Vi, ChannelName, QVSTROVI_ATTR_CURRENT_LIMIT, Val); }
ViStatus _VI_FUNC qvstrovi_SetCurrentLimit2(ViSession Vi, ViConstString ChannelName, ViReal64 Val) { return Set(Vi, ChannelName, QVSTROVI_ATTR_CURRENT_LIMIT, Val); }
// The OCP limit uses the same ViReal64 path as the current limit, differing only in the identifier
// passed.
ViStatus _VI_FUNC qvstrovi_GetOcpLimit(ViSession Vi, ViConstString ChannelName, ViReal64* Val) { return Get(Vi, ChannelName, QVSTROVI_ATTR_OCP_LIMIT, Val); }
ViStatus _VI_FUNC qvstrovi_SetOcpLimit(ViSession Vi, ViConstString ChannelName, ViReal64 Val) { return Set(Vi, ChannelName, QVSTROVI_ATTR_OCP_LIMIT, Val); }
ViStatus _VI_FUNC qvstrovi_GetVoltageLevel2(ViSession Vi, ViConstString ChannelName, ViReal64* Val) { return Get(Vi, ChannelName, QVSTROVI_ATTR_VOLTAGE_LEVEL, Val); }
ViStatus _VI_FUNC qvstrovi_SetVoltageLevel2(ViSession Vi, ViConstString ChannelName, ViReal64 Val) { return Set(Vi, ChannelName, QVSTROVI_ATTR_VOLTAGE_LEVEL, Val); }
ViStatus _VI_FUNC qvstrovi_GetOvpLimit2(ViSession Vi, ViConstString ChannelName, ViReal64* Val) { return Get(Vi, ChannelName, QVSTROVI_ATTR_OVP_LIMIT, Val); }
ViStatus _VI_FUNC qvstrovi_SetOvpLimit2(ViSession Vi, ViConstString ChannelName, ViReal64 Val) { return Set(Vi, ChannelName, QVSTROVI_ATTR_OVP_LIMIT, Val); }
// Enabled is a ViBoolean attribute, so both directions resolve to the ViBoolean overloads above.
ViStatus _VI_FUNC qvstrovi_GetEnabled(ViSession Vi, ViConstString ChannelName, ViBoolean* Val) { return Get(Vi, ChannelName, QVSTROVI_ATTR_ENABLED, Val); }
ViStatus _VI_FUNC qvstrovi_SetEnabled(ViSession Vi, ViConstString ChannelName, ViBoolean Val) { return Set(Vi, ChannelName, QVSTROVI_ATTR_ENABLED, Val); }
// The on and off delays are separate ViReal64 attributes here, each read or written on its own,
// unlike a configure call that sets both together.
ViStatus _VI_FUNC qvstrovi_GetOnDelay(ViSession Vi, ViConstString ChannelName, ViReal64* Val) { return Get(Vi, ChannelName, QVSTROVI_ATTR_ON_DELAY, Val); }
ViStatus _VI_FUNC qvstrovi_SetOnDelay(ViSession Vi, ViConstString ChannelName, ViReal64 Val) { return Set(Vi, ChannelName, QVSTROVI_ATTR_ON_DELAY, Val); }
ViStatus _VI_FUNC qvstrovi_GetOffDelay(ViSession Vi, ViConstString ChannelName, ViReal64* Val) { return Get(Vi, ChannelName, QVSTROVI_ATTR_OFF_DELAY, Val); }
ViStatus _VI_FUNC qvstrovi_SetOffDelay(ViSession Vi, ViConstString ChannelName, ViReal64 Val) { return Set(Vi, ChannelName, QVSTROVI_ATTR_OFF_DELAY, Val); }
// OutputRise and OutputPriority are ViInt32 attributes; their Get and Set resolve to the ViInt32
// overloads by the type of Val.
ViStatus _VI_FUNC qvstrovi_GetOutputRise(ViSession Vi, ViConstString ChannelName, ViInt32* Val) { return Get(Vi, ChannelName, QVSTROVI_ATTR_OUTPUT_RISE, Val); }
ViStatus _VI_FUNC qvstrovi_SetOutputRise(ViSession Vi, ViConstString ChannelName, ViInt32 Val) { return Set(Vi, ChannelName, QVSTROVI_ATTR_OUTPUT_RISE, Val); }
ViStatus _VI_FUNC qvstrovi_GetOutputPriority(ViSession Vi, ViConstString ChannelName, ViInt32* Val) { return Get(Vi, ChannelName, QVSTROVI_ATTR_OUTPUT_PRIORITY, Val); }
ViStatus _VI_FUNC qvstrovi_SetOutputPriority(ViSession Vi, ViConstString ChannelName, ViInt32 Val) { return Set(Vi, ChannelName, QVSTROVI_ATTR_OUTPUT_PRIORITY, Val); }

// From here on the shortcuts pass VI_NULL as the selector. Whatever the table does with a null
// selector applies to every one of them.
ViStatus _VI_FUNC qvstrovi_GetDelay(ViSession Vi, ViBoolean* Val) { return Get(Vi, VI_NULL, QVSTROVI_ATTR_DELAY, Val); }
ViStatus _VI_FUNC qvstrovi_SetDelay(ViSession Vi, ViBoolean Val) { return Set(Vi, VI_NULL, QVSTROVI_ATTR_DELAY, Val); }
// The isolate setting is an integer code, forwarded as ViInt32 without validation.
ViStatus _VI_FUNC qvstrovi_GetOutputProtectionIsolate(ViSession Vi, ViInt32* Val) { return Get(Vi, VI_NULL, QVSTROVI_ATTR_OUTPUT_PROTECTION_ISOLATE, Val); }
ViStatus _VI_FUNC qvstrovi_SetOutputProtectionIsolate(ViSession Vi, ViInt32 Val) { return Set(Vi, VI_NULL, QVSTROVI_ATTR_OUTPUT_PROTECTION_ISOLATE, Val); }
// The watchdog is a ViReal64 attribute, forwarded without a selector.
ViStatus _VI_FUNC qvstrovi_GetOutputProtectionWatchdog(ViSession Vi, ViReal64* Val) { return Get(Vi, VI_NULL, QVSTROVI_ATTR_OUTPUT_PROTECTION_WATCHDOG, Val); }
ViStatus _VI_FUNC qvstrovi_SetOutputProtectionWatchdog(ViSession Vi, ViReal64 Val) { return Set(Vi, VI_NULL, QVSTROVI_ATTR_OUTPUT_PROTECTION_WATCHDOG, Val); }
// Enabled2 reads and writes QVSTROVI_ATTR_TRACKING_ENABLED, not the per-channel
// QVSTROVI_ATTR_ENABLED that qvstrovi_GetEnabled uses with a channel name.
ViStatus _VI_FUNC qvstrovi_GetEnabled2(ViSession Vi, ViBoolean* Val) { return Get(Vi, VI_NULL, QVSTROVI_ATTR_TRACKING_ENABLED, Val); }
ViStatus _VI_FUNC qvstrovi_SetEnabled2(ViSession Vi, ViBoolean Val) { return Set(Vi, VI_NULL, QVSTROVI_ATTR_TRACKING_ENABLED, Val); }
// The absolute current and voltage shortcuts share the ViReal64 path and differ only in the
// identifier.
ViStatus _VI_FUNC qvstrovi_GetAbsoluteCurrent(ViSession Vi, ViReal64* Val) { return Get(Vi, VI_NULL, QVSTROVI_ATTR_ABSOLUTE_CURRENT, Val); }
ViStatus _VI_FUNC qvstrovi_SetAbsoluteCurrent(ViSession Vi, ViReal64 Val) { return Set(Vi, VI_NULL, QVSTROVI_ATTR_ABSOLUTE_CURRENT, Val); }
ViStatus _VI_FUNC qvstrovi_GetAbsoluteVoltage(ViSession Vi, ViReal64* Val) { return Get(Vi, VI_NULL, QVSTROVI_ATTR_ABSOLUTE_VOLTAGE, Val); }
ViStatus _VI_FUNC qvstrovi_SetAbsoluteVoltage(ViSession Vi, ViReal64 Val) { return Set(Vi, VI_NULL, QVSTROVI_ATTR_ABSOLUTE_VOLTAGE, Val); }
// BaseChannel is read and written as a plain ViInt32 value with no selector; the value is not
// checked here.
ViStatus _VI_FUNC qvstrovi_GetBaseChannel(ViSession Vi, ViInt32* Val) { return Get(Vi, VI_NULL, QVSTROVI_ATTR_BASE_CHANNEL, Val); }
ViStatus _VI_FUNC qvstrovi_SetBaseChannel(ViSession Vi, ViInt32 Val) { return Set(Vi, VI_NULL, QVSTROVI_ATTR_BASE_CHANNEL, Val); }
// TrackingMode is an integer code. An unknown code reaches the table's setter, which decides the
// status.
ViStatus _VI_FUNC qvstrovi_GetTrackingMode(ViSession Vi, ViInt32* Val) { return Get(Vi, VI_NULL, QVSTROVI_ATTR_TRACKING_MODE, Val); }
ViStatus _VI_FUNC qvstrovi_SetTrackingMode(ViSession Vi, ViInt32 Val) { return Set(Vi, VI_NULL, QVSTROVI_ATTR_TRACKING_MODE, Val); }
// The ratio attributes are ViReal64 and, like the rest of this group, take no selector.
ViStatus _VI_FUNC qvstrovi_GetRatioCurrent(ViSession Vi, ViReal64* Val) { return Get(Vi, VI_NULL, QVSTROVI_ATTR_RATIO_CURRENT, Val); }
ViStatus _VI_FUNC qvstrovi_SetRatioCurrent(ViSession Vi, ViReal64 Val) { return Set(Vi, VI_NULL, QVSTROVI_ATTR_RATIO_CURRENT, Val); }
ViStatus _VI_FUNC qvstrovi_GetRatioVoltage(ViSession Vi, ViReal64* Val) { return Get(Vi, VI_NULL, QVSTROVI_ATTR_RATIO_VOLTAGE, Val); }
ViStatus _VI_FUNC qvstrovi_SetRatioVoltage(ViSession Vi, ViReal64 Val) { return Set(Vi, VI_NULL, QVSTROVI_ATTR_RATIO_VOLTAGE, Val); }

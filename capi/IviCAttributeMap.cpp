/*
 * Builds a compile-time table of 50 attribute entries, each pairing an identifier with typed
 * getter and setter callbacks drawn from the driver's COM interfaces, and hands it to
 * CIviCAttributeManager. Session rows call a driver-wide interface, channel rows go through the
 * channel selector, and string rows are read-only readers. Compile-time checks hold the table's
 * size and its identifier order, which the manager's binary search relies on. The single
 * CIviCAttributeMap instance reports refusals through the global ReportStatus.
 */
#include "capi/IviCAttributeMap.h"

#include <algorithm>
#include <iterator>
#include "QuorvelStroviLib.h"
#include "capi/AttributeAccessors.h"
#include "capi/StatusConversion.h"
#include "capi/StringAttributeReader.h"

namespace {

using attribute::ChannelGetter;
using attribute::ChannelSetter;
using attribute::SessionGetter;
using attribute::SessionSetter;

// The setter defaults to null, which makes the row read-only: SetAttribute then reports
// IVI_ERROR_IVI_ATTR_NOT_WRITABLE.
template <class Value>
constexpr AttributeEntry Row(ViAttr id, typename AttributeCallbacks<Value>::Getter getter,
                             typename AttributeCallbacks<Value>::Setter setter = nullptr) {
    return {id, AttributeCallbacks<Value>{getter, setter}};
}

// String rows never get a setter, so every string attribute is read-only.
constexpr AttributeEntry Text(ViAttr id, StringAttributeCallbacks::Getter getter) {
    return {id, StringAttributeCallbacks{getter, nullptr}};
}

// A driver-wide property read and written through one interface.
template <class Interface, auto Get, auto Put>
constexpr AttributeEntry SessionRow(ViAttr id) {
    using Value = attribute::CValueOf<attribute::ComValueOf<Get>>;
    // The C value type comes from the getter's COM value type, so the getter and setter of a row
    // share one alternative of the callback variant.
    return Row<Value>(id, SessionGetter<Interface, Get>, SessionSetter<Interface, Put>);
}

// A channel property read from the first channel of the selector and written to all of them.
template <class Interface, auto Get, auto Put>
constexpr AttributeEntry ChannelRow(ViAttr id) {
    using Value = attribute::CValueOf<attribute::ComValueOf<Get>>;
    // The same type derivation as SessionRow, with channel callbacks that receive the selector.
    return Row<Value>(id, ChannelGetter<Interface, Get>, ChannelSetter<Interface, Put>);
}

using Operation = IIviDriverOperation;
using Identity = IIviDriverIdentity;
using Outputs = IQuorvelStroviOutputs;
using Tracking = IQuorvelStroviOutputsTracking;
using Channel = IQuorvelStroviOutputChannel;
using Output = IIviDCPwrOutput;
// Passed as the null-session mode to the identity readers marked with it below.
constexpr NullSession Temporary = NullSession::Temporary;

// In identifier order, for the binary search.
constexpr AttributeEntry AttributeTable[] = {
    SessionRow<Operation, &Operation::get_RangeCheck, &Operation::put_RangeCheck>(IVI_ATTR_RANGE_CHECK),
    Row<ViBoolean>(IVI_ATTR_QUERY_INSTRUMENT_STATUS, attribute::QueryInstrumentStatusGetter,
                   SessionSetter<Operation, &Operation::put_QueryInstrumentStatus>),
    SessionRow<Operation, &Operation::get_Cache, &Operation::put_Cache>(IVI_ATTR_CACHE),
    SessionRow<Operation, &Operation::get_Simulate, &Operation::put_Simulate>(IVI_ATTR_SIMULATE),
    SessionRow<Operation, &Operation::get_RecordCoercions, &Operation::put_RecordCoercions>(IVI_ATTR_RECORD_COERCIONS),
    Text(IVI_ATTR_DRIVER_SETUP, StringAttributeReader<Operation, &Operation::get_DriverSetup>),
    SessionRow<Operation, &Operation::get_InterchangeCheck, &Operation::put_InterchangeCheck>(
        IVI_ATTR_INTERCHANGE_CHECK),
    Row<ViInt32>(IVI_ATTR_CHANNEL_COUNT, SessionGetter<IIviDCPwrOutputs, &IIviDCPwrOutputs::get_Count>),
    Text(IVI_ATTR_SPECIFIC_DRIVER_PREFIX, SpecificDriverPrefixReader),
    Text(IVI_ATTR_IO_RESOURCE_DESCRIPTOR, StringAttributeReader<Operation, &Operation::get_IoResourceDescriptor>),
    Text(IVI_ATTR_LOGICAL_NAME, StringAttributeReader<Operation, &Operation::get_LogicalName>),
    Text(IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS,
         StringAttributeReader<Identity, &Identity::get_SupportedInstrumentModels, Temporary>),
    Text(IVI_ATTR_GROUP_CAPABILITIES, StringAttributeReader<Identity, &Identity::get_GroupCapabilities, Temporary>),
    Text(IVI_ATTR_INSTRUMENT_FIRMWARE_REVISION,
         StringAttributeReader<Identity, &Identity::get_InstrumentFirmwareRevision>),
    Text(IVI_ATTR_INSTRUMENT_MANUFACTURER, StringAttributeReader<Identity, &Identity::get_InstrumentManufacturer>),
    Text(IVI_ATTR_INSTRUMENT_MODEL, StringAttributeReader<Identity, &Identity::get_InstrumentModel>),
    Text(IVI_ATTR_SPECIFIC_DRIVER_VENDOR, StringAttributeReader<Identity, &Identity::get_Vendor, Temporary>),
    Text(IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION, StringAttributeReader<Identity, &Identity::get_Description, Temporary>),
    Row<ViInt32>(IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION,
                 SessionGetter<Identity, &Identity::get_SpecificationMajorVersion, Temporary>),
    Row<ViInt32>(IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION,
                 SessionGetter<Identity, &Identity::get_SpecificationMinorVersion, Temporary>),
    Text(IVI_ATTR_SPECIFIC_DRIVER_REVISION, StringAttributeReader<Identity, &Identity::get_Revision, Temporary>),
    SessionRow<IQuorvelStroviSystem, &IQuorvelStroviSystem::get_IOTimeout, &IQuorvelStroviSystem::put_IOTimeout>(
        QVSTROVI_ATTR_IO_TIMEOUT),
    ChannelRow<Channel, &Channel::get_CurrentLimit, &Channel::put_CurrentLimit>(QVSTROVI_ATTR_CURRENT_LIMIT),
    ChannelRow<Channel, &Channel::get_OCPLimit, &Channel::put_OCPLimit>(QVSTROVI_ATTR_OCP_LIMIT),
    ChannelRow<Channel, &Channel::get_VoltageLevel, &Channel::put_VoltageLevel>(QVSTROVI_ATTR_VOLTAGE_LEVEL),
    ChannelRow<Channel, &Channel::get_OVPLimit, &Channel::put_OVPLimit>(QVSTROVI_ATTR_OVP_LIMIT),
    ChannelRow<Channel, &Channel::get_Enabled, &Channel::put_Enabled>(QVSTROVI_ATTR_ENABLED),
    SessionRow<Outputs, &Outputs::get_Delay, &Outputs::put_Delay>(QVSTROVI_ATTR_DELAY),
    ChannelRow<Channel, &Channel::get_OnDelay, &Channel::put_OnDelay>(QVSTROVI_ATTR_ON_DELAY),
    ChannelRow<Channel, &Channel::get_OffDelay, &Channel::put_OffDelay>(QVSTROVI_ATTR_OFF_DELAY),
    SessionRow<Outputs, &Outputs::get_OutputProtectionIsolate, &Outputs::put_OutputProtectionIsolate>(
        QVSTROVI_ATTR_OUTPUT_PROTECTION_ISOLATE),
    SessionRow<Outputs, &Outputs::get_OutputProtectionWatchdog, &Outputs::put_OutputProtectionWatchdog>(
        QVSTROVI_ATTR_OUTPUT_PROTECTION_WATCHDOG),
    ChannelRow<Channel, &Channel::get_OutputRise, &Channel::put_OutputRise>(QVSTROVI_ATTR_OUTPUT_RISE),
    ChannelRow<Channel, &Channel::get_OutputPriority, &Channel::put_OutputPriority>(QVSTROVI_ATTR_OUTPUT_PRIORITY),
    SessionRow<Tracking, &Tracking::get_Enabled, &Tracking::put_Enabled>(QVSTROVI_ATTR_TRACKING_ENABLED),
    SessionRow<Tracking, &Tracking::get_AbsoluteCurrent, &Tracking::put_AbsoluteCurrent>(
        QVSTROVI_ATTR_ABSOLUTE_CURRENT),
    SessionRow<Tracking, &Tracking::get_AbsoluteVoltage, &Tracking::put_AbsoluteVoltage>(
        QVSTROVI_ATTR_ABSOLUTE_VOLTAGE),
    SessionRow<Tracking, &Tracking::get_BaseChannel, &Tracking::put_BaseChannel>(QVSTROVI_ATTR_BASE_CHANNEL),
    SessionRow<Tracking, &Tracking::get_TrackingMode, &Tracking::put_TrackingMode>(QVSTROVI_ATTR_TRACKING_MODE),
    SessionRow<Tracking, &Tracking::get_RatioCurrent, &Tracking::put_RatioCurrent>(QVSTROVI_ATTR_RATIO_CURRENT),
    SessionRow<Tracking, &Tracking::get_RatioVoltage, &Tracking::put_RatioVoltage>(QVSTROVI_ATTR_RATIO_VOLTAGE),
    ChannelRow<Output, &Output::get_VoltageLevel, &Output::put_VoltageLevel>(IVIDCPWR_ATTR_VOLTAGE_LEVEL),
    ChannelRow<Output, &Output::get_OVPEnabled, &Output::put_OVPEnabled>(IVIDCPWR_ATTR_OVP_ENABLED),
    ChannelRow<Output, &Output::get_OVPLimit, &Output::put_OVPLimit>(IVIDCPWR_ATTR_OVP_LIMIT),
    ChannelRow<Output, &Output::get_CurrentLimitBehavior, &Output::put_CurrentLimitBehavior>(
        IVIDCPWR_ATTR_CURRENT_LIMIT_BEHAVIOR),
    ChannelRow<Output, &Output::get_CurrentLimit, &Output::put_CurrentLimit>(IVIDCPWR_ATTR_CURRENT_LIMIT),
    ChannelRow<Output, &Output::get_Enabled, &Output::put_Enabled>(IVIDCPWR_ATTR_OUTPUT_ENABLED),
    ChannelRow<Output, &Output::get_TriggerSource, &Output::put_TriggerSource>(IVIDCPWR_ATTR_TRIGGER_SOURCE),
    ChannelRow<Output, &Output::get_TriggeredCurrentLimit, &Output::put_TriggeredCurrentLimit>(
        IVIDCPWR_ATTR_TRIGGERED_CURRENT_LIMIT),
    ChannelRow<Output, &Output::get_TriggeredVoltageLevel, &Output::put_TriggeredVoltageLevel>(
        IVIDCPWR_ATTR_TRIGGERED_VOLTAGE_LEVEL),
};

// Adding or removing a row means changing this count as well.
static_assert(std::size(AttributeTable) == 50, "50 attributes");
// A row out of order breaks the build, not the lookup at run time. The comparison is strictly
// less-than, so two equal neighbouring identifiers still pass, and Find would return the first of
// them.
static_assert(std::is_sorted(std::begin(AttributeTable), std::end(AttributeTable),
                             [](const AttributeEntry& a, const AttributeEntry& b) { return a.id < b.id; }),
              "sorted by identifier");

}  // namespace

// The span refers to the static table, which lives for the whole program.
CIviCAttributeMap::CIviCAttributeMap() noexcept : CIviCAttributeManager(AttributeTable) {}

// A function-local static, built on the first call; C++ makes that first construction thread-safe.
CIviCAttributeMap& CIviCAttributeMap::Instance() noexcept {
    static CIviCAttributeMap map;
    return map;
}

// The global qualifier is needed so the call reaches the free ReportStatus rather than recursing
// into this override.
ViStatus CIviCAttributeMap::ReportStatus(ViSession vi, ViStatus status) { return ::ReportStatus(vi, status); }

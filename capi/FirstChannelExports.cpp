// The exported queries and measurements of output channels: each reads from the first channel
// that the selector names (a range is refused), after its output pointers were found not null.
// Outputs are written only when the call did not fail.
#include "ComSafeArray.h"
#include "QuorvelStroviLib.h"
#include "capi/ArgumentChecks.h"
#include "capi/AttributeAccessors.h"
#include "capi/CApiGuard.h"
#include "capi/ChannelCalls.h"
#include "capi/ResultArray.h"
#include "capi/qvstrovi.h"

namespace {

// One value read by a member with one output; booleans come back as 1 or 0.
template <class Interface, class Com, class Call>
ViStatus ReadFirstChannel(ViSession vi, ViConstString selector, const char* parameter, attribute::CValueOf<Com>* value,
                          Call&& call) {
    return CApiGuard(vi, [&] {
        if (!value) return RefuseNullPointer(vi, parameter);
        Com read{};
        const ViStatus status =
            CallFirstChannel<Interface>(vi, selector, [&](Interface& channel) { return call(channel, &read); });
        if (status >= 0) *value = attribute::ToC(read);
        return status;
    });
}

template <auto Query>
ViStatus QueryMinMax(ViSession vi, ViConstString selector, ViReal64* min, ViReal64* max) {
    return CApiGuard(vi, [&] {
        if (!min) return RefuseNullPointer(vi, "Min");
        if (!max) return RefuseNullPointer(vi, "Max");
        DOUBLE low = 0;
        DOUBLE high = 0;
        const ViStatus status = CallFirstChannel<IQuorvelStroviOutputChannel>(
            vi, selector, [&](IQuorvelStroviOutputChannel& channel) { return (channel.*Query)(&low, &high); });
        if (status >= 0) {
            *min = low;
            *max = high;
        }
        return status;
    });
}

}  // namespace

ViStatus _VI_FUNC qvstrovi_Measure(ViSession Vi, ViConstString ChannelName, ViInt32 MeasurementType,
                                   ViReal64* Measurement) {
    return ReadFirstChannel<IIviDCPwrOutput, DOUBLE>(
        Vi, ChannelName, "Measurement", Measurement, [&](IIviDCPwrOutput& output, DOUBLE* value) {
            return output.Measure(static_cast<IviDCPwrMeasurementTypeEnum>(MeasurementType), value);
        });
}

ViStatus _VI_FUNC qvstrovi_QueryMaxCurrentLimit(ViSession Vi, ViConstString ChannelName, ViReal64 VoltageLevel,
                                                ViReal64* MaxCurrentLimit) {
    return ReadFirstChannel<IIviDCPwrOutput, DOUBLE>(
        Vi, ChannelName, "MaxCurrentLimit", MaxCurrentLimit,
        [&](IIviDCPwrOutput& output, DOUBLE* value) { return output.QueryCurrentLimitMax(VoltageLevel, value); });
}

ViStatus _VI_FUNC qvstrovi_QueryMaxVoltageLevel(ViSession Vi, ViConstString ChannelName, ViReal64 CurrentLimit,
                                                ViReal64* MaxVoltageLevel) {
    return ReadFirstChannel<IIviDCPwrOutput, DOUBLE>(
        Vi, ChannelName, "MaxVoltageLevel", MaxVoltageLevel,
        [&](IIviDCPwrOutput& output, DOUBLE* value) { return output.QueryVoltageLevelMax(CurrentLimit, value); });
}

ViStatus _VI_FUNC qvstrovi_QueryOutputState(ViSession Vi, ViConstString ChannelName, ViInt32 OutputState,
                                            ViBoolean* InState) {
    return ReadFirstChannel<IIviDCPwrOutput, VARIANT_BOOL>(
        Vi, ChannelName, "InState", InState, [&](IIviDCPwrOutput& output, VARIANT_BOOL* value) {
            return output.QueryState(static_cast<IviDCPwrOutputStateEnum>(OutputState), value);
        });
}

ViStatus _VI_FUNC qvstrovi_Measure2(ViSession Vi, ViConstString ChannelName, ViInt32 MeasurementType, ViReal64* Val) {
    return ReadFirstChannel<IQuorvelStroviOutputChannel, DOUBLE>(
        Vi, ChannelName, "Val", Val, [&](IQuorvelStroviOutputChannel& channel, DOUBLE* value) {
            return channel.Measure(static_cast<QuorvelStroviMeasurementTypeEnum>(MeasurementType), value);
        });
}

ViStatus _VI_FUNC qvstrovi_QueryState(ViSession Vi, ViConstString ChannelName, ViInt32 OutputState, ViBoolean* Val) {
    return ReadFirstChannel<IQuorvelStroviOutputChannel, VARIANT_BOOL>(
        Vi, ChannelName, "Val", Val, [&](IQuorvelStroviOutputChannel& channel, VARIANT_BOOL* value) {
            return channel.QueryState(static_cast<QuorvelStroviOutputStateEnum>(OutputState), value);
        });
}

ViStatus _VI_FUNC qvstrovi_QueryCurrentLimitMinMax(ViSession Vi, ViConstString ChannelName, ViReal64* Min,
                                                   ViReal64* Max) {
    return QueryMinMax<&IQuorvelStroviOutputChannel::QueryCurrentLimitMinMax>(Vi, ChannelName, Min, Max);
}

ViStatus _VI_FUNC qvstrovi_QueryVoltageLevelMinMax(ViSession Vi, ViConstString ChannelName, ViReal64* Min,
                                                   ViReal64* Max) {
    return QueryMinMax<&IQuorvelStroviOutputChannel::QueryVoltageLevelMinMax>(Vi, ChannelName, Min, Max);
}

ViStatus _VI_FUNC qvstrovi_MeasureAll(ViSession Vi, ViConstString ChannelName, ViInt32 ValBufferSize, ViReal64 Val[],
                                      ViInt32* ValActualSize) {
    return CApiGuard(Vi, [&] {
        return ReturnResultArray(Vi, ValBufferSize, Val, ValActualSize, [&](atl::CComSafeArray& result) {
            return CallFirstChannel<IQuorvelStroviOutputChannel>(
                Vi, ChannelName, [&](auto& channel) { return channel.MeasureAll(result.GetSafeArrayPtr()); });
        });
    });
}

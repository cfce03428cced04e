// The read and write functions of the driver's own attributes, end to end on sessions opened with
// qvstrovi_InitWithOptions, in simulation and against the simulated instrument (a VTX20-A3, with
// the instrument status checked after every call): each one reaches the COM property of its
// attribute, read back on the driver object itself, on the channels its selector names.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <type_traits>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "QuorvelStroviLib.h"
#include "SimulatedInstrument.h"
#include "capi/SessionBridge.h"
#include "capi/qvstrovi.h"

namespace {

// Casts an unsigned literal to the signed status type, so literals above 0x7FFFFFFF compare equal
// to the negative statuses returned.
constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }

using Channel = IQuorvelStroviOutputChannel;
using Outputs = IQuorvelStroviOutputs;
using Tracking = IQuorvelStroviOutputsTracking;

// A shortcut pair in one shape: values as doubles; the pairs without a selector drop it.
struct Shortcut {
    // Every row is driven through doubles, so one test loop serves boolean, integer, enum and real
    // shortcuts alike.
    std::function<ViStatus(ViSession, ViConstString, double)> set;
    std::function<ViStatus(ViSession, ViConstString, double*)> get;
};

// The setter narrows the double to the C type, e.g. 1 to ViBoolean 1. The getter reads into a
// zero-initialised local and always copies it out, so after a refusal the caller sees whatever was
// left there, starting from 0.
template <class Value, class Get, class Set>
Shortcut Adapt(Get get, Set set) {
    return {[set](ViSession vi, ViConstString selector, double value) {
                return set(vi, selector, static_cast<Value>(value));
            },
            [get](ViSession vi, ViConstString selector, double* value) {
                Value read{};
                const ViStatus status = get(vi, selector, &read);
                *value = read;
                return status;
            }};
}

// Overload for the shortcuts that take a selector; the function pointer types fix Value, so no
// template argument is written in Rows.
template <class Value>
Shortcut Pair(ViStatus(_VI_FUNC* get)(ViSession, ViConstString, Value*),
              ViStatus(_VI_FUNC* set)(ViSession, ViConstString, Value)) {
    return Adapt<Value>(get, set);
}

// Overload for session-wide shortcuts: the selector is dropped, so callers pass VI_NULL and both
// overloads fit one Shortcut shape.
template <class Value>
Shortcut Pair(ViStatus(_VI_FUNC* get)(ViSession, Value*), ViStatus(_VI_FUNC* set)(ViSession, Value)) {
    return Adapt<Value>([get](ViSession vi, ViConstString, Value* value) { return get(vi, value); },
                        [set](ViSession vi, ViConstString, Value value) { return set(vi, value); });
}

// A COM property read on the driver object, as the C side sees it: VARIANT_TRUE as 1. The channel
// number (1 up) names the output channel for the channel properties and is ignored by the others.
using Probe = std::function<double(IUnknown* driver, int channel)>;

// VARIANT_TRUE is -1, so a true property maps to 1 and compares equal to the 1 the C shortcut
// writes and reads.
template <class Value>
double AsC(Value value) {
    if constexpr (std::is_same_v<Value, VARIANT_BOOL>)
        return value != VARIANT_FALSE ? 1 : 0;
    else
        return static_cast<double>(value);
}

// A failed COM read is reported through EXPECT_EQ, but the zero-initialised value is still
// returned, so the comparison after it fails too.
template <class Interface, class Value>
double Read(Interface* itf, HRESULT (STDMETHODCALLTYPE Interface::*get)(Value*)) {
    Value value{};
    EXPECT_EQ(S_OK, (itf->*get)(&value));
    return AsC(value);
}

// Looks the channel up by name in the outputs collection, e.g. channel 3 becomes "OutputChannel3";
// -1 is returned when no item came back, a value no row uses, so the comparison fails instead of
// dereferencing null.
template <class Value>
Probe ChannelProperty(HRESULT (STDMETHODCALLTYPE Channel::*get)(Value*)) {
    return [get](IUnknown* driver, int channel) {
        atl::CComPtr<Outputs> outputs;
        atl::CComPtr<Channel> item;
        EXPECT_EQ(S_OK, driver->QueryInterface(__uuidof(Outputs), reinterpret_cast<void**>(&outputs)));
        const atl::CComBSTR name(L"OutputChannel" + std::to_wstring(channel));
        EXPECT_EQ(S_OK, outputs->get_Item(name, &item));
        return item ? Read(item.Get(), get) : -1;
    };
}

template <class Interface, class Value>
Probe DriverProperty(HRESULT (STDMETHODCALLTYPE Interface::*get)(Value*)) {
    // The channel argument is ignored; the interface is queried from the driver object each time.
    return [get](IUnknown* driver, int) {
        atl::CComPtr<Interface> itf;
        EXPECT_EQ(S_OK, driver->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&itf)));
        return itf ? Read(itf.Get(), get) : -1;
    };
}

struct Row {
    const char* name;
    Shortcut shortcut;
    Probe property;
    bool channels;  // the selector names output channels
    // Two distinct values, so each write is told apart from the state the previous write left.
    double first;
    double second;
};

const Row Rows[] = {
    {"CurrentLimit2", Pair(qvstrovi_GetCurrentLimit2, qvstrovi_SetCurrentLimit2),
     ChannelProperty(&Channel::get_CurrentLimit), true, 1.25, 2.5},
    {"OcpLimit", Pair(qvstrovi_GetOcpLimit, qvstrovi_SetOcpLimit), ChannelProperty(&Channel::get_OCPLimit), true, 3,
     4},
    {"VoltageLevel2", Pair(qvstrovi_GetVoltageLevel2, qvstrovi_SetVoltageLevel2),
     ChannelProperty(&Channel::get_VoltageLevel), true, 5, 7.5},
    {"OvpLimit2", Pair(qvstrovi_GetOvpLimit2, qvstrovi_SetOvpLimit2), ChannelProperty(&Channel::get_OVPLimit), true,
     15, 18},
    {"Enabled", Pair(qvstrovi_GetEnabled, qvstrovi_SetEnabled), ChannelProperty(&Channel::get_Enabled), true, 1, 0},
    {"OnDelay", Pair(qvstrovi_GetOnDelay, qvstrovi_SetOnDelay), ChannelProperty(&Channel::get_OnDelay), true, 0.25,
     0.5},
    {"OffDelay", Pair(qvstrovi_GetOffDelay, qvstrovi_SetOffDelay), ChannelProperty(&Channel::get_OffDelay), true,
     0.125, 0.75},
    {"OutputRise", Pair(qvstrovi_GetOutputRise, qvstrovi_SetOutputRise), ChannelProperty(&Channel::get_OutputRise),
     true, QuorvelStroviOutputRiseSlow, QuorvelStroviOutputRiseFast},
    {"OutputPriority", Pair(qvstrovi_GetOutputPriority, qvstrovi_SetOutputPriority),
     ChannelProperty(&Channel::get_OutputPriority), true, QuorvelStroviOutputPriorityConstantVoltage,
     QuorvelStroviOutputPriorityConstantCurrent},
    {"Delay", Pair(qvstrovi_GetDelay, qvstrovi_SetDelay), DriverProperty(&Outputs::get_Delay), false, 1, 0},
    {"OutputProtectionIsolate", Pair(qvstrovi_GetOutputProtectionIsolate, qvstrovi_SetOutputProtectionIsolate),
     DriverProperty(&Outputs::get_OutputProtectionIsolate), false, QuorvelStroviOutputProtectionIsolateSelf,
     QuorvelStroviOutputProtectionIsolateAll},
    {"OutputProtectionWatchdog", Pair(qvstrovi_GetOutputProtectionWatchdog, qvstrovi_SetOutputProtectionWatchdog),
     DriverProperty(&Outputs::get_OutputProtectionWatchdog), false, 5, 0},
    {"Enabled2", Pair(qvstrovi_GetEnabled2, qvstrovi_SetEnabled2), DriverProperty(&Tracking::get_Enabled), false, 0,
     1},
    {"AbsoluteCurrent", Pair(qvstrovi_GetAbsoluteCurrent, qvstrovi_SetAbsoluteCurrent),
     DriverProperty(&Tracking::get_AbsoluteCurrent), false, 0.5, 0.25},
    {"AbsoluteVoltage", Pair(qvstrovi_GetAbsoluteVoltage, qvstrovi_SetAbsoluteVoltage),
     DriverProperty(&Tracking::get_AbsoluteVoltage), false, 1.5, 2},
    {"BaseChannel", Pair(qvstrovi_GetBaseChannel, qvstrovi_SetBaseChannel), DriverProperty(&Tracking::get_BaseChannel),
     false, 2, 3},
    {"TrackingMode", Pair(qvstrovi_GetTrackingMode, qvstrovi_SetTrackingMode),
     DriverProperty(&Tracking::get_TrackingMode), false, QuorvelStroviTrackingModeRatio,
     QuorvelStroviTrackingModeAbsolute},
    {"RatioCurrent", Pair(qvstrovi_GetRatioCurrent, qvstrovi_SetRatioCurrent),
     DriverProperty(&Tracking::get_RatioCurrent), false, 0.5, 0.75},
    {"RatioVoltage", Pair(qvstrovi_GetRatioVoltage, qvstrovi_SetRatioVoltage),
     DriverProperty(&Tracking::get_RatioVoltage), false, 2, 1.5},
};

class AttributeShortcutTest : public ::testing::TestWithParam<bool> {
protected:
    // The simulated instrument is started in both modes, and its port goes into the resource
    // string.
    void SetUp() override {
        const std::string resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
        const char* options =
            Simulated() ? "Simulate=true, DriverSetup=Model=VTX20-A3" : "QueryInstrStatus=true";
        ASSERT_EQ(VI_SUCCESS,
                  qvstrovi_InitWithOptions(const_cast<ViChar*>(resource.c_str()), VI_TRUE, VI_FALSE, options, &vi));
        // The COM driver behind the session is kept for the probes, which read properties directly
        // rather than through the C shortcuts.
        CSessionDriver found;
        ASSERT_EQ(VI_SUCCESS, GetDriverFromSession(vi, found));
        driver = found.Get();
    }
    // Drops the test's driver reference before closing, and close must succeed on every run.
    void TearDown() override {
        driver.Release();
        EXPECT_EQ(VI_SUCCESS, qvstrovi_close(vi));
    }

    static bool Simulated() { return GetParam(); }

    // Constructed before SetUp runs, so Start can be called on it there.
    qvsim::SimulatedInstrument instrument{qvsim::InstrumentModel::VTX20_A3};
    ViSession vi = 0;
    atl::CComPtr<IUnknown> driver;
};

// Channel 2 is left out of a list that names 1 and 3; the getter reads the first listed channel.
TEST_P(AttributeShortcutTest, ChannelShortcutsWriteEveryListedChannelAndReadTheFirst) {
    for (const Row& row : Rows) {
        if (!row.channels) continue;
        SCOPED_TRACE(row.name);
        const Shortcut& shortcut = row.shortcut;
        ASSERT_EQ(VI_SUCCESS, shortcut.set(vi, "OutputChannel2", row.second));
        ASSERT_EQ(VI_SUCCESS, shortcut.set(vi, "OutputChannel1,OutputChannel3", row.first));
        EXPECT_EQ(row.first, row.property(driver, 1));
        EXPECT_EQ(row.second, row.property(driver, 2));
        EXPECT_EQ(row.first, row.property(driver, 3));
        ASSERT_EQ(VI_SUCCESS, shortcut.set(vi, "OutputChannel3", row.second));
        double value = -1;
        EXPECT_EQ(VI_SUCCESS, shortcut.get(vi, "OutputChannel3,OutputChannel1", &value));
        EXPECT_EQ(row.second, value);
        EXPECT_EQ(VI_SUCCESS, shortcut.get(vi, "OutputChannel1", &value));
        EXPECT_EQ(row.first, value);
    }
}

TEST_P(AttributeShortcutTest, SessionShortcutsSetAndReadTheirProperty) {
    for (const Row& row : Rows) {
        if (row.channels) continue;
        SCOPED_TRACE(row.name);
        // Both values are written in turn, so the second write must move the property away from
        // the first.
        for (const double expected : {row.first, row.second}) {
            ASSERT_EQ(VI_SUCCESS, row.shortcut.set(vi, VI_NULL, expected));
            // Channel 0 is passed only because DriverProperty ignores the channel.
            EXPECT_EQ(expected, row.property(driver, 0));
            double value = -1;
            EXPECT_EQ(VI_SUCCESS, row.shortcut.get(vi, VI_NULL, &value));
            EXPECT_EQ(expected, value);
        }
    }
}

// The generic entry point's status comes back unchanged, with its description.
TEST_P(AttributeShortcutTest, RefusalsComeBackUnchanged) {
    ViReal64 level = -1;
    // The getter refuses a range selector and leaves the output untouched.
    EXPECT_EQ(S(0xBFFA0066), qvstrovi_GetVoltageLevel2(vi, "OutputChannel1-OutputChannel3", &level));
    EXPECT_EQ(-1, level);
    // The list names a channel the three-channel model lacks, so the whole set is refused.
    EXPECT_EQ(S(0xBFFA0067), qvstrovi_SetOcpLimit(vi, "OutputChannel1,OutputChannel9", 1.0));
    EXPECT_EQ(S(0xBFFA0058), qvstrovi_GetDelay(vi, VI_NULL));
    ViStatus code = 0;
    char text[256] = "";
    // The status of the null-output refusal is recorded on the session along with its description.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetError(vi, &code, sizeof text, text));
    EXPECT_EQ(S(0xBFFA0058), code);
    EXPECT_STREQ("Parameter AttributeValue is VI_NULL.", text);
    ViInt32 mode = -1;
    // The unknown handle reaches a session-wide shortcut and is refused, with mode left unwritten.
    EXPECT_EQ(S(0xBFFA1190), qvstrovi_GetTrackingMode(0x7FFFFFF0, &mode));
    EXPECT_EQ(-1, mode);
}

// Each test runs twice, and the parameter names the instance "Simulated" or "Instrument".
INSTANTIATE_TEST_SUITE_P(SimulatedAndInstrument, AttributeShortcutTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Simulated" : "Instrument"; });

}  // namespace

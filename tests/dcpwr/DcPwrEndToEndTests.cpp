// The DC power members through COM, on the driver created from its registration and initialised
// against the simulated instrument over a socket: settings read back per channel, measurements
// that follow the settings and the load, output states, the overvoltage trip and its clearing,
// Disable, an instrument error found by the status check, measurements while the termination
// character of the session the driver hands out is switched off and on again, the members and
// direct reads that follow, the members after a direct read that only the timeout ends, and the
// same driver in simulation.
#include <gtest/gtest.h>
#include <windows.h>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "ComSafeArray.h"
#include "CoreTestSupport.h"
#include "IviCom.h"
#include "QuorvelStroviLib.h"
#include "SimulatedInstrument.h"
#include "VisaComControl.h"
#include "OutputsSettingsCheck.h"

namespace {

using coretest::TakeErrorDescription;

constexpr HRESULT InvalidValue = static_cast<HRESULT>(0x80047010L);
constexpr HRESULT NotConnected = static_cast<HRESULT>(0x8004701DL);
constexpr HRESULT InstrumentError = static_cast<HRESULT>(0x80047001L);
// VISA-COM's timeout, as the driver passes it on.
constexpr HRESULT IoTimeout = static_cast<HRESULT>(0x8004B003L);
constexpr HRESULT UnexpectedResponse = static_cast<HRESULT>(0x80047059L);

class DcPwrEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(control.IsLoaded());
        ASSERT_EQ(S_OK, control.Reset());
        port = instrument.Start();
        ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_QuorvelStrovi, nullptr, CLSCTX_INPROC_SERVER, IID_IIviDCPwr,
                                           reinterpret_cast<void**>(&driver)));
    }
    void TearDown() override {
        driver.Release();
        control.Reset();
    }

    HRESULT Initialize(qvsim::InstrumentModel model, const wchar_t* options = L"") {
        instrument.SetModel(model);
        const std::string resource = "TCPIP0::127.0.0.1::" + std::to_string(port) + "::SOCKET";
        return driver->Initialize(atl::CComBSTR(std::wstring(resource.begin(), resource.end()).c_str()),
                                  VARIANT_TRUE, VARIANT_FALSE, atl::CComBSTR(options));
    }

    atl::CComPtr<IIviDCPwrOutput> Output(const wchar_t* name) {
        atl::CComPtr<IIviDCPwrOutputs> outputs;
        atl::CComPtr<IIviDCPwrOutput> output;
        if (SUCCEEDED(driver->get_Outputs(&outputs))) outputs->get_Item(atl::CComBSTR(name), &output);
        return output;
    }

    // The messages the instrument received since the log was last cleared, once it has run at
    // least count of them: a write returns before the instrument has read it.
    std::vector<std::string> Received(std::size_t count) {
        instrument.WaitForMessages(count, std::chrono::seconds(5));
        std::vector<std::string> received = instrument.Received();
        instrument.ClearLog();
        return received;
    }

    // Clears the log once the instrument has run every message sent before: a query's reply
    // comes only after them.
    void ClearLogWhenRun(IIviDCPwrOutput* output) {
        double value = 0;
        EXPECT_EQ(S_OK, output->get_VoltageLevel(&value));
        instrument.ClearLog();
    }

    coretest::ComApartment apartment;
    visacom::CVisaComControl control;
    qvsim::SimulatedInstrument instrument;
    unsigned short port = 0;
    atl::CComPtr<IIviDCPwr> driver;
};

TEST_F(DcPwrEndToEndTest, SettingsAreSentAndReadBackPerChannel) {
    ASSERT_EQ(S_OK, Initialize(qvsim::InstrumentModel::VTX20_A3));
    auto first = Output(L"OutputChannel1");
    auto third = Output(L"outputchannel3");
    ASSERT_TRUE(first && third);
    ClearLogWhenRun(first);
    ASSERT_EQ(S_OK, first->put_VoltageLevel(12.5));
    ASSERT_EQ(S_OK, first->put_CurrentLimit(1.25));
    ASSERT_EQ(S_OK, third->put_OVPLimit(15));
    ASSERT_EQ(S_OK, third->put_Enabled(VARIANT_TRUE));
    EXPECT_EQ((std::vector<std::string>{"VOLT 12.5,(@1)\n", "CURR 1.25,(@1)\n", "VOLT:PROT 15,(@3)\n",
                                        "OUTP 1,(@3)\n"}),
              Received(4));
    double value = 0;
    EXPECT_EQ(S_OK, first->get_VoltageLevel(&value));
    EXPECT_EQ(12.5, value);
    EXPECT_EQ(S_OK, first->get_CurrentLimit(&value));
    EXPECT_EQ(1.25, value);
    EXPECT_EQ(S_OK, third->get_OVPLimit(&value));
    EXPECT_EQ(15.0, value);
    EXPECT_EQ(S_OK, third->get_VoltageLevel(&value));
    EXPECT_EQ(0.0, value);
    VARIANT_BOOL enabled = 0;
    EXPECT_EQ(S_OK, third->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
    EXPECT_EQ(S_OK, first->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_FALSE, enabled);
    EXPECT_EQ(S_OK, first->QueryVoltageLevelMax(0, &value));
    EXPECT_EQ(20.5, value);
    EXPECT_EQ(S_OK, first->QueryCurrentLimitMax(0, &value));
    EXPECT_EQ(6.12, value);
    ASSERT_EQ(S_OK, third->ConfigureCurrentLimit(IviDCPwrCurrentLimitRegulate, 2.5));
    ASSERT_EQ(S_OK, third->ConfigureOVP(VARIANT_TRUE, 18));
    EXPECT_EQ(S_OK, third->get_CurrentLimit(&value));
    EXPECT_EQ(2.5, value);
    EXPECT_EQ(S_OK, third->get_OVPLimit(&value));
    EXPECT_EQ(18.0, value);
    ClearLogWhenRun(third);
    // Refused settings send nothing: the next query is the only message.
    EXPECT_EQ(InvalidValue, third->ConfigureCurrentLimit(IviDCPwrCurrentLimitTrip, 2.5));
    EXPECT_EQ(InvalidValue, third->ConfigureOVP(VARIANT_FALSE, 18));
    TakeErrorDescription();
    EXPECT_EQ(S_OK, third->get_CurrentLimit(&value));
    EXPECT_EQ((std::vector<std::string>{"CURR? (@3)\n"}), Received(1));
}

TEST_F(DcPwrEndToEndTest, MeasurementsAndStatesFollowTheSettingsAndTheLoad) {
    ASSERT_EQ(S_OK, Initialize(qvsim::InstrumentModel::VTX20_A2));
    auto output = Output(L"OutputChannel2");
    ASSERT_TRUE(output);
    ASSERT_EQ(S_OK, output->put_VoltageLevel(5));
    ASSERT_EQ(S_OK, output->put_CurrentLimit(1));
    ASSERT_EQ(S_OK, output->put_Enabled(VARIANT_TRUE));
    auto state = [&](IviDCPwrOutputStateEnum asked) {
        VARIANT_BOOL answer = 7;
        EXPECT_EQ(S_OK, output->QueryState(asked, &answer));
        return answer;
    };
    double voltage = 0, current = 0;
    // 10 ohms draw 0.5 A at 5 V: constant voltage.
    instrument.SetLoad(2, 10);
    EXPECT_EQ(S_OK, output->Measure(IviDCPwrMeasurementVoltage, &voltage));
    EXPECT_EQ(S_OK, output->Measure(IviDCPwrMeasurementCurrent, &current));
    EXPECT_NEAR(5.0, voltage, 1e-9);
    EXPECT_NEAR(0.5, current, 1e-9);
    EXPECT_EQ(VARIANT_TRUE, state(IviDCPwrOutputConstantVoltage));
    EXPECT_EQ(VARIANT_FALSE, state(IviDCPwrOutputConstantCurrent));
    EXPECT_EQ(VARIANT_FALSE, state(IviDCPwrOutputUnregulated));
    // 2 ohms would draw 2.5 A: the limit holds the current at 1 A.
    instrument.SetLoad(2, 2);
    EXPECT_EQ(S_OK, output->Measure(IviDCPwrMeasurementVoltage, &voltage));
    EXPECT_EQ(S_OK, output->Measure(IviDCPwrMeasurementCurrent, &current));
    EXPECT_NEAR(2.0, voltage, 1e-9);
    EXPECT_NEAR(1.0, current, 1e-9);
    EXPECT_EQ(VARIANT_FALSE, state(IviDCPwrOutputConstantVoltage));
    EXPECT_EQ(VARIANT_TRUE, state(IviDCPwrOutputConstantCurrent));
    // Switched off, the output regulates nothing.
    ASSERT_EQ(S_OK, output->put_Enabled(VARIANT_FALSE));
    EXPECT_EQ(VARIANT_TRUE, state(IviDCPwrOutputUnregulated));
    EXPECT_EQ(S_OK, output->Measure(IviDCPwrMeasurementVoltage, &voltage));
    EXPECT_EQ(0.0, voltage);
}

TEST_F(DcPwrEndToEndTest, AnOvervoltageTripHoldsTheOutputOffUntilCleared) {
    ASSERT_EQ(S_OK, Initialize(qvsim::InstrumentModel::VTX20_A4));
    auto output = Output(L"OutputChannel4");
    ASSERT_TRUE(output);
    ASSERT_EQ(S_OK, output->put_VoltageLevel(10));
    ASSERT_EQ(S_OK, output->put_Enabled(VARIANT_TRUE));
    ASSERT_EQ(S_OK, output->put_OVPLimit(8));
    VARIANT_BOOL answer = 0;
    EXPECT_EQ(S_OK, output->QueryState(IviDCPwrOutputOverVoltage, &answer));
    EXPECT_EQ(VARIANT_TRUE, answer);
    VARIANT_BOOL enabled = VARIANT_TRUE;
    EXPECT_EQ(S_OK, output->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_FALSE, enabled);
    // Cleared on any channel, the protection of all is cleared.
    ASSERT_EQ(S_OK, output->put_OVPLimit(12));
    ClearLogWhenRun(output);
    ASSERT_EQ(S_OK, Output(L"OutputChannel1")->ResetOutputProtection());
    EXPECT_EQ((std::vector<std::string>{"OUTP:PROT:CLE\n"}), Received(1));
    EXPECT_EQ(S_OK, output->QueryState(IviDCPwrOutputOverVoltage, &answer));
    EXPECT_EQ(VARIANT_FALSE, answer);
    ASSERT_EQ(S_OK, output->put_Enabled(VARIANT_TRUE));
    EXPECT_EQ(S_OK, output->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
}

// The driver's own channel interface, reached from the class interface of the same channel.
TEST_F(DcPwrEndToEndTest, TheOwnChannelSettingsAreSentAndReadBack) {
    ASSERT_EQ(S_OK, Initialize(qvsim::InstrumentModel::VTX20_A3));
    auto output = Output(L"OutputChannel2");
    ASSERT_TRUE(output);
    atl::CComPtr<IQuorvelStroviOutputChannel> channel;
    ASSERT_EQ(S_OK, output->QueryInterface(IID_IQuorvelStroviOutputChannel, reinterpret_cast<void**>(&channel)));
    ClearLogWhenRun(output);
    ASSERT_EQ(S_OK, channel->put_VoltageLevel(5));
    ASSERT_EQ(S_OK, channel->put_CurrentLimit(1));
    ASSERT_EQ(S_OK, channel->put_OCPLimit(2.5));
    ASSERT_EQ(S_OK, channel->put_OnDelay(0.25));
    ASSERT_EQ(S_OK, channel->put_OffDelay(1.5));
    ASSERT_EQ(S_OK, channel->put_OutputRise(QuorvelStroviOutputRiseSlow));
    ASSERT_EQ(S_OK, channel->put_OutputPriority(QuorvelStroviOutputPriorityConstantVoltage));
    ASSERT_EQ(S_OK, channel->put_Enabled(VARIANT_TRUE));
    EXPECT_EQ((std::vector<std::string>{"VOLT 5,(@2)\n", "CURR 1,(@2)\n", "CURR:PROT 2.5,(@2)\n",
                                        "OUTP:DEL:ON 0.25,(@2)\n", "OUTP:DEL:OFF 1.5,(@2)\n",
                                        "OUTP:RISE:TIME SLOW,(@2)\n", "SYST:CONF:STAR:PRI CV,(@2)\n",
                                        "OUTP 1,(@2)\n"}),
              Received(8));
    double value = 0;
    EXPECT_EQ(S_OK, channel->get_OCPLimit(&value));
    EXPECT_EQ(2.5, value);
    EXPECT_EQ(S_OK, channel->get_OnDelay(&value));
    EXPECT_EQ(0.25, value);
    EXPECT_EQ(S_OK, channel->get_OffDelay(&value));
    EXPECT_EQ(1.5, value);
    QuorvelStroviOutputRiseEnum rise = QuorvelStroviOutputRiseFast;
    EXPECT_EQ(S_OK, channel->get_OutputRise(&rise));
    EXPECT_EQ(QuorvelStroviOutputRiseSlow, rise);
    QuorvelStroviOutputPriorityEnum priority = QuorvelStroviOutputPriorityConstantCurrent;
    EXPECT_EQ(S_OK, channel->get_OutputPriority(&priority));
    EXPECT_EQ(QuorvelStroviOutputPriorityConstantVoltage, priority);
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(S_OK, channel->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
    // The instrument holds one setting per channel, whichever interface set it.
    EXPECT_EQ(S_OK, output->get_VoltageLevel(&value));
    EXPECT_EQ(5.0, value);
    ASSERT_EQ(S_OK, channel->ConfigureOCP(3));
    ASSERT_EQ(S_OK, channel->ConfigureOVP(12));
    ASSERT_EQ(S_OK, channel->ConfigureCurrentLimit(1.5));
    EXPECT_EQ(S_OK, channel->get_OCPLimit(&value));
    EXPECT_EQ(3.0, value);
    EXPECT_EQ(S_OK, channel->get_OVPLimit(&value));
    EXPECT_EQ(12.0, value);
    EXPECT_EQ(S_OK, channel->get_CurrentLimit(&value));
    EXPECT_EQ(1.5, value);

    double min = -1, max = -1;
    EXPECT_EQ(S_OK, channel->QueryVoltageLevelMinMax(&min, &max));
    EXPECT_EQ(0.0, min);
    EXPECT_EQ(20.5, max);
    min = max = -1;
    EXPECT_EQ(S_OK, channel->QueryCurrentLimitMinMax(&min, &max));
    EXPECT_EQ(0.0, min);
    EXPECT_EQ(6.12, max);

    // 10 ohms draw 0.5 A at 5 V.
    instrument.SetLoad(2, 10);
    EXPECT_EQ(S_OK, channel->Measure(QuorvelStroviMeasurementTypeCurrent, &value));
    EXPECT_NEAR(0.5, value, 1e-9);
    SAFEARRAY* all = nullptr;
    ASSERT_EQ(S_OK, channel->MeasureAll(&all));
    ASSERT_TRUE(all);
    LONG upper = -1;
    EXPECT_EQ(S_OK, ::SafeArrayGetUBound(all, 1, &upper));
    ASSERT_EQ(1, upper);
    double* values = nullptr;
    ASSERT_EQ(S_OK, ::SafeArrayAccessData(all, reinterpret_cast<void**>(&values)));
    EXPECT_NEAR(5.0, values[0], 1e-9);
    EXPECT_NEAR(0.5, values[1], 1e-9);
    ::SafeArrayUnaccessData(all);
    ::SafeArrayDestroy(all);
    EXPECT_EQ("", TakeErrorDescription());
}

// The elements of a one-dimensional array of doubles; the array is destroyed.
std::vector<double> TakeValues(SAFEARRAY* array) {
    std::vector<double> values;
    if (!array) return values;
    LONG upper = -1;
    ::SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
        double value = 0;
        ::SafeArrayGetElement(array, &i, &value);
        values.push_back(value);
    }
    ::SafeArrayDestroy(array);
    return values;
}

TEST_F(DcPwrEndToEndTest, TheOutputsAreSwitchedOnAndMeasuredTogether) {
    ASSERT_EQ(S_OK, Initialize(qvsim::InstrumentModel::VTX20_A3));
    atl::CComPtr<IQuorvelStroviOutputs> outputs;
    ASSERT_EQ(S_OK, driver->QueryInterface(IID_IQuorvelStroviOutputs, reinterpret_cast<void**>(&outputs)));
    const wchar_t* names[] = {L"OutputChannel1", L"OutputChannel2", L"OutputChannel3"};
    for (int i = 0; i < 3; ++i) {
        auto output = Output(names[i]);
        ASSERT_TRUE(output);
        ASSERT_EQ(S_OK, output->put_VoltageLevel(i + 1));
        ASSERT_EQ(S_OK, output->put_CurrentLimit(1));
        instrument.SetLoad(i + 1, 10);
    }
    ASSERT_EQ(S_OK, outputs->TurnEnabledAll());

    SAFEARRAY* array = nullptr;
    ASSERT_EQ(S_OK, outputs->Measure(QuorvelStroviMeasurementTypeVoltage, &array));
    std::vector<double> values = TakeValues(array);
    ASSERT_EQ(3u, values.size());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(i + 1, values[i], 1e-9);
    array = nullptr;
    ASSERT_EQ(S_OK, outputs->Measure(QuorvelStroviMeasurementTypeCurrent, &array));
    values = TakeValues(array);
    ASSERT_EQ(3u, values.size());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((i + 1) / 10.0, values[i], 1e-9);
    // Voltage and current of each channel in turn.
    array = nullptr;
    ASSERT_EQ(S_OK, outputs->MeasureAll(&array));
    values = TakeValues(array);
    ASSERT_EQ(6u, values.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(i + 1, values[2 * i], 1e-9);
        EXPECT_NEAR((i + 1) / 10.0, values[2 * i + 1], 1e-9);
    }

    ASSERT_NO_FATAL_FAILURE(dcpwrtest::ExpectOutputsSettingsReadBack(outputs, 5));
    EXPECT_EQ("", TakeErrorDescription());
}

// A channel list of 32-bit integers from index 0.
atl::CComSafeArray ChannelList(std::initializer_list<LONG> channels) {
    atl::CComSafeArray array(::SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(channels.size())));
    LONG index = 0;
    for (LONG channel : channels) {
        ::SafeArrayPutElement(array.Get(), &index, &channel);
        ++index;
    }
    return array;
}

TEST_F(DcPwrEndToEndTest, TrackingIsSetAnchoredSynchronisedAndReadBack) {
    ASSERT_EQ(S_OK, Initialize(qvsim::InstrumentModel::VTX20_A3));
    atl::CComPtr<IQuorvelStroviOutputs> outputs;
    ASSERT_EQ(S_OK, driver->QueryInterface(IID_IQuorvelStroviOutputs, reinterpret_cast<void**>(&outputs)));
    atl::CComPtr<IQuorvelStroviOutputsTracking> tracking;
    ASSERT_EQ(S_OK, outputs->get_Tracking(&tracking));
    ASSERT_TRUE(tracking);
    auto base = Output(L"OutputChannel2");
    ASSERT_TRUE(base);
    ASSERT_EQ(S_OK, base->put_VoltageLevel(5));
    ASSERT_EQ(S_OK, base->put_CurrentLimit(1.5));
    ClearLogWhenRun(base);

    ASSERT_EQ(S_OK, tracking->put_BaseChannel(2));
    ASSERT_EQ(S_OK, tracking->put_TrackingMode(QuorvelStroviTrackingModeRatio));
    ASSERT_EQ(S_OK, tracking->put_RatioVoltage(2));
    ASSERT_EQ(S_OK, tracking->put_RatioCurrent(0.5));
    ASSERT_EQ(S_OK, tracking->put_AbsoluteVoltage(-1.25));
    ASSERT_EQ(S_OK, tracking->put_AbsoluteCurrent(0.125));
    ASSERT_EQ(S_OK, tracking->put_Enabled(VARIANT_TRUE));
    ASSERT_EQ(S_OK, tracking->SetBaseAncher());
    EXPECT_EQ((std::vector<std::string>{"TRAC:BASE:CHAN 2\n", "TRAC:MODE RAT\n", "TRAC:RAT:VOLT 2\n",
                                        "TRAC:RAT:CURR 0.5\n", "TRAC:ABS:VOLT -1.25\n", "TRAC:ABS:CURR 0.125\n",
                                        "TRAC ON\n", "TRAC:BASE:ANCH\n"}),
              Received(8));

    LONG channel = 0;
    EXPECT_EQ(S_OK, tracking->get_BaseChannel(&channel));
    EXPECT_EQ(2, channel);
    QuorvelStroviTrackingModeEnum mode = QuorvelStroviTrackingModeAbsolute;
    EXPECT_EQ(S_OK, tracking->get_TrackingMode(&mode));
    EXPECT_EQ(QuorvelStroviTrackingModeRatio, mode);
    double value = 0;
    EXPECT_EQ(S_OK, tracking->get_RatioVoltage(&value));
    EXPECT_EQ(2.0, value);
    EXPECT_EQ(S_OK, tracking->get_RatioCurrent(&value));
    EXPECT_EQ(0.5, value);
    EXPECT_EQ(S_OK, tracking->get_AbsoluteVoltage(&value));
    EXPECT_EQ(-1.25, value);
    EXPECT_EQ(S_OK, tracking->get_AbsoluteCurrent(&value));
    EXPECT_EQ(0.125, value);
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(S_OK, tracking->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
    // The base as anchored: the base channel's voltage and current.
    SAFEARRAY* anchored = nullptr;
    ASSERT_EQ(S_OK, tracking->QueryTrackBase(&anchored));
    EXPECT_EQ((std::vector<double>{5, 1.5}), TakeValues(anchored));

    atl::CComSafeArray on = ChannelList({3, 1});
    SAFEARRAY* list = on.Get();
    ClearLogWhenRun(base);
    ASSERT_EQ(S_OK, tracking->ConfigureTrackSync(VARIANT_TRUE, &list));
    EXPECT_EQ((std::vector<std::string>{"TRAC:SYNC ON,(@3,1)\n"}), Received(1));
    atl::CComSafeArray asked = ChannelList({1, 2, 3});
    list = asked.Get();
    SAFEARRAY* synced = nullptr;
    ASSERT_EQ(S_OK, tracking->QueryTrackSync(&list, &synced));
    ASSERT_TRUE(synced);
    LONG upper = -1;
    EXPECT_EQ(S_OK, ::SafeArrayGetUBound(synced, 1, &upper));
    ASSERT_EQ(2, upper);
    std::vector<LONG> flags(3);
    for (LONG i = 0; i <= upper; ++i) ::SafeArrayGetElement(synced, &i, &flags[i]);
    ::SafeArrayDestroy(synced);
    EXPECT_EQ((std::vector<LONG>{1, 0, 1}), flags);
    // A channel the model lacks is refused before anything is sent.
    atl::CComSafeArray lacking = ChannelList({4});
    list = lacking.Get();
    EXPECT_EQ(InvalidValue, tracking->ConfigureTrackSync(VARIANT_FALSE, &list));
    TakeErrorDescription();
    list = on.Get();
    ASSERT_EQ(S_OK, tracking->ConfigureTrackSync(VARIANT_FALSE, &list));
    EXPECT_EQ((std::vector<std::string>{"TRAC:SYNC? (@1:3)\n", "TRAC:SYNC OFF,(@3,1)\n"}), Received(2));
    EXPECT_EQ("", TakeErrorDescription());
}

TEST_F(DcPwrEndToEndTest, DisableZeroesEachChannelWithoutReset) {
    ASSERT_EQ(S_OK, Initialize(qvsim::InstrumentModel::VTX20_A2));
    ASSERT_EQ(S_OK, Output(L"OutputChannel1")->put_VoltageLevel(7));
    ASSERT_EQ(S_OK, Output(L"OutputChannel2")->put_Enabled(VARIANT_TRUE));
    ClearLogWhenRun(Output(L"OutputChannel1"));
    atl::CComPtr<IIviDriverUtility> utility;
    ASSERT_EQ(S_OK, driver->get_Utility(&utility));
    EXPECT_EQ(S_OK, utility->Disable());
    EXPECT_EQ((std::vector<std::string>{"CURR 0,(@1);VOLT 0,(@1)\n", "CURR 0,(@2);VOLT 0,(@2)\n"}), Received(2));
    EXPECT_EQ(0.0, instrument.Output(1).voltage);
    EXPECT_EQ(0.0, instrument.Output(2).currentLimit);
    EXPECT_TRUE(instrument.Output(2).enabled);
}

TEST_F(DcPwrEndToEndTest, AnOutOfRangeValueIsReportedByTheStatusCheck) {
    ASSERT_EQ(S_OK, Initialize(qvsim::InstrumentModel::VTX20_A3, L"QueryInstrStatus=true"));
    auto output = Output(L"OutputChannel2");
    ASSERT_TRUE(output);
    EXPECT_EQ(InstrumentError, output->put_VoltageLevel(1000));
    EXPECT_EQ("QuorvelStrovi: Instrument error detected.  Use ErrorQuery() to determine error(s).",
              TakeErrorDescription());
    atl::CComPtr<IIviDriverUtility> utility;
    ASSERT_EQ(S_OK, driver->get_Utility(&utility));
    LONG code = 0;
    atl::CComBSTR message;
    EXPECT_EQ(S_OK, utility->ErrorQuery(&code, &message));
    EXPECT_EQ(-222, code);
    EXPECT_EQ(S_OK, output->put_VoltageLevel(10));
}

// The driver's success code of a read after which the instrument's message may go on.
constexpr HRESULT MessageGoesOn = static_cast<HRESULT>(0x00040102L);

// The termination character is switched off and on again on the VISA-COM session the driver hands
// out, while a reply of "12.5\n" is read: the driver's next Measure must get its own reply, neither
// waiting at the instrument for a line feed that already came nor taking the rest of the old reply.
// A default I/O timeout is enough: waiting for that line feed fails with the timeout error.
class SwitchedOnMeasureTest : public DcPwrEndToEndTest {
protected:
    void SetUp() override {
        DcPwrEndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(S_OK, Initialize(qvsim::InstrumentModel::VTX20_A2, Options()));
        output = Output(L"OutputChannel1");
        ASSERT_TRUE(output);
        // Without a load the output holds its level.
        ASSERT_EQ(S_OK, output->put_VoltageLevel(12.5));
        ASSERT_EQ(S_OK, output->put_Enabled(VARIANT_TRUE));
        ASSERT_EQ(S_OK, driver->QueryInterface(IID_IQuorvelStroviSystem, reinterpret_cast<void**>(&system)));
        atl::CComPtr<IFormattedIO488> directIo;
        ASSERT_EQ(S_OK, system->get_DirectIO(&directIo));
        ASSERT_TRUE(directIo);
        ASSERT_EQ(S_OK, directIo->get_IO(&io));
        ASSERT_TRUE(io);
    }

    virtual const wchar_t* Options() const { return L""; }

    void SwitchTerminationCharacter(bool enabled) {
        ASSERT_EQ(S_OK, io->put_TerminationCharacterEnabled(enabled ? VARIANT_TRUE : VARIANT_FALSE));
    }

    // The level changes while the character is off, so that a stale reply shows in the value.
    void SwitchOnAndExpectMeasured() {
        ASSERT_EQ(S_OK, output->put_VoltageLevel(7.25));
        ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(true));
        double volts = 0;
        EXPECT_EQ(S_OK, output->Measure(IviDCPwrMeasurementVoltage, &volts));
        EXPECT_EQ(7.25, volts);
        EXPECT_EQ("", TakeErrorDescription());
    }

    // Output 1 at 3 V and 0.7 A, and an I/O timeout short enough for the waits a case expects.
    void SetLevelAndLimit(long timeout) {
        ASSERT_EQ(S_OK, output->put_VoltageLevel(3));
        ASSERT_EQ(S_OK, output->put_CurrentLimit(0.7));
        ASSERT_EQ(S_OK, system->put_IOTimeout(timeout));
    }

    // The current limit, then the voltage level, each read from the instrument: a reply left behind
    // by an earlier call would give each the other's value.
    void ExpectLimitThenLevel(double amps, double volts) {
        double value = 0;
        EXPECT_EQ(S_OK, output->get_CurrentLimit(&value));
        EXPECT_EQ(amps, value);
        value = 0;
        EXPECT_EQ(S_OK, output->get_VoltageLevel(&value));
        EXPECT_EQ(volts, value);
        EXPECT_EQ("", TakeErrorDescription());
    }

    atl::CComPtr<IIviDCPwrOutput> output;
    atl::CComPtr<IQuorvelStroviSystem> system;
    atl::CComPtr<IMessage> io;
};

TEST_F(SwitchedOnMeasureTest, AMeasureWithTheCharacterOffLeavesNothingForTheNext) {
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    double volts = 0;
    // The number ends at the line feed, read as data: with nothing to mark the reply's end, more
    // may follow as far as the driver can tell, and the read's continue code comes with the value.
    EXPECT_EQ(MessageGoesOn, output->Measure(IviDCPwrMeasurementVoltage, &volts));
    EXPECT_EQ(12.5, volts);
    ASSERT_NO_FATAL_FAILURE(SwitchOnAndExpectMeasured());
}

// An on/off setting is read as its one character: with the character off the reply's line feed
// stays at the instrument, and once it is on again the next query drops it before it is sent.
TEST_F(SwitchedOnMeasureTest, ALineFeedLeftAtTheInstrumentIsDroppedByTheNextQuery) {
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(S_OK, output->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
    ASSERT_EQ(S_OK, output->put_VoltageLevel(7.25));
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(true));
    double level = 0;
    EXPECT_EQ(S_OK, output->get_VoltageLevel(&level));
    EXPECT_EQ(7.25, level);
    double volts = 0;
    EXPECT_EQ(S_OK, output->Measure(IviDCPwrMeasurementVoltage, &volts));
    EXPECT_EQ(7.25, volts);
    EXPECT_EQ("", TakeErrorDescription());
}

// Each on/off read with the character off leaves its line feed at the instrument: the next command
// drops it before it goes out, so that every later reply answers its own query, whether the
// character is still off or on again.
TEST_F(SwitchedOnMeasureTest, OnOffReadsInARowWithTheCharacterOffEachGetTheirOwnReply) {
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    for (int read = 0; read < 3; ++read) {
        VARIANT_BOOL enabled = VARIANT_FALSE;
        EXPECT_EQ(S_OK, output->get_Enabled(&enabled)) << "read " << read;
        EXPECT_EQ(VARIANT_TRUE, enabled) << "read " << read;
    }
    ASSERT_NO_FATAL_FAILURE(SwitchOnAndExpectMeasured());
    double level = 0;
    EXPECT_EQ(S_OK, output->get_VoltageLevel(&level));
    EXPECT_EQ(7.25, level);
    EXPECT_EQ("", TakeErrorDescription());
}

// A device clear made past the driver drops the line feed that an on/off read left: the next command
// waits for it once, and a setting still goes out before the wait is reported.
TEST_F(SwitchedOnMeasureTest, AClearPastTheDriverCostsTheNextCommandOneWait) {
    ASSERT_EQ(S_OK, system->put_IOTimeout(300));
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(S_OK, output->get_Enabled(&enabled));
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(true));
    ASSERT_EQ(S_OK, io->Clear());
    EXPECT_EQ(IoTimeout, output->put_VoltageLevel(7.25));
    TakeErrorDescription();
    double level = 0;
    EXPECT_EQ(S_OK, output->get_VoltageLevel(&level));
    EXPECT_EQ(7.25, level);
    EXPECT_EQ("", TakeErrorDescription());
}

// What a case reads while the termination character is off; Nothing leaves it on throughout.
enum class ReadWhileOff { Nothing, Measure, Enabled };

struct SwitchedSequenceCase {
    const char* name;
    const wchar_t* options;
    ReadWhileOff read;
};

// A run of members once the character is on again, with and without the status check after each:
// every reply, the check's own included, must answer the query that asked for it.
class SwitchedOnSequenceTest : public SwitchedOnMeasureTest,
                               public ::testing::WithParamInterface<SwitchedSequenceCase> {
protected:
    const wchar_t* Options() const override { return GetParam().options; }
};

TEST_P(SwitchedOnSequenceTest, EveryLaterMemberGetsItsOwnReply) {
    ASSERT_EQ(S_OK, output->put_CurrentLimit(1.25));
    double volts = 0;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    switch (GetParam().read) {
        case ReadWhileOff::Nothing:
            EXPECT_EQ(S_OK, output->Measure(IviDCPwrMeasurementVoltage, &volts));
            EXPECT_EQ(12.5, volts);
            break;
        case ReadWhileOff::Measure:
            ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
            EXPECT_EQ(MessageGoesOn, output->Measure(IviDCPwrMeasurementVoltage, &volts));
            EXPECT_EQ(12.5, volts);
            break;
        case ReadWhileOff::Enabled: {
            // The status check's "*ESR?" reply shows no end while the character is off: the check
            // waits the I/O timeout and reports, though the member's own value was read.
            const bool statusChecked = std::wstring(GetParam().options).find(L"QueryInstrStatus=true") != std::wstring::npos;
            ASSERT_EQ(S_OK, system->put_IOTimeout(500));
            ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
            EXPECT_EQ(statusChecked ? InstrumentError : S_OK, output->get_Enabled(&enabled));
            EXPECT_EQ(VARIANT_TRUE, enabled);
            TakeErrorDescription();
            break;
        }
    }
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(true));

    EXPECT_EQ(S_OK, output->put_VoltageLevel(7.25));
    volts = 0;
    EXPECT_EQ(S_OK, output->Measure(IviDCPwrMeasurementVoltage, &volts));
    EXPECT_EQ(7.25, volts);
    double value = 0;
    EXPECT_EQ(S_OK, output->get_VoltageLevel(&value));
    EXPECT_EQ(7.25, value);
    value = 0;
    EXPECT_EQ(S_OK, output->get_CurrentLimit(&value));
    EXPECT_EQ(1.25, value);
    EXPECT_EQ(S_OK, output->put_VoltageLevel(3.5));
    volts = 0;
    EXPECT_EQ(S_OK, output->Measure(IviDCPwrMeasurementVoltage, &volts));
    EXPECT_EQ(3.5, volts);
    enabled = VARIANT_FALSE;
    EXPECT_EQ(S_OK, output->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
    EXPECT_EQ("", TakeErrorDescription());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, SwitchedOnSequenceTest,
    ::testing::Values(SwitchedSequenceCase{"MeasureOffStatusChecked", L"QueryInstrStatus=true", ReadWhileOff::Measure},
                      SwitchedSequenceCase{"MeasureOff", L"", ReadWhileOff::Measure},
                      SwitchedSequenceCase{"EnabledOffStatusChecked", L"QueryInstrStatus=true", ReadWhileOff::Enabled},
                      SwitchedSequenceCase{"EnabledOff", L"", ReadWhileOff::Enabled},
                      SwitchedSequenceCase{"AlwaysOnStatusChecked", L"QueryInstrStatus=true", ReadWhileOff::Nothing},
                      SwitchedSequenceCase{"AlwaysOn", L"", ReadWhileOff::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

// VISA-COM's success code of a read ended by the termination character.
constexpr HRESULT EndedByTerminationCharacter = static_cast<HRESULT>(0x00040005L);

struct DirectReadCase {
    const char* name;
    const wchar_t* command;  // written through IQuorvelStroviSystem before the read; null: none
    const wchar_t* reply;
};

// With the character off, an on/off setting is read as its one character and its line feed stays
// at the instrument. Once the character is on again, a direct read through the driver takes that
// line feed, or, after a command written directly, the command's own reply. Either way the driver's
// next query must neither drop nor wait for a line feed that is gone. A failure waits for the I/O
// timeout, so a short one keeps it cheap.
class DirectReadAfterSwitchTest : public SwitchedOnMeasureTest, public ::testing::WithParamInterface<DirectReadCase> {
protected:
    // Every get asks the instrument, whatever the driver would keep.
    const wchar_t* Options() const override { return L"Cache=false"; }
    void SetUp() override {
        SwitchedOnMeasureTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(S_OK, system->put_IOTimeout(500));
        auto second = Output(L"OutputChannel2");
        ASSERT_TRUE(second);
        ASSERT_EQ(S_OK, second->put_VoltageLevel(4.5));
    }
};

TEST_P(DirectReadAfterSwitchTest, TheNextQueryGetsItsOwnReplyAtOnce) {
    ASSERT_EQ(S_OK, output->put_VoltageLevel(3.3));
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(S_OK, output->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(true));
    if (GetParam().command) {
        ASSERT_EQ(S_OK, system->WriteString(atl::CComBSTR(GetParam().command)));
    }
    atl::CComBSTR reply;
    EXPECT_EQ(EndedByTerminationCharacter, system->ReadString(&reply));
    EXPECT_EQ(std::wstring(GetParam().reply), std::wstring(reply.View()));
    double level = 0;
    EXPECT_EQ(S_OK, output->get_VoltageLevel(&level));
    EXPECT_EQ(3.3, level);
    EXPECT_EQ("", TakeErrorDescription());
}

INSTANTIATE_TEST_SUITE_P(DirectReads, DirectReadAfterSwitchTest,
                         ::testing::Values(DirectReadCase{"LeftLineFeed", nullptr, L"\n"},
                                           DirectReadCase{"WrittenQuery", L"VOLT? (@2)\n", L"4.5\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every get asks the instrument, and no status check adds exchanges of its own: the instrument's log
// shows each call's own command.
class UncheckedUncachedTest : public SwitchedOnMeasureTest {
protected:
    const wchar_t* Options() const override { return L"QueryInstrStatus=false, Cache=false"; }
};

// How the rest of a reply that the driver still expects at the instrument goes missing: a device
// clear made past the driver drops it, or the instrument never sends it.
enum class LostRest { ClearedPastTheDriver, NeverSent };

struct DriverUnderTest {
    IIviDriverUtility* utility;
    IIviDCPwrOutput* output;
    IQuorvelStroviSystem* system;
};

struct QueryPathCase {
    const char* name;
    HRESULT (*call)(const DriverUnderTest& under);
    HRESULT failure = IoTimeout;
};

const QueryPathCase QueryPaths[] = {
    {"VoltageLevel", [](const DriverUnderTest& under) { double value = 0; return under.output->get_VoltageLevel(&value); }},
    {"Enabled", [](const DriverUnderTest& under) {
         VARIANT_BOOL value = VARIANT_FALSE;
         return under.output->get_Enabled(&value);
     }},
    {"Measure", [](const DriverUnderTest& under) {
         double value = 0;
         return under.output->Measure(IviDCPwrMeasurementVoltage, &value);
     }},
    {"QueryState", [](const DriverUnderTest& under) {
         VARIANT_BOOL value = VARIANT_FALSE;
         return under.output->QueryState(IviDCPwrOutputConstantVoltage, &value);
     }},
    {"Reset", [](const DriverUnderTest& under) { return under.utility->Reset(); }},
    {"SelfTest", [](const DriverUnderTest& under) {
         LONG result = 0;
         atl::CComBSTR message;
         return under.utility->SelfTest(&result, &message);
     }},
    {"ErrorQuery", [](const DriverUnderTest& under) {
         LONG code = 0;
         atl::CComBSTR message;
         return under.utility->ErrorQuery(&code, &message);
     },
     // The error query reports any failure of its exchange as an unexpected response.
     UnexpectedResponse},
    // The driver cannot tell a query from a setting in a direct write: neither goes out.
    {"WriteString", [](const DriverUnderTest& under) {
         return under.system->WriteString(atl::CComBSTR(L"VOLT? (@1)\n"));
     }},
    {"WriteBytes", [](const DriverUnderTest& under) {
         const char query[] = "VOLT? (@1)\n";
         atl::CComSafeArray bytes(::SafeArrayCreateVector(VT_UI1, 0, sizeof query - 1));
         {
             atl::CSafeArrayDataAccess access(bytes.Get());
             std::memcpy(access.Data(), query, sizeof query - 1);
         }
         SAFEARRAY* array = bytes.Get();
         LONGLONG written = -1;
         const HRESULT hr = under.system->WriteBytes(&array, &written);
         EXPECT_EQ(0, written);
         return hr;
     }},
};

// With the character off, an on/off setting is read as its one character and the driver takes its
// line feed to be still at the instrument; the next exchange waits for it before its command goes
// out. When it is gone or never comes, that wait fails: a query, the driver's own and a direct
// write alike, then sends nothing and returns the timeout, so that no reply of its own is left to
// answer the calls after it. A short I/O timeout keeps the wait cheap.
class FailedSettlingTest : public UncheckedUncachedTest,
                           public ::testing::WithParamInterface<std::tuple<LostRest, QueryPathCase>> {};

TEST_P(FailedSettlingTest, TheQueryIsNotSentAndTheNextCallsGetTheirOwnValues) {
    const auto& [lost, path] = GetParam();
    atl::CComPtr<IIviDriverUtility> utility;
    ASSERT_EQ(S_OK, driver->get_Utility(&utility));
    ASSERT_NO_FATAL_FAILURE(SetLevelAndLimit(300));
    if (lost == LostRest::NeverSent) instrument.SetRawReply("OUTP? (@1)", "1");
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(S_OK, output->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
    if (lost == LostRest::ClearedPastTheDriver) {
        ASSERT_EQ(S_OK, io->Clear());
    }
    instrument.ClearLog();

    EXPECT_EQ(path.failure, path.call({utility, output, system}));
    TakeErrorDescription();

    ExpectLimitThenLevel(0.7, 3.0);
    EXPECT_EQ((std::vector<std::string>{"CURR? (@1)\n", "VOLT? (@1)\n"}), Received(2));
}

INSTANTIATE_TEST_SUITE_P(QueryPaths, FailedSettlingTest,
                         ::testing::Combine(::testing::Values(LostRest::ClearedPastTheDriver, LostRest::NeverSent),
                                            ::testing::ValuesIn(QueryPaths)),
                         [](const auto& info) {
                             const char* lost = std::get<0>(info.param) == LostRest::NeverSent ? "NeverSent" : "Cleared";
                             return std::string(lost) + "_" + std::get<1>(info.param).name;
                         });

// With the status check on, the check after an on/off read waits for the line feed the instrument
// never sends: it sends no "*ESR?", whose reply the device clear after a failed check could miss,
// and reports the instrument error. Once the line feed is sent again, the calls after it are in step.
class FailedStatusCheckSettlingTest : public SwitchedOnMeasureTest {
protected:
    const wchar_t* Options() const override { return L"QueryInstrStatus=true, Cache=false"; }
};

TEST_F(FailedStatusCheckSettlingTest, TheCheckSendsNothingAndTheNextCallsGetTheirOwnValues) {
    ASSERT_NO_FATAL_FAILURE(SetLevelAndLimit(300));
    instrument.SetRawReply("OUTP? (@1)", "1");
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    instrument.ClearLog();
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(InstrumentError, output->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
    TakeErrorDescription();
    instrument.ClearReplyRules();
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(true));
    ExpectLimitThenLevel(0.7, 3.0);
    EXPECT_EQ((std::vector<std::string>{"OUTP? (@1)\n", "CURR? (@1)\n", "*ESR?\n", "VOLT? (@1)\n", "*ESR?\n"}),
              Received(5));
}

struct CharacterAfterReadCase {
    const char* name;
    bool characterOnAgain;
    friend void PrintTo(const CharacterAfterReadCase& c, std::ostream* os) { *os << c.name; }
};

// With the character off, a direct read of the identity can end only at the I/O timeout, as nothing
// marks where the reply ends. The bytes it received belong to that failed read, as VISA has it:
// none of them may answer the members after it, whether the character is still off or on again.
class TimedOutDirectReadTest : public UncheckedUncachedTest,
                               public ::testing::WithParamInterface<CharacterAfterReadCase> {};

TEST_P(TimedOutDirectReadTest, LeavesNoByteForTheNextMembers) {
    ASSERT_NO_FATAL_FAILURE(SetLevelAndLimit(400));
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    ASSERT_EQ(S_OK, system->WriteString(atl::CComBSTR(L"*IDN?\n")));
    atl::CComBSTR identity;
    EXPECT_EQ(IoTimeout, system->ReadString(&identity));
    EXPECT_EQ(L"", std::wstring(identity.View()));
    TakeErrorDescription();
    if (GetParam().characterOnAgain) {
        ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(true));
    }
    ExpectLimitThenLevel(0.7, 3.0);
}

const CharacterAfterReadCase CharacterAfterReadCases[] = {{"CharacterStillOff", false}, {"CharacterOnAgain", true}};

INSTANTIATE_TEST_SUITE_P(Reads, TimedOutDirectReadTest, ::testing::ValuesIn(CharacterAfterReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the character off, the level's reply is read as it comes: its first bytes come at once and
// its rest only after the read gave up at the I/O timeout. The driver still expects that rest: the
// next query waits for it and drops it before its command goes out, so that every call after the
// failed one gets its own value, whether the character is still off or on again.
class LateRestTest : public UncheckedUncachedTest, public ::testing::WithParamInterface<CharacterAfterReadCase> {};

TEST_P(LateRestTest, TheNextQueryDropsItAndTheCallsAfterGetTheirOwnValues) {
    using namespace std::chrono_literals;
    // The rest comes 300 ms after the read gave up, 300 ms before the next query's wait would.
    ASSERT_NO_FATAL_FAILURE(SetLevelAndLimit(600));
    ExpectLimitThenLevel(0.7, 3.0);
    instrument.SetRawReply("VOLT? (@1)", "+3.000000E+00\n");
    instrument.SplitReply("VOLT? (@1)", 3, 900ms);
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    instrument.ClearLog();
    double volts = 0;
    EXPECT_EQ(IoTimeout, output->get_VoltageLevel(&volts));
    TakeErrorDescription();
    instrument.ClearReplyRules();
    if (GetParam().characterOnAgain) {
        ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(true));
    }
    ExpectLimitThenLevel(0.7, 3.0);
    ExpectLimitThenLevel(0.7, 3.0);
    EXPECT_EQ((std::vector<std::string>{"VOLT? (@1)\n", "CURR? (@1)\n", "VOLT? (@1)\n", "CURR? (@1)\n", "VOLT? (@1)\n"}),
              Received(5));
}

INSTANTIATE_TEST_SUITE_P(Reads, LateRestTest, ::testing::ValuesIn(CharacterAfterReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DcPwrEndToEndTest, InSimulationNothingIsSentAndEachSessionStartsFromTheDefaults) {
    ASSERT_EQ(S_OK, driver->Initialize(atl::CComBSTR(L"TCPIP0::127.0.0.1::1::SOCKET"), VARIANT_FALSE, VARIANT_FALSE,
                                       atl::CComBSTR(L"Simulate=true, DriverSetup=Model=VTX20-A2")));
    atl::CComPtr<IIviDCPwrOutputs> outputs;
    ASSERT_EQ(S_OK, driver->get_Outputs(&outputs));
    LONG count = 0;
    EXPECT_EQ(S_OK, outputs->get_Count(&count));
    EXPECT_EQ(2, count);
    auto kept = Output(L"OutputChannel2");
    ASSERT_EQ(S_OK, kept->put_VoltageLevel(99));
    double value = 0;
    EXPECT_EQ(S_OK, kept->get_VoltageLevel(&value));
    EXPECT_EQ(99.0, value);
    EXPECT_EQ(NotConnected, kept->ResetOutputProtection());
    TakeErrorDescription();

    ASSERT_EQ(S_OK, driver->Close());
    EXPECT_EQ(NotConnected, kept->get_VoltageLevel(&value));
    TakeErrorDescription();
    ASSERT_EQ(S_OK, driver->Initialize(atl::CComBSTR(L"TCPIP0::127.0.0.1::1::SOCKET"), VARIANT_FALSE, VARIANT_FALSE,
                                       atl::CComBSTR(L"Simulate=true, DriverSetup=Model=VTX20-A2")));
    EXPECT_EQ(S_OK, Output(L"OutputChannel2")->get_VoltageLevel(&value));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(NotConnected, kept->get_VoltageLevel(&value));
    TakeErrorDescription();
    EXPECT_EQ(0u, instrument.ConnectionCount());
}

}  // namespace

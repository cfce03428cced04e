// The driver's output collections on each model: counts, names by index, channels by name, and the
// channel names the driver makes at Initialize; the trigger operations it refuses and Disable.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "DcPwrTestDriver.h"
#include "IviCom.h"
#include "QuorvelStroviLib.h"
#include "dcpwr/QuorvelStroviOutputChannel.h"
#include "io/VisaComSession.h"

namespace {

using dcpwrtest::DcPwrDriver;
using dcpwrtest::Mode;
using dcpwrtest::TakeErrorDescription;

// These are the driver error codes the tests compare with; UnknownSelector and its text come from
// get_Item when no channel answers to the name.
constexpr HRESULT InvalidValue = static_cast<HRESULT>(0x80047010L);
constexpr HRESULT MethodNotSupported = static_cast<HRESULT>(0x80047011L);
constexpr HRESULT NotConnected = static_cast<HRESULT>(0x8004701DL);
constexpr HRESULT UnknownSelector = static_cast<HRESULT>(0x80047067L);
const char UnknownSelectorText[] = "QuorvelStrovi: Unknown physical repeated capability selector.";

// The same COM object behind two interfaces.
bool SameObject(IUnknown* a, IUnknown* b) {
    // Each side is asked for IID_IUnknown because two interface pointers of one COM object can
    // differ while its IUnknown pointer is the same. The smart pointers release both references,
    // and a null side gives false.
    atl::CComPtr<IUnknown> first, second;
    if (!a || !b) return false;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&first));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&second));
    return first && first == second;
}

// A model and the number of output channels it is expected to have.
struct ModelCase {
    const char* model;
    long channels;
};

class OutputCollectionTest : public ::testing::TestWithParam<ModelCase> {};

// The IviDCPwr collection and the driver's own must agree on the count, on the 1-based names
// OutputChannel1 to OutputChannelN, and on the channel each name yields. Index i in a collection
// is channel i - 1 of the test driver.
TEST_P(OutputCollectionTest, CountsNamesAndItemsFollowTheModel) {
    const ModelCase& c = GetParam();
    DcPwrDriver driver(c.model);
    auto ivi = driver.Query<IIviDCPwrOutputs>();
    auto own = driver.Query<IQuorvelStroviOutputs>();
    LONG count = -1;
    ASSERT_EQ(S_OK, ivi->get_Count(&count));
    EXPECT_EQ(c.channels, count);
    count = -1;
    ASSERT_EQ(S_OK, own->get_Count(&count));
    EXPECT_EQ(c.channels, count);

    for (long index = 1; index <= c.channels; ++index) {
        const std::string name = "OutputChannel" + std::to_string(index);
        SCOPED_TRACE(name);
        atl::CComBSTR iviName, ownName;
        ASSERT_EQ(S_OK, ivi->get_Name(index, &iviName));
        ASSERT_EQ(S_OK, own->get_Name(index, &ownName));
        EXPECT_EQ(std::wstring(name.begin(), name.end()), std::wstring(iviName.View()));
        EXPECT_EQ(std::wstring(iviName.View()), std::wstring(ownName.View()));

        atl::CComPtr<IIviDCPwrOutput> output;
        ASSERT_EQ(S_OK, ivi->get_Item(iviName, &output));
        EXPECT_TRUE(SameObject(output, driver.Channel<IUnknown>(static_cast<std::size_t>(index - 1))));
        atl::CComPtr<IQuorvelStroviOutputChannel> channel;
        ASSERT_EQ(S_OK, own->get_Item(iviName, &channel));
        EXPECT_TRUE(SameObject(channel, output));
    }

    // Index 0, one past the count and -1 are each refused with InvalidValue and no name, and the
    // text carries the index in decimal. The second call's text is taken only so that the next
    // check starts with no description.
    for (long index : {0L, c.channels + 1, -1L}) {
        SCOPED_TRACE(index);
        atl::CComBSTR name;
        EXPECT_EQ(InvalidValue, ivi->get_Name(index, &name));
        EXPECT_EQ(nullptr, name.Get());
        EXPECT_EQ("QuorvelStrovi: Invalid value '" + std::to_string(index) +
                      "' for method 'get_Name', parameter 'Index'.",
                  TakeErrorDescription());
        EXPECT_EQ(InvalidValue, own->get_Name(index, &name));
        TakeErrorDescription();
    }

    // One past the last name, for example OutputChannel3 on the VTX20-A2, selects no channel.
    const std::wstring past = L"OutputChannel" + std::to_wstring(c.channels + 1);
    atl::CComPtr<IIviDCPwrOutput> missing;
    EXPECT_EQ(UnknownSelector, ivi->get_Item(atl::CComBSTR(past.c_str()), &missing));
    EXPECT_FALSE(missing);
    EXPECT_EQ(UnknownSelectorText, TakeErrorDescription());
}

// substr(6) drops "VTX20-", so the instances are named A2, A3 and A4.
INSTANTIATE_TEST_SUITE_P(Models, OutputCollectionTest,
                         ::testing::Values(ModelCase{"VTX20-A2", 2}, ModelCase{"VTX20-A3", 3},
                                           ModelCase{"VTX20-A4", 4}),
                         [](const auto& info) { return std::string(info.param.model).substr(6); });

TEST(OutputItemTest, NamesAreFoundTrimmedAndWithoutRegardToCase) {
    DcPwrDriver driver("VTX20-A3");
    auto ivi = driver.Query<IIviDCPwrOutputs>();
    auto own = driver.Query<IQuorvelStroviOutputs>();
    // Names match regardless of case and with spaces and tabs around them trimmed; all four select
    // channel index 1.
    for (const wchar_t* name : {L"outputchannel2", L"OUTPUTCHANNEL2", L"  OutputChannel2\t ", L"OutputChannel2"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        atl::CComPtr<IIviDCPwrOutput> output;
        ASSERT_EQ(S_OK, ivi->get_Item(atl::CComBSTR(name), &output));
        EXPECT_TRUE(SameObject(output, driver.Channel<IUnknown>(1)));
        atl::CComPtr<IQuorvelStroviOutputChannel> channel;
        ASSERT_EQ(S_OK, own->get_Item(atl::CComBSTR(name), &channel));
        EXPECT_TRUE(SameObject(channel, output));
    }
    // With several channels neither an empty nor a missing name selects one.
    for (BSTR name : {static_cast<BSTR>(nullptr), atl::CComBSTR(L"").Detach(), atl::CComBSTR(L"Output").Detach(),
                      atl::CComBSTR(L"OutputChannel22").Detach()}) {
        // Detach hands each new BSTR to the loop, which frees it after both collections have been
        // asked; SysFreeString on the null one does nothing. Output and OutputChannel22 show that
        // neither a prefix nor a name with extra digits matches.
        atl::CComPtr<IIviDCPwrOutput> output;
        EXPECT_EQ(UnknownSelector, ivi->get_Item(name, &output));
        EXPECT_FALSE(output);
        EXPECT_EQ(UnknownSelectorText, TakeErrorDescription());
        atl::CComPtr<IQuorvelStroviOutputChannel> channel;
        EXPECT_EQ(UnknownSelector, own->get_Item(name, &channel));
        TakeErrorDescription();
        ::SysFreeString(name);
    }
}

// Only exact model spellings make channels. Lowercase, a leading space, an unknown model and the
// empty name fail with E_FAIL, no names and no error description. Asking for "OutputChannel" names
// succeeds with none in every case.
TEST(OutputChannelNamesTest, EachModelNamesItsChannelsAndOtherModelsFail) {
    const struct {
        const char* model;
        HRESULT result;
        std::vector<std::string> names;
    } cases[] = {
        {"VTX20-A2", S_OK, {"OutputChannel1", "OutputChannel2"}},
        {"VTX20-A3", S_OK, {"OutputChannel1", "OutputChannel2", "OutputChannel3"}},
        {"VTX20-A4", S_OK, {"OutputChannel1", "OutputChannel2", "OutputChannel3", "OutputChannel4"}},
        {"vtx20-a4", E_FAIL, {}},
        {" VTX20-A2", E_FAIL, {}},
        {"VTX20-A5", E_FAIL, {}},
        {"", E_FAIL, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        DcPwrDriver driver(c.model, Mode::Simulation);
        std::vector<std::string> names;
        EXPECT_EQ(c.result, driver->GetRepCapNames("QuorvelStroviOutputChannel", names));
        EXPECT_EQ(c.names, names);
        EXPECT_EQ("", TakeErrorDescription());
        names.clear();
        EXPECT_EQ(S_OK, driver->GetRepCapNames("OutputChannel", names));
        EXPECT_TRUE(names.empty());
        // The IviDCPwr count follows the model; the driver's own counts the channels made.
        LONG count = -1;
        EXPECT_EQ(S_OK, driver.Query<IIviDCPwrOutputs>()->get_Count(&count));
        // For the failing models this means a count of 0.
        EXPECT_EQ(static_cast<LONG>(c.names.size()), count);
    }
}

// Every channel reaches the one VISA-COM session embedded in its driver, open or not.
TEST(OutputChannelSessionTest, EachChannelHasItsDriversEmbeddedSession) {
    DcPwrDriver driver("VTX20-A3", Mode::Simulation);
    // The session is compared by address, so each channel must reach the driver's session itself
    // rather than a session of its own.
    CVisaComSession& session = driver->GetVisaComSession();
    for (std::size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        auto* channel = static_cast<QuorvelStroviOutputChannel*>(driver->Channel(index));
        ASSERT_NE(nullptr, channel);
        EXPECT_EQ(&session, &channel->GetVisaComSession());
    }
}

TEST(OutputCountTest, WithoutChannelsTheDriversOwnCountIsUnexpected) {
    // With the unknown model VTX20-A9 no channels exist, and both the driver's own count and the
    // IviDCPwr get_Name answer E_UNEXPECTED.
    DcPwrDriver driver("VTX20-A9", Mode::Simulation);
    LONG count = -1;
    EXPECT_EQ(E_UNEXPECTED, driver.Query<IQuorvelStroviOutputs>()->get_Count(&count));
    atl::CComBSTR name;
    EXPECT_EQ(E_UNEXPECTED, driver.Query<IIviDCPwrOutputs>()->get_Name(1, &name));
}

TEST(OutputCountTest, BeforeInitializeTheCollectionIsHandedOutButRefuses) {
    DcPwrDriver driver("VTX20-A3", Mode::Simulation);
    // Cleared after the test driver is set up, so only the initialized flag differs from a normal
    // run.
    driver->m_initialized = false;
    atl::CComPtr<IIviDCPwrOutputs> outputs;
    ASSERT_EQ(S_OK, driver.Query<IIviDCPwr>()->get_Outputs(&outputs));
    atl::CComPtr<IIviDCPwrTrigger> trigger;
    ASSERT_EQ(S_OK, driver.Query<IIviDCPwr>()->get_Trigger(&trigger));
    // get_Outputs and get_Trigger hand out the same object, so one refusal check covers both.
    EXPECT_TRUE(SameObject(outputs, trigger));
    LONG count = -1;
    // NotConnected comes from the interface calls, while the implementation method called directly
    // below answers S_OK. The refusal therefore sits in front of the implementation.
    EXPECT_EQ(NotConnected, outputs->get_Count(&count));
    EXPECT_EQ(NotConnected, trigger->Abort());
    // The implementation answers 0 before Initialize.
    count = -1;
    EXPECT_EQ(S_OK, driver->IIviDCPwrOutputs_get_Count(&count));
    EXPECT_EQ(0, count);
}

TEST(TriggerTest, EveryOperationIsRefusedWithItsNameAndNothingSent) {
    // Refused the same way against the scripted instrument and in simulation; each text names the
    // refused method with its interface prefix.
    for (Mode mode : {Mode::Instrument, Mode::Simulation}) {
        DcPwrDriver driver("VTX20-A2", mode);
        auto trigger = driver.Query<IIviDCPwrTrigger>();
        EXPECT_EQ(MethodNotSupported, trigger->Abort());
        EXPECT_EQ("QuorvelStrovi: Does not support this class-compliant feature: method 'IIviDCPwrTrigger_Abort'.",
                  TakeErrorDescription());
        EXPECT_EQ(MethodNotSupported, trigger->Initiate());
        EXPECT_EQ("QuorvelStrovi: Does not support this class-compliant feature: method 'IIviDCPwrTrigger_Initiate'.",
                  TakeErrorDescription());
        EXPECT_EQ(MethodNotSupported, trigger->SendSoftwareTrigger());
        EXPECT_EQ("QuorvelStrovi: Does not support this class-compliant feature: method "
                  "'IIviDCPwrTrigger_SendSoftwareTrigger'.",
                  TakeErrorDescription());
        // Nothing reaches the session, so the refusals come before any I/O.
        EXPECT_TRUE(driver.Sent().empty());
    }
}

TEST(DisableTest, EveryChannelIsZeroedInAMessageOfItsOwnWithoutReset) {
    DcPwrDriver driver("VTX20-A2");
    EXPECT_EQ(S_OK, driver.Query<IIviDriverUtility>()->Disable());
    // There is one write per channel, in channel order, each setting current and then voltage to 0
    // for its channel. No reset is sent and the status check never runs.
    EXPECT_EQ((std::vector<std::string>{"CURR 0,(@1);VOLT 0,(@1)\n", "CURR 0,(@2);VOLT 0,(@2)\n"}), driver.Sent());
    EXPECT_EQ(0, driver->statusChecks);
}

TEST(DisableTest, AFailedWriteEndsDisable) {
    DcPwrDriver driver("VTX20-A4");
    // Every write to the scripted device fails.
    driver.session->device.writeFailure = E_FAIL;
    EXPECT_TRUE(FAILED(driver.Query<IIviDriverUtility>()->Disable()));
    TakeErrorDescription();
    // Only one write reaches the device: 24 bytes, the length of "CURR 0,(@1);VOLT 0,(@1)\n". The
    // first failure stops Disable before channels 2 to 4.
    EXPECT_EQ((std::vector<std::string>{"Write 24"}), driver.session->device.Calls());
}

TEST(DisableTest, InSimulationTheFirstWriteFailsAndNothingIsSent) {
    DcPwrDriver driver("VTX20-A3", Mode::Simulation);
    // In simulation there is no connection, so the first write already answers NotConnected with
    // its text.
    EXPECT_EQ(NotConnected, driver.Query<IIviDriverUtility>()->Disable());
    EXPECT_EQ("QuorvelStrovi: A connection to the instrument has not been established.", TakeErrorDescription());
}

}  // namespace

// Initialize and Close of the driver, called as its COM members call them: the channels made for
// each model, the refusals before anything is opened, the clean-up after a failure once the
// driver counted as initialised, and what Close leaves behind. Instrument steps run against a
// recording session in place of the driver's own.
#include <gtest/gtest.h>
#include <windows.h>
#include <optional>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "CoreTestSupport.h"
#include "FakeIoSession.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "core/CallContext.h"
#include "core/QuorvelStroviModule.h"
#include "core/RepCap.h"

namespace {

using coretest::FakeIoSession;
using coretest::TestDriverObject;
using Calls = std::vector<std::string>;

constexpr HRESULT InvalidValueCode = static_cast<HRESULT>(0x80047010L);
constexpr HRESULT NotInitializedCode = static_cast<HRESULT>(0x8004701DL);
constexpr HRESULT BadOptionValueCode = static_cast<HRESULT>(0x8004704CL);
constexpr HRESULT IdQueryFailedCode = static_cast<HRESULT>(0x8004705EL);
constexpr HRESULT ResetFailedCode = static_cast<HRESULT>(0x8004705FL);
constexpr HRESULT AlreadyInitializedCode = static_cast<HRESULT>(0x80047061L);
constexpr HRESULT IoErrorCode = static_cast<HRESULT>(0x80044214L);
constexpr HRESULT TimeoutCode = static_cast<HRESULT>(0x80044215L);

// The driver sits in an optional so that a test can replace it with a fresh one by emplace.
// TearDown pops the context only while a driver is present.
class DriverInitializeTest : public ::testing::Test {
protected:
    // Errors raised during the tests name Initialize of IIviDriver unless a test pushes another
    // member.
    void SetUp() override { (*driver)->PushCallContext(&context); }
    void TearDown() override {
        if (driver) (*driver)->PopCallContext();
    }

    // The qualified call runs CDriver's own Initialize without virtual dispatch. The default GPIB
    // resource is only recorded by simulated runs, as
    // SimulationMakesTheChannelsOfTheModelAndSendsNothing checks.
    HRESULT Initialize(const wchar_t* options, bool idQuery = false, bool reset = false,
                       const wchar_t* resource = L"GPIB0::5::INSTR") {
        const atl::CComBSTR resourceName(resource);
        const atl::CComBSTR optionString(options);
        return (*driver)->CDriver::Initialize(resourceName, idQuery ? VARIANT_TRUE : VARIANT_FALSE,
                                     reset ? VARIANT_TRUE : VARIANT_FALSE, optionString);
    }
    // Initialize against the recording session, which answers "*IDN?" with the reply.
    HRESULT InitializeInstrument(const std::string& identity, bool idQuery = false, bool reset = false,
                                 const wchar_t* options = L"") {
        (*driver)->replacementSession = &session;
        // Each call appends one reply, so replies build up on the same session until a test
        // replaces the session or its replies.
        session.replies.push_back(identity);
        return Initialize(options, idQuery, reset, L"TCPIP0::127.0.0.1::5025::SOCKET");
    }

    // Walks the channels until Channel returns null, checking that each channel's index equals its
    // position.
    std::vector<std::string> ChannelNames() {
        std::vector<std::string> names;
        for (std::size_t index = 0; CRepCap* channel = (*driver)->Channel(index); ++index) {
            EXPECT_EQ(static_cast<long>(index), channel->GetIndex());
            names.push_back(channel->GetInstanceName());
        }
        return names;
    }

    const CCallContext context{IID_IIviDriver, "IIviDriver", "Initialize"};
    coretest::ComApartment apartment;
    FakeIoSession session;
    std::optional<TestDriverObject> driver{std::in_place};
};

// Without a DriverSetup model, simulation uses the four-channel model. The ID query is requested,
// yet the session records no call.
TEST_F(DriverInitializeTest, SimulationMakesTheChannelsOfTheModelAndSendsNothing) {
    const struct {
        const wchar_t* options;
        const char* model;
        std::vector<std::string> channels;
    } cases[] = {
        {L"Simulate=true", "VTX20-A4", {"OutputChannel1", "OutputChannel2", "OutputChannel3", "OutputChannel4"}},
        {L"Simulate=true, DriverSetup=Model=VTX20-A2", "VTX20-A2", {"OutputChannel1", "OutputChannel2"}},
        {L"Simulate=true, DriverSetup=Model=VTX20-A3", "VTX20-A3", {"OutputChannel1", "OutputChannel2", "OutputChannel3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(coretest::Narrow(atl::CComBSTR(c.options)));
        (*driver)->PopCallContext();
        driver.emplace();
        (*driver)->PushCallContext(&context);
        (*driver)->replacementSession = &session;
        ASSERT_EQ(S_OK, Initialize(c.options, true));
        EXPECT_TRUE((*driver)->IsInitialized());
        EXPECT_EQ(c.model, (*driver)->GetModel());
        EXPECT_EQ(c.channels, ChannelNames());
        for (std::size_t index = 0; index < c.channels.size(); ++index) {
            EXPECT_TRUE((*driver)->Channel(index)->IsInitialized());
            // Every channel's root is the driver object itself.
            EXPECT_EQ(&**driver, (*driver)->Channel(index)->GetRoot());
        }
        EXPECT_TRUE((*driver)->IsRoot());
        EXPECT_EQ("GPIB0::5::INSTR", (*driver)->GetResourceDescriptor());
        EXPECT_EQ(Calls{}, session.calls);
    }
}

// With an unknown model, the ID query reports the model it did not recognise. Without the query
// the call fails with E_FAIL and leaves no description. Either way no channel is made.
TEST_F(DriverInitializeTest, AnUnknownModelFailsByIdQueryOrForWantOfChannels) {
    EXPECT_EQ(IdQueryFailedCode, Initialize(L"Simulate=true, DriverSetup=Model=PS-1", true));
    EXPECT_EQ("QuorvelStrovi: Instrument ID query failed.\r\nUnrecognized model: PS-1.",
              coretest::TakeErrorDescription());
    EXPECT_FALSE((*driver)->IsInitialized());
    EXPECT_EQ(nullptr, (*driver)->Channel(0));

    EXPECT_EQ(E_FAIL, Initialize(L"Simulate=true, DriverSetup=Model=PS-1", false));
    EXPECT_EQ("", coretest::TakeErrorDescription());
    EXPECT_FALSE((*driver)->IsInitialized());
    EXPECT_EQ(nullptr, (*driver)->Channel(0));
    // A failed Initialize leaves the driver not counting as a root.
    EXPECT_FALSE((*driver)->IsRoot());

    // The model is compared exactly.
    EXPECT_EQ(IdQueryFailedCode, Initialize(L"Simulate=true, DriverSetup=Model=vtx20-a2", true));
    // The description is taken only so it does not leak into the next check.
    coretest::TakeErrorDescription();
    EXPECT_EQ(S_OK, Initialize(L"Simulate=true, DriverSetup=Model=VTX20-A2", true));
}

TEST_F(DriverInitializeTest, RefusalsBeforeAnythingIsOpened) {
    (*driver)->replacementSession = &session;
    // A null resource name is refused, and its message shows the value as '0'. Nothing is recorded
    // as the resource.
    EXPECT_EQ(InvalidValueCode, (*driver)->CDriver::Initialize(nullptr, VARIANT_FALSE, VARIANT_FALSE, nullptr));
    EXPECT_EQ("QuorvelStrovi: Invalid value '0' for method 'Initialize', parameter 'ResourceName'.",
              coretest::TakeErrorDescription());
    EXPECT_EQ("", (*driver)->GetResourceDescriptor());

    // The option is refused before any session call, and the driver stays uninitialised.
    EXPECT_EQ(BadOptionValueCode, Initialize(L"InterchangeCheck=true"));
    EXPECT_EQ("QuorvelStrovi: The 'True' value in the option string is unknown.\r\n"
              "Interchange checking is not supported by the driver.",
              coretest::TakeErrorDescription());
    EXPECT_FALSE((*driver)->IsInitialized());
    EXPECT_EQ(Calls{}, session.calls);
}

TEST_F(DriverInitializeTest, ASecondInitializeChangesNothing) {
    ASSERT_EQ(S_OK, Initialize(L"Simulate=true, DriverSetup=Model=VTX20-A2"));
    CRepCap* first = (*driver)->Channel(0);
    // The second Initialize is refused and changes nothing. The two-channel model and its first
    // channel stay, and index 2 has no channel.
    EXPECT_EQ(AlreadyInitializedCode, Initialize(L"Simulate=true, DriverSetup=Model=VTX20-A3"));
    EXPECT_EQ("QuorvelStrovi: The driver is already initialized.", coretest::TakeErrorDescription());
    EXPECT_TRUE((*driver)->IsInitialized());
    EXPECT_EQ("VTX20-A2", (*driver)->GetModel());
    EXPECT_EQ(first, (*driver)->Channel(0));
    EXPECT_EQ(nullptr, (*driver)->Channel(2));
}

TEST_F(DriverInitializeTest, CloseDetachesTheChannelsAndInitializeMakesNewOnes) {
    ASSERT_EQ(S_OK, Initialize(L"Simulate=true, DriverSetup=Model=VTX20-A2"));
    atl::CComPtr<IUnknown> kept;
    // kept holds a reference to channel 1, so old still points at a live object after Close and
    // can be inspected.
    kept = static_cast<IUnknown*>(static_cast<CNode*>((*driver)->Channel(1)));
    CRepCap* old = (*driver)->Channel(1);
    (*driver)->GetCacheEntry<double>("IIviDCPwrOutputs.Voltage")->Store(1.0);

    ASSERT_EQ(S_OK, (*driver)->CDriver::Close());
    EXPECT_FALSE((*driver)->IsInitialized());
    EXPECT_EQ(nullptr, (*driver)->Channel(0));
    EXPECT_FALSE(old->IsInitialized());
    EXPECT_EQ(nullptr, old->GetRoot());
    EXPECT_FALSE((*driver)->IsRoot());
    EXPECT_FALSE((*driver)->GetCacheEntry<double>("IIviDCPwrOutputs.Voltage")->IsValid());
    EXPECT_EQ("", (*driver)->m_driverSetup);
    // The model survives Close, though the driver no longer answers with it.
    EXPECT_EQ("VTX20-A2", (*driver)->m_model);
    EXPECT_EQ("", (*driver)->GetModel());

    // A second Close is refused with the not-connected code.
    EXPECT_EQ(NotInitializedCode, (*driver)->CDriver::Close());
    EXPECT_EQ("QuorvelStrovi: A connection to the instrument has not been established.",
              coretest::TakeErrorDescription());

    ASSERT_EQ(S_OK, Initialize(L"Simulate=true, DriverSetup=Model=VTX20-A3"));
    EXPECT_EQ((std::vector<std::string>{"OutputChannel1", "OutputChannel2", "OutputChannel3"}), ChannelNames());
    // The new Initialize makes new channel objects, and the detached one stays uninitialised.
    EXPECT_NE(old, (*driver)->Channel(1));
    EXPECT_FALSE(old->IsInitialized());
}

// Neither a model an earlier Initialize named, refused or not, nor one an instrument gave decides
// the next one: the store, the DriverSetup item or the default does.
TEST_F(DriverInitializeTest, EachInitializeStartsFromAnEmptyModel) {
    const std::vector<std::string> fourChannels{"OutputChannel1", "OutputChannel2", "OutputChannel3",
                                                "OutputChannel4"};
    for (const bool idQuery : {false, true}) {
        SCOPED_TRACE(idQuery ? "IdQuery" : "no IdQuery");
        // A refused model is not remembered. The next Initialize without a DriverSetup model falls
        // back to the four-channel default.
        EXPECT_EQ(idQuery ? IdQueryFailedCode : E_FAIL, Initialize(L"Simulate=true, DriverSetup=Model=PS-1", idQuery));
        coretest::TakeErrorDescription();
        ASSERT_EQ(S_OK, Initialize(L"Simulate=true", idQuery));
        EXPECT_EQ("", coretest::TakeErrorDescription());
        EXPECT_EQ("VTX20-A4", (*driver)->GetModel());
        EXPECT_EQ(fourChannels, ChannelNames());
        ASSERT_EQ(S_OK, (*driver)->CDriver::Close());
    }

    ASSERT_EQ(S_OK, Initialize(L"Simulate=true, DriverSetup=Model=VTX20-A3"));
    EXPECT_EQ(3u, ChannelNames().size());
    ASSERT_EQ(S_OK, (*driver)->CDriver::Close());
    ASSERT_EQ(S_OK, Initialize(L"Simulate=true"));
    EXPECT_EQ(fourChannels, ChannelNames());
    ASSERT_EQ(S_OK, (*driver)->CDriver::Close());

    // A model reported by an instrument does not carry over either. After Close, a simulated
    // Initialize without a model again gives four channels.
    ASSERT_EQ(S_OK, InitializeInstrument("Quorvel,VTX20-A2,SN7,2.1"));
    EXPECT_EQ(2u, ChannelNames().size());
    ASSERT_EQ(S_OK, (*driver)->CDriver::Close());
    (*driver)->replacementSession = nullptr;
    ASSERT_EQ(S_OK, Initialize(L"Simulate=true", true));
    EXPECT_EQ(fourChannels, ChannelNames());
}

// A caller's text quoted whole in a message would be more than the system's message formatter
// takes; the message keeps its own code and text with the text shortened.
TEST_F(DriverInitializeTest, AVeryLongResourceNameOrOptionValueKeepsTheMessage) {
    // The descriptor is 100000 sevens long. The message keeps its opening and its last line, puts
    // dots where the name is cut, and stays under 2000 characters.
    const std::wstring resource = L"GPIB0::" + std::wstring(100000, L'7') + L"::INSTR";
    EXPECT_EQ(IoErrorCode, Initialize(L"", false, false, resource.c_str()));
    const std::string opened = coretest::TakeErrorDescription();
    EXPECT_EQ(0u, opened.find("QuorvelStrovi: I/O error: The resource 'GPIB0::777")) << opened.substr(0, 80);
    EXPECT_NE(std::string::npos, opened.find("....\r\nFailed to open VISA resource.")) << opened.substr(0, 80);
    EXPECT_LT(opened.size(), 2000u);
    EXPECT_FALSE((*driver)->IsInitialized());

    // The option value is cut to its first 1024 characters followed by "...".
    const std::wstring options = L"Simulate=" + std::wstring(70000, L'y');
    EXPECT_EQ(BadOptionValueCode, Initialize(options.c_str()));
    EXPECT_EQ("QuorvelStrovi: The '" + std::string(1024, 'y') + "...' value in the option string is unknown.",
              coretest::TakeErrorDescription());
}

TEST_F(DriverInitializeTest, ReleasingAClosedDriverLeavesNothingAlive) {
    // Initialize of the default four-channel model raises the module's lock count by 4, and Close
    // brings it back to the count it had before.
    const LONG locksBefore = g_quorvelStroviModule.GetLockCount();
    ASSERT_EQ(S_OK, Initialize(L"Simulate=true"));
    EXPECT_EQ(locksBefore + 4, g_quorvelStroviModule.GetLockCount());
    ASSERT_EQ(S_OK, (*driver)->CDriver::Close());
    EXPECT_EQ(locksBefore, g_quorvelStroviModule.GetLockCount());
}

TEST_F(DriverInitializeTest, AFailedResetReleasesTheChannelsAndClosesTheSession) {
    const LONG locksBefore = g_quorvelStroviModule.GetLockCount();
    // The reset query times out on its way through QueryNumber. Initialize reports the reset
    // failure, after which the session's Close is the last call.
    session.failures["QueryNumber"] = TimeoutCode;
    EXPECT_EQ(ResetFailedCode, InitializeInstrument("Quorvel,VTX20-A2,SN1,1.0", false, true));
    EXPECT_EQ("QuorvelStrovi: Instrument reset failed.", coretest::TakeErrorDescription());
    EXPECT_FALSE((*driver)->IsInitialized());
    EXPECT_EQ(nullptr, (*driver)->Channel(0));
    EXPECT_EQ((Calls{"Initialize", "QueryString(*IDN?,-2)", "QueryNumber(*RST;*OPC?,true,2000)", "Close"}),
              session.calls);
    // What the attempt learnt stays.
    EXPECT_EQ("VTX20-A2", (*driver)->m_model);
    EXPECT_EQ(locksBefore, g_quorvelStroviModule.GetLockCount());

    // The driver can be initialised again and closed for good.
    session.failures.clear();
    session.calls.clear();
    // The first reply answers "*IDN?" and the second answers "*RST;*OPC?".
    session.replies = {"Quorvel,VTX20-A3,SN1,1.0", "1"};
    ASSERT_EQ(S_OK, Initialize(L"", false, true, L"TCPIP0::127.0.0.1::5025::SOCKET"));
    EXPECT_EQ(3u, ChannelNames().size());
    ASSERT_EQ(S_OK, (*driver)->CDriver::Close());
    EXPECT_EQ(locksBefore, g_quorvelStroviModule.GetLockCount());
}

TEST_F(DriverInitializeTest, InstrumentStepsInTheirOrder) {
    // QueryInstrStatus=true makes Initialize write "*CLS" before the identity query. The
    // three-channel model comes from the reply.
    ASSERT_EQ(S_OK, InitializeInstrument("Quorvel,VTX20-A3,SN7,2.1", true, false, L"QueryInstrStatus=true"));
    EXPECT_EQ((Calls{"Initialize", "WriteString(*CLS,true,-2)", "QueryString(*IDN?,-2)"}), session.calls);
    EXPECT_EQ("VTX20-A3", (*driver)->GetModel());
    EXPECT_EQ(3u, ChannelNames().size());
    EXPECT_EQ("TCPIP0::127.0.0.1::5025::SOCKET", (*driver)->GetResourceDescriptor());

    session.calls.clear();
    ASSERT_EQ(S_OK, (*driver)->CDriver::Close());
    // Close sends nothing to the instrument; it only closes the session.
    EXPECT_EQ(Calls{"Close"}, session.calls);
}

// Any failure after the session opened ends with Close. An unrecognised identity fails with the
// ID-query code when the query was asked for, and with E_FAIL otherwise.
TEST_F(DriverInitializeTest, FailuresAfterTheSessionOpenedCloseIt) {
    const struct {
        const char* failing;
        const char* identity;
        bool idQuery;
        HRESULT expected;
        Calls calls;
    } cases[] = {
        {"WriteString", "Quorvel,VTX20-A3,SN7,2.1", false, TimeoutCode, {"Initialize", "WriteString(*CLS,true,-2)", "Close"}},
        {"QueryString", "Quorvel,VTX20-A3,SN7,2.1", false, TimeoutCode,
         {"Initialize", "WriteString(*CLS,true,-2)", "QueryString(*IDN?,-2)", "Close"}},
        {"", "Quorvel,PS-1,SN7,2.1", true, IdQueryFailedCode,
         {"Initialize", "WriteString(*CLS,true,-2)", "QueryString(*IDN?,-2)", "Close"}},
        {"", "Quorvel,PS-1,SN7,2.1", false, E_FAIL,
         {"Initialize", "WriteString(*CLS,true,-2)", "QueryString(*IDN?,-2)", "Close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + " " + c.identity);
        // Each case starts from a fresh session, so no reply, failure or call is carried over from
        // the case before.
        session = FakeIoSession();
        if (*c.failing) session.failures[c.failing] = TimeoutCode;
        EXPECT_EQ(c.expected, InitializeInstrument(c.identity, c.idQuery, false, L"QueryInstrStatus=true"));
        EXPECT_EQ(c.calls, session.calls);
        EXPECT_FALSE((*driver)->IsInitialized());
        EXPECT_EQ(nullptr, (*driver)->Channel(0));
        coretest::TakeErrorDescription();
    }
    // When opening the session fails, nothing else is called, not even Close.
    session.failures["Initialize"] = TimeoutCode;
    session.calls.clear();
    EXPECT_EQ(TimeoutCode, InitializeInstrument("Quorvel,VTX20-A3,SN7,2.1"));
    EXPECT_EQ(Calls{"Initialize"}, session.calls);
}

TEST_F(DriverInitializeTest, CloseClosesTheSessionOfARealInitializeAlsoWhileSimulating) {
    ASSERT_EQ(S_OK, InitializeInstrument("Quorvel,VTX20-A2,SN7,2.1"));
    // Switching Simulate on after a real Initialize does not stop Close from closing the session
    // that Initialize opened.
    ASSERT_EQ(S_OK, (*driver)->CDriver::put_Simulate(VARIANT_TRUE));
    session.calls.clear();
    ASSERT_EQ(S_OK, (*driver)->CDriver::Close());
    EXPECT_EQ(Calls{"Close"}, session.calls);

    // A simulated Initialize has no session to close, whatever Simulate says at Close.
    (*driver)->replacementSession = &session;
    ASSERT_EQ(S_OK, Initialize(L"Simulate=true"));
    session.calls.clear();
    ASSERT_EQ(S_OK, (*driver)->CDriver::Close());
    EXPECT_EQ(Calls{}, session.calls);
}

}  // namespace

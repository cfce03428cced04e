// The driver's own VISA-COM session: before any open it reports the not-connected error through
// the driver's reporter; opened on the simulated instrument through the VISA-COM stand-in it
// exchanges messages; closed, or released with the driver, it leaves nothing of VISA-COM alive.
#include <gtest/gtest.h>
#include <windows.h>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "SimulatedInstrument.h"
#include "TestDriver.h"
#include "VisaComControl.h"
#include "core/CallContext.h"
#include "io/IIoSession.h"

namespace {

using coretest::TestDriverObject;

constexpr HRESULT NotConnectedCode = static_cast<HRESULT>(0x8004701DL);
constexpr char NotConnectedText[] = "QuorvelStrovi: A connection to the instrument has not been established.";
constexpr char Identity[] = "QUORVEL,VTX20-A3,SN0042,1.02";

class DriverSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(control.IsLoaded());
        ASSERT_EQ(S_OK, control.Reset());
        resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
        instrument.SetIdentity(Identity);
        (*driver)->PushCallContext(&context);
    }
    void TearDown() override {
        if (driver) (*driver)->PopCallContext();
        control.Reset();
    }

    // Opens the driver's session as the driver itself does: the driver polls, reports and
    // converts keywords for it.
    HRESULT Open() {
        coretest::TestDriver& root = **driver;
        return root.GetIoSession()->Initialize(resource, &root, root.GetErrorReporter(), &root);
    }

    bool Logged(std::wstring_view line) const {
        for (const std::wstring& logged : control.Log()) {
            if (logged == line) return true;
        }
        return false;
    }

    // The session answers with the not-connected error and the driver's error information.
    void ExpectNotConnected(HRESULT hr) {
        EXPECT_EQ(NotConnectedCode, hr);
        EXPECT_TRUE(IsEqualGUID(IID_IIviDriverUtility, coretest::PeekErrorInterface()));
        EXPECT_EQ(NotConnectedText, coretest::TakeErrorDescription());
    }

    const CCallContext context{IID_IIviDriverUtility, "IIviDriverUtility", "Reset"};
    coretest::ComApartment apartment;
    visacom::CVisaComControl control;
    qvsim::SimulatedInstrument instrument;
    std::string resource;
    std::optional<TestDriverObject> driver{std::in_place};
};

struct NotOpenCase {
    const char* name;
    std::function<HRESULT(IIoSession&)> operation;
};

std::ostream& operator<<(std::ostream& out, const NotOpenCase& c) { return out << c.name; }

class DriverSessionNotOpenTest : public DriverSessionTest, public ::testing::WithParamInterface<NotOpenCase> {};

// Operations of the session core (they need the buffer) and of the VISA-COM session (they need
// its references).
TEST_P(DriverSessionNotOpenTest, ANewDriversSessionReportsNotConnected) {
    ASSERT_EQ(static_cast<IIoSession*>(&(*driver)->GetVisaComSession()), (*driver)->GetIoSession());
    ExpectNotConnected(GetParam().operation(*(*driver)->GetIoSession()));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, DriverSessionNotOpenTest,
    ::testing::Values(
        NotOpenCase{"WriteString", [](IIoSession& s) { return s.WriteString(std::string("*CLS"), true, -2); }},
        NotOpenCase{"ReadString",
                    [](IIoSession& s) {
                        std::string reply;
                        return s.ReadString(reply, -2);
                    }},
        NotOpenCase{"FlushWrite", [](IIoSession& s) { return s.FlushWrite(true, -2); }},
        NotOpenCase{"Clear", [](IIoSession& s) { return s.Clear(); }},
        NotOpenCase{"GetTimeout",
                    [](IIoSession& s) {
                        long timeout = 0;
                        return s.GetTimeout(&timeout);
                    }}),
    [](const ::testing::TestParamInfo<NotOpenCase>& info) { return std::string(info.param.name); });

// The NoPoll forms, so that the exchange does not depend on the driver's instrument status check.
TEST_F(DriverSessionTest, TheOpenedSessionExchangesMessagesWithTheInstrumentUntilClosed) {
    ASSERT_EQ(S_OK, Open());
    EXPECT_EQ(1, control.OpenSessions());
    IIoSession& session = *(*driver)->GetIoSession();
    EXPECT_EQ(S_OK, session.WriteStringNoPoll(std::string("*IDN?"), true, -2));
    std::string reply;
    EXPECT_EQ(S_OK, session.ReadStringNoPoll(reply, -2));
    EXPECT_EQ(Identity, reply);
    EXPECT_EQ(instrument.Received(), std::vector<std::string>{"*IDN?\n"});

    EXPECT_EQ(S_OK, session.Close());
    EXPECT_TRUE(Logged(L"Close"));
    EXPECT_EQ(0, control.OpenSessions());
    EXPECT_EQ(0, control.LiveObjects());
    EXPECT_TRUE(instrument.WaitForDisconnect(std::chrono::milliseconds(2000)));
    ExpectNotConnected(session.WriteString(std::string("*CLS"), true, -2));
}

// The session does not close VISA-COM on its way out; releasing its references is enough for
// VISA-COM to let the objects, and with them the connection, go.
TEST_F(DriverSessionTest, ADriverReleasedWithoutCloseLeavesNoVisaComObjectAlive) {
    ASSERT_EQ(S_OK, Open());
    ASSERT_EQ(1, control.OpenSessions());
    ASSERT_EQ(S_OK, control.ClearLog());
    (*driver)->PopCallContext();
    driver.reset();
    EXPECT_EQ(0, control.LiveObjects());
    EXPECT_EQ(0, control.OpenSessions());
    EXPECT_FALSE(Logged(L"Close"));
    EXPECT_TRUE(instrument.WaitForDisconnect(std::chrono::milliseconds(2000)));
}

TEST_F(DriverSessionTest, ADriverNeverOpenedNeverTouchesVisaCom) {
    (*driver)->PopCallContext();
    driver.reset();
    EXPECT_TRUE(control.Log().empty());
    EXPECT_EQ(0, control.LiveObjects());
    EXPECT_EQ(0u, instrument.ConnectionCount());
}

}  // namespace

// The driver's direct-I/O operations: refused while the driver simulates, otherwise carried out on
// the driver's own VISA-COM session, opened here on the simulated instrument as the driver opens
// it.
#include <gtest/gtest.h>
#include <windows.h>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "ComSafeArray.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "SimulatedInstrument.h"
#include "TestDriver.h"
#include "VisaComControl.h"
#include "core/CallContext.h"
#include "io/IVisaComDirectIo.h"

namespace {

using coretest::TestDriverObject;

// Every direct-I/O member returns this code while the driver simulates.
constexpr HRESULT IoErrorCode = static_cast<HRESULT>(0x80044214L);
// A missing WriteBytes buffer gets this code in both simulation and real mode.
constexpr HRESULT NullPointerCode = static_cast<HRESULT>(0x80047058L);
// VISA-COM's status of a read ended by the termination character.
constexpr HRESULT ReadEndedByTermChar = static_cast<HRESULT>(0x00040005L);
// Only the end of the refusal's description is checked. The leading line break separates it from
// whatever text comes before it.
constexpr char SimulationText[] = "\r\nDirect I/O operations are not available in simulation mode.";
// The simulated instrument answers "*IDN?" with this text. The string test expects it back with a
// trailing newline.
constexpr char Identity[] = "QUORVEL,VTX20-A2,SN0100,1.02";

class DriverDirectIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // If the VISA-COM control is not loaded, every test stops here. Reset clears the control's
        // state and log left over from an earlier test.
        ASSERT_TRUE(control.IsLoaded());
        ASSERT_EQ(S_OK, control.Reset());
        resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
        instrument.SetIdentity(Identity);
        // The context is pushed here and popped in TearDown. Every driver call in a test therefore
        // runs with ReadBytes of IQuorvelStroviSystem as its executing member, and that member is
        // what refusal messages name.
        driver->PushCallContext(&context);
    }
    void TearDown() override {
        // The session is closed whether or not the test opened it, before the context is popped.
        // The control is then reset so that its log does not carry into the next test.
        driver->GetIoSession()->Close();
        driver->PopCallContext();
        control.Reset();
    }

    // Opens the driver's own session on the simulated instrument, passing the driver in each of
    // the roles Initialize asks for.
    HRESULT Open() {
        coretest::TestDriver& root = *driver;
        HRESULT hr = root.GetIoSession()->Initialize(resource, &root, root.GetErrorReporter(), &root);
        // The log is cleared after opening, so the tests compare only the calls made by their own
        // steps.
        control.ClearLog();
        return hr;
    }

    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        // Each wide log line is narrowed by copying its characters one by one, which leaves ASCII
        // text unchanged.
        for (const std::wstring& line : control.Log()) lines.emplace_back(line.begin(), line.end());
        return lines;
    }

    // Members are built in declaration order, so the driver is made last and destroyed first. It
    // therefore goes before the control and the apartment it relies on.
    const CCallContext context{IID_IQuorvelStroviSystem, "IQuorvelStroviSystem", "ReadBytes"};
    coretest::ComApartment apartment;
    visacom::CVisaComControl control;
    qvsim::SimulatedInstrument instrument;
    std::string resource;
    TestDriverObject driver;
};

// Builds a one-dimensional VT_UI1 safe array holding the bytes at the given lower bound. For
// example, "DATA?\n" with lower bound 1 has six elements indexed 1 to 6. The caller takes over the
// array by wrapping it in a CComSafeArray.
SAFEARRAY* Bytes(const std::string& bytes, LONG lowerBound) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(bytes.size()), lowerBound};
    SAFEARRAY* array = ::SafeArrayCreate(VT_UI1, 1, &bound);
    atl::CSafeArrayDataAccess access(array);
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(access.Data()));
    return array;
}

// Takes upper bound plus one bytes, which is the element count only for a zero-based array such as
// the one ReadBytes returns. If the bound cannot be read, upper stays -1 and the text is empty.
std::string ArrayText(SAFEARRAY* array) {
    LONG upper = -1;
    ::SafeArrayGetUBound(array, 1, &upper);
    atl::CSafeArrayDataAccess access(array);
    return std::string(static_cast<const char*>(access.Data()), static_cast<std::size_t>(upper + 1));
}

// The name is used both when gtest prints the parameter and as the generated test's suffix. The
// call runs one member on the driver and returns its HRESULT.
struct MemberCase {
    const char* name;
    std::function<HRESULT(coretest::TestDriver&)> call;
    // gtest finds this friend through argument lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }
};

// Reuses the direct-I/O fixture's SetUp and TearDown and adds a MemberCase parameter.
class SimulatedDirectIoTest : public DriverDirectIoTest, public ::testing::WithParamInterface<MemberCase> {};

// The session is not even open: nothing is tried, and the refusal says why.
TEST_P(SimulatedDirectIoTest, EveryMemberIsRefused) {
    // Simulation is switched on without opening the session. The refusal must therefore come
    // before any use of the session.
    driver->m_simulate = true;
    EXPECT_EQ(IoErrorCode, GetParam().call(*driver));
    const std::string description = coretest::TakeErrorDescription();
    EXPECT_TRUE(description.ends_with(SimulationText)) << description;
    // An empty log means that no VISA-COM call was made.
    EXPECT_TRUE(control.Log().empty());
}

// There is one case for each direct-I/O member, named after the member. For example, the test for
// ReadBytes becomes Members/SimulatedDirectIoTest.EveryMemberIsRefused/ReadBytes.
INSTANTIATE_TEST_SUITE_P(
    Members, SimulatedDirectIoTest,
    ::testing::Values(MemberCase{"ReadBytes",
                                 [](auto& d) {
                                     SAFEARRAY* data = nullptr;
                                     return d.IQuorvelStroviSystem_ReadBytes(&data);
                                 }},
                      MemberCase{"ReadString",
                                 [](auto& d) {
                                     atl::CComBSTR text;
                                     return d.IQuorvelStroviSystem_ReadString(&text);
                                 }},
                      MemberCase{"WriteBytes",
                                 [](auto& d) {
                                     atl::CComSafeArray array(Bytes("*CLS\n", 0));
                                     // WriteBytes takes the array by reference, so the address of
                                     // a local copy of the pointer is passed while the
                                     // CComSafeArray keeps the array.
                                     SAFEARRAY* byReference = array.Get();
                                     __int64 written = 0;
                                     return d.IQuorvelStroviSystem_WriteBytes(&byReference, &written);
                                 }},
                      MemberCase{"WriteString",
                                 [](auto& d) {
                                     atl::CComBSTR text(L"*CLS\n");
                                     return d.IQuorvelStroviSystem_WriteString(text.Get());
                                 }},
                      MemberCase{"GetIOTimeout",
                                 [](auto& d) {
                                     LONG timeout = 0;
                                     return d.IQuorvelStroviSystem_get_IOTimeout(&timeout);
                                 }},
                      MemberCase{"PutIOTimeout", [](auto& d) { return d.IQuorvelStroviSystem_put_IOTimeout(500); }},
                      MemberCase{"GetDirectIO",
                                 [](auto& d) {
                                     atl::CComPtr<IFormattedIO488> formattedIo;
                                     return d.IQuorvelStroviSystem_get_DirectIO(&formattedIo);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing Buffer is a null pointer, before the simulation check, and never reaches VISA-COM.
TEST_F(DriverDirectIoTest, WriteBytesRefusesAMissingBuffer) {
    __int64 written = -1;
    SAFEARRAY* none = nullptr;
    // Both forms of missing buffer are tried in both modes: a null outer pointer, and a pointer to
    // a null array. This shows that the null check comes before the simulation check.
    for (bool simulating : {true, false}) {
        driver->m_simulate = simulating;
        EXPECT_EQ(NullPointerCode, driver->IQuorvelStroviSystem_WriteBytes(nullptr, &written));
        EXPECT_EQ(NullPointerCode, driver->IQuorvelStroviSystem_WriteBytes(&none, &written));
        EXPECT_EQ("QuorvelStrovi: Null pointer passed for method 'WriteBytes', parameter 'Buffer'.",
                  coretest::TakeErrorDescription());
    }
    // The count stays -1 across all four refusals, so a refused call leaves it untouched.
    EXPECT_EQ(-1, written);
    EXPECT_TRUE(control.Log().empty());
}

// Each string operation is a single VISA-COM call. The read asks for 4096 characters and returns
// VISA-COM's termination-character status, which the driver passes on unchanged instead of turning
// it into S_OK.
TEST_F(DriverDirectIoTest, StringsGoStraightThroughTheMessageSession) {
    ASSERT_EQ(S_OK, Open());
    atl::CComBSTR query(L"*IDN?\n");
    EXPECT_EQ(S_OK, driver->IQuorvelStroviSystem_WriteString(query.Get()));
    atl::CComBSTR reply;
    EXPECT_EQ(ReadEndedByTermChar, driver->IQuorvelStroviSystem_ReadString(&reply));
    EXPECT_EQ(std::string(Identity) + "\n", std::string(reply.View().begin(), reply.View().end()));
    EXPECT_EQ((std::vector<std::string>{"WriteString \"*IDN?\\n\"", "ReadString 4096"}), Log());
}

TEST_F(DriverDirectIoTest, BytesGoStraightThroughTheMessageSession) {
    // The 9999 bytes plus the newline make 10000 bytes, which take three reads of 4096: 4096 +
    // 4096 + 1808. That is why the log shows three "Read 4096" entries.
    std::string longReply(9999, 'x');
    instrument.SetReply("DATA?", longReply);
    ASSERT_EQ(S_OK, Open());
    // Lower bound 1: the count is the array's element count, not its upper bound plus one.
    atl::CComSafeArray query(Bytes("DATA?\n", 1));
    SAFEARRAY* byReference = query.Get();
    __int64 written = 0;
    EXPECT_EQ(S_OK, driver->IQuorvelStroviSystem_WriteBytes(&byReference, &written));
    // Six is the element count of "DATA?\n", even though the array's upper bound is also 6 because
    // it starts at 1.
    EXPECT_EQ(6, written);
    SAFEARRAY* raw = nullptr;
    EXPECT_EQ(ReadEndedByTermChar, driver->IQuorvelStroviSystem_ReadBytes(&raw));
    atl::CComSafeArray data(raw);
    ASSERT_NE(nullptr, data.Get());
    EXPECT_EQ(longReply + "\n", ArrayText(data.Get()));
    EXPECT_EQ((std::vector<std::string>{"Write 6 \"DATA?\\n\"", "Read 4096", "Read 4096", "Read 4096"}), Log());
    // The instrument received the one command and nothing else.
    EXPECT_EQ(std::vector<std::string>{"DATA?\n"}, instrument.Received());
}

// The setter and the getter each appear in the log as a VISA-COM Timeout call. The value read back
// therefore comes from the session and not from a copy kept by the driver.
TEST_F(DriverDirectIoTest, TheTimeoutIsTheSessionsVisaComTimeout) {
    ASSERT_EQ(S_OK, Open());
    EXPECT_EQ(S_OK, driver->IQuorvelStroviSystem_put_IOTimeout(1234));
    LONG timeout = 0;
    EXPECT_EQ(S_OK, driver->IQuorvelStroviSystem_get_IOTimeout(&timeout));
    EXPECT_EQ(1234, timeout);
    EXPECT_EQ((std::vector<std::string>{"put_Timeout 1234", "get_Timeout"}), Log());
}

// The IO of the formatted-I/O object must be the very IMessage pointer that the session holds,
// which is compared here as the same interface pointer.
TEST_F(DriverDirectIoTest, DirectIOIsTheFormattedIoObjectOnTheSessionsMessageSession) {
    ASSERT_EQ(S_OK, Open());
    atl::CComPtr<IFormattedIO488> formattedIo;
    EXPECT_EQ(S_OK, driver->IQuorvelStroviSystem_get_DirectIO(&formattedIo));
    ASSERT_NE(nullptr, formattedIo.Get());
    atl::CComPtr<IMessage> io;
    ASSERT_EQ(S_OK, formattedIo->get_IO(&io));
    atl::CComPtr<IMessage> message;
    ASSERT_EQ(S_OK, driver->GetVisaComSession().GetDirectIo()->GetIMessagePointer(&message));
    EXPECT_EQ(message.Get(), io.Get());
}

// Without Open, the timeout getter fails with the not-connected code. get_DirectIO instead returns
// S_FALSE and leaves the pointer null.
TEST_F(DriverDirectIoTest, ANeverOpenedSessionAnswersNotConnected) {
    LONG timeout = 0;
    EXPECT_EQ(static_cast<HRESULT>(0x8004701DL), driver->IQuorvelStroviSystem_get_IOTimeout(&timeout));
    atl::CComPtr<IFormattedIO488> formattedIo;
    EXPECT_EQ(S_FALSE, driver->IQuorvelStroviSystem_get_DirectIO(&formattedIo));
    EXPECT_EQ(nullptr, formattedIo.Get());
}

}  // namespace

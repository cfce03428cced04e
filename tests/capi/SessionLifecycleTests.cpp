// The exported session life cycle and driver-wide functions, in simulation and against the
// simulated instrument over a socket: opening and closing, failed opens leaving nothing behind,
// the inherent operations, the session library's error and lock, and raw byte I/O.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "CApiTestSupport.h"
#include "IviCSession.h"
#include "IviCSessionControl.h"
#include "SimulatedInstrument.h"
#include "VisaComControl.h"
#include "capi/qvstrovi.h"

namespace {

using namespace std::chrono_literals;
using capitest::ErrorOf;

constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }
constexpr ViSession UnknownSession = 0x7FFFFFF0;
constexpr char SimulationOptions[] = "Simulate=true, DriverSetup=Model=VTX20-A2";
constexpr char Identity[] = "Quorvel,VTX20-A3,QVS00042,2.07";

// True when no driver object is alive in the registered driver module (or it is not loaded).
bool NoLiveDriverObjects() {
    const HMODULE module = ::GetModuleHandleW(L"qvstrovi.dll");
    if (!module) return true;
    using CanUnload = HRESULT(STDAPICALLTYPE*)();
    const auto canUnload = reinterpret_cast<CanUnload>(reinterpret_cast<void*>(::GetProcAddress(module, "DllCanUnloadNow")));
    return canUnload && canUnload() == S_OK;
}

class SessionLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(control.IsLoaded());
        control.Reset();
        resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
        instrument.SetIdentity(Identity);
        IviSession_SetError(0, 1, "before");
    }
    void TearDown() override {
        for (const ViSession vi : opened) qvstrovi_close(vi);
        IviCSessionFailNextCall("IviSession_New", 0);
        IviCSessionFailNextCall("IviSession_SetDataPtr", 0);
    }

    ViSession Open(const char* options = "", ViBoolean idQuery = VI_TRUE) {
        ViSession vi = 0;
        EXPECT_EQ(VI_SUCCESS, qvstrovi_InitWithOptions(const_cast<ViChar*>(resource.c_str()), idQuery, VI_FALSE,
                                                       options, &vi));
        EXPECT_NE(0u, vi);
        opened.push_back(vi);
        return vi;
    }
    ViSession OpenSimulated() { return Open(SimulationOptions, VI_FALSE); }

    // The instrument's messages since the last call.
    std::vector<std::string> TakeReceived() {
        std::vector<std::string> messages = instrument.Received();
        instrument.ClearLog();
        return messages;
    }

    visacom::CVisaComControl control;
    qvsim::SimulatedInstrument instrument{qvsim::InstrumentModel::VTX20_A3};
    std::string resource;
    std::vector<ViSession> opened;
};

TEST_F(SessionLifecycleTest, NullOutputsAreRefusedByNameBeforeTheSessionIsLookedAt) {
    char text[256];
    ViByte bytes[4] = {};
    const struct {
        const char* name;
        std::function<ViStatus()> call;
        const char* text;
    } cases[] = {
        {"self test", [&] { return qvstrovi_self_test(UnknownSession, nullptr, text); },
         "Parameter TestResult is VI_NULL."},
        {"error query", [&] { return qvstrovi_error_query(UnknownSession, nullptr, text); },
         "Parameter ErrorCode is VI_NULL."},
        {"viRead", [&] { return qvstrovi_viRead(UnknownSession, 4, bytes, nullptr); },
         "Parameter ReturnCount is VI_NULL."},
        {"viWrite", [&] { return qvstrovi_viWrite(UnknownSession, 4, bytes, nullptr); },
         "Parameter ReturnCount is VI_NULL."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S(0xBFFA0058), c.call());
    }
    // The session is unknown to the session library, so the error went nowhere; on session 0 the
    // thread keeps it.
    EXPECT_EQ(S(0xBFFA0058), qvstrovi_self_test(0, nullptr, text));
    EXPECT_EQ("Parameter TestResult is VI_NULL.", ErrorOf(0).text);

    // Opening with no place for the handle records nothing.
    IviSession_SetError(0, 1, "before");
    EXPECT_EQ(S(0xBFFA0058), qvstrovi_init(const_cast<ViChar*>(resource.c_str()), VI_FALSE, VI_FALSE, nullptr));
    EXPECT_EQ(S(0xBFFA0058), qvstrovi_InitWithOptions(const_cast<ViChar*>(resource.c_str()), VI_FALSE, VI_FALSE,
                                                      SimulationOptions, nullptr));
    EXPECT_EQ("before", ErrorOf(0).text);
    EXPECT_FALSE(instrument.WaitForConnections(1, 100ms));
}

TEST_F(SessionLifecycleTest, SimulatedSessionAnswersTheInherentFunctionsAndClosesOnce) {
    const long sessionsBefore = IviCSessionLiveSessions();
    const ViSession vi = OpenSimulated();
    EXPECT_EQ(sessionsBefore + 1, IviCSessionLiveSessions());

    ViInt16 result = -5;
    char message[256] = "";
    EXPECT_EQ(VI_SUCCESS, qvstrovi_self_test(vi, &result, message));
    EXPECT_EQ(0, result);
    EXPECT_STREQ("Selftest passed", message);
    ViInt32 code = -5;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_error_query(vi, &code, message));
    EXPECT_EQ(0, code);
    EXPECT_STREQ("No error.", message);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_reset(vi));
    EXPECT_EQ(VI_SUCCESS, qvstrovi_ResetWithDefaults(vi));
    EXPECT_EQ(VI_SUCCESS, qvstrovi_InvalidateAllAttributes(vi));
    char driverRevision[256] = "";
    char firmwareRevision[256] = "";
    EXPECT_EQ(VI_SUCCESS, qvstrovi_revision_query(vi, driverRevision, firmwareRevision));
    EXPECT_STRNE("", driverRevision);
    EXPECT_EQ(std::string("Sim") + driverRevision, firmwareRevision);

    EXPECT_EQ(VI_SUCCESS, qvstrovi_close(vi));
    opened.clear();
    EXPECT_EQ(sessionsBefore, IviCSessionLiveSessions());
    EXPECT_TRUE(NoLiveDriverObjects());
    // The handle is gone: every later call fails at the lookup and changes nothing.
    EXPECT_EQ(S(0xBFFA1190), qvstrovi_close(vi));
    EXPECT_EQ(S(0xBFFA1190), qvstrovi_reset(vi));
    EXPECT_EQ(S(0xBFFA1190), qvstrovi_self_test(vi, &result, message));
}

// Both revisions are read and copied whatever the first copy gives; a null buffer only asks for
// its size, and the first status that is not 0 is the result.
TEST_F(SessionLifecycleTest, RevisionQueryReadsBothRevisionsWhicheverBufferIsNull) {
    const ViSession vi = Open();
    char driverRevision[256] = "";
    char firmwareRevision[256] = "";
    ASSERT_EQ(VI_SUCCESS, qvstrovi_revision_query(vi, driverRevision, firmwareRevision));
    EXPECT_STRNE("", driverRevision);
    EXPECT_STREQ("2.07", firmwareRevision);
    const ViStatus driverSize = static_cast<ViStatus>(std::strlen(driverRevision) + 1);

    char firmwareOnly[256] = "";
    EXPECT_EQ(driverSize, qvstrovi_revision_query(vi, nullptr, firmwareOnly));
    EXPECT_STREQ("2.07", firmwareOnly);
    char driverOnly[256] = "";
    EXPECT_EQ(5, qvstrovi_revision_query(vi, driverOnly, nullptr));
    EXPECT_STREQ(driverRevision, driverOnly);
    EXPECT_EQ(driverSize, qvstrovi_revision_query(vi, nullptr, nullptr));
}

TEST_F(SessionLifecycleTest, InterchangeAndCoercionFunctionsOfASession) {
    const ViSession vi = OpenSimulated();
    char text[64];
    std::memset(text, 'x', sizeof text);
    for (const auto& call : std::vector<std::function<ViStatus()>>{
             [&] { return qvstrovi_ClearInterchangeWarnings(vi); },
             [&] { return qvstrovi_ResetInterchangeCheck(vi); },
             [&] { return qvstrovi_GetNextInterchangeWarning(vi, sizeof text, text); },
         }) {
        qvstrovi_ClearError(vi);
        EXPECT_EQ(S(0xBFFA0011), call());
        const capitest::SessionError error = ErrorOf(vi);
        EXPECT_EQ(S(0xBFFA0011), error.code);
        EXPECT_NE(std::string::npos, error.text.find("Does not support this class-compliant feature"));
    }
    EXPECT_EQ('x', text[0]);
    // No coercion is ever recorded: an empty text, under the buffer rule.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetNextCoercionRecord(vi, sizeof text, text));
    EXPECT_STREQ("", text);
    EXPECT_EQ(1, qvstrovi_GetNextCoercionRecord(vi, 0, nullptr));
}

TEST_F(SessionLifecycleTest, AFailedInitializeLeavesNoSessionAndRecordsUnderSessionZero) {
    const long sessionsBefore = IviCSessionLiveSessions();
    ViSession vi = 1234;
    const ViStatus status = qvstrovi_InitWithOptions(nullptr, VI_FALSE, VI_FALSE, "", &vi);
    EXPECT_LT(status, 0);
    EXPECT_EQ(0u, vi);
    const capitest::SessionError error = ErrorOf(0);
    EXPECT_EQ(status, error.code);
    EXPECT_NE("before", error.text);
    EXPECT_EQ(sessionsBefore, IviCSessionLiveSessions());
    EXPECT_TRUE(NoLiveDriverObjects());

    // An instrument of a model the driver does not know, with the identity checked.
    instrument.SetIdentity("Quorvel,VTX99-Z9,QVS00042,2.07");
    vi = 1234;
    EXPECT_LT(qvstrovi_init(const_cast<ViChar*>(resource.c_str()), VI_TRUE, VI_FALSE, &vi), 0);
    EXPECT_EQ(0u, vi);
    EXPECT_TRUE(instrument.WaitForDisconnect(5s));
    EXPECT_EQ(0, control.OpenSessions());
    EXPECT_EQ(sessionsBefore, IviCSessionLiveSessions());
    EXPECT_TRUE(NoLiveDriverObjects());
}

// Initialize succeeded, then the C session could not be made: the driver is closed again, so the
// instrument connection does not stay open behind a handle the caller never got.
TEST_F(SessionLifecycleTest, AFailureAfterInitializeClosesTheDriverAndDisposesOfTheSession) {
    const long sessionsBefore = IviCSessionLiveSessions();
    for (const char* function : {"IviSession_New", "IviSession_SetDataPtr"}) {
        SCOPED_TRACE(function);
        const ViStatus failure = S(0xBFFA0F00);
        ASSERT_EQ(VI_SUCCESS, IviCSessionFailNextCall(function, failure));
        const std::size_t connections = instrument.ConnectionCount();
        ViSession vi = 1234;
        EXPECT_EQ(failure, qvstrovi_init(const_cast<ViChar*>(resource.c_str()), VI_TRUE, VI_FALSE, &vi));
        EXPECT_EQ(0u, vi);
        EXPECT_TRUE(instrument.WaitForConnections(connections + 1, 5s));
        EXPECT_TRUE(instrument.WaitForDisconnect(5s));
        EXPECT_EQ(0, control.OpenSessions());
        EXPECT_EQ(sessionsBefore, IviCSessionLiveSessions());
        EXPECT_TRUE(NoLiveDriverObjects());
    }
}

TEST_F(SessionLifecycleTest, InstrumentSessionRunsTheInherentOperationsOnTheInstrument) {
    const ViSession vi = Open();
    TakeReceived();

    char driverRevision[256] = "";
    char firmwareRevision[256] = "";
    EXPECT_EQ(VI_SUCCESS, qvstrovi_revision_query(vi, driverRevision, firmwareRevision));
    EXPECT_STREQ("2.07", firmwareRevision);

    instrument.PushError(-113, "Undefined header");
    ViInt32 code = 0;
    char message[256] = "";
    EXPECT_EQ(VI_SUCCESS, qvstrovi_error_query(vi, &code, message));
    EXPECT_EQ(-113, code);
    EXPECT_NE(nullptr, std::strstr(message, "Undefined header"));

    EXPECT_EQ(VI_SUCCESS, qvstrovi_reset(vi));
    const std::vector<std::string> received = TakeReceived();
    ASSERT_FALSE(received.empty());
    EXPECT_NE(std::string::npos, received.back().find("*RST"));
}

// The instrument's self-test code is 32 bits wide; C receives it in 16 bits, never as a pass when
// the instrument reported a failure.
TEST_F(SessionLifecycleTest, SelfTestCodesReachCInSixteenBits) {
    const ViSession vi = Open();
    const struct {
        int code;
        ViInt16 result;
        const char* message;
    } cases[] = {
        {0, 0, "Selftest passed"},
        {1, 1, "Selftest failed"},
        {-1, -1, "Selftest failed"},
        {65536, 32767, "Selftest failed"},
        {-70000, -32768, "Selftest failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        instrument.SetSelfTestResult(c.code);
        ViInt16 result = 12345;
        char message[256] = "";
        EXPECT_EQ(VI_SUCCESS, qvstrovi_self_test(vi, &result, message));
        EXPECT_EQ(c.result, result);
        EXPECT_STREQ(c.message, message);
    }
}

TEST_F(SessionLifecycleTest, ErrorMessageNeedsNoSession) {
    const struct {
        ViSession vi;
        ViStatus code;
        const char* text;
    } cases[] = {
        {0, S(0xBFFA0066), "The repeated capability selector is badly-formed."},
        {UnknownSession, S(0xBFFA1190), "Invalid session handle."},
        {0, S(0x3FFA0065), "ID Query is not supported by this instrument."},
        {0, 0, "Success."},
        {0, S(0x80000000), ""},
        {0, 12345, ""},
    };
    for (const auto& c : cases) {
        char message[256];
        std::memset(message, 'x', sizeof message);
        EXPECT_EQ(VI_SUCCESS, qvstrovi_error_message(c.vi, c.code, message));
        EXPECT_STREQ(c.text, message);
    }
}

TEST_F(SessionLifecycleTest, GetErrorAndClearErrorReachTheSessionLibrary) {
    const ViSession vi = OpenSimulated();
    ViInt64 count = 0;
    EXPECT_EQ(S(0xBFFA4214), qvstrovi_viRead(vi, 0, nullptr, &count));
    ViStatus code = 0;
    char text[256] = "";
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetError(vi, &code, sizeof text, text));
    EXPECT_EQ(S(0xBFFA4214), code);
    EXPECT_NE(nullptr, std::strstr(text, "Direct I/O operations are not available in simulation mode."));
    // The buffer size goes before the code: a short buffer gives the size needed.
    const auto needed = static_cast<ViStatus>(std::strlen(text) + 1);
    char shortText[4] = "";
    EXPECT_EQ(needed, qvstrovi_GetError(vi, &code, sizeof shortText, shortText));
    EXPECT_EQ(3u, std::strlen(shortText));

    EXPECT_EQ(VI_SUCCESS, qvstrovi_ClearError(vi));
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetError(vi, &code, sizeof text, text));
    EXPECT_EQ(0, code);
    EXPECT_STREQ("", text);
    EXPECT_EQ(S(0xBFFA1190), qvstrovi_ClearError(UnknownSession));
}

TEST_F(SessionLifecycleTest, RawBytesRoundTripOverTheSocket) {
    const ViSession vi = Open();
    ViByte query[] = {'*', 'I', 'D', 'N', '?', '\n'};
    ViInt64 written = 0;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_viWrite(vi, sizeof query, query, &written));
    EXPECT_EQ(6, written);
    ViByte reply[256] = {};
    ViInt64 read = -1;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_viRead(vi, sizeof reply, reply, &read));
    EXPECT_EQ(std::string(Identity) + "\n", std::string(reinterpret_cast<char*>(reply), static_cast<std::size_t>(read)));

    // A short buffer keeps the start of the response; the rest is gone, not left for the next read.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_viWrite(vi, sizeof query, query, &written));
    ViByte head[10] = {};
    EXPECT_EQ(VI_SUCCESS, qvstrovi_viRead(vi, sizeof head, head, &read));
    EXPECT_EQ(10, read);
    EXPECT_EQ(std::string(Identity).substr(0, 10), std::string(reinterpret_cast<char*>(head), 10));
    EXPECT_EQ(VI_SUCCESS, qvstrovi_viWrite(vi, sizeof query, query, &written));
    EXPECT_EQ(VI_SUCCESS, qvstrovi_viRead(vi, sizeof reply, reply, &read));
    EXPECT_EQ(std::string(Identity) + "\n", std::string(reinterpret_cast<char*>(reply), static_cast<std::size_t>(read)));

    // A response beyond the driver's 4096-byte buffers arrives whole.
    const std::string longReply(5000, 'L');
    instrument.SetReply("*IDN?", longReply);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_viWrite(vi, sizeof query, query, &written));
    std::vector<ViByte> big(8000);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_viRead(vi, static_cast<ViInt32>(big.size()), big.data(), &read));
    EXPECT_EQ(longReply + "\n", std::string(big.begin(), big.begin() + read));
}

TEST_F(SessionLifecycleTest, RawByteRefusalsSendAndReadNothing) {
    const ViSession vi = Open();
    TakeReceived();
    ViByte bytes[8] = {'*', 'C', 'L', 'S', '\n'};
    ViInt64 count = 77;
    EXPECT_EQ(S(0xBFFA0010), qvstrovi_viWrite(vi, -1, bytes, &count));
    EXPECT_EQ("Parameter NumBytes is negative.", ErrorOf(vi).text);
    // A write says how many bytes went out whatever its outcome; a refused read leaves the count.
    EXPECT_EQ(0, count);
    count = 77;
    EXPECT_EQ(S(0xBFFA0010), qvstrovi_viRead(vi, -1, bytes, &count));
    EXPECT_EQ("Parameter BufferSize is negative.", ErrorOf(vi).text);
    EXPECT_EQ(77, count);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(TakeReceived().empty());

    // A read into no buffer: 0x80000000, nothing recorded, the count untouched.
    ViByte query[] = {'*', 'I', 'D', 'N', '?', '\n'};
    ViInt64 written = 0;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_viWrite(vi, sizeof query, query, &written));
    qvstrovi_ClearError(vi);
    EXPECT_EQ(S(0x80000000), qvstrovi_viRead(vi, 8, nullptr, &count));
    EXPECT_EQ(77, count);
    EXPECT_EQ(0, ErrorOf(vi).code);
}

// A thread holding the session's lock keeps other threads waiting in their next call's lookup.
TEST_F(SessionLifecycleTest, LockSessionHoldsOtherThreadsAtTheirNextCall) {
    const ViSession vi = OpenSimulated();
    ViBoolean hasLock = VI_FALSE;
    ASSERT_EQ(VI_SUCCESS, qvstrovi_LockSession(vi, &hasLock));
    EXPECT_EQ(VI_TRUE, hasLock);
    // A second lock with the flag set takes no further level.
    ASSERT_EQ(VI_SUCCESS, qvstrovi_LockSession(vi, &hasLock));

    std::atomic<bool> done{false};
    std::atomic<ViStatus> status{-1};
    std::thread other([&] {
        status = qvstrovi_reset(vi);
        done = true;
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(done);
    ASSERT_EQ(VI_SUCCESS, qvstrovi_UnlockSession(vi, &hasLock));
    EXPECT_EQ(VI_FALSE, hasLock);
    other.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(VI_SUCCESS, status.load());
}

}  // namespace

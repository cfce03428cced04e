// Message I/O of the VISA-COM session against the VISA-COM stand-in and the simulated instrument:
// a whole exchange through the buffer, the read status mapping, per-call timeouts, the refusals
// that never reach VISA-COM and what is passed on to it.
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "ThreadErrorInfo.h"
#include "VisaComSessionTest.h"
#include "VisaComStatus.h"

namespace {

// The simulated instrument's answer to "*IDN?" is 28 characters, so a read that runs to the line
// feed returns 29 bytes and a 7-byte read returns "QUORVEL".
constexpr char Identity[] = "QUORVEL,VTX20-A2,SN0001,1.02";

class VisaComMessageIoTest : public VisaComSessionTest {
protected:
    void SetUp() override {
        VisaComSessionTest::SetUp();
        if (!HasFatalFailure()) OpenAnswering(Identity);
    }

    // Sends the identity query past the buffer, so that the reply waits at the device.
    void AskIdentity() {
        // The line feed is part of the string, so the instrument gets a whole message; the null
        // pointer declines the written count, and -2 leaves the session's timeout as it is (the
        // Kept timeout case logs no put_Timeout for it).
        ASSERT_EQ(S_OK, session.LowLevelWriteStringNoPoll(std::string("*IDN?\n"), nullptr, -2));
        // Waiting until the instrument holds the message means its reply is ready before the read
        // under test starts.
        ASSERT_TRUE(instrument.WaitForMessages(1, std::chrono::milliseconds(2000)));
    }
};

// Makes a one-dimensional byte SAFEARRAY with lower bound 0, one element per character, and copies
// the bytes in; the caller owns it, and the tests hand it to CComSafeArray.
SAFEARRAY* ByteArray(const std::string& bytes) {
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    atl::CSafeArrayDataAccess access(array);
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(access.Data()));
    return array;
}

// Takes upper bound + 1 bytes, which is the element count for a lower bound of 0: "abc" has an
// upper bound of 2 and gives 3 bytes.
std::string ArrayText(SAFEARRAY* array) {
    LONG upper = -1;
    ::SafeArrayGetUBound(array, 1, &upper);
    atl::CSafeArrayDataAccess access(array);
    return std::string(static_cast<const char*>(access.Data()), static_cast<std::size_t>(upper + 1));
}

// Both polled calls return the poller's S_FALSE in place of S_OK and poll once each, so the count
// is 2; the later NoPoll query leaves it at 2.
TEST_F(VisaComMessageIoTest, IdentityQueryRoundTripThroughTheBuffer) {
    poller.result = S_FALSE;
    EXPECT_EQ(S_FALSE, session.WriteString("*IDN?", true, -2));
    std::string reply;
    EXPECT_EQ(S_FALSE, session.ReadString(reply, -2));
    EXPECT_EQ(Identity, reply);
    EXPECT_EQ(2, poller.polls);
    // The session terminated the message with a line feed, and it arrived only once.
    EXPECT_EQ(instrument.Received(), std::vector<std::string>{"*IDN?\n"});

    atl::CComBSTR wide;
    EXPECT_EQ(S_OK, session.QueryStringNoPoll("*IDN?", &wide, 1000));
    // The narrow identity is widened character by character; sizeof minus 1 leaves out its
    // terminating NUL.
    EXPECT_EQ(std::wstring(Identity, Identity + sizeof Identity - 1), wide.View());
    EXPECT_EQ(2, poller.polls);
}

// A device clear empties the instrument's output: the next query must not wait for the rest of a
// reply the session had begun to read.
TEST_F(VisaComMessageIoTest, AfterADeviceClearTheNextQueryDoesNotWaitForTheClearedRest) {
    ASSERT_EQ(S_OK, session.SetBufferSize(0, 4));
    ASSERT_EQ(S_OK, session.WriteStringNoPoll("*IDN?", true, -2));
    BYTE bytes[2] = {};
    long actual = 0;
    // Two bytes of the 29-byte reply are read without its end, and S_IO_CONTINUE says more of it
    // is pending; the clear must discard that rest.
    ASSERT_EQ(S_IO_CONTINUE, session.ReadNoPoll(bytes, 2, &actual, false, -2));
    ASSERT_EQ(S_OK, session.Clear());
    std::string reply;
    // The reply must be the whole identity, not bytes left over from the first reply.
    EXPECT_EQ(S_OK, session.QueryStringNoPoll("*IDN?", reply, -2));
    EXPECT_EQ(Identity, reply);
}

// Formatted queries over the socket: the reply's fields into their targets, the status byte read.
TEST_F(VisaComMessageIoTest, FormattedQueriesReadTheInstrumentsReplies) {
    std::string maker, model, serial, firmware;
    // The three "[^,]" conversions stop before each comma and the last takes the rest of the
    // reply, so the fields joined with commas give back Identity.
    EXPECT_EQ(S_OK, session.QueryfNoPoll("*IDN?\n", "%$C[^,],%$C[^,],%$C[^,],%$Ct", &maker, &model, &serial,
                                         &firmware));
    EXPECT_EQ(std::string(Identity), maker + "," + model + "," + serial + "," + firmware);
    int status = -1;
    poller.result = S_FALSE;
    EXPECT_EQ(S_FALSE, session.Queryf("*ESR?", "%d", &status));
    EXPECT_EQ(0, status);
    // One command carried its own line feed and the other was given one; each arrives terminated
    // once.
    EXPECT_EQ(instrument.Received(), (std::vector<std::string>{"*IDN?\n", "*ESR?\n"}));
}

// One device read of the identity reply (29 bytes with its line feed): its status and bytes.
struct ReadCase {
    const char* name;
    std::function<HRESULT(CVisaComSession&, std::string&)> read;
    // S_IO_CONTINUE when the count ends the read, S_OK at the termination character, and the
    // poller's S_FALSE for the polled forms.
    HRESULT expected;
    std::string text;
    // gtest prints a parameter through PrintTo, so failures show the case name instead of the
    // struct's bytes.
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ReadStatusTest : public VisaComMessageIoTest, public ::testing::WithParamInterface<ReadCase> {};

// The poller answers S_FALSE so that the polled forms can be told from the NoPoll ones by their
// result.
TEST_P(ReadStatusTest, CountGivesTheContinueCodeAndTheTerminationCharacterSuccess) {
    const ReadCase& c = GetParam();
    poller.result = S_FALSE;
    AskIdentity();
    std::string text;
    EXPECT_EQ(c.expected, c.read(session, text));
    EXPECT_EQ(c.text, text);
}

// Reads into a buffer of count bytes and keeps only the first actual ones: a 7-byte read yields
// "QUORVEL", a 100-byte read the 29 bytes up to and including the line feed.
HRESULT ReadBuffer(CVisaComSession& s, std::string& text, long count) {
    std::string bytes(static_cast<std::size_t>(count), '\0');
    long actual = -1;
    HRESULT hr = s.LowLevelReadNoPoll(bytes.data(), count, &actual, -2);
    text = bytes.substr(0, static_cast<std::size_t>(actual));
    return hr;
}

HRESULT ReadArray(CVisaComSession& s, std::string& text, long count) {
    SAFEARRAY* raw = nullptr;
    HRESULT hr = s.LowLevelReadNoPoll(&raw, count, -2);
    // The array the session returned is released when the helper returns; ArrayText runs only when
    // an array came back.
    atl::CComSafeArray array(raw);
    if (array.Get()) text = ArrayText(array.Get());
    return hr;
}

HRESULT ReadNarrow(CVisaComSession& s, std::string& text, long count) {
    return s.LowLevelReadStringNoPoll(text, count, -2);
}

// What a read stopped by the termination character returns: the identity and its line feed.
const std::string Whole = std::string(Identity) + "\n";

INSTANTIATE_TEST_SUITE_P(
    Forms, ReadStatusTest,
    ::testing::Values(
        ReadCase{"BufferByCount", [](auto& s, auto& t) { return ReadBuffer(s, t, 7); }, S_IO_CONTINUE, "QUORVEL"},
        ReadCase{"BufferByTermChar", [](auto& s, auto& t) { return ReadBuffer(s, t, 100); }, S_OK, Whole},
        ReadCase{"ArrayByCount", [](auto& s, auto& t) { return ReadArray(s, t, 7); }, S_IO_CONTINUE, "QUORVEL"},
        ReadCase{"ArrayByTermChar", [](auto& s, auto& t) { return ReadArray(s, t, 100); }, S_OK, Whole},
        ReadCase{"StringByCount", [](auto& s, auto& t) { return ReadNarrow(s, t, 7); }, S_IO_CONTINUE, "QUORVEL"},
        ReadCase{"StringByTermChar", [](auto& s, auto& t) { return ReadNarrow(s, t, 100); }, S_OK, Whole},
        ReadCase{"PolledByCount",
                 [](auto& s, auto& t) {
                     char bytes[7];
                     long actual = 0;
                     // Even when the count of 7 ends the read, the polled form returns the
                     // poller's S_FALSE rather than S_IO_CONTINUE.
                     HRESULT hr = s.LowLevelRead(bytes, 7, &actual, -2);
                     t.assign(bytes, static_cast<std::size_t>(actual));
                     return hr;
                 },
                 S_FALSE, "QUORVEL"},
        ReadCase{"PolledString", [](auto& s, auto& t) { return s.LowLevelReadString(t, 100, -2); }, S_FALSE, Whole}),
    [](const auto& info) { return std::string(info.param.name); });

// The timeout of one read, what VISA-COM was told and the outcome.
struct TimeoutCase {
    const char* name;
    long timeout;
    // Makes the instrument hold back its answer to "*IDN?", so the read waits out its timeout.
    bool withheld;
    std::vector<std::string> timeoutLog;
    HRESULT expected;
    friend void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }
};

class PerCallTimeoutTest : public VisaComMessageIoTest, public ::testing::WithParamInterface<TimeoutCase> {};

// -2 leaves the VISA-COM timeout alone; any other value is set before the read, and the session's
// 2000 ms is put back after it, also when the read fails with a timeout.
TEST_P(PerCallTimeoutTest, IsSetForTheCallAndRestored) {
    const TimeoutCase& c = GetParam();
    if (c.withheld) instrument.WithholdReply("*IDN?");
    AskIdentity();
    // Clearing the log after AskIdentity leaves only the read's own calls to compare.
    ASSERT_EQ(S_OK, control.ClearLog());
    char bytes[100];
    EXPECT_EQ(c.expected, session.LowLevelReadNoPoll(bytes, 100, nullptr, c.timeout));
    if (FAILED(c.expected)) {
        EXPECT_EQ("VisaComSim", TakeThreadErrorInfo().source);
    }
    std::vector<std::string> timeoutLog;
    for (const std::string& line : Log()) {
        if (line.starts_with("put_Timeout") || line.starts_with("Read")) timeoutLog.push_back(line);
    }
    EXPECT_EQ(c.timeoutLog, timeoutLog);
    long timeout = 0;
    EXPECT_EQ(S_OK, session.GetTimeout(&timeout));
    // 2000 is the session's timeout after the open, and every case must end with it.
    EXPECT_EQ(2000, timeout);
}

INSTANTIATE_TEST_SUITE_P(
    Timeouts, PerCallTimeoutTest,
    ::testing::Values(TimeoutCase{"Kept", -2, false, {"Read 100"}, S_OK},
                      TimeoutCase{"Applied", 500, false, {"put_Timeout 500", "Read 100", "put_Timeout 2000"}, S_OK},
                      TimeoutCase{"RestoredAfterATimeout",
                                  300,
                                  true,
                                  {"put_Timeout 300", "Read 100", "put_Timeout 2000"},
                                  visacom::VSIM_E_TMO}),
    [](const auto& info) { return std::string(info.param.name); });

// A call the session refuses itself: its result, the end of its error text and the VISA-COM
// member it must not reach.
struct RefusalCase {
    const char* name;
    std::function<HRESULT(CVisaComSession&)> run;
    HRESULT expected;
    std::string textEnd;
    // The start of a log line that must not appear, showing that the call stopped in the session.
    const char* notLogged;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class RefusalTest : public VisaComMessageIoTest, public ::testing::WithParamInterface<RefusalCase> {};

// Only the end of the description is compared, because the description carries text before the
// case's part.
TEST_P(RefusalTest, NeverReachesVisaCom) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(c.expected, c.run(session));
    std::string description = TakeThreadErrorInfo().description;
    EXPECT_TRUE(description.ends_with(c.textEnd)) << description;
    EXPECT_FALSE(Logged(c.notLogged));
}

// Sixteen bytes for the refused reads and writes and an out value for the job id; no case reaches
// VISA-COM with them.
char userBuffer[16];
long jobId;

const char AsyncText[] = "\r\nThe VISA-COM session does not support asynchronous messaging operations.";
const char NegativeText[] = "\r\nA count must not be negative.";

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        RefusalCase{"TriggerProtocol4", [](auto& s) { return s.AssertTrigger(4); }, IoErrorCode,
                    "\r\nUnsupported VISA trigger protocol.", "AssertTrigger"},
        RefusalCase{"TriggerProtocolNegative", [](auto& s) { return s.AssertTrigger(-1); }, IoErrorCode,
                    "\r\nUnsupported VISA trigger protocol.", "AssertTrigger"},
        RefusalCase{"LockMode2",
                    [](auto& s) {
                        std::string key;
                        // Mode 2 is refused before LockRsrc, while PassesCodesAndDataOnToVisaCom
                        // shows that modes 0 and 1 are passed on.
                        return s.Lock(2, 1000, "", key);
                    },
                    IoErrorCode, "\r\nUnsupported VISA session access mode.", "LockRsrc"},
        RefusalCase{"ReadAsyncOnASocket", [](auto& s) { return s.ReadAsync(userBuffer, 16, &jobId); }, IoErrorCode,
                    AsyncText, "ReadAsync"},
        RefusalCase{"WriteAsyncOnASocket",
                    [](auto& s) { return s.WriteAsync(static_cast<const void*>(userBuffer), 16, &jobId); }, IoErrorCode,
                    AsyncText, "WriteAsync"},
        RefusalCase{"ReadAsyncNullBufferFirst", [](auto& s) { return s.ReadAsync(nullptr, 16, &jobId); },
                    NullPointerCode, "Null pointer passed for method 'ReadAsync', parameter 'pBuf'.", "ReadAsync"},
        RefusalCase{"GetTimeoutNull", [](auto& s) { return s.GetTimeout(nullptr); }, NullPointerCode,
                    "Null pointer passed for method 'GetTimeout', parameter 'plTimeout'.", "get_Timeout"},
        RefusalCase{"ReadStatusByteNull", [](auto& s) { return s.ReadStatusBte(nullptr); }, NullPointerCode,
                    "Null pointer passed for method 'ReadStatusBte', parameter 'psStatusByte'.", "ReadSTB"},
        RefusalCase{"WriteStringNullBstr",
                    [](auto& s) { return s.LowLevelWriteStringNoPoll(static_cast<BSTR>(nullptr), nullptr, -2); },
                    NullPointerCode, "Null pointer passed for method 'LowLevelWriteStringNoPoll', parameter 'bstrBuf'.",
                    "WriteString"},
        RefusalCase{"WriteCountBeyondTheArray",
                    [](auto& s) {
                        // The array has three elements, so the count of 4 below is one more than
                        // it holds.
                        atl::CComSafeArray array(ByteArray("abc"));
                        return s.LowLevelWriteNoPoll(array.Get(), 4, nullptr, -2);
                    },
                    InvalidValueCode, "\r\nThe count exceeds the number of elements of the SAFEARRAY.", "Write"},
        RefusalCase{
            "WriteNegativeCount",
            [](auto& s) { return s.LowLevelWriteNoPoll(static_cast<const void*>(userBuffer), -1, nullptr, -2); },
            InvalidValueCode, NegativeText, "Write"},
        RefusalCase{"ReadNegativeCount",
                    [](auto& s) { return s.LowLevelReadNoPoll(static_cast<void*>(userBuffer), -1, nullptr, -2); },
                    InvalidValueCode, NegativeText, "Read"},
        RefusalCase{"WriteAsyncNegativeCount",
                    [](auto& s) { return s.WriteAsync(static_cast<const void*>(userBuffer), -1, &jobId); },
                    InvalidValueCode, NegativeText, "WriteAsync"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisaComMessageIoTest, PassesCodesAndDataOnToVisaCom) {
    EXPECT_EQ(visacom::VSIM_E_NSUP_OPER, session.AssertTrigger(3));
    EXPECT_EQ("VisaComSim", TakeThreadErrorInfo().source);
    short statusByte = 0;
    EXPECT_EQ(visacom::VSIM_E_NSUP_OPER, session.ReadStatusBte(&statusByte));
    std::string key;
    EXPECT_EQ(S_OK, session.Lock(1, 1000, "shared-key", key));
    EXPECT_EQ("shared-key", key);
    EXPECT_EQ(S_OK, session.Unlock());
    EXPECT_EQ(S_OK, session.Lock(0, 500, "", key));
    EXPECT_EQ(S_OK, session.Unlock());
    long written = -1;
    // A count of 0 is not refused; it goes on to VISA-COM as a write of nothing.
    EXPECT_EQ(S_OK, session.LowLevelWriteNoPoll(static_cast<const void*>(userBuffer), 0, &written, -2));
    EXPECT_EQ(0, written);
    atl::CComSafeArray array(ByteArray("*CLS\nrest"));
    // Only the first 5 of the array's 9 bytes are written, so the instrument gets "*CLS\n" and not
    // the rest.
    EXPECT_EQ(S_OK, session.LowLevelWriteNoPoll(array.Get(), 5, &written, -2));
    EXPECT_EQ(5, written);
    EXPECT_EQ(S_OK, session.Clear());
    const std::vector<std::string> expected = {
        "AssertTrigger 5",
        "ReadSTB",
        "LockRsrc 2 1000 \"shared-key\"",
        "UnlockRsrc",
        "LockRsrc 1 500 \"\"",
        "UnlockRsrc",
        "Write 0 \"\"",
        "Write 5 \"*CLS\\n\"",
        "Clear",
    };
    EXPECT_EQ(expected, Log());
    // The instrument receives over the socket, so its copy of the message is awaited before the
    // comparison.
    ASSERT_TRUE(instrument.WaitForMessages(1, std::chrono::milliseconds(2000)));
    EXPECT_EQ(instrument.Received(), std::vector<std::string>{"*CLS\n"});
}

// After the open, the line feed is the termination character and is enabled; turning it off is
// then read back as off.
TEST_F(VisaComMessageIoTest, TheOpenLeftTheLineFeedTerminationInForce) {
    char character = 0;
    bool enabled = false;
    EXPECT_EQ(S_OK, session.GetTerminationCharacter(&character));
    EXPECT_EQ('\n', character);
    EXPECT_EQ(S_OK, session.GetTerminationCharacterEnabled(&enabled));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(S_OK, session.SetTerminationCharacterEnabled(false));
    EXPECT_EQ(S_OK, session.GetTerminationCharacterEnabled(&enabled));
    EXPECT_FALSE(enabled);
}

}  // namespace

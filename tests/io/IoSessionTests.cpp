// The session core over a scripted device: the not-connected failure, open and close, the
// per-call timeout and the NoPoll convention.
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "../formattedio/FakeEnumFormatter.h"
#include "FakeErrorPoller.h"
#include "FakeErrorReporter.h"
#include "ScriptedSession.h"

namespace {

using Write = CFakeLowLevelIo::Write;
using Report = CFakeErrorReporter::Report;

// A failure of the status check that no session operation makes of its own.
constexpr HRESULT PollFailure = static_cast<HRESULT>(0x80040A01L);
// A second scripted failure code, kept apart from PollFailure so a test can tell whether a result
// came from the device (or from reading its timeout) or from the status check.
constexpr HRESULT DeviceFailure = static_cast<HRESULT>(0x80040A02L);

// Every test gets fresh fakes. The session is built with only the reporter, so it can report a
// not-connected failure before Open has handed it the poller and the formatter.
class IoSessionTest : public ::testing::Test {
protected:
    // Initialize needs all three collaborators. OpenRefusesAMissingPointer shows that any null one
    // gives E_POINTER and leaves an already open session untouched.
    HRESULT Open() { return session.Initialize("ASRL1::INSTR", &poller, &reporter, &formatter); }

    CFakeErrorReporter reporter;
    CFakeErrorPoller poller;
    CFakeEnumFormatter formatter;
    // Declared after the fakes it points to, so they are constructed before the session and
    // destroyed after it.
    CScriptedSession session{&reporter};
};

using Operation = std::function<HRESULT(IIoSession&)>;

// One session call that needs an open session. The name is used both for the generated test name
// and for gtest's printout.
struct OperationCase {
    const char* name;
    Operation run;
    // Found by gtest through argument-dependent lookup, so a failing case prints its name instead
    // of the raw bytes of the std::function.
    friend void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }
};

// Shared by several cases as a 4-byte write source. The ReadBinaryBlock case also uses it as its
// target, so no test relies on its contents.
BYTE bytes[4] = {'*', 'C', 'L', 'S'};

// Operations that need an open session, with valid arguments.
std::vector<OperationCase> NeedOpenSession() {
    // All arguments here are valid, so the only reason for a call to fail is the missing
    // connection. A timeout of -2 keeps the current timeout and 500 would change it, which lets
    // the not-open tests check that no timeout change happens either way.
    return {
        {"SetBufferSize", [](IIoSession& s) { return s.SetBufferSize(2, 100); }},
        {"GetReadBufferSize", [](IIoSession& s) { long size; return s.GetReadBufferSize(&size); }},
        {"GetWriteBufferSize", [](IIoSession& s) { long size; return s.GetWriteBufferSize(&size); }},
        {"FlushWrite", [](IIoSession& s) { return s.FlushWrite(true, 500); }},
        {"FlushRead", [](IIoSession& s) { return s.FlushRead(500); }},
        {"PollInstrumentErrors", [](IIoSession& s) { return s.PollInstrumentErrors(); }},
        {"QueryString", [](IIoSession& s) { std::string reply; return s.QueryString("*IDN?", reply, -2); }},
        {"QueryStringNoPoll BSTR",
         [](IIoSession& s) { atl::CComBSTR reply; return s.QueryStringNoPoll("*IDN?", &reply, -2); }},
        {"Write bytes", [](IIoSession& s) { return s.Write(bytes, 4, nullptr, true, -2); }},
        {"WriteNoPoll byte", [](IIoSession& s) { return s.WriteNoPoll(BYTE{'x'}, true, -2); }},
        {"WriteString text", [](IIoSession& s) { return s.WriteString("*CLS", true, -2); }},
        {"WriteStringNoPoll string", [](IIoSession& s) { return s.WriteStringNoPoll(std::string("*CLS"), true, -2); }},
        {"WriteString BSTR", [](IIoSession& s) { return s.WriteString(atl::CComBSTR(L"*CLS").Get(), true, -2); }},
        {"Read bytes", [](IIoSession& s) { BYTE b[4]; return s.Read(b, 4, nullptr, true, -2); }},
        {"ReadNoPoll char", [](IIoSession& s) { char c; return s.ReadNoPoll(&c, -2); }},
        {"ReadString", [](IIoSession& s) { std::string text; return s.ReadString(text, -2); }},
        {"ReadStringNoPoll BSTR", [](IIoSession& s) { atl::CComBSTR text; return s.ReadStringNoPoll(&text, -2); }},
        {"LowLevelRead", [](IIoSession& s) {
             char b[4];
             // A dynamic_cast to a reference throws std::bad_cast if the object lacks the
             // interface. The cases expect NotInitializedCode, so the scripted session must
             // implement ILowLevelIo.
             return dynamic_cast<ILowLevelIo&>(s).LowLevelRead(b, 4, nullptr, -2);
         }},
        {"LowLevelWriteString", [](IIoSession& s) {
             return dynamic_cast<ILowLevelIo&>(s).LowLevelWriteString(std::string("*CLS"), nullptr, -2);
         }},
        {"Printf", [](IIoSession& s) { return s.Printf("*CLS\n"); }},
        {"Queryf", [](IIoSession& s) { long value; return s.Queryf("*ESR?\n", "%ld", &value); }},
        {"Scanf", [](IIoSession& s) { int value; return s.Scanf("%d", &value); }},
        {"ScanfWithTimeoutNoPoll", [](IIoSession& s) { int value; return s.ScanfWithTimeoutNoPoll("%d", 500, &value); }},
        {"VScanfNoPoll", [](IIoSession& s) {
             int value;
             // Packs the target pointer so the V form receives the same argument cursor that the
             // variadic Scanf would build.
             auto pack = MakeFormatArguments(&value);
             return s.VScanfNoPoll("%d", pack.Cursor(), 500);
         }},
        {"VQueryfNoPoll", [](IIoSession& s) {
             int value;
             auto pack = MakeFormatArguments(&value);
             return s.VQueryfNoPoll("*ESR?\n", "%d", pack.Cursor(), 500);
         }},
        {"WriteBinaryBlock", [](IIoSession& s) { return s.WriteBinaryBlock(bytes, 4, true, -2); }},
        {"WriteList SAFEARRAY", [](IIoSession& s) {
             // A zero-filled vector of two doubles. It is destroyed only after the result has been
             // captured, so the array outlives the call.
             SAFEARRAY* values = ::SafeArrayCreateVector(VT_R8, 0, 2);
             const HRESULT hr = s.WriteList("LIST ", values, ",", true, -2);
             ::SafeArrayDestroy(values);
             return hr;
         }},
        {"WriteNumber", [](IIoSession& s) { return s.WriteNumber("VOLT ", 1.5, true, -2); }},
        {"WriteList", [](IIoSession& s) { return s.WriteList(bytes, 4, ",", true, -2); }},
        {"ReadNumber", [](IIoSession& s) { double value; return s.ReadNumber(&value, true, -2); }},
        {"QueryNumber", [](IIoSession& s) { BYTE value; return s.QueryNumber("*ESR?", &value, true, -2); }},
        {"ReadList SAFEARRAY", [](IIoSession& s) {
             SAFEARRAY* values = nullptr;
             // The output pointer starts null, so there is nothing to free when the call fails.
             return s.ReadList(&values, 5, ",", -2);
         }},
        {"QueryList strings", [](IIoSession& s) {
             // One zeroed BSTR slot for a list of at most one text.
             BSTR texts[1] = {};
             long count;
             return s.QueryList("LIST?", texts, 1, &count, ",", -2);
         }},
        {"ReadBinaryBlock",
         [](IIoSession& s) {
             long count;
             return s.ReadBinaryBlock(bytes, 4, &count, true, true, -2);
         }},
    };
}

class NotOpenTest : public IoSessionTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(NotOpenTest, NeverOpenedReportsNotConnectedAndDoesNoIo) {
    // The call must fail with the not-connected code and make exactly one report with empty value
    // and message texts. It must make no device call, no SetTimeout and no poll, which means the
    // connection check runs before the timeout rule and before any I/O.
    EXPECT_EQ(NotInitializedCode, GetParam().run(session));
    EXPECT_EQ(reporter.Reports(), (std::vector<Report>{{"NotInitialized", "", ""}}));
    EXPECT_TRUE(session.device.Calls().empty());
    EXPECT_TRUE(session.timeoutCalls.empty());
    EXPECT_EQ(0, poller.polls);
}

TEST_P(NotOpenTest, ClosedReportsNotConnected) {
    // Open followed by Close must leave the session in the same refused state as one that was
    // never opened.
    ASSERT_EQ(S_OK, Open());
    ASSERT_EQ(S_OK, session.Close());
    EXPECT_EQ(NotInitializedCode, GetParam().run(session));
    EXPECT_EQ(reporter.Reports(), (std::vector<Report>{{"NotInitialized", "", ""}}));
    EXPECT_TRUE(session.device.Calls().empty());
    EXPECT_EQ(0, poller.polls);
}

TEST_P(NotOpenTest, WithoutReporterTheCodeComesBare) {
    // With a null reporter the same code is returned without any report being made, so the
    // reporter is optional until Open.
    CScriptedSession bare(nullptr);
    EXPECT_EQ(NotInitializedCode, GetParam().run(bare));
    EXPECT_TRUE(bare.device.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Operations, NotOpenTest, ::testing::ValuesIn(NeedOpenSession()),
                         [](const auto& info) {
                             // gtest test names may contain only letters, digits and underscores,
                             // so "Write bytes" becomes "Write_bytes".
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

TEST_F(IoSessionTest, OpenRefusesAMissingPointerAndLeavesAnOpenSessionAsItWas) {
    ASSERT_EQ(S_OK, Open());
    // Leaves "*RST" waiting unflushed in the write buffer. The final flush then proves that
    // neither the buffer nor the connection was reset by the refused opens.
    ASSERT_EQ(S_OK, session.WriteStringNoPoll("*RST", false, -2));
    // Each of the three calls nulls a different collaborator, and each is refused. No report is
    // expected for E_POINTER.
    EXPECT_EQ(E_POINTER, session.Initialize("ASRL1::INSTR", &poller, &reporter, nullptr));
    EXPECT_EQ(E_POINTER, session.Initialize("ASRL1::INSTR", nullptr, &reporter, &formatter));
    EXPECT_EQ(E_POINTER, session.Initialize("ASRL1::INSTR", &poller, nullptr, &formatter));
    EXPECT_EQ(S_OK, session.FlushWrite(true, -2));
    // The default write terminator "\n" is added when the buffer is flushed.
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"*RST\n", true}}));
    EXPECT_TRUE(reporter.Reports().empty());
}

TEST_F(IoSessionTest, CloseDiscardsWaitingOutput) {
    ASSERT_EQ(S_OK, Open());
    ASSERT_EQ(S_OK, session.WriteStringNoPoll("*RST", false, -2));
    // Close drops the unflushed "*RST", so the flush after reopening finds nothing to send.
    ASSERT_EQ(S_OK, session.Close());
    ASSERT_EQ(S_OK, Open());
    EXPECT_EQ(S_OK, session.FlushWrite(true, -2));
    EXPECT_TRUE(session.device.Writes().empty());
}

TEST_F(IoSessionTest, TerminatorsBelongToTheSessionAndTheByteOrderToTheOpen) {
    // Set before Open and kept across Close and Open. The byte order, by contrast, is reset to
    // big-endian by each Open even after being set to false.
    session.SetWriteTerminator("\r\n");
    ASSERT_EQ(S_OK, Open());
    EXPECT_TRUE(session.GetInstrumentBigEndian());
    session.SetInstrumentBigEndian(false);
    ASSERT_EQ(S_OK, session.WriteString("*RST", true, -2));
    ASSERT_EQ(S_OK, session.Close());
    ASSERT_EQ(S_OK, Open());
    EXPECT_EQ("\r\n", session.GetWriteTerminator());
    EXPECT_TRUE(session.GetInstrumentBigEndian());
    session.SetWriteTerminator(";");
    ASSERT_EQ(S_OK, session.WriteString("*CLS", true, -2));
    // Trace: "*RST" sent with "\r\n" before Close, then "*CLS" sent with the ";" set after
    // reopening.
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"*RST\r\n", true}, {"*CLS;", true}}));
}

TEST_F(IoSessionTest, ReadTerminatorChangeReachesTheOpenBuffer) {
    ASSERT_EQ(S_OK, Open());
    // A terminator changed after Open must also govern the read buffer already in use. Here
    // "1.5\r\n" yields "1.5", with both terminator characters stripped.
    session.SetReadTerminator("\r\n");
    session.device.QueueReply("1.5\r\n");
    std::string text;
    EXPECT_EQ(S_OK, session.ReadStringNoPoll(text, -2));
    EXPECT_EQ("1.5", text);
}

// The timeout argument of one call, what the device saw and what the session has afterwards.
struct TimeoutCase {
    const char* name;
    // Timeout argument passed to WriteString. -1 is a real timeout value, while -2 and below keep
    // the current one.
    long timeout;
    // Makes reading the current timeout fail. The session then leaves the timeout alone instead of
    // setting a value it could not restore.
    bool getTimeoutFails;
    bool deviceFails;
    // Expected SetTimeout log, in call order.
    std::vector<std::string> timeoutCalls;
    // Timeout in effect when the device saw the write.
    long timeoutAtWrite;
    friend void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }
};

class TimeoutRuleTest : public IoSessionTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(TimeoutRuleTest, AppliesTheTimeoutForTheCallAndRestoresIt) {
    const TimeoutCase& c = GetParam();
    ASSERT_EQ(S_OK, Open());
    // Even when the timeout cannot be read, the write still runs at the kept 2000 and returns
    // S_OK; the read failure is not returned.
    if (c.getTimeoutFails) session.getTimeoutFailure = DeviceFailure;
    if (c.deviceFails) session.device.writeFailure = DeviceFailure;
    HRESULT hr = session.WriteString("*RST", true, c.timeout);
    // The restore must happen whether or not the device write failed.
    EXPECT_EQ(c.deviceFails ? DeviceFailure : S_OK, hr);
    EXPECT_EQ(c.timeoutCalls, session.timeoutCalls);
    EXPECT_EQ(std::vector<long>{c.timeoutAtWrite}, session.timeoutsAtWrite);
    // 2000 is the scripted session's starting timeout, and it must be back in place after every
    // case.
    EXPECT_EQ(2000, session.timeout);
    EXPECT_TRUE(session.device.OnlyKeptTimeout());
}

// Trace for "Applied": the current timeout 2000 is read, 500 is set, the write happens at 500, and
// 2000 is set again. For -2 and -5 no SetTimeout is made and the write happens at 2000.
INSTANTIATE_TEST_SUITE_P(
    Timeouts, TimeoutRuleTest,
    ::testing::Values(TimeoutCase{"Applied", 500, false, false, {"SetTimeout 500", "SetTimeout 2000"}, 500},
                      TimeoutCase{"RestoredAfterFailure", 500, false, true, {"SetTimeout 500", "SetTimeout 2000"}, 500},
                      TimeoutCase{"MinusOneIsATimeout", -1, false, false, {"SetTimeout -1", "SetTimeout 2000"}, -1},
                      TimeoutCase{"MinusTwoKeeps", -2, false, false, {}, 2000},
                      TimeoutCase{"BelowMinusTwoKeeps", -5, false, false, {}, 2000},
                      TimeoutCase{"UnreadableTimeoutKept", 500, true, false, {}, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// One call of a polled twin or of its NoPoll operation: its result and whether it polled.
struct PollCase {
    const char* name;
    // Prepares the device before the call. It may be null because std::function accepts nullptr,
    // and the test checks it before calling.
    std::function<void(CFakeLowLevelIo&)> script;
    Operation run;
    HRESULT expected;
    // Number of status checks expected after the call.
    int polls;
    friend void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }
};

class NoPollTest : public IoSessionTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(NoPollTest, PollsOnlyAfterASuccessAndReturnsThePoll) {
    const PollCase& c = GetParam();
    ASSERT_EQ(S_OK, Open());
    // With the poll failing, a polled call returns PollFailure instead of S_OK, so the result
    // shows whether the poll ran and that its result replaced the call's own.
    poller.result = PollFailure;
    if (c.script) c.script(session.device);
    EXPECT_EQ(c.expected, c.run(session));
    EXPECT_EQ(c.polls, poller.polls);
}

// One terminated reply, longer than the 4-byte reads below, so a read without flush leaves input
// behind and reports S_IO_CONTINUE.
void Reply(CFakeLowLevelIo& device) { device.QueueReply("VTX20-A2,1.0\n"); }
// A failed write must skip the poll and return the device failure itself.
void Fail(CFakeLowLevelIo& device) { device.writeFailure = DeviceFailure; }

// Rules shown by the table: only a successful call that flushes is polled; NoPoll forms never
// poll; the one-character Read always polls; LowLevelRead and flushing reads replace S_IO_CONTINUE
// with the poll result; FlushWrite never polls.
INSTANTIATE_TEST_SUITE_P(
    Twins, NoPollTest,
    ::testing::Values(
        PollCase{"WriteStringFlushPolls", nullptr, [](IIoSession& s) { return s.WriteString("*RST", true, -2); },
                 PollFailure, 1},
        PollCase{"WriteStringWithoutFlushDoesNot", nullptr,
                 [](IIoSession& s) { return s.WriteString("*RST", false, -2); }, S_OK, 0},
        PollCase{"WriteStringNoPoll", nullptr, [](IIoSession& s) { return s.WriteStringNoPoll("*RST", true, -2); },
                 S_OK, 0},
        PollCase{"FailedWriteIsNotPolled", Fail, [](IIoSession& s) { return s.Write(bytes, 4, nullptr, true, -2); },
                 DeviceFailure, 0},
        PollCase{"ReadWithoutFlushKeepsTheContinueCode", Reply,
                 [](IIoSession& s) { BYTE b[4]; return s.Read(b, 4, nullptr, false, -2); }, S_IO_CONTINUE, 0},
        PollCase{"ReadWithFlushPolls", Reply,
                 [](IIoSession& s) { BYTE b[4]; return s.Read(b, 4, nullptr, true, -2); }, PollFailure, 1},
        PollCase{"OneCharacterReadAlwaysPolls", Reply, [](IIoSession& s) { char c; return s.Read(&c, -2); },
                 PollFailure, 1},
        PollCase{"OneCharacterReadNoPoll", Reply, [](IIoSession& s) { char c; return s.ReadNoPoll(&c, -2); },
                 S_IO_CONTINUE, 0},
        PollCase{"ReadStringPolls", Reply, [](IIoSession& s) { std::string t; return s.ReadString(t, -2); },
                 PollFailure, 1},
        PollCase{"QueryStringPollsOnce", Reply,
                 [](IIoSession& s) { std::string t; return s.QueryString("*IDN?", t, -2); }, PollFailure, 1},
        PollCase{"FailedQueryIsNotPolled", Fail,
                 [](IIoSession& s) { std::string t; return s.QueryString("*IDN?", t, -2); }, DeviceFailure, 0},
        PollCase{"LowLevelReadReplacesTheContinueCode", Reply,
                 [](IIoSession& s) {
                     char b[4];
                     // Reads 4 of the 13 reply bytes, so its own result would be S_IO_CONTINUE,
                     // but the poll result replaces it.
                     return dynamic_cast<ILowLevelIo&>(s).LowLevelRead(b, 4, nullptr, -2);
                 },
                 PollFailure, 1},
        PollCase{"FlushWriteNeverPolls", nullptr, [](IIoSession& s) { return s.FlushWrite(true, -2); }, S_OK, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IoSessionTest, ReadStringTakesAReplyLongerThanTheBuffer) {
    ASSERT_EQ(S_OK, Open());
    // The read buffer is made far smaller than the 27-byte reply.
    ASSERT_EQ(S_OK, session.SetBufferSize(0, 8));
    session.device.QueueReply("ABCDEFGHIJKLMNOPQRSTUVWXYZ\n");
    std::string text;
    // ReadStringNoPoll keeps refilling the 8-byte buffer until the terminator, returning all 26
    // letters with the "\n" stripped.
    EXPECT_EQ(S_OK, session.ReadStringNoPoll(text, -2));
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTUVWXYZ", text);
}

TEST_F(IoSessionTest, PrintfFormatsFlushesOnceAndPolls) {
    ASSERT_EQ(S_OK, Open());
    // A format without a line feed gets one added; "%0.15lg" renders 1.5 as "1.5". The second call
    // already ends in "\n" and is not given another. Each call flushes and polls once, so 2 polls.
    EXPECT_EQ(S_OK, session.Printf("VOLT %0.15lg,(@%d)", 1.5, 2));
    EXPECT_EQ(S_OK, session.Printf("*CLS\n"));
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"VOLT 1.5,(@2)\n", true}, {"*CLS\n", true}}));
    EXPECT_EQ(2, poller.polls);
}

TEST_F(IoSessionTest, NoPollFormsOnlyWrite) {
    ASSERT_EQ(S_OK, Open());
    // Without a line feed the text stays buffered. The V form then appends ";VOLT 4" to the same
    // buffer, and FlushWrite adds the terminator.
    EXPECT_EQ(S_OK, session.PrintfNoPoll("CURR %d", 3));
    EXPECT_TRUE(session.device.Writes().empty());  // nothing flushes without a line feed
    auto pack = MakeFormatArguments(4);
    EXPECT_EQ(S_OK, session.VPrintfNoPoll(";VOLT %d", pack.Cursor(), -2));
    EXPECT_EQ(S_OK, session.FlushWrite(true, -2));
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"CURR 3;VOLT 4\n", true}}));
    EXPECT_EQ(0, poller.polls);
}

TEST_F(IoSessionTest, VPrintfFlushesWithItsTimeoutAndPolls) {
    ASSERT_EQ(S_OK, Open());
    auto pack = MakeFormatArguments(7);
    // The V form uses its timeout for the flush, sends "OUTP 7" with an added "\n", and polls
    // once.
    EXPECT_EQ(S_OK, session.VPrintf("OUTP %d", pack.Cursor(), 500));
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"OUTP 7\n", true}}));
    EXPECT_EQ(1, poller.polls);
}

TEST_F(IoSessionTest, MistypedArgumentWritesNothingAndDoesNotPoll) {
    ASSERT_EQ(S_OK, Open());
    // %d given a double, and %d given no argument, are both refused before anything is buffered,
    // and neither is polled.
    EXPECT_EQ(E_INVALIDARG, session.Printf("VOLT %d", 1.5));
    EXPECT_EQ(E_INVALIDARG, session.Printf("VOLT %d"));
    EXPECT_TRUE(session.device.Writes().empty());
    EXPECT_EQ(0, poller.polls);
}

TEST_F(IoSessionTest, NumbersAreWrittenAsIntegerOrFixedTextAfterTheirCommand) {
    ASSERT_EQ(S_OK, Open());
    // Floating values are written with six decimals and integer types as plain integers, each
    // right after its command text. Every call flushes and polls, so 5 polls.
    EXPECT_EQ(S_OK, session.WriteNumber("VOLT ", 1.5, true, -2));
    EXPECT_EQ(S_OK, session.WriteNumber("CURR ", 2.25f, true, -2));
    EXPECT_EQ(S_OK, session.WriteNumber("OUTP ", static_cast<BYTE>(1), true, -2));
    EXPECT_EQ(S_OK, session.WriteNumber("TRAC:BASE:CHAN ", static_cast<short>(-3), true, -2));
    // The form without a command text writes only the number.
    EXPECT_EQ(S_OK, session.WriteNumber(123456L, true, -2));
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"VOLT 1.500000\n", true},
                                                           {"CURR 2.250000\n", true},
                                                           {"OUTP 1\n", true},
                                                           {"TRAC:BASE:CHAN -3\n", true},
                                                           {"123456\n", true}}));
    EXPECT_EQ(5, poller.polls);
}

TEST_F(IoSessionTest, NumberWritesWithoutFlushNeitherSendNorPoll) {
    ASSERT_EQ(S_OK, Open());
    // Not flushed, so neither sent nor polled. The NoPoll call that follows sends both parts as
    // one message and, being NoPoll, does not poll.
    EXPECT_EQ(S_OK, session.WriteNumber("VOLT ", 1.0, false, -2));
    EXPECT_EQ(S_OK, session.WriteNumberNoPoll(";CURR ", 2L, true, -2));
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"VOLT 1.000000;CURR 2\n", true}}));
    EXPECT_EQ(0, poller.polls);
}

TEST_F(IoSessionTest, ScanfDropsTheRestOfTheReplyAndPolls) {
    ASSERT_EQ(S_OK, Open());
    poller.result = PollFailure;
    // Scanf takes 1 from "1,2,3\n", discards ",2,3\n", and returns the poll result. The next
    // ScanfNoPoll therefore sees only "4\n", and since it consumes all of it, returns S_OK.
    session.device.QueueReply("1,2,3\n");
    int value = 0;
    EXPECT_EQ(PollFailure, session.Scanf("%d", &value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(1, poller.polls);
    session.device.QueueReply("4\n");
    EXPECT_EQ(S_OK, session.ScanfNoPoll("%d", &value));
    EXPECT_EQ(4, value);
}

TEST_F(IoSessionTest, ScanfNoPollLeavesTheRestForTheNextRead) {
    ASSERT_EQ(S_OK, Open());
    session.device.QueueReply("1,2\n");
    int first = 0, second = 0;
    // "1,2\n" leaves ",2\n" unread, hence S_IO_CONTINUE. The second call matches the literal comma
    // and consumes the rest.
    EXPECT_EQ(S_IO_CONTINUE, session.ScanfNoPoll("%d", &first));
    EXPECT_EQ(S_OK, session.ScanfNoPoll(",%d", &second));
    EXPECT_EQ(1, first);
    EXPECT_EQ(2, second);
    EXPECT_EQ(0, poller.polls);
}

TEST_F(IoSessionTest, FailedReadsAreNeitherFlushedNorPolled) {
    ASSERT_EQ(S_OK, Open());
    session.device.QueueReply("abc\n");
    int value = 0;
    // "abc" cannot match %d; "5\n" cannot match the literal "VOLT". A query whose write fails
    // returns the device failure. None of these are polled.
    EXPECT_EQ(E_UNEXPECTED, session.Scanf("%d", &value));
    session.device.QueueReply("5\n");
    auto pack = MakeFormatArguments(&value);
    EXPECT_EQ(E_UNEXPECTED, session.VScanf("VOLT%d", pack.Cursor(), -2));
    session.device.writeFailure = DeviceFailure;
    EXPECT_EQ(DeviceFailure, session.Queryf("*ESR?\n", "%d", &value));
    EXPECT_EQ(0, poller.polls);
}

TEST_F(IoSessionTest, QueryWritesItsValuesThenReadsIntoTheTargetsThatFollow) {
    ASSERT_EQ(S_OK, Open());
    poller.result = PollFailure;
    session.device.QueueReply("1.5;ON\n");
    double level = 0;
    VARIANT_BOOL on = 0;
    // The first argument, 2, fills the write format, and the two that follow receive the reply.
    // "1.5;ON\n" gives 1.5 and VARIANT_TRUE, the latter read up to the line feed.
    EXPECT_EQ(PollFailure, session.Queryf("MEAS? (@%d)", "%lf;%{VARIANT_BOOL}[^\n]", 2, &level, &on));
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"MEAS? (@2)\n", true}}));
    EXPECT_EQ(1.5, level);
    EXPECT_EQ(VARIANT_TRUE, on);
    EXPECT_EQ(1, poller.polls);
}

TEST_F(IoSessionTest, QueryNoPollDropsStaleInputAndLeavesItsOwnRest) {
    ASSERT_EQ(S_OK, Open());
    // A partial "old " followed by "reply\n" is queued. ReadNoPoll then takes only 'o', leaving
    // stale input in the buffer.
    session.device.QueuePart("old ");
    session.device.QueueReply("reply\n");
    char c = 0;
    ASSERT_EQ(S_IO_CONTINUE, session.ReadNoPoll(&c, -2));
    session.device.QueueReply("42,43\n");
    int value = 0;
    // The query must discard the stale "ld reply\n" before it writes. Otherwise %d would fail on
    // "ld". It reads 42 and leaves ",43\n", hence S_IO_CONTINUE.
    EXPECT_EQ(S_IO_CONTINUE, session.QueryfNoPoll("*OPC?\n", "%d", &value));
    EXPECT_EQ(42, value);
    std::string rest;
    EXPECT_EQ(S_OK, session.ReadStringNoPoll(rest, -2));
    EXPECT_EQ(",43", rest);
    EXPECT_EQ(0, poller.polls);
}

TEST_F(IoSessionTest, FormattedReadsApplyTheirTimeoutAndRestoreIt) {
    ASSERT_EQ(S_OK, Open());
    int value = 0;
    // No reply is queued, so the scripted device times out. The timeout is still set to 500 and
    // restored.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_TIMEOUT), session.ScanfWithTimeout("%d", 500, &value));
    session.device.QueueReply("7\n");
    EXPECT_EQ(S_OK, session.QueryfWithTimeoutNoPoll("*OPC?\n", "%d", 300, &value));
    auto pack = MakeFormatArguments(&value);
    session.device.QueueReply("8\n");
    EXPECT_EQ(S_OK, session.VQueryf("*OPC?\n", "%d", pack.Cursor(), 200));
    EXPECT_EQ(8, value);
    EXPECT_EQ(session.timeoutCalls,
              (std::vector<std::string>{"SetTimeout 500", "SetTimeout 2000", "SetTimeout 300", "SetTimeout 2000",
                                        "SetTimeout 200", "SetTimeout 2000"}));
    // Only the two queries write, and each write happens under its own timeout: 300, then 200.
    EXPECT_EQ(std::vector<long>({300, 200}), session.timeoutsAtWrite);
}

TEST_F(IoSessionTest, WritesWithoutFlushWaitForTheNextFlushingOne) {
    ASSERT_EQ(S_OK, Open());
    EXPECT_EQ(S_OK, session.WriteString("*RST;", false, -2));
    // 1e-7 rounds to "0.000000" at six decimals. The BYTE 200 is appended with no separator, which
    // is why the text reads "0.000000200".
    EXPECT_EQ(S_OK, session.WriteNumber(1e-7, false, -2));
    EXPECT_EQ(S_OK, session.WriteNumber(static_cast<BYTE>(200), false, -2));
    EXPECT_TRUE(session.device.Writes().empty());
    EXPECT_EQ(S_OK, session.WriteNumberNoPoll(";VOLT ", static_cast<short>(-5), true, -2));
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"*RST;0.000000200;VOLT -5\n", true}}));
    EXPECT_EQ(0, poller.polls);
}

TEST_F(IoSessionTest, NumberListsAsNumberTextsWithTheirSeparator) {
    ASSERT_EQ(S_OK, Open());
    const long levels[] = {1, -2, 3};
    const double reals[] = {1.5, 2.0};
    EXPECT_EQ(S_OK, session.WriteList("LIST ", levels, 3, ",", true, -2));
    EXPECT_EQ(S_OK, session.WriteListNoPoll(reals, 2, "; ", true, 500));
    // A zero-length list with flush false sends nothing and makes no SetTimeout call.
    EXPECT_EQ(S_OK, session.WriteList(reals, 0, ",", false, -2));
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"LIST 1,-2,3\n", true}, {"1.500000; 2.000000\n", true}}));
    // Only the first call both flushes and polls. The NoPoll call changes its timeout to 500 and
    // then restores it.
    EXPECT_EQ(1, poller.polls);
    EXPECT_EQ(session.timeoutCalls, (std::vector<std::string>{"SetTimeout 500", "SetTimeout 2000"}));
}

TEST_F(IoSessionTest, SafeArrayListsByTheirElementType) {
    ASSERT_EQ(S_OK, Open());
    SAFEARRAY* shorts = ::SafeArrayCreateVector(VT_I2, 0, 2);
    short* data = nullptr;
    // The data is locked to fill it and unlocked before the session reads the array.
    ASSERT_EQ(S_OK, ::SafeArrayAccessData(shorts, reinterpret_cast<void**>(&data)));
    data[0] = 7;
    data[1] = -8;
    ::SafeArrayUnaccessData(shorts);
    EXPECT_EQ(S_OK, session.WriteListNoPoll("SEQ ", shorts, ",", true, -2));
    EXPECT_EQ(S_OK, session.WriteBinaryBlockNoPoll(shorts, true, -2));
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"SEQ 7,-8\n", true},
                                                           {std::string("#14\x00\x07\xFF\xF8\n", 8), true}}));
    ::SafeArrayDestroy(shorts);
}

TEST_F(IoSessionTest, SafeArrayOfAnotherTypeIsReportedAsAnUnknownArrayType) {
    ASSERT_EQ(S_OK, Open());
    SAFEARRAY* texts = ::SafeArrayCreateVector(VT_BSTR, 0, 1);
    // A BSTR array is refused by both the list and the block form, with the same report.
    EXPECT_EQ(InvalidValueCode, session.WriteList(texts, ",", true, -2));
    EXPECT_EQ(InvalidValueCode, session.WriteBinaryBlock("DATA ", texts, true, -2));
    const Report unknown{"InvalidValue", "pszValues=<Unknown Array Type>",
                         "Unknown type of array passed to WriteList function."};
    EXPECT_EQ(reporter.Reports(), (std::vector<Report>{unknown, unknown}));
    ::SafeArrayDestroy(texts);
    // Each bound is {2 elements, lower bound 0}, giving a 2 by 2 array.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    SAFEARRAY* square = ::SafeArrayCreate(VT_R8, 2, bounds);
    // Clears earlier reports so only the report for the two-dimensional array is compared.
    reporter.Clear();
    EXPECT_EQ(InvalidValueCode, session.WriteList(square, ",", true, -2));
    EXPECT_EQ(reporter.Reports(),
              (std::vector<Report>{{"InvalidValue", "psa=<Unknown Value>", "SAFEARRAY is not one-dimensional."}}));
    ::SafeArrayDestroy(square);
    EXPECT_EQ(S_OK, session.FlushWrite(true, -2));
    // The "DATA " command text of the refused block call had already been buffered, so the flush
    // sends it alone.
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"DATA \n", true}}));
    EXPECT_EQ(0, poller.polls);
}

TEST_F(IoSessionTest, BlocksAreBigEndianAndTheirLastElementEndsTheMessage) {
    ASSERT_EQ(S_OK, Open());
    const short values[] = {1, 2, 3};
    // With the big-endian setting a block ends its message even with flush false, so it is sent at
    // once: "#16" followed by three big-endian shorts.
    EXPECT_EQ(S_OK, session.WriteBinaryBlockNoPoll(values, 3, false, -2));
    session.SetInstrumentBigEndian(false);
    // This local array hides the namespace-level bytes.
    const BYTE bytes[] = {'a', 'b'};
    // After the switch to little-endian, the byte block waits unsent. The one-short block then
    // appends 01 00 and flushes: 5+5+3+2+1 makes the 16 bytes expected.
    EXPECT_EQ(S_OK, session.WriteBinaryBlock("DATA ", bytes, 2, false, -2));
    EXPECT_EQ(S_OK, session.WriteBinaryBlock(values, 1, true, -2));
    EXPECT_EQ(session.device.Writes(),
              (std::vector<Write>{{std::string("#16\x00\x01\x00\x02\x00\x03\n", 10), true},
                                  {std::string("DATA #12ab#12\x01\x00\n", 16), true}}));
    // Only the last call both polls and flushes.
    EXPECT_EQ(1, poller.polls);
}

TEST_F(IoSessionTest, ByteBlocksOfABigEndianInstrumentAlsoEndTheMessage) {
    ASSERT_EQ(S_OK, Open());
    const BYTE bytes[] = {'a', 'b'};
    // Under the big-endian setting a byte block also ends its message without a flush.
    EXPECT_EQ(S_OK, session.WriteBinaryBlockNoPoll(bytes, 2, false, -2));
    EXPECT_EQ(session.device.Writes(), (std::vector<Write>{{"#12ab\n", true}}));
}
}  // namespace

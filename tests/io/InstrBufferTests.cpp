#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "FakeErrorReporter.h"
#include "FakeLowLevelIo.h"
#include "io/InstrBuffer.h"

namespace {

using Write = CFakeLowLevelIo::Write;
using Report = CFakeErrorReporter::Report;

// Bytes 0..n-1 of a recognisable pattern that holds no line feed.
std::string Pattern(std::size_t n) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

atl::CComSafeArray ByteArray(const std::string& bytes) {
    atl::CComSafeArray array(::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size())));
    atl::CSafeArrayDataAccess access(array.Get());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(access.Data()));
    return array;
}

std::string ArrayBytes(SAFEARRAY* array) {
    LONG upper = -1;
    ::SafeArrayGetUBound(array, 1, &upper);
    atl::CSafeArrayDataAccess access(array);
    return std::string(static_cast<const char*>(access.Data()), static_cast<std::size_t>(upper + 1));
}

class InstrBufferTest : public ::testing::Test {
protected:
    void MakeBuffer(long readCapacity, long writeCapacity) {
        buffer = std::make_unique<CInstrBuffer>(device, reporter, "\n", "\n", readCapacity, writeCapacity);
    }

    // A buffered read of up to count bytes; the bytes delivered go to text.
    HRESULT ReadText(long count, std::string& text, bool flush = false) {
        std::vector<char> bytes(static_cast<std::size_t>(count) + 1);
        long actual = -1;
        HRESULT hr = buffer->Read(bytes.data(), count, &actual, flush);
        text.assign(bytes.data(), static_cast<std::size_t>(actual));
        return hr;
    }

    CFakeLowLevelIo device;
    CFakeErrorReporter reporter;
    std::unique_ptr<CInstrBuffer> buffer =
        std::make_unique<CInstrBuffer>(device, reporter, "\n", "\n");
};

// How a reply ends at the device decides both the status and whether a line feed is delivered.
struct ReplyCase {
    const char* name;
    long readCapacity;
    bool termCharEnabled;
    std::vector<std::string> replies;
    long count;
    std::string expected;
    HRESULT expectedHr;
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

class ReplyEndingTest : public InstrBufferTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyEndingTest, DeliversTheMessageWithoutItsTerminator) {
    const ReplyCase& c = GetParam();
    MakeBuffer(c.readCapacity, 4096);
    device.terminationCharacterEnabled = c.termCharEnabled;
    for (const std::string& reply : c.replies) device.QueueReply(reply);
    std::string text;
    EXPECT_EQ(ReadText(c.count, text), c.expectedHr);
    EXPECT_EQ(text, c.expected);
    EXPECT_TRUE(reporter.Reports().empty());
    EXPECT_TRUE(device.OnlyKeptTimeout());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyEndingTest,
    ::testing::Values(
        ReplyCase{"EndWithLineFeed", 4096, false, {"1.5\n"}, 10, "1.5", S_OK},
        ReplyCase{"EndWithoutLineFeed", 4096, false, {"1.5"}, 10, "1.5", S_OK},
        ReplyCase{"TerminationCharacter", 4096, true, {"1.5\n2.5\n"}, 10, "1.5", S_OK},
        ReplyCase{"FewerWantedThanHeld", 4096, false, {"1.5\n"}, 2, "1.", S_IO_CONTINUE},
        ReplyCase{"AllButTheTerminatorWanted", 4096, false, {"1.5\n"}, 3, "1.5", S_OK},
        ReplyCase{"CountEndsDeviceRead", 4, false, {"ABCDEFG\n"}, 3, "ABC", S_IO_CONTINUE},
        ReplyCase{"RefilledUntilEnd", 4, false, {"ABCDEFG\n"}, 10, "ABCDEFG", S_OK},
        ReplyCase{"TerminatorAloneInLastFill", 4, false, {"ABCD\n"}, 10, "ABCD", S_OK},
        ReplyCase{"EmptyMessage", 4096, false, {""}, 10, "", S_OK},
        ReplyCase{"CountZero", 4096, false, {"1.5\n"}, 0, "", S_OK}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstrBufferTest, LongReplyIsReadInCapacitySizedPortions) {
    std::string reply = Pattern(5999) + "\n";
    device.QueueReply(reply);
    std::string first;
    EXPECT_EQ(ReadText(5000, first), S_IO_CONTINUE);
    EXPECT_EQ(first, reply.substr(0, 5000));
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 4096", "Read 4096"}));

    std::string rest;
    EXPECT_EQ(ReadText(2000, rest), S_OK);
    EXPECT_EQ(rest, reply.substr(5000, 999));
    EXPECT_EQ(device.Calls().size(), 2u);
}

TEST_F(InstrBufferTest, ReadCharReportsContinueUntilTheLastCharacter) {
    device.QueueReply("1.5\n");
    std::string chars;
    std::vector<HRESULT> results;
    for (int i = 0; i < 3; ++i) {
        char c = 0;
        results.push_back(buffer->ReadChar(&c));
        chars += c;
    }
    EXPECT_EQ(chars, "1.5");
    EXPECT_EQ(results, (std::vector<HRESULT>{S_IO_CONTINUE, S_IO_CONTINUE, S_OK}));
}

// A read that takes the last byte held while the message goes on reads on at the device, so its
// status tells whether the message ended with that byte however the device divided it; the
// byte can still be pushed back, and what the read on found waits for the next read.
TEST_F(InstrBufferTest, ReadTakingTheLastByteHeldReadsOnToFindTheEnd) {
    device.QueuePart("1.5");
    device.QueueReply("\n");
    std::string text;
    EXPECT_EQ(ReadText(3, text), S_OK);
    EXPECT_EQ(text, "1.5");
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 4096", "Read 4096"}));
    EXPECT_EQ(buffer->UnreadChar(), S_OK);
    char c = 0;
    EXPECT_EQ(buffer->ReadChar(&c), S_OK);
    EXPECT_EQ(c, '5');
    EXPECT_EQ(device.Calls().size(), 2u);
}

TEST_F(InstrBufferTest, ReadOnThatFindsMoreOfTheMessageKeepsItForTheNextRead) {
    MakeBuffer(2, 4096);
    device.QueuePart("1,");
    device.QueueReply("23\n");
    std::string text;
    EXPECT_EQ(ReadText(2, text), S_IO_CONTINUE);
    EXPECT_EQ(text, "1,");
    EXPECT_EQ(buffer->UnreadChar(), S_OK);
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, ",23");
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 2", "Read 2", "Read 2"}));
}

// A failed read on changes nothing: the read reports the continue code, and the next read meets
// the device's failure itself.
TEST_F(InstrBufferTest, FailedReadOnIsLeftToTheNextRead) {
    device.QueuePart("1,");
    device.QueueReadFailure(E_ABORT);
    std::string text;
    EXPECT_EQ(ReadText(2, text), S_IO_CONTINUE);
    EXPECT_EQ(text, "1,");
    EXPECT_EQ(buffer->UnreadChar(), S_OK);
    char c = 0;
    EXPECT_EQ(buffer->ReadChar(&c), S_IO_CONTINUE);
    EXPECT_EQ(c, ',');
    EXPECT_EQ(ReadText(1, text), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
}

// Reading on behind the held bytes brings the rest of a number cut by the end of the storage
// into one view: the held bytes move to the front, behind the last byte handed out (which can
// still be pushed back), and one device read of the room left fills in behind them.
TEST_F(InstrBufferTest, ReadOnBehindHeldBytesShowsThemFollowedByWhatArrives) {
    MakeBuffer(8, 4096);
    device.QueuePart("12345678");
    device.QueueReply("9,10\n");
    std::string text;
    ASSERT_EQ(ReadText(5, text), S_IO_CONTINUE);
    EXPECT_EQ(buffer->ReadOnBehindHeld(), S_OK);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 8", "Read 5"}));
    const char* data = nullptr;
    long count = 0;
    bool ends = false;
    ASSERT_EQ(buffer->PeekBuffered(&data, &count, &ends), S_OK);
    EXPECT_EQ(std::string(data, static_cast<std::size_t>(count)), "6789,10");
    EXPECT_TRUE(ends);
    EXPECT_EQ(buffer->UnreadChar(), S_OK);
    EXPECT_EQ(ReadText(20, text), S_OK);
    EXPECT_EQ(text, "56789,10");
}

// Nothing to read on: the message has ended, or the held bytes fill the storage.
TEST_F(InstrBufferTest, ReadOnBehindHeldBytesLeavesTheDeviceAloneWithoutRoomOrMessage) {
    MakeBuffer(4, 4096);
    device.QueueReply("12\n");
    std::string text;
    ASSERT_EQ(ReadText(1, text), S_IO_CONTINUE);
    device.ClearCalls();
    EXPECT_EQ(buffer->ReadOnBehindHeld(), S_FALSE);

    device.QueuePart("ABCD");
    device.QueueReply("EF\n");
    ASSERT_EQ(ReadText(1, text), S_OK);
    char c = 0;
    ASSERT_EQ(buffer->ReadChar(&c), S_IO_CONTINUE);
    ASSERT_EQ(buffer->UnreadChar(), S_OK);
    EXPECT_EQ(buffer->ReadOnBehindHeld(), S_FALSE);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 4"}));
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "ABCDEF");
}

// A failed read on returns the device's failure and keeps what was held, in order.
TEST_F(InstrBufferTest, FailedReadOnBehindHeldBytesKeepsThem) {
    MakeBuffer(4, 4096);
    device.QueuePart("1234");
    device.QueueReadFailure(E_ABORT);
    device.QueueReply("5\n");
    std::string text;
    ASSERT_EQ(ReadText(2, text), S_IO_CONTINUE);
    EXPECT_EQ(buffer->ReadOnBehindHeld(), E_ABORT);
    EXPECT_EQ(buffer->UnreadChar(), S_OK);
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "2345");
}

// The read behind the last byte held belongs to the read before it: a device that claims more than
// it had room for is reported only when the read on was asked for.
TEST_F(InstrBufferTest, OvercountOfAReadOnIsReportedOnlyWhenAskedFor) {
    device.QueuePart("AB");
    device.QueueOvercount("CD", 5000);
    std::string text;
    EXPECT_EQ(ReadText(2, text), S_IO_CONTINUE);
    EXPECT_EQ(text, "AB");
    EXPECT_TRUE(reporter.Reports().empty());

    MakeBuffer(4, 4096);
    device.QueuePart("12");
    device.QueueOvercount("34", 5000);
    ASSERT_EQ(ReadText(1, text), S_IO_CONTINUE);
    EXPECT_TRUE(FAILED(buffer->ReadOnBehindHeld()));
    EXPECT_EQ(reporter.Reports().size(), 1u);
}

// A socket with the termination character off: a device read ends only at its count or at the
// timeout, so the buffer must ask for no byte its caller does not want. The scripted socket times
// out a read that asks for more than it holds.
class SocketBufferTest : public InstrBufferTest {
protected:
    void SetUp() override {
        device.endMarked = false;
        device.terminationCharacterEnabled = false;
    }
};

struct CountedReadCase {
    const char* name;
    long readCapacity;
    std::size_t sent;
    std::vector<long> reads;
    std::vector<std::string> deviceReads;
    friend void PrintTo(const CountedReadCase& c, std::ostream* os) { *os << c.name; }
};

class SocketCountedReadTest : public SocketBufferTest, public ::testing::WithParamInterface<CountedReadCase> {};

TEST_P(SocketCountedReadTest, AsksTheDeviceOnlyForTheBytesTheReadLacks) {
    const CountedReadCase& c = GetParam();
    MakeBuffer(c.readCapacity, 4096);
    const std::string sent = Pattern(c.sent);
    device.QueuePart(sent);
    std::string received;
    for (long count : c.reads) {
        std::string text;
        // Nothing tells that the message ended: more may follow.
        EXPECT_EQ(ReadText(count, text), S_IO_CONTINUE);
        received += text;
    }
    EXPECT_EQ(received, sent);
    EXPECT_EQ(device.Calls(), c.deviceReads);
    EXPECT_TRUE(reporter.Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, SocketCountedReadTest,
    ::testing::Values(
        CountedReadCase{"WholeBuffer", 8, 8, {8}, {"Read 8"}},
        CountedReadCase{"ShorterThanTheBuffer", 4096, 10, {10}, {"Read 10"}},
        CountedReadCase{"InTwoReads", 4096, 10, {4, 6}, {"Read 4", "Read 6"}},
        CountedReadCase{"ThroughASmallBuffer", 3, 8, {8}, {"Read 3", "Read 3", "Read 2"}},
        CountedReadCase{"ByteByByte", 4096, 3, {1, 1, 1}, {"Read 1", "Read 1", "Read 1"}},
        CountedReadCase{"PartOfABufferThenTheRest", 4, 6, {5, 1}, {"Read 4", "Read 1", "Read 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The last byte read, pushed back and read again, is still all there is: no device read follows,
// and a flush drops only what is held.
TEST_F(SocketBufferTest, PushBackAndFlushLeaveTheDeviceAlone) {
    device.QueuePart("1,2,3;");
    std::string text;
    ASSERT_EQ(ReadText(6, text), S_IO_CONTINUE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buffer->UnreadChar(), S_OK);
        char c = 0;
        EXPECT_EQ(buffer->ReadChar(&c), S_IO_CONTINUE);
        EXPECT_EQ(c, ';');
    }
    EXPECT_EQ(buffer->FlushRead(), S_OK);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 6"}));
    device.QueuePart("7");
    EXPECT_EQ(ReadText(1, text), S_IO_CONTINUE);
    EXPECT_EQ(text, "7");
}

// Reading on behind the held bytes asks for the one byte a reader wants next.
TEST_F(SocketBufferTest, ReadOnBehindHeldBytesAsksForOneByte) {
    MakeBuffer(8, 4096);
    device.QueuePart("12345");
    std::string text;
    ASSERT_EQ(ReadText(5, text), S_IO_CONTINUE);
    device.QueuePart("ABC");
    ASSERT_EQ(buffer->UnreadChar(), S_OK);
    EXPECT_EQ(buffer->ReadOnBehindHeld(), S_OK);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 5", "Read 1"}));
    EXPECT_EQ(ReadText(2, text), S_IO_CONTINUE);
    EXPECT_EQ(text, "5A");
}

// A device that cannot say whether anything marks the end is read as one where nothing does.
TEST_F(InstrBufferTest, DeviceThatCannotSayIsAskedOnlyForWhatAReadLacks) {
    device.messageEndFailure = E_FAIL;
    device.QueuePart("1.5");
    device.QueueReply("\n");
    std::string text;
    EXPECT_EQ(ReadText(3, text), S_IO_CONTINUE);
    EXPECT_EQ(text, "1.5");
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 3"}));
}

// The counts a device claims are checked against what it was asked for, the smaller reads too.
TEST_F(SocketBufferTest, DeviceClaimingMoreThanTheSmallerReadAskedForIsRefused) {
    device.QueueOvercount("ABCDEFGHIJ", 20);
    std::string text;
    EXPECT_EQ(ReadText(10, text), OutOfMemoryCode);
    EXPECT_EQ(text, "");
    MakeBuffer(8, 4096);
    device.QueuePart("12");
    device.QueueOvercount("3", 2);
    ASSERT_EQ(ReadText(2, text), S_IO_CONTINUE);
    EXPECT_EQ(buffer->ReadOnBehindHeld(), OutOfMemoryCode);
    EXPECT_EQ(reporter.Reports().size(), 2u);
}

// A raw read with flush switches the termination character on again first: the flush then drops
// the rest of the reply up to its line feed instead of leaving it to answer the next query.
TEST_F(SocketBufferTest, RawReadWithFlushDropsTheRestOfTheReplyUpToItsLineFeed) {
    device.terminationCharacterEnabled = true;
    device.QueuePart("ABCDEF\n");
    char bytes[2] = {};
    long actual = 0;
    EXPECT_EQ(buffer->ReadRaw(bytes, 2, &actual, true), S_OK);
    EXPECT_EQ(std::string(bytes, 2), "AB");
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"GetTermChar", "SetTermChar 0", "Read 2", "SetTermChar 1",
                                                        "ReadString 1000"}));
    EXPECT_EQ(device.PendingReplies(), 0u);
}

// The termination character switched on again after counted reads with it off: a flush waits at
// the device only for the rest of a reply still there. After a read that took the reply's line
// feed nothing of it is left, and the line feed the device would now wait for is the next reply's.
struct SwitchedOnFlushCase {
    const char* name;
    std::vector<long> reads;
    std::vector<std::string> flushCalls;
    friend void PrintTo(const SwitchedOnFlushCase& c, std::ostream* os) { *os << c.name; }
};

class SwitchedOnFlushTest : public SocketBufferTest, public ::testing::WithParamInterface<SwitchedOnFlushCase> {};

TEST_P(SwitchedOnFlushTest, DropsOnlyTheRestOfTheReplyStillAtTheDevice) {
    const SwitchedOnFlushCase& c = GetParam();
    device.QueuePart("1.5\n");
    device.QueuePart("2.5\n");
    std::string text;
    for (long count : c.reads) ASSERT_EQ(ReadText(count, text), S_IO_CONTINUE);
    device.terminationCharacterEnabled = true;
    device.ClearCalls();
    EXPECT_EQ(buffer->FlushRead(), S_OK);
    EXPECT_EQ(device.Calls(), c.flushCalls);
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "2.5");
    EXPECT_EQ(device.PendingReplies(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, SwitchedOnFlushTest,
    ::testing::Values(SwitchedOnFlushCase{"WholeReply", {4}, {}},
                      SwitchedOnFlushCase{"WholeReplyByteByByte", {1, 1, 1, 1}, {}},
                      SwitchedOnFlushCase{"PartOfTheReply", {2}, {"ReadString 1000"}},
                      SwitchedOnFlushCase{"AllButTheLineFeed", {3}, {"ReadString 1000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A raw read with flush where END marks the end flushes before it switches the termination
// character on again: a line feed inside the binary data must not end the flush.
TEST_F(InstrBufferTest, RawReadWithFlushDropsTheWholeMessageUpToItsEnd) {
    device.QueueReply(std::string("AB\n\x01\x02\n", 6));
    device.QueueReply("1.5\n");
    char bytes[2] = {};
    long actual = 0;
    EXPECT_EQ(buffer->ReadRaw(bytes, 2, &actual, true), S_OK);
    EXPECT_EQ(std::string(bytes, 2), "AB");
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"GetTermChar", "SetTermChar 0", "Read 2",
                                                        "ReadString 1000", "SetTermChar 1"}));
    EXPECT_TRUE(device.terminationCharacterEnabled);
    std::string text;
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "1.5");
}

// A raw read that took a socket reply whole, its line feed last, leaves nothing for the flush to
// wait for.
TEST_F(SocketBufferTest, RawReadWithFlushOfTheWholeReplyLeavesTheDeviceAlone) {
    device.terminationCharacterEnabled = true;
    device.QueuePart("ABCDEFGH\n");
    device.QueuePart("1.5\n");
    char bytes[9] = {};
    long actual = 0;
    EXPECT_EQ(buffer->ReadRaw(bytes, 9, &actual, true), S_OK);
    EXPECT_EQ(std::string(bytes, 9), "ABCDEFGH\n");
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"GetTermChar", "SetTermChar 0", "Read 9", "SetTermChar 1"}));
    std::string text;
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "1.5");
}

// A flush where nothing marks the end leaves the rest of the reply at the device, also when the read
// buffer is replaced; a flush once the end is marked drops it, so that it cannot answer the next
// query.
struct UnmarkedFlushCase {
    const char* name;
    std::function<HRESULT(CInstrBuffer&)> flush;
    friend void PrintTo(const UnmarkedFlushCase& c, std::ostream* os) { *os << c.name; }
};

class UnmarkedFlushTest : public SocketBufferTest, public ::testing::WithParamInterface<UnmarkedFlushCase> {};

TEST_P(UnmarkedFlushTest, LeavesTheRestForAFlushThatSeesItsEnd) {
    device.QueuePart("1\n");
    device.QueuePart("2.5\n");
    std::string text;
    ASSERT_EQ(ReadText(1, text), S_IO_CONTINUE);
    device.ClearCalls();
    EXPECT_EQ(GetParam().flush(*buffer), S_OK);
    EXPECT_TRUE(device.Calls().empty());
    device.terminationCharacterEnabled = true;
    EXPECT_EQ(buffer->FlushRead(), S_OK);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"ReadString 1000"}));
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "2.5");
}

INSTANTIATE_TEST_SUITE_P(
    Flushes, UnmarkedFlushTest,
    ::testing::Values(UnmarkedFlushCase{"FlushRead", [](CInstrBuffer& b) { return b.FlushRead(); }},
                      UnmarkedFlushCase{"NewReadBuffer", [](CInstrBuffer& b) { return b.SetBufferSize(0, 100); }}),
    [](const auto& info) { return std::string(info.param.name); });

// After a device clear nothing of the message begun is left at the instrument: a flush does not
// wait for its rest.
TEST_F(InstrBufferTest, ForgottenMessageLeavesTheFlushNothingToWaitFor) {
    MakeBuffer(4, 4096);
    device.QueuePart("ABCDEF");
    std::string text;
    ASSERT_EQ(ReadText(2, text), S_IO_CONTINUE);
    buffer->ForgetMessage();
    device.ClearCalls();
    EXPECT_EQ(buffer->FlushRead(), S_OK);
    EXPECT_TRUE(device.Calls().empty());
    EXPECT_EQ(buffer->UnreadChar(), OutOfMemoryCode);
}

// A line feed taken while nothing marked the end, pushed back and still held, ends the message
// once the termination character is on again: a read takes it and does not wait for more.
TEST_F(SocketBufferTest, HeldLineFeedTakenUnmarkedEndsTheMessageOnceTheEndIsMarked) {
    device.QueuePart("1.5\n");
    std::string text;
    ASSERT_EQ(ReadText(4, text), S_IO_CONTINUE);
    ASSERT_EQ(buffer->UnreadChar(), S_OK);
    device.terminationCharacterEnabled = true;
    device.ClearCalls();
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "\n");
    EXPECT_TRUE(device.Calls().empty());
}

// A raw read takes up to its count of the message however the device's reads divide it.
TEST_F(InstrBufferTest, RawReadGathersTheMessageAcrossDeviceReads) {
    device.QueuePart("1");
    device.QueuePart(".");
    device.QueuePart("5");
    device.QueueReply("\n");
    char bytes[6] = {};
    long actual = 0;
    EXPECT_EQ(buffer->ReadRaw(bytes, 6, &actual, false), S_OK);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(actual)), "1.5\n");
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"GetTermChar", "SetTermChar 0", "Read 6", "Read 5", "Read 4",
                                                        "Read 3", "SetTermChar 1"}));
}

// A raw read that took the last data bytes of an ended message leaves its terminator held; a read
// after it ends there instead of waiting at the device for the next reply.
TEST_F(InstrBufferTest, ReadAfterARawReadOfTheLastDataBytesEndsAtTheHeldTerminator) {
    device.QueueReply("1.5\n");
    std::string text;
    ASSERT_EQ(ReadText(1, text), S_IO_CONTINUE);
    char bytes[2] = {};
    long actual = 0;
    ASSERT_EQ(buffer->ReadRaw(bytes, 2, &actual, false), S_OK);
    ASSERT_EQ(std::string(bytes, 2), ".5");
    device.ClearCalls();
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(device.Calls().empty());
}

// With the termination character on, a socket marks the end: the read that takes the last data
// byte still reads on, finds the line feed and reports the end of the message.
TEST_F(SocketBufferTest, TerminationCharacterOnStillFindsTheEndBehindTheLastByte) {
    MakeBuffer(3, 4096);
    device.terminationCharacterEnabled = true;
    device.QueuePart("1.5\n");
    std::string text;
    EXPECT_EQ(ReadText(3, text), S_OK);
    EXPECT_EQ(text, "1.5");
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 3", "Read 3"}));
    EXPECT_EQ(device.PendingReplies(), 0u);
}

TEST_F(InstrBufferTest, ReadAfterAnEndedMessageAsksTheDeviceForTheNextOne) {
    device.QueueReply("1\n");
    device.QueueReply("2\n");
    std::string text;
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "2");
}

TEST_F(InstrBufferTest, DeviceReadFailureIsReturnedAfterTheBytesAlreadyTaken) {
    MakeBuffer(4, 4096);
    device.QueuePart("ABCDEF");
    device.QueueReadFailure(E_ABORT);
    std::string text;
    EXPECT_EQ(ReadText(8, text), E_ABORT);
    EXPECT_EQ(text, "ABCDEF");
    device.QueueReadFailure(E_ABORT);
    EXPECT_EQ(ReadText(8, text), E_ABORT);
    EXPECT_EQ(text, "");
    device.QueueReply("GH\n");
    EXPECT_EQ(ReadText(8, text), S_OK);
    EXPECT_EQ(text, "GH");
}

TEST_F(InstrBufferTest, ReadWithFlushDiscardsTheRestOfTheMessage) {
    device.QueueReply(Pattern(6000) + "\n");
    device.QueueReply("next\n");
    std::string text;
    EXPECT_EQ(ReadText(10, text, true), S_OK);
    EXPECT_EQ(text, Pattern(10));
    EXPECT_EQ(device.Calls(),
              (std::vector<std::string>{"Read 4096", "ReadString 1000", "ReadString 1000"}));
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "next");
}

TEST_F(InstrBufferTest, FlushReadAfterAnEndedMessageLeavesTheDeviceAlone) {
    device.QueueReply("1.5\n");
    std::string text;
    ASSERT_EQ(ReadText(1, text), S_IO_CONTINUE);
    device.ClearCalls();
    EXPECT_EQ(buffer->FlushRead(), S_OK);
    EXPECT_TRUE(device.Calls().empty());
    device.QueueReply("2.5\n");
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "2.5");
}

TEST_F(InstrBufferTest, FlushReadReturnsTheDiscardReadFailureAndStillEmptiesTheBuffer) {
    MakeBuffer(4, 4096);
    device.QueuePart("ABCDEF");
    device.QueueReadFailure(E_ABORT);
    std::string text;
    ASSERT_EQ(ReadText(1, text), S_IO_CONTINUE);
    device.ClearCalls();
    EXPECT_EQ(buffer->FlushRead(), E_ABORT);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"ReadString 1000", "ReadString 1000"}));
    EXPECT_EQ(buffer->UnreadChar(), OutOfMemoryCode);
    device.QueueReply("GH\n");
    EXPECT_EQ(ReadText(8, text), S_OK);
    EXPECT_EQ(text, "GH");
}

TEST_F(InstrBufferTest, UnreadCharAtTheStartReportsAndChangesNothing) {
    const Report pushBack{"OutOfMemory", "",
                          "Can't push character back into read buffer.  Buffer has not been read from."};
    EXPECT_EQ(buffer->UnreadChar(), OutOfMemoryCode);
    device.QueueReply("1.5\n");
    std::string text;
    ASSERT_EQ(ReadText(1, text), S_IO_CONTINUE);
    ASSERT_EQ(buffer->FlushRead(), S_OK);
    EXPECT_EQ(buffer->UnreadChar(), OutOfMemoryCode);
    EXPECT_EQ(reporter.Reports(), (std::vector<Report>{pushBack, pushBack}));
    device.QueueReply("7\n");
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "7");
}

TEST_F(InstrBufferTest, UnreadCharStepsBackOneCharacter) {
    device.QueueReply("12,34\n");
    char c = 0;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(buffer->ReadChar(&c), S_IO_CONTINUE);
    ASSERT_EQ(c, ',');
    EXPECT_EQ(buffer->UnreadChar(), S_OK);
    std::string text;
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, ",34");
}

// The terminator passed behind the last byte is not what a push-back gives back.
TEST_F(InstrBufferTest, UnreadCharAfterTheLastByteGivesThatByteBack) {
    device.QueueReply("1.5\n");
    std::string text;
    ASSERT_EQ(ReadText(3, text), S_OK);
    EXPECT_EQ(buffer->UnreadChar(), S_OK);
    char c = 0;
    EXPECT_EQ(buffer->ReadChar(&c), S_OK);
    EXPECT_EQ(c, '5');
    EXPECT_EQ(device.Calls().size(), 1u);
}

// A raw read that reaches the end of a message the buffer holds does not wait for the next one.
TEST_F(InstrBufferTest, ReadRawStopsAtTheEndOfABufferedMessage) {
    device.QueueReply("#0AB\n");
    char c = 0;
    ASSERT_EQ(buffer->ReadChar(&c), S_IO_CONTINUE);
    ASSERT_EQ(buffer->ReadChar(&c), S_IO_CONTINUE);
    char bytes[16] = {};
    long actual = -1;
    EXPECT_EQ(buffer->ReadRaw(bytes, 16, &actual, false), S_OK);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(actual)), "AB\n");
    EXPECT_EQ(device.PendingReplies(), 0u);
}

TEST_F(InstrBufferTest, ReadRawSwitchesTheTerminationCharacterOffAndBackOn) {
    std::string block = "ab\ncd\nef";
    device.QueueReply(block + Pattern(10));
    std::vector<char> bytes(block.size());
    long actual = -1;
    // The device holds more of the message, yet the result is the restore's S_OK.
    EXPECT_EQ(buffer->ReadRaw(bytes.data(), static_cast<long>(bytes.size()), &actual, false), S_OK);
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), block);
    EXPECT_EQ(actual, static_cast<long>(block.size()));
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"GetTermChar", "SetTermChar 0", "Read 8",
                                                        "SetTermChar 1"}));
    EXPECT_TRUE(device.terminationCharacterEnabled);
}

TEST_F(InstrBufferTest, ReadRawWithTheTerminationCharacterOffPassesTheS_IO_CONTINUEOn) {
    device.terminationCharacterEnabled = false;
    device.QueueReply(Pattern(20));
    char bytes[8];
    long actual = -1;
    EXPECT_EQ(buffer->ReadRaw(bytes, 8, &actual, false), S_IO_CONTINUE);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"GetTermChar", "Read 8"}));
    EXPECT_EQ(buffer->ReadRaw(bytes, 8, &actual, true), S_OK);
    EXPECT_EQ(device.PendingReplies(), 0u);
}

TEST_F(InstrBufferTest, ReadRawRestoresTheTerminationCharacterAfterADeviceFailure) {
    device.QueueReadFailure(E_ABORT);
    char bytes[4];
    long actual = -1;
    EXPECT_EQ(buffer->ReadRaw(bytes, 4, &actual, true), E_ABORT);
    EXPECT_EQ(actual, 0);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"GetTermChar", "SetTermChar 0", "Read 4",
                                                        "SetTermChar 1"}));
}

TEST_F(InstrBufferTest, ReadRawTakesTheHeldBackTerminatorAsData) {
    device.QueueReply("#13\n");
    char c = 0;
    ASSERT_EQ(buffer->ReadChar(&c), S_IO_CONTINUE);
    ASSERT_EQ(buffer->ReadChar(&c), S_IO_CONTINUE);
    char bytes[2];
    long actual = -1;
    EXPECT_EQ(buffer->ReadRaw(bytes, 2, &actual, false), S_OK);
    EXPECT_EQ(std::string(bytes, 2), "3\n");
    EXPECT_EQ(actual, 2);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 4096", "GetTermChar", "SetTermChar 0",
                                                        "SetTermChar 1"}));
}

TEST_F(InstrBufferTest, ReadRawReadsWhatTheBufferLacksStraightFromTheDevice) {
    MakeBuffer(4, 4096);
    device.terminationCharacterEnabled = false;
    device.QueueReply("#210\n\n\n\n\n\n\n\n\n\n\n");
    char header[3];
    long actual = -1;
    ASSERT_EQ(buffer->Read(header, 3, &actual, false), S_IO_CONTINUE);
    char payload[10];
    EXPECT_EQ(buffer->ReadRaw(payload, 10, &actual, false), S_IO_CONTINUE);
    EXPECT_EQ(actual, 10);
    EXPECT_EQ(std::string(payload, 10), "0\n\n\n\n\n\n\n\n\n");
    EXPECT_EQ(device.Calls().back(), "Read 9");
}

// A block payload read after its header: the bytes, the result, the device calls of the payload
// read, and whether the reply's terminator is gone from the device after a FlushRead.
struct BlockPayloadCase {
    const char* name;
    bool terminationCharacter;
    std::string reply;
    long count;
    std::string payload;
    HRESULT result;
    std::vector<std::string> calls;
    friend void PrintTo(const BlockPayloadCase& c, std::ostream* os) { *os << c.name; }
};

class BlockPayloadTest : public InstrBufferTest, public ::testing::WithParamInterface<BlockPayloadCase> {};

TEST_P(BlockPayloadTest, ReadsToTheAnnouncedCountAndLeavesTheRestOfTheReplyToAFlush) {
    const BlockPayloadCase& c = GetParam();
    device.terminationCharacterEnabled = c.terminationCharacter;
    device.QueueReply(c.reply);
    std::string header;
    ASSERT_TRUE(SUCCEEDED(ReadText(3, header)));
    ASSERT_EQ(header, c.reply.substr(0, 3));
    device.ClearCalls();
    std::vector<char> bytes(static_cast<std::size_t>(c.count));
    long actual = -1;
    EXPECT_EQ(buffer->ReadBlockPayload(bytes.data(), c.count, &actual), c.result);
    EXPECT_EQ(std::string(bytes.data(), static_cast<std::size_t>(std::max(actual, 0L))), c.payload);
    EXPECT_EQ(device.Calls(), c.calls);
    EXPECT_EQ(device.terminationCharacterEnabled, c.terminationCharacter);
    EXPECT_TRUE(SUCCEEDED(buffer->FlushRead()));
    EXPECT_EQ(device.PendingReplies(), 0u);
}

std::vector<std::string> TermCharSwitched(std::vector<std::string> reads) {
    reads.insert(reads.begin(), {"GetTermChar", "SetTermChar 0"});
    reads.push_back("SetTermChar 1");
    return reads;
}

// With the termination character on, each device read stops behind a line feed as over a socket.
INSTANTIATE_TEST_SUITE_P(
    Payloads, BlockPayloadTest,
    ::testing::Values(
        BlockPayloadCase{"LineFeedsInside", true, "#15a\nb\nc\n", 5, "a\nb\nc", S_IO_CONTINUE,
                         TermCharSwitched({"Read 3"})},
        BlockPayloadCase{"LineFeedFirst", true, "#12\nz\n", 2, "\nz", S_IO_CONTINUE, TermCharSwitched({"Read 1"})},
        BlockPayloadCase{"LineFeedLast", true, "#12z\n\n", 2, "z\n", S_IO_CONTINUE, TermCharSwitched({})},
        BlockPayloadCase{"EndsBeforeTheBufferedTerminator", true, "#13abc\n", 3, "abc", S_IO_CONTINUE,
                         TermCharSwitched({})},
        BlockPayloadCase{"ShortenedByEnd", false, "#15ab\n", 5, "ab\n", S_OK, {"GetTermChar"}},
        BlockPayloadCase{"HeaderEndedByEnd", false, "#12\n", 2, "", S_OK, {"GetTermChar"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstrBufferTest, ReadIntoBstrKeepsTheBytesAsReceived) {
    device.QueueReply("1.5\xE9\n");
    atl::CComBSTR text;
    EXPECT_EQ(buffer->Read(&text, 10, false), S_OK);
    ASSERT_NE(text.Get(), nullptr);
    EXPECT_EQ(::SysStringByteLen(text), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Get()), 4), "1.5\xE9");
}

TEST_F(InstrBufferTest, ReadIntoSafeArrayShrinksToTheBytesRead) {
    device.QueueReply("1.5\n");
    SAFEARRAY* raw = nullptr;
    EXPECT_EQ(buffer->Read(&raw, 10, false), S_OK);
    atl::CComSafeArray array(raw);
    ASSERT_NE(array.Get(), nullptr);
    EXPECT_EQ(ArrayBytes(array.Get()), "1.5");
}

TEST_F(InstrBufferTest, ReadIntoSafeArrayOfNoBytesGivesAnUnlockedEmptyArray) {
    device.QueueReply("1.5\n");
    SAFEARRAY* array = nullptr;
    EXPECT_EQ(buffer->Read(&array, 0, false), S_OK);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(ArrayBytes(array), "");
    EXPECT_EQ(::SafeArrayDestroy(array), S_OK);
    EXPECT_TRUE(device.Calls().empty());
}

struct WriteCase {
    const char* name;
    long writeCapacity;
    std::string text;
    bool flush;
    std::vector<Write> expected;
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

class WriteTest : public InstrBufferTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTest, SendsFullBuffersWithoutEndAndFlushesWithTheTerminator) {
    const WriteCase& c = GetParam();
    MakeBuffer(4096, c.writeCapacity);
    long written = -1;
    EXPECT_EQ(buffer->Write(c.text.data(), static_cast<long>(c.text.size()), &written, c.flush), S_OK);
    EXPECT_EQ(written, static_cast<long>(c.text.size()));
    EXPECT_EQ(device.Writes(), c.expected);
    EXPECT_TRUE(device.sendEndEnabled);
    EXPECT_TRUE(device.OnlyKeptTimeout());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, WriteTest,
    ::testing::Values(
        WriteCase{"TerminatorAppended", 4096, "*RST", true, {{"*RST\n", true}}},
        WriteCase{"TerminatorNotRepeated", 4096, "*RST\n", true, {{"*RST\n", true}}},
        WriteCase{"HeldWithoutFlush", 4096, "*RST", false, {}},
        // A full buffer goes out only when more bytes follow: the last ones go with the terminator.
        WriteCase{"ExactlyTheCapacity", 8, "ABCDEFGH", true, {{"ABCDEFGH\n", true}}},
        WriteCase{"ExactlyTheCapacityWithoutFlush", 8, "ABCDEFGH", false, {}},
        WriteCase{"OneBeyondTheCapacity", 8, "ABCDEFGHI", true, {{"ABCDEFGH", false}, {"I\n", true}}},
        WriteCase{"BeyondTheCapacity", 8, "ABCDEFGHIJK", true, {{"ABCDEFGH", false}, {"IJK\n", true}}},
        WriteCase{"TwiceTheCapacity", 4, "ABCDEFGH", true, {{"ABCD", false}, {"EFGH\n", true}}},
        WriteCase{"TwiceTheCapacityWithoutFlush", 4, "ABCDEFGH", false, {{"ABCD", false}}},
        WriteCase{"OneShortOfTheCapacity", 8, "ABCDEFG", true, {{"ABCDEFG\n", true}}},
        WriteCase{"ExactlyTheCapacityWithItsTerminator", 8, "ABCDEFG\n", true, {{"ABCDEFG\n", true}}},
        WriteCase{"OneByteBuffer", 1, "*IDN?", true,
                  {{"*", false}, {"I", false}, {"D", false}, {"N", false}, {"?\n", true}}},
        WriteCase{"NothingWithFlush", 4096, "", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A command goes out whole whatever dropping the rest of an earlier reply met: a command longer
// than the buffer is not cut short by it, and the drop's failure comes back once it was sent.
TEST_F(InstrBufferTest, ACommandGoesOutWholeWhenDroppingAnEarlierReplyFails) {
    constexpr HRESULT TimedOut = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    for (long writeCapacity : {4L, 8L, 64L}) {
        SCOPED_TRACE(writeCapacity);
        device = CFakeLowLevelIo();
        MakeBuffer(4096, writeCapacity);
        device.QueuePart("12");
        std::string text;
        ASSERT_EQ(ReadText(1, text), S_IO_CONTINUE);
        // The rest of the reply never comes: the drop waits and times out.
        device.QueueReadFailure(TimedOut);
        long written = -1;
        EXPECT_EQ(buffer->Write("ABCDEFGHIJ", &written, true), TimedOut);
        EXPECT_EQ(written, 10);
        std::string sent;
        for (const Write& write : device.Writes()) sent += write.bytes;
        EXPECT_EQ(sent, "ABCDEFGHIJ\n");
        ASSERT_FALSE(device.Writes().empty());
        EXPECT_TRUE(device.Writes().back().end);
        // The next command finds nothing left to drop.
        EXPECT_EQ(buffer->Write("*CLS", nullptr, true), S_OK);
    }
}

// A full buffer waits for the bytes that follow it: a message that filled it exactly still ends
// with the terminator when a later write flushes it.
TEST_F(InstrBufferTest, FullBufferGoesOutWhenTheNextByteArrives) {
    MakeBuffer(4096, 4);
    ASSERT_EQ(buffer->Write("ABCD", nullptr, false), S_OK);
    EXPECT_TRUE(device.Writes().empty());
    ASSERT_EQ(buffer->WriteChar('E', true), S_OK);
    EXPECT_EQ(device.Writes(), (std::vector<Write>{{"ABCD", false}, {"E\n", true}}));

    ASSERT_EQ(buffer->Write("WXYZ", nullptr, false), S_OK);
    ASSERT_EQ(buffer->FlushWrite(true), S_OK);
    EXPECT_EQ(device.Writes().back(), (Write{"WXYZ\n", true}));
}

TEST_F(InstrBufferTest, WritesCollectUntilTheFlush) {
    EXPECT_EQ(buffer->Write("VOLT 5", nullptr, false), S_OK);
    EXPECT_EQ(buffer->WriteChar(',', false), S_OK);
    atl::CComBSTR channel(L"(@1)");
    long written = -1;
    EXPECT_EQ(buffer->Write(channel, &written, true), S_OK);
    EXPECT_EQ(written, 4);
    EXPECT_EQ(device.Writes(), (std::vector<Write>{{"VOLT 5,(@1)\n", true}}));
}

TEST_F(InstrBufferTest, FlushWriteWithoutEndSwitchesEndOffForThatSend) {
    ASSERT_EQ(buffer->Write("DATA", nullptr, false), S_OK);
    EXPECT_EQ(buffer->FlushWrite(false), S_OK);
    EXPECT_EQ(device.Writes(), (std::vector<Write>{{"DATA", false}}));
    EXPECT_EQ(device.Calls(),
              (std::vector<std::string>{"GetSendEnd", "SetSendEnd 0", "Write 4", "SetSendEnd 1"}));
    EXPECT_TRUE(device.sendEndEnabled);
}

TEST_F(InstrBufferTest, FlushWriteWithoutEndLeavesEndOffWhenItWasOff) {
    device.sendEndEnabled = false;
    ASSERT_EQ(buffer->Write("DATA", nullptr, false), S_OK);
    EXPECT_EQ(buffer->FlushWrite(false), S_OK);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"GetSendEnd", "Write 4"}));
}

TEST_F(InstrBufferTest, FlushWriteRestoresEndWhenSwitchingItOffFails) {
    device.setSendEndFailure = E_ACCESSDENIED;
    ASSERT_EQ(buffer->Write("DATA", nullptr, false), S_OK);
    EXPECT_EQ(buffer->FlushWrite(false), E_ACCESSDENIED);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"GetSendEnd", "SetSendEnd 0", "SetSendEnd 1"}));
    EXPECT_TRUE(device.Writes().empty());
}

TEST_F(InstrBufferTest, FlushWriteOfAnEmptyBufferSendsNothing) {
    EXPECT_EQ(buffer->FlushWrite(true), S_OK);
    EXPECT_EQ(buffer->FlushWrite(false), S_OK);
    EXPECT_TRUE(device.Calls().empty());
}

TEST_F(InstrBufferTest, ShortSendIsAnIoErrorAndEmptiesTheBuffer) {
    device.writeLimit = 3;
    EXPECT_EQ(buffer->Write("*RST", nullptr, true), IoErrorCode);
    EXPECT_EQ(reporter.Reports(),
              (std::vector<Report>{{"IoError", "",
                                    "Flush of formatted I/O write buffer only successfully sent 3 of 5 "
                                    "bytes to the device."}}));
    device.ClearCalls();
    EXPECT_EQ(buffer->FlushWrite(true), S_OK);
    EXPECT_TRUE(device.Calls().empty());
}

TEST_F(InstrBufferTest, ShortSendWithoutEndStillRestoresEnd) {
    device.writeLimit = 2;
    ASSERT_EQ(buffer->Write("DATA", nullptr, false), S_OK);
    EXPECT_EQ(buffer->FlushWrite(false), IoErrorCode);
    EXPECT_TRUE(device.sendEndEnabled);
}

TEST_F(InstrBufferTest, FailedSendKeepsTheWaitingBytes) {
    device.writeFailure = E_ABORT;
    EXPECT_EQ(buffer->Write("*RST", nullptr, true), E_ABORT);
    device.writeFailure = S_OK;
    EXPECT_EQ(buffer->FlushWrite(true), S_OK);
    EXPECT_EQ(device.Writes(), (std::vector<Write>{{"*RST\n", true}}));
}

TEST_F(InstrBufferTest, ShortSendOfAFullBufferIsNotHiddenByTheFinalFlush) {
    MakeBuffer(4096, 4);
    device.writeLimit = 2;
    long written = -1;
    EXPECT_EQ(buffer->Write("ABCDEFGH", 8, &written, true), IoErrorCode);
    EXPECT_EQ(written, -1);
}

TEST_F(InstrBufferTest, FailedSendOfAFullBufferStopsTheWrite) {
    MakeBuffer(4096, 4);
    device.writeFailure = E_ABORT;
    long written = -1;
    EXPECT_EQ(buffer->Write("ABCDEFGHI", 9, &written, false), E_ABORT);
    EXPECT_EQ(written, -1);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"GetSendEnd", "SetSendEnd 0", "Write 4",
                                                        "SetSendEnd 1"}));
}

TEST_F(InstrBufferTest, SafeArrayWriteTakesTheFirstCountBytes) {
    atl::CComSafeArray array = ByteArray("ABCDE");
    long written = -1;
    EXPECT_EQ(buffer->Write(array.Get(), 3, &written, true), S_OK);
    EXPECT_EQ(written, 3);
    EXPECT_EQ(device.Writes(), (std::vector<Write>{{"ABC\n", true}}));
}

TEST_F(InstrBufferTest, SafeArrayWriteRefusesArraysOfAnotherShape) {
    atl::CComSafeArray shorts(::SafeArrayCreateVector(VT_I2, 0, 4));
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    atl::CComSafeArray twoDimensions(::SafeArrayCreate(VT_UI1, 2, bounds));
    atl::CComSafeArray oneBased(::SafeArrayCreateVector(VT_UI1, 1, 4));
    EXPECT_EQ(buffer->Write(static_cast<SAFEARRAY*>(nullptr), 1, nullptr, true), NullPointerCode);
    EXPECT_EQ(buffer->Write(shorts.Get(), 1, nullptr, true), InvalidValueCode);
    EXPECT_EQ(buffer->Write(twoDimensions.Get(), 1, nullptr, true), InvalidValueCode);
    EXPECT_EQ(buffer->Write(oneBased.Get(), 1, nullptr, true), InvalidValueCode);
    EXPECT_EQ(reporter.Reports(),
              (std::vector<Report>{
                  {"NullPointer", "SAFEARRAY is NULL.", ""},
                  {"InvalidValue", "psa=<Unknown Value>", "SAFEARRAY was not of the expected type."},
                  {"InvalidValue", "psa=<Unknown Value>", "SAFEARRAY is not one-dimensional."},
                  {"InvalidValue", "psa=<Unknown Value>", "SAFEARRAY is not zero-based."}}));
    EXPECT_TRUE(device.Calls().empty());
}

TEST_F(InstrBufferTest, NullDestinationsAndSourcesAreReported) {
    long actual = 0;
    BSTR* noBstr = nullptr;
    SAFEARRAY** noArray = nullptr;
    EXPECT_EQ(buffer->Read(static_cast<char*>(nullptr), 1, &actual, false), NullPointerCode);
    EXPECT_EQ(buffer->ReadChar(nullptr), NullPointerCode);
    EXPECT_EQ(buffer->Read(noBstr, 1, false), NullPointerCode);
    EXPECT_EQ(buffer->Read(noArray, 1, false), NullPointerCode);
    EXPECT_EQ(buffer->ReadRaw(nullptr, 1, &actual, false), NullPointerCode);
    EXPECT_EQ(buffer->Write(static_cast<const char*>(nullptr), 1, &actual, false), NullPointerCode);
    EXPECT_EQ(buffer->Write(static_cast<const char*>(nullptr), &actual, false), NullPointerCode);
    std::vector<std::string> parameters;
    for (const Report& report : reporter.Reports()) parameters.push_back(report.parameter);
    EXPECT_EQ(parameters,
              (std::vector<std::string>{"pBuf", "pBuf", "pbstrBuf", "ppsaBuf", "pBuf", "pBuf", "pBuf"}));
    EXPECT_TRUE(device.Calls().empty());
}

// Counts that do not describe the memory they come with are refused before anything moves.
struct RefusedCountCase {
    const char* name;
    HRESULT (*call)(CInstrBuffer&);
    std::string parameter;
    friend void PrintTo(const RefusedCountCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedCountTest : public InstrBufferTest, public ::testing::WithParamInterface<RefusedCountCase> {};

TEST_P(RefusedCountTest, IsReportedAsAnInvalidValue) {
    const RefusedCountCase& c = GetParam();
    device.QueueReply("1.5\n");
    EXPECT_EQ(c.call(*buffer), InvalidValueCode);
    ASSERT_EQ(reporter.Reports().size(), 1u);
    EXPECT_EQ(reporter.Reports()[0].operation, "InvalidValue");
    EXPECT_EQ(reporter.Reports()[0].parameter, c.parameter);
    EXPECT_TRUE(device.Calls().empty());
    long size = 0;
    EXPECT_EQ(buffer->GetReadBufferSize(&size), S_OK);
    EXPECT_EQ(size, 4096);
    EXPECT_EQ(buffer->GetWriteBufferSize(&size), S_OK);
    EXPECT_EQ(size, 4096);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, RefusedCountTest,
    ::testing::Values(
        RefusedCountCase{"ReadNegative",
                         [](CInstrBuffer& b) {
                             char bytes[4];
                             long actual = 0;
                             return b.Read(bytes, -1, &actual, false);
                         },
                         "count=-1"},
        RefusedCountCase{"ReadBytesNegative",
                         [](CInstrBuffer& b) {
                             BYTE bytes[4];
                             return b.Read(bytes, -4, nullptr, true);
                         },
                         "count=-4"},
        RefusedCountCase{"ReadBstrNegative",
                         [](CInstrBuffer& b) {
                             atl::CComBSTR text;
                             return b.Read(&text, -1, false);
                         },
                         "count=-1"},
        RefusedCountCase{"ReadSafeArrayNegative",
                         [](CInstrBuffer& b) {
                             SAFEARRAY* array = nullptr;
                             return b.Read(&array, -1, false);
                         },
                         "count=-1"},
        RefusedCountCase{"ReadRawNegative",
                         [](CInstrBuffer& b) {
                             char bytes[4];
                             return b.ReadRaw(bytes, -2, nullptr, false);
                         },
                         "count=-2"},
        RefusedCountCase{"WriteNegative",
                         [](CInstrBuffer& b) { return b.Write("ABC", -1, nullptr, true); },
                         "count=-1"},
        RefusedCountCase{"SafeArrayWriteNegative",
                         [](CInstrBuffer& b) {
                             atl::CComSafeArray array = ByteArray("ABC");
                             return b.Write(array.Get(), -1, nullptr, true);
                         },
                         "count=-1"},
        RefusedCountCase{"SafeArrayWriteBeyondItsElements",
                         [](CInstrBuffer& b) {
                             atl::CComSafeArray array = ByteArray("ABC");
                             return b.Write(array.Get(), 4, nullptr, true);
                         },
                         "count=4"},
        RefusedCountCase{"BufferSizeZero", [](CInstrBuffer& b) { return b.SetBufferSize(2, 0); },
                         "size=0"},
        RefusedCountCase{"BufferSizeNegative", [](CInstrBuffer& b) { return b.SetBufferSize(0, -5); },
                         "size=-5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstrBufferTest, DeviceClaimingMoreThanItWasAskedForIsRefused) {
    MakeBuffer(4, 4096);
    device.QueueOvercount("ABCD", 5000);
    char bytes[8];
    long actual = -1;
    EXPECT_EQ(buffer->Read(bytes, 8, &actual, false), OutOfMemoryCode);
    EXPECT_EQ(actual, 0);
    EXPECT_EQ(reporter.Reports(),
              (std::vector<Report>{
                  {"OutOfMemory", "", "Failed copying data from formatted I/O read buffer to user buffer."}}));
    EXPECT_EQ(buffer->UnreadChar(), OutOfMemoryCode);
}

TEST_F(InstrBufferTest, RawDeviceReadClaimingTooMuchIsRefusedAndRestoresTheTerminationCharacter) {
    device.QueueOvercount("AB", 3);
    char bytes[2];
    long actual = -1;
    EXPECT_EQ(buffer->ReadRaw(bytes, 2, &actual, false), OutOfMemoryCode);
    EXPECT_EQ(actual, 0);
    EXPECT_TRUE(device.terminationCharacterEnabled);
}

TEST_F(InstrBufferTest, SetBufferSizeFlushesThenReplacesTheStorage) {
    device.QueueReply(Pattern(5000) + "\n");
    std::string text;
    ASSERT_EQ(ReadText(10, text), S_IO_CONTINUE);
    ASSERT_EQ(buffer->Write("*CLS", nullptr, false), S_OK);

    EXPECT_EQ(buffer->SetBufferSize(2, 16), S_OK);
    EXPECT_EQ(device.Writes(), (std::vector<Write>{{"*CLS\n", true}}));
    EXPECT_EQ(device.PendingReplies(), 0u);
    long size = 0;
    EXPECT_EQ(buffer->GetReadBufferSize(&size), S_OK);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(buffer->GetWriteBufferSize(&size), S_OK);
    EXPECT_EQ(size, 16);

    device.QueueReply(Pattern(20));
    device.ClearCalls();
    EXPECT_EQ(ReadText(20, text), S_OK);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Read 16", "Read 16"}));
}

TEST_F(InstrBufferTest, SetBufferSizeOfOneSideLeavesTheOther) {
    ASSERT_EQ(buffer->Write("*CLS", nullptr, false), S_OK);
    EXPECT_EQ(buffer->SetBufferSize(0, 100), S_OK);
    EXPECT_TRUE(device.Writes().empty());
    long size = 0;
    EXPECT_EQ(buffer->GetWriteBufferSize(&size), S_OK);
    EXPECT_EQ(size, 4096);
    EXPECT_EQ(buffer->SetBufferSize(3, 100), S_OK);
    EXPECT_EQ(buffer->SetBufferSize(-1, 100), S_OK);
    EXPECT_TRUE(device.Calls().empty());
    EXPECT_EQ(buffer->GetReadBufferSize(nullptr), E_POINTER);
    EXPECT_EQ(buffer->GetWriteBufferSize(nullptr), E_POINTER);
    EXPECT_TRUE(reporter.Reports().empty());
}

TEST_F(InstrBufferTest, SetBufferSizeStopsAtAFailedFlush) {
    device.writeFailure = E_ABORT;
    ASSERT_EQ(buffer->Write("*CLS", nullptr, false), S_OK);
    EXPECT_EQ(buffer->SetBufferSize(1, 100), E_ABORT);
    long size = 0;
    EXPECT_EQ(buffer->GetWriteBufferSize(&size), S_OK);
    EXPECT_EQ(size, 4096);
}

TEST_F(InstrBufferTest, NewWriteTerminatorKeepsTheWaitingBytes) {
    MakeBuffer(4096, 8);
    ASSERT_EQ(buffer->Write("ABC", nullptr, false), S_OK);
    EXPECT_EQ(buffer->SetWriteTerminator("\r\n"), S_OK);
    EXPECT_EQ(buffer->Write("DEFG", nullptr, true), S_OK);
    EXPECT_EQ(buffer->Write("1234567", nullptr, true), S_OK);
    EXPECT_EQ(device.Writes(), (std::vector<Write>{{"ABCDEFG\r\n", true}, {"1234567\r\n", true}}));
}

TEST_F(InstrBufferTest, NewReadTerminatorIsHeldBackFromTheNextMessage) {
    buffer->SetReadTerminator("\r\n");
    device.terminationCharacterEnabled = false;
    device.QueueReply("OK\r\n");
    std::string text;
    EXPECT_EQ(ReadText(10, text), S_OK);
    EXPECT_EQ(text, "OK");
}

TEST_F(InstrBufferTest, ByteOrderFlagStartsBigEndian) {
    EXPECT_TRUE(buffer->GetInstrumentBigEndian());
    buffer->SetInstrumentBigEndian(false);
    EXPECT_FALSE(buffer->GetInstrumentBigEndian());
}

TEST(InstrBufferConstruction, RefusesCapacitiesBelowOneByte) {
    CFakeLowLevelIo device;
    CFakeErrorReporter reporter;
    for (long capacity : {0L, -1L}) {
        try {
            CInstrBuffer buffer(device, reporter, "\n", "\n", capacity, 4096);
            ADD_FAILURE() << capacity;
        } catch (const atl::HResultError& e) {
            EXPECT_EQ(e.Code(), E_INVALIDARG);
        }
    }
}

}  // namespace

// The session's typed reads over a scripted device: number ranges per element type, number and
// string lists into the caller's array and into new SAFEARRAYs, and definite-length blocks with
// their header checks, seek-header mode, byte order and flush.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "../formattedio/FakeEnumFormatter.h"
#include "FakeErrorPoller.h"
#include "FakeErrorReporter.h"
#include "ScriptedSession.h"

namespace {

using Report = CFakeErrorReporter::Report;

// The fake poller is set to return this failure, so a call that returns it shows the call polled.
constexpr HRESULT PollFailure = static_cast<HRESULT>(0x80040A01L);
// A device read is made to fail with this code, and the test compares the call's result against it
// to show the failure passes through unchanged.
constexpr HRESULT TimedOut = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

class TypedReadTest : public ::testing::Test {
protected:
    // Every test starts from a session wired to the fake poller, reporter and formatter. If
    // Initialize fails, the assertion stops the test before its body runs.
    void SetUp() override { ASSERT_EQ(S_OK, session.Initialize("ASRL1::INSTR", &poller, &reporter, &formatter)); }

    // The next reply, read whole: what the typed read left of the previous one is gone.
    std::string NextReply(const std::string& reply) {
        // The reply is queued before the read. If an earlier typed read had left bytes behind,
        // they would come first and the text would differ from the reply, which is how tests check
        // that a flush happened.
        session.device.QueueReply(reply);
        std::string text;
        EXPECT_EQ(S_OK, session.ReadStringNoPoll(text, -2));
        return text;
    }

    CFakeErrorReporter reporter;
    CFakeErrorPoller poller;
    CFakeEnumFormatter formatter;
    // Members are built in declaration order, so the reporter the session points to exists before
    // the session and outlives it.
    CScriptedSession session{&reporter};
};

// One number reply read into one element type.
struct NumberCase {
    const char* name;
    // Wraps a read of any element type in one signature, so a single table can mix types; the
    // value comes back widened to double.
    std::function<HRESULT(IIoSession&, double&)> read;
    const char* reply;
    HRESULT expected;
    double stored;       // the value read, or the untouched sentinel on refusal
    const char* refusal;  // the report's text, or nullptr
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
};

// The target's starting value. It fits every tested element type exactly, so a refused read shows
// up as the target still holding 77.
constexpr double Untouched = 77;

template <class T>
std::function<HRESULT(IIoSession&, double&)> ReadAs() {
    return [](IIoSession& s, double& out) {
        T value = static_cast<T>(Untouched);
        // The true argument asks for a flush after the number, the opposite of
        // NumberReadWithoutFlushLeavesTheRestOfTheReply.
        const HRESULT hr = s.ReadNumberNoPoll(&value, true, -2);
        out = static_cast<double>(value);
        return hr;
    };
}

class NumberRangeTest : public TypedReadTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberRangeTest, StoresInRangeValuesAndReportsTheOthers) {
    const NumberCase& c = GetParam();
    // The line feed ends the reply, so the number is terminated as it would be from an instrument.
    session.device.QueueReply(std::string(c.reply) + "\n");
    double stored = 0;
    // Result and stored value are checked separately: a refusal must both return IoErrorCode and
    // leave the sentinel in place.
    EXPECT_EQ(c.expected, c.read(session, stored));
    EXPECT_EQ(c.stored, stored);
    if (c.refusal) {
        // A refusal is reported exactly once, as an IoError with an empty second field and the
        // case's text.
        EXPECT_EQ(reporter.Reports(), (std::vector<Report>{{"IoError", "", c.refusal}}));
    } else {
        EXPECT_TRUE(reporter.Reports().empty());
    }
}

// The range check is made on the value as parsed, before truncation: 255.9 would truncate to 255
// yet is refused, while 0.9 is stored as 0. The report prints the value in %e form, so 2147483648
// appears as '2.147484e+09'. For float, 1e-39 is refused, but 1e-320 is stored as 0.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NumberRangeTest,
    ::testing::Values(
        NumberCase{"Byte255", ReadAs<BYTE>(), "255", S_OK, 255, nullptr},
        NumberCase{"Byte256", ReadAs<BYTE>(), "256", IoErrorCode, Untouched,
                   "Overflow or underflow reading value of '2.560000e+02' into a BYTE."},
        NumberCase{"Byte255Point9", ReadAs<BYTE>(), "255.9", IoErrorCode, Untouched,
                   "Overflow or underflow reading value of '2.559000e+02' into a BYTE."},
        NumberCase{"ByteMinusHalf", ReadAs<BYTE>(), "-0.5", IoErrorCode, Untouched,
                   "Overflow or underflow reading value of '-5.000000e-01' into a BYTE."},
        NumberCase{"BytePoint9Truncates", ReadAs<BYTE>(), "0.9", S_OK, 0, nullptr},
        NumberCase{"ShortLowest", ReadAs<short>(), "-32768", S_OK, -32768, nullptr},
        NumberCase{"ShortAbove", ReadAs<short>(), "32768", IoErrorCode, Untouched,
                   "Overflow or underflow reading value of '3.276800e+04' into a short."},
        NumberCase{"LongTruncatesTowardZero", ReadAs<long>(), "-7.9", S_OK, -7, nullptr},
        NumberCase{"LongAbove", ReadAs<long>(), "2147483648", IoErrorCode, Untouched,
                   "Overflow or underflow reading value of '2.147484e+09' into a long."},
        NumberCase{"FloatDenormalRange", ReadAs<float>(), "1e-39", IoErrorCode, Untouched,
                   "Overflow or underflow reading value of '1.000000e-39' into a single-precision float."},
        NumberCase{"FloatBelowDoubleNormal", ReadAs<float>(), "1e-320", S_OK, 0, nullptr},
        NumberCase{"FloatZero", ReadAs<float>(), "0", S_OK, 0, nullptr},
        NumberCase{"FloatTooLarge", ReadAs<float>(), "-3.5E+38", IoErrorCode, Untouched,
                   "Overflow or underflow reading value of '-3.500000e+38' into a single-precision float."},
        NumberCase{"DoubleAnyFinite", ReadAs<double>(), "+9.9E+37", S_OK, 9.9e37, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a flush, the number read stops at the comma. The later string read then gets ',2',
// without its line feed.
TEST_F(TypedReadTest, NumberReadWithoutFlushLeavesTheRestOfTheReply) {
    session.device.QueueReply("1.5,2\n");
    double value = 0;
    EXPECT_EQ(S_OK, session.ReadNumberNoPoll(&value, false, -2));
    EXPECT_EQ(1.5, value);
    std::string rest;
    EXPECT_EQ(S_OK, session.ReadStringNoPoll(rest, -2));
    EXPECT_EQ(",2", rest);
}

// What a read left of a reply must not answer the next query, whichever kind of query it is.
struct StaleInputCase {
    const char* name;
    std::function<HRESULT(IIoSession&, std::string&)> query;
    friend void PrintTo(const StaleInputCase& c, std::ostream* os) { *os << c.name; }
};

class StaleInputTest : public TypedReadTest, public ::testing::WithParamInterface<StaleInputCase> {};

// The first read stops after 1.5 and leaves ',2' unread. Each kind of query must drop that rest
// before writing; otherwise it would answer with the stale text instead of 7.
TEST_P(StaleInputTest, IsDroppedBeforeTheQuerysCommandGoesOut) {
    session.device.QueueReply("1.5,2\n");
    double value = 0;
    ASSERT_EQ(S_OK, session.ReadNumberNoPoll(&value, false, -2));
    session.device.QueueReply("7\n");
    std::string answer;
    EXPECT_EQ(S_OK, GetParam().query(session, answer));
    EXPECT_EQ("7", answer);
    // Only the last write is checked: the command goes out with a line feed appended.
    EXPECT_EQ(session.device.Writes().back().bytes, "Q?\n");
}

INSTANTIATE_TEST_SUITE_P(
    Queries, StaleInputTest,
    ::testing::Values(
        StaleInputCase{"String",
                       [](IIoSession& s, std::string& answer) { return s.QueryStringNoPoll("Q?", answer, -2); }},
        StaleInputCase{"Number",
                       [](IIoSession& s, std::string& answer) {
                           long value = 0;
                           const HRESULT hr = s.QueryNumberNoPoll("Q?", &value, true, -2);
                           answer = std::to_string(value);
                           return hr;
                       }},
        StaleInputCase{"List",
                       [](IIoSession& s, std::string& answer) {
                           long values[2] = {};
                           long count = 0;
                           const HRESULT hr = s.QueryListNoPoll("Q?", values, 2, &count, ",", -2);
                           // Any count other than one is turned into text that cannot equal '7',
                           // so a stale element read into the list fails the test.
                           answer = count == 1 ? std::to_string(values[0]) : "count " + std::to_string(count);
                           return hr;
                       }},
        StaleInputCase{"Formatted",
                       [](IIoSession& s, std::string& answer) {
                           long value = 0;
                           // %ld stores into a long, so the answer is built the same way as in the
                           // Number case.
                           const HRESULT hr = s.QueryfNoPoll("Q?", "%ld", &value);
                           answer = std::to_string(value);
                           return hr;
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// Where nothing marks a message's end, a query drops the rest of the earlier reply before its
// command goes out; when that rest never comes, the query fails unsent, so that no reply to it is
// left unread to answer the next query.
TEST_P(StaleInputTest, AQueryWhoseEarlierReplyCannotBeDroppedIsNotSent) {
    // Both ways the device could mark a message's end are turned off, so only a further read can
    // find where the earlier reply stops.
    session.device.endMarked = false;
    session.device.terminationCharacterEnabled = false;
    session.device.QueuePart("1");
    char first = 0;
    // S_IO_CONTINUE shows the one-byte read did not reach the message's end, which leaves an
    // unfinished reply for the query to drop.
    ASSERT_EQ(S_IO_CONTINUE, session.ReadNoPoll(&first, -2));
    ASSERT_EQ('1', first);
    // The query's attempt to drop the rest times out; the query must return that failure and write
    // nothing.
    session.device.QueueReadFailure(TimedOut);
    std::string answer;
    EXPECT_EQ(TimedOut, GetParam().query(session, answer));
    EXPECT_TRUE(session.device.Writes().empty());
}

// Text that parses as no number gives E_UNEXPECTED, leaves the target at 5 and reports nothing,
// unlike an out-of-range number, which is reported.
TEST_F(TypedReadTest, TextThatIsNoNumberFailsWithoutAReport) {
    session.device.QueueReply("ON\n");
    long value = 5;
    EXPECT_EQ(E_UNEXPECTED, session.ReadNumberNoPoll(&value, true, -2));
    EXPECT_EQ(5, value);
    EXPECT_TRUE(reporter.Reports().empty());
}

TEST_F(TypedReadTest, QueryNumberWritesTheCommandAndPollsOnlyWhenItFlushes) {
    // Every poll fails, so the result tells whether a call polled. The first query, without flush,
    // returns S_OK and counts no poll. The second, with flush, returns the poll failure.
    poller.result = PollFailure;
    session.device.QueueReply("12\n");
    short value = 0;
    EXPECT_EQ(S_OK, session.QueryNumber("*ESR?", &value, false, -2));
    EXPECT_EQ(12, value);
    EXPECT_EQ(0, poller.polls);
    session.device.QueueReply("0.25;junk\n");
    float level = 0;
    EXPECT_EQ(PollFailure, session.QueryNumber("MEAS:VOLT?", &level, true, 500));
    // The number before ';junk' is stored even though the call's result is the poll failure.
    EXPECT_EQ(0.25f, level);
    EXPECT_EQ(1, poller.polls);
    // Both commands are written with a line feed appended.
    EXPECT_EQ(session.device.Writes(),
              (std::vector<CFakeLowLevelIo::Write>{{"*ESR?\n", true}, {"MEAS:VOLT?\n", true}}));
    // The flush dropped ';junk', so the next reply reads whole.
    EXPECT_EQ("next", NextReply("next\n"));
}

TEST_F(TypedReadTest, NumberListStopsAtItsMaximumAndDiscardsTheRest) {
    long values[10] = {};
    long count = -1;
    session.device.QueueReply("1,2,3\n");
    // A maximum of 2 stops after '1,2'. The '3' is dropped, as the following whole 'next' shows.
    EXPECT_EQ(S_OK, session.ReadListNoPoll(values, 2, &count, ",", -2));
    EXPECT_EQ(2, count);
    EXPECT_EQ("next", NextReply("next\n"));
    // Blanks around an element are passed over, and '6e0' reads as 6 even into a long.
    session.device.QueueReply("4, 5 ,6e0\n");
    EXPECT_EQ(S_OK, session.ReadListNoPoll(values, 10, &count, ",", -2));
    EXPECT_EQ(3, count);
    EXPECT_EQ((std::vector<long>{4, 5, 6}), std::vector<long>(values, values + 3));
}

TEST_F(TypedReadTest, NumberListEndsAtACharacterThatIsNoSeparator) {
    double values[4] = {};
    long count = 0;
    session.device.QueueReply("1.5;2.5\n");
    // ';' is not among the separators, so the list ends after 1.5 with a count of 1.
    EXPECT_EQ(S_OK, session.ReadListNoPoll(values, 4, &count, ",", -2));
    EXPECT_EQ(1, count);
    session.device.QueueReply("1 2 3\n");
    // With a blank as the separator, each blank leads on to the next element.
    EXPECT_EQ(S_OK, session.ReadListNoPoll(values, 4, &count, " ", -2));
    EXPECT_EQ(3, count);
    EXPECT_EQ(3.0, values[2]);
}

// The separator step of the session's number lists, with each reply delivered whole, one byte per
// device read and with its terminator in a device read of its own: white space that is no
// separator is passed over, the first separator goes on, and a white-space separator takes the
// white space and one other separator behind it along.
struct ListSeparatorCase {
    const char* separators;
    const char* reply;
    std::vector<double> values;
};

TEST_F(TypedReadTest, NumberListSeparatorsWhateverTheDelivery) {
    // With ' ' as the separator, '1\t2' passes over the tab and then meets '2', which is no
    // separator, so the list holds only 1. The reply '1,2,' ends at the line feed after the
    // trailing comma with two elements. With ', ' as the separators, '1 ,' yields only 1.
    const ListSeparatorCase cases[] = {
        {",", "1 , 2", {1, 2}},        {", ", "1 , 2", {1, 2}},   {", ", "1, 2", {1, 2}},
        {" ", "1 2  3", {1, 2, 3}},   {" ", "1\t2", {1}},        {"\t", "1 \t2", {1, 2}},
        {",", "1,2,", {1, 2}},         {",", "5  ", {5}},         {" ", "5  ", {5}},
        {";", "10 ;20", {10, 20}},     {",", "1;2", {1}},         {", ", "1 ,", {1}},
    };
    // Each case must give the same values however the device splits the reply, so the list's
    // parsing cannot depend on where one device read ends.
    enum Delivery { Whole, BytePerRead, TerminatorApart };
    for (const ListSeparatorCase& c : cases) {
        for (Delivery delivery : {Whole, BytePerRead, TerminatorApart}) {
            const std::string reply = c.reply;
            if (delivery == Whole) {
                session.device.QueueReply(reply + "\n");
            } else {
                if (delivery == BytePerRead) {
                    for (char byte : reply) session.device.QueuePart(std::string(1, byte));
                } else {
                    session.device.QueuePart(reply);
                }
                session.device.QueueReply("\n");
            }
            double values[4] = {};
            long count = -1;
            // The delivery is streamed in as its enum value, so a failure shows which of the three
            // deliveries broke.
            EXPECT_EQ(S_OK, session.ReadListNoPoll(values, 4, &count, c.separators, -2))
                << c.reply << " " << delivery;
            // The count may stay -1 on failure; max clamps it so the vector is never built with a
            // negative length.
            EXPECT_EQ(c.values, std::vector<double>(values, values + std::max(count, 0L)))
                << "\"" << c.separators << "\" on \"" << c.reply << "\", delivery " << delivery;
            // Each list must consume its reply through the line feed, or the next case would start
            // on leftover bytes.
            EXPECT_EQ(0u, session.device.PendingReplies());
        }
    }
}

TEST_F(TypedReadTest, NumberListWithoutRoomOnlyDiscardsTheRestOfTheReply) {
    short values[1] = {9};
    long count = -1;
    session.device.QueueReply("1,2\n");
    char first = 0;
    // The one-byte read leaves ',2' unread, so the list starts in the middle of a reply.
    ASSERT_EQ(S_IO_CONTINUE, session.ReadNoPoll(&first, -2));
    // A maximum of zero stores nothing and counts 0, but it still drops the rest, so 'next' then
    // reads whole.
    EXPECT_EQ(S_OK, session.ReadListNoPoll(values, 0, &count, ",", -2));
    EXPECT_EQ(0, count);
    EXPECT_EQ(9, values[0]);
    EXPECT_EQ("next", NextReply("next\n"));
}

TEST_F(TypedReadTest, NumberListElementOutOfRangeEndsTheReadWithoutACount) {
    BYTE values[4] = {};
    long count = -1;
    session.device.QueueReply("1,300,2\n");
    // The element 300 does not fit a BYTE. The read ends with IoErrorCode, count keeps -1, and
    // only the first element, 1, has been stored.
    EXPECT_EQ(IoErrorCode, session.ReadListNoPoll(values, 4, &count, ",", -2));
    EXPECT_EQ(-1, count);
    EXPECT_EQ(1, values[0]);
    EXPECT_EQ(reporter.Reports(),
              (std::vector<Report>{{"IoError", "", "Overflow or underflow reading value of '3.000000e+02' into a BYTE."}}));
}

TEST_F(TypedReadTest, StringListSkipsEmptyElementsAndReplacesTheCallersTexts) {
    // Slot 0's old text is replaced, not appended to. The loop at the end frees every slot, and
    // SysFreeString accepts the null left in slot 2.
    BSTR texts[3] = {::SysAllocString(L"old"), nullptr, nullptr};
    long count = 0;
    session.device.QueueReply("a,,b c\n");
    // The empty element between the commas is skipped rather than counted, and the blank inside 'b
    // c' is kept, so two texts result.
    EXPECT_EQ(S_OK, session.ReadListNoPoll(texts, 3, &count, ",", -2));
    ASSERT_EQ(2, count);
    EXPECT_STREQ(L"a", texts[0]);
    EXPECT_STREQ(L"b c", texts[1]);
    EXPECT_EQ(nullptr, texts[2]);
    for (BSTR text : texts) ::SysFreeString(text);
}

TEST_F(TypedReadTest, QueryListPollsAlways) {
    poller.result = PollFailure;
    double values[2] = {};
    long count = 0;
    session.device.QueueReply("1,2\n");
    // QueryList polls even though it takes no flush argument. The two values are counted although
    // the call returns the poll failure.
    EXPECT_EQ(PollFailure, session.QueryList("LIST?", values, 2, &count, ",", -2));
    EXPECT_EQ(2, count);
    EXPECT_EQ(1, poller.polls);
}

// Joins count sevens with commas and ends them with a line feed; for example, 3 gives "7,7,7" and
// a line feed.
std::string NumberReply(int count) {
    std::string reply;
    for (int i = 0; i < count; ++i) reply += i ? ",7" : "7";
    return reply + "\n";
}

// Counts the elements of a one-dimensional array whose lower bound is taken as zero: upper bound
// plus one. If the bound query fails, upper stays -1 and the result is 0.
long Elements(SAFEARRAY* array) {
    LONG upper = -1;
    ::SafeArrayGetUBound(array, 1, &upper);
    return upper + 1;
}

TEST_F(TypedReadTest, SafeArrayListGrowsByChunksForTheWholeReply) {
    // Both counts must come back whole, with no element lost or added, whether or not the array
    // had to grow past a boundary.
    for (const int count : {4096, 4097}) {
        session.device.QueueReply(NumberReply(count));
        atl::CComSafeArray array;
        SAFEARRAY* values = nullptr;
        EXPECT_EQ(S_OK, session.ReadListNoPoll(&values, 0, ",", -2)) << count;
        array.Attach(values);
        VARTYPE type = VT_EMPTY;
        ::SafeArrayGetVartype(values, &type);
        // Element code 0 gives a VT_UI1 array.
        EXPECT_EQ(VT_UI1, type);
        EXPECT_EQ(count, Elements(values));
        // A reply that ended with its last element needs no further device read.
        EXPECT_EQ(0u, session.device.PendingReplies());
        EXPECT_EQ("next", NextReply("next\n"));
    }
}

TEST_F(TypedReadTest, SafeArrayListReplacesTheCallersArray) {
    // The caller's five doubles are replaced, not filled: element code 6 gives a string array
    // holding just the two texts.
    SAFEARRAY* values = ::SafeArrayCreateVector(VT_R8, 0, 5);
    session.device.QueueReply("x,y\n");
    EXPECT_EQ(S_OK, session.ReadListNoPoll(&values, 6, ",", -2));
    atl::CComSafeArray array;
    array.Attach(values);
    ASSERT_EQ(2, Elements(values));
    atl::CSafeArrayDataAccess access(values);
    EXPECT_STREQ(L"y", static_cast<BSTR*>(access.Data())[1]);
}

TEST_F(TypedReadTest, SafeArrayStringListGrowsPastItsFirstChunk) {
    std::string reply;
    // The reply holds the 600 elements 't0' to 't599', and checking the last one shows growth kept
    // the order.
    for (int i = 0; i < 600; ++i) reply += (i ? ",t" : "t") + std::to_string(i);
    session.device.QueueReply(reply + "\n");
    SAFEARRAY* values = nullptr;
    EXPECT_EQ(S_OK, session.ReadListNoPoll(&values, 6, ",", -2));
    atl::CComSafeArray array;
    array.Attach(values);
    ASSERT_EQ(600, Elements(values));
    atl::CSafeArrayDataAccess access(values);
    EXPECT_STREQ(L"t599", static_cast<BSTR*>(access.Data())[599]);
}

// On a socket with the termination character off nothing marks the reply's end: a list that ends
// at a character that is no separator is read a byte per device read, and nothing is asked of the
// device beyond that character, neither by the list nor by the flush behind it.
TEST_F(TypedReadTest, NumberListOnASocketWithoutTerminationAsksForNoByteBeyondItsEnd) {
    session.device.endMarked = false;
    session.device.terminationCharacterEnabled = false;
    // Six one-byte reads cover '1,2,3;' exactly. A seventh read would wait for a byte the device
    // never sends.
    const std::vector<std::string> bytePerRead(6, "Read 1");
    long values[4] = {};
    long count = -1;
    session.device.QueuePart("1,2,3;");
    EXPECT_EQ(S_OK, session.ReadListNoPoll(values, 4, &count, ",", -2));
    EXPECT_EQ((std::vector<long>{1, 2, 3}), std::vector<long>(values, values + std::max(count, 0L)));
    EXPECT_EQ(bytePerRead, session.device.Calls());

    // Clearing the call record lets the second list's reads be compared on their own.
    session.device.ClearCalls();
    session.device.QueuePart("4,5,6;");
    SAFEARRAY* list = nullptr;
    // The SAFEARRAY form of the list must ask for the same six one-byte reads as the
    // caller's-array form.
    EXPECT_EQ(S_OK, session.ReadListNoPoll(&list, 2, ",", -2));
    atl::CComSafeArray array;
    array.Attach(list);
    ASSERT_EQ(3, Elements(list));
    EXPECT_EQ(bytePerRead, session.device.Calls());
}

TEST_F(TypedReadTest, SafeArrayListRefusesANullOutAndAnUnknownElementCode) {
    // A null out-parameter is refused with NullPointerCode before anything is read.
    EXPECT_EQ(NullPointerCode, session.ReadListNoPoll(static_cast<SAFEARRAY**>(nullptr), 5, ",", -2));
    SAFEARRAY* values = ::SafeArrayCreateVector(VT_R8, 0, 5);
    // The unknown element code 3 is refused with InvalidValueCode, and the caller's array pointer
    // is set to null even though the call failed.
    EXPECT_EQ(InvalidValueCode, session.QueryListNoPoll("LIST?", &values, 3, ",", -2));
    EXPECT_EQ(nullptr, values);
    // Each refusal names the parameter, or its bad value, in the second field and carries no text.
    EXPECT_EQ(reporter.Reports(),
              (std::vector<Report>{{"NullPointer", "ppsaData", ""}, {"InvalidValue", "eType=3", ""}}));
}

// One block reply read into four shorts: its result, the elements counted and the report.
struct BlockCase {
    const char* name;
    std::string reply;
    bool seekHeader;
    HRESULT expected;
    long count;
    const char* report;
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
};

class BlockHeaderTest : public TypedReadTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockHeaderTest, ReadsTheHeaderOrRefusesIt) {
    const BlockCase& c = GetParam();
    session.device.QueueReply(c.reply);
    short values[4] = {};
    long count = -1;
    // The arguments are four shorts of room, seekHeader from the case, a flush, and the test's
    // usual timeout.
    EXPECT_EQ(c.expected, session.ReadBinaryBlockNoPoll(values, 4, &count, c.seekHeader, true, -2));
    EXPECT_EQ(c.count, count);
    if (c.report) {
        EXPECT_EQ(reporter.Reports(), (std::vector<Report>{{"UnexpectedResponse", "", c.report}}));
    } else {
        EXPECT_TRUE(reporter.Reports().empty());
        // The block's first bytes 0x01 0x02 become 0x0102, so without SetInstrumentBigEndian the
        // shorts are read high byte first.
        EXPECT_EQ(0x0102, values[0]);
    }
}

constexpr char NotFound[] = "Binary block header not found.";

// '#14' is '#', one length digit, then length 4, so four bytes make two shorts. '#15' carries five
// bytes, and the fifth, half a short, is not counted. '#0' is the indefinite form and is refused.
// Text before '#' is skipped only when seekHeader is set.
INSTANTIATE_TEST_SUITE_P(
    Headers, BlockHeaderTest,
    ::testing::Values(BlockCase{"Definite", std::string("#14\x01\x02\x03\x04\n"), false, S_OK, 2, nullptr},
                      BlockCase{"TextBeforeTheHeaderSkipped", std::string("DATA: #14\x01\x02\x03\x04\n"), true, S_OK,
                                2, nullptr},
                      BlockCase{"TextBeforeTheHeaderRefused", std::string("DATA: #14\x01\x02\x03\x04\n"), false,
                                UnexpectedResponseCode, -1, NotFound},
                      BlockCase{"IndefiniteRefused", "#0abcd\n", false, UnexpectedResponseCode, -1, NotFound},
                      BlockCase{"DigitCountNotADigit", "#x4abcd\n", false, UnexpectedResponseCode, -1, NotFound},
                      BlockCase{"MinusSignInTheLength", "#2-4abcd\n", false, UnexpectedResponseCode, -1, NotFound},
                      BlockCase{"BlankInTheLength", "#2 4abcd\n", false, UnexpectedResponseCode, -1, NotFound},
                      BlockCase{"ReplyEndsInTheHeader", "#3", false, UnexpectedResponseCode, -1, NotFound},
                      BlockCase{"PartialElementNotCounted", std::string("#15\x01\x02\x03\x04\x05\n"), false, S_OK,
                                2, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TypedReadTest, BlockPayloadMayHoldLineFeeds) {
    // The payload length comes from the header, so the line feeds among its eight bytes are data
    // and not the reply's end.
    const std::string payload("a\nb\n\ncd\n", 8);
    session.device.QueueReply("#18" + payload + "\n");
    char bytes[8] = {};
    long count = 0;
    EXPECT_EQ(S_OK, session.ReadBinaryBlockNoPoll(reinterpret_cast<BYTE*>(bytes), 8, &count, false, true, -2));
    EXPECT_EQ(8, count);
    EXPECT_EQ(payload, std::string(bytes, 8));
    EXPECT_EQ("next", NextReply("next\n"));
}

TEST_F(TypedReadTest, BlockPayloadBeginningWithALineFeedKeepsIt) {
    // The line feed right after the header is the block's first byte, not a separator to skip.
    session.device.QueueReply(std::string("#12\nz\n"));
    char bytes[2] = {};
    long count = 0;
    EXPECT_EQ(S_OK, session.ReadBinaryBlockNoPoll(reinterpret_cast<BYTE*>(bytes), 2, &count, false, true, -2));
    EXPECT_EQ(2, count);
    EXPECT_EQ(std::string("\nz"), std::string(bytes, 2));
    EXPECT_EQ("next", NextReply("next\n"));
}

TEST_F(TypedReadTest, BlockLargerThanTheArrayIsDroppedWithFlushAndKeptWithout) {
    session.device.QueueReply("#16abcdef\n");
    BYTE bytes[2] = {};
    long count = 0;
    // With a flush, the four bytes beyond the two-byte array are dropped, so 'next' reads whole.
    EXPECT_EQ(S_OK, session.ReadBinaryBlockNoPoll(bytes, 2, &count, false, true, -2));
    EXPECT_EQ(2, count);
    EXPECT_EQ("next", NextReply("next\n"));
    session.device.QueueReply("#16abcdef\n");
    // Without a flush, 'cdef' stays unread for the next read.
    EXPECT_EQ(S_OK, session.ReadBinaryBlockNoPoll(bytes, 2, &count, false, false, -2));
    std::string rest;
    EXPECT_EQ(S_OK, session.ReadStringNoPoll(rest, -2));
    EXPECT_EQ("cdef", rest);
}

TEST_F(TypedReadTest, BlockElementsFollowTheByteOrderFlag) {
    // The explicit length keeps the embedded zero bytes, which a plain literal would cut off. In
    // IEEE 754 single precision, 00 00 80 3F is 1.0f when read low byte first, and 3F 80 00 00 is
    // 1.0f high byte first, so each half fails if the flag is ignored.
    const std::string reply("#18\x00\x00\x80\x3F\x00\x00\x00\x40\n", 12);
    session.device.QueueReply(reply);
    float values[2] = {};
    long count = 0;
    session.SetInstrumentBigEndian(false);
    EXPECT_EQ(S_OK, session.ReadBinaryBlockNoPoll(values, 2, &count, false, true, -2));
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f}), std::vector<float>(values, values + 2));
    session.SetInstrumentBigEndian(true);
    session.device.QueueReply(std::string("#14\x3F\x80\x00\x00\n", 8));
    SAFEARRAY* array = nullptr;
    // Element code 4 is read here as floats.
    EXPECT_EQ(S_OK, session.ReadBinaryBlockNoPoll(&array, 4, false, true, -2));
    atl::CComSafeArray owned;
    owned.Attach(array);
    ASSERT_EQ(1, Elements(array));
    atl::CSafeArrayDataAccess access(array);
    EXPECT_EQ(1.0f, static_cast<float*>(access.Data())[0]);
}

TEST_F(TypedReadTest, SafeArrayBlockRefusesStringsAndReplacesTheCallersArray) {
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_UI1, 0, 3);
    // Element code 6, strings, is refused for a binary block, and the caller's array pointer is
    // set to null.
    EXPECT_EQ(InvalidValueCode, session.ReadBinaryBlockNoPoll(&array, 6, false, true, -2));
    EXPECT_EQ(nullptr, array);
    EXPECT_EQ(reporter.Reports(), (std::vector<Report>{{"InvalidValue", "eType=6", ""}}));
    session.device.QueueReply(std::string("#15\x00\x01\x00\x02\x07\n", 9));
    // Element code 1 gives shorts: '#15' makes two, 00 01 and 00 02, and the odd fifth byte is
    // left for the flush.
    EXPECT_EQ(S_OK, session.ReadBinaryBlockNoPoll(&array, 1, false, true, -2));
    atl::CComSafeArray owned;
    owned.Attach(array);
    ASSERT_EQ(2, Elements(array));
    atl::CSafeArrayDataAccess access(array);
    EXPECT_EQ(2, static_cast<short*>(access.Data())[1]);
    EXPECT_EQ("next", NextReply("next\n"));
}

TEST_F(TypedReadTest, PolledBlockReadsOfRealsPollAlsoWithoutFlush) {
    // The byte block, without a flush, returns S_OK and counts no poll, while the block of doubles
    // polls anyway. '#10' is an empty block, so nothing is stored either way.
    poller.result = PollFailure;
    session.device.QueueReply("#10\n");
    long count = 0;
    BYTE bytes[1];
    EXPECT_EQ(S_OK, session.ReadBinaryBlock(bytes, 1, &count, false, false, -2));
    EXPECT_EQ(0, poller.polls);
    session.device.QueueReply("#10\n");
    double reals[1];
    EXPECT_EQ(PollFailure, session.ReadBinaryBlock(reals, 1, &count, false, false, -2));
    EXPECT_EQ(1, poller.polls);
}

TEST_F(TypedReadTest, SeekingAHeaderThatNeverComesEndsWithTheDevicesTimeout) {
    session.device.QueueReply("no block here\n");
    BYTE bytes[1];
    long count = 0;
    // Seeking passes over the whole text without finding '#'. The next device read has nothing
    // queued, and its timeout failure is returned as it came.
    EXPECT_EQ(TimedOut, session.ReadBinaryBlockNoPoll(bytes, 1, &count, true, true, -2));
}

}  // namespace

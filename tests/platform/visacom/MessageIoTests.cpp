// Message I/O of a socket session against the loopback peer: reads that end at the termination
// character or after count bytes and nothing else, timeouts, reads that get only their own bytes,
// exact writes, and device clear.
#include "VisaComTestSupport.h"
#include <oleauto.h>
#include <thread>
#include <utility>
#include <vector>
#include "ComBSTR.h"
#include "ComSafeArray.h"

namespace visacomtest {
namespace {

using MessageIoTest = VisaComTest;
using namespace visacom;

TEST_F(MessageIoTest, ReadEndsAtTheTerminationCharacterAndKeepsWhatFollows) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    peer.Send("abc\ndef\n");
    std::string text;
    EXPECT_EQ(VSIM_S_TERM_CHAR, Read(session, 100, text));
    EXPECT_EQ("abc\n", text);
    EXPECT_EQ(VSIM_S_TERM_CHAR, Read(session, 100, text));
    EXPECT_EQ("def\n", text);
    LONG status = 0;
    EXPECT_EQ(S_OK, session->get_LastStatus(&status));
    EXPECT_EQ(VSIM_S_TERM_CHAR, status);
}

TEST_F(MessageIoTest, ReadEndsAfterCountBytes) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    peer.Send("abcdef\nxy\n");
    const struct {
        long count;
        HRESULT status;
        const char* text;
    } reads[] = {
        {4, VSIM_S_MAX_COUNT, "abcd"},
        {100, VSIM_S_TERM_CHAR, "ef\n"},
        // The termination character as the last of count bytes ends the message.
        {3, VSIM_S_TERM_CHAR, "xy\n"},
    };
    for (const auto& r : reads) {
        std::string text;
        EXPECT_EQ(r.status, Read(session, r.count, text)) << r.text;
        EXPECT_EQ(r.text, text);
    }
}

TEST_F(MessageIoTest, LargeReplyComesInCountSizedPiecesWithNothingLost) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    std::string reply;
    for (int i = 0; i < 10000; ++i) reply += static_cast<char>('a' + i % 26);
    reply += '\n';
    peer.Send(reply);
    std::string whole;
    for (HRESULT expected : {VSIM_S_MAX_COUNT, VSIM_S_MAX_COUNT, VSIM_S_TERM_CHAR}) {
        std::string piece;
        EXPECT_EQ(expected, Read(session, 4096, piece));
        whole += piece;
    }
    EXPECT_EQ(reply, whole);
}

TEST_F(MessageIoTest, WithoutTerminationCharacterOnlyTheCountEndsARead) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    peer.Send("ab\ncd\n");
    std::string text;
    EXPECT_EQ(VSIM_S_MAX_COUNT, Read(session, 6, text));
    EXPECT_EQ("ab\ncd\n", text);
}

TEST_F(MessageIoTest, SegmentedReplyIsReadWhole) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    ASSERT_EQ(S_OK, session->put_Timeout(-1));
    peer.Send("12");
    peer.Send("34", 100);
    peer.Send("5\n", 100);
    std::string text;
    EXPECT_EQ(VSIM_S_TERM_CHAR, Read(session, 100, text));
    EXPECT_EQ("12345\n", text);
}

// A reply that arrives in many small pieces or late but within the timeout is read whole; one
// that comes too late times out, and a connection closed while the read waits ends it.
TEST_F(MessageIoTest, SlowRepliesWithinAndBeyondTheTimeout) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, DWORD>> sends;  // bytes, pause before them
        bool closeAfter;
        LONG timeout;
        HRESULT status;
        const char* text;
    } cases[] = {
        {"many small segments", {}, false, 5000, VSIM_S_TERM_CHAR, "0123456789abcdefghijklmnopqrstuvwxyz\n"},
        {"delay shorter than the timeout", {{"late reply\n", 300}}, false, 5000, VSIM_S_TERM_CHAR, "late reply\n"},
        {"delay beyond the timeout", {{"too late\n", 1500}}, false, 200, VSIM_E_TMO, ""},
        {"connection dropped while waiting", {{"part", 0}}, true, 5000, VSIM_E_CONN_LOST, ""},
    };
    std::size_t connection = 0;
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sends.empty()) {
            for (const char byte : std::string(c.text)) c.sends.emplace_back(std::string(1, byte), 5);
        }
        atl::CComPtr<IMessage> session = OpenWithTermChar();
        ASSERT_TRUE(session);
        ASSERT_EQ(S_OK, session->put_Timeout(c.timeout));
        for (const auto& [bytes, pause] : c.sends) peer.Send(bytes, pause, connection);
        if (c.closeAfter) peer.Close(200, connection);
        std::string text;
        EXPECT_EQ(c.status, Read(session, 100, text));
        EXPECT_EQ(c.text, text);
        peer.WaitIdle();
        ++connection;
    }
}

// The bytes a read received before its timeout are its own, as VISA has it: they are gone with the
// failed read, and the peer's next bytes begin the next one.
TEST_F(MessageIoTest, TimeoutFailsWithErrorInformationAndTakesTheBytesRead) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    ASSERT_EQ(S_OK, session->put_Timeout(200));
    peer.Send("partial");
    SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(1);
    EXPECT_EQ(VSIM_E_TMO, session->Read(100, &array));
    EXPECT_EQ(nullptr, array);
    const CErrorDetails error = TakeErrorInfo();
    EXPECT_TRUE(error.present);
    EXPECT_EQ(L"Timeout expired before the read operation completed", error.description);
    EXPECT_EQ(L"VisaComSim", error.source);
    EXPECT_TRUE(IsEqualGUID(IID_IMessage, error.iid));
    LONG status = 0;
    EXPECT_EQ(S_OK, session->get_LastStatus(&status));
    EXPECT_EQ(VSIM_E_TMO, status);

    peer.Send(" reply\n");
    std::string text;
    EXPECT_EQ(VSIM_S_TERM_CHAR, Read(session, 100, text));
    EXPECT_EQ(" reply\n", text);
}

// One step of a read script: the peer sends bytes whole or a byte per send (and the step ends once
// they left it), the termination character is switched, or the session reads count bytes and must
// get the status and the text.
struct ReadStep {
    enum Action { Send, Trickle, CharacterOn, CharacterOff, Read } action;
    std::string bytes;
    long count;
    HRESULT status;
};

ReadStep Sends(std::string bytes) { return {ReadStep::Send, std::move(bytes), 0, S_OK}; }
ReadStep Trickles(std::string bytes) { return {ReadStep::Trickle, std::move(bytes), 0, S_OK}; }
ReadStep CharacterOn() { return {ReadStep::CharacterOn, {}, 0, S_OK}; }
ReadStep CharacterOff() { return {ReadStep::CharacterOff, {}, 0, S_OK}; }
ReadStep Reads(long count, HRESULT status, std::string text) {
    return {ReadStep::Read, std::move(text), count, status};
}

struct ReadScript {
    const char* name;
    std::vector<ReadStep> steps;
    friend void PrintTo(const ReadScript& c, std::ostream* os) { *os << c.name; }
};

// Every read gets only its own bytes: those a timed-out read received went with it, bytes received
// behind the end of a read that succeeded (past its count or its termination character) go to the
// next read, the character switched between reads or not. The session starts with the character
// off and a short timeout, so that a read that nothing ends fails quickly.
class ReadScriptTest : public MessageIoTest, public ::testing::WithParamInterface<ReadScript> {};

TEST_P(ReadScriptTest, EachReadGetsOnlyItsOwnBytes) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    ASSERT_EQ(S_OK, session->put_Timeout(300));
    int read = 0;
    for (const ReadStep& step : GetParam().steps) {
        switch (step.action) {
            case ReadStep::Send:
                peer.Send(step.bytes);
                peer.WaitIdle();
                break;
            case ReadStep::Trickle:
                for (const char byte : step.bytes) peer.Send(std::string(1, byte), 5);
                peer.WaitIdle();
                break;
            case ReadStep::CharacterOn:
            case ReadStep::CharacterOff:
                ASSERT_EQ(S_OK, session->put_TerminationCharacterEnabled(
                                    step.action == ReadStep::CharacterOn ? VARIANT_TRUE : VARIANT_FALSE));
                break;
            case ReadStep::Read: {
                std::string text;
                EXPECT_EQ(step.status, Read(session, step.count, text)) << "read " << read;
                EXPECT_EQ(step.bytes, text) << "read " << read;
                ++read;
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    TimedOut, ReadScriptTest,
    ::testing::Values(
        ReadScript{"PartOfAReply", {Sends("Quorvel,VT"), Reads(100, VSIM_E_TMO, ""), Sends("0.7\n"),
                                    Reads(4, VSIM_S_MAX_COUNT, "0.7\n")}},
        ReadScript{"PartOfAReplyByteByByte", {Trickles("Quorvel,VT"), Reads(100, VSIM_E_TMO, ""), Trickles("0.7\n"),
                                              Reads(4, VSIM_S_MAX_COUNT, "0.7\n")}},
        // With the character off a line feed is data like any other byte.
        ReadScript{"WholeReply", {Sends("0.7\n"), Reads(100, VSIM_E_TMO, ""), Sends("3\n"),
                                  Reads(2, VSIM_S_MAX_COUNT, "3\n")}},
        ReadScript{"TerminatorApart", {Sends("0.7"), Sends("\n"), Reads(100, VSIM_E_TMO, ""), Sends("3"), Sends("\n"),
                                       Reads(2, VSIM_S_MAX_COUNT, "3\n")}},
        ReadScript{"PartOfAReplyCharacterOn", {CharacterOn(), Sends("0.7"), Reads(100, VSIM_E_TMO, ""), Sends("3\n"),
                                               Reads(100, VSIM_S_TERM_CHAR, "3\n")}},
        ReadScript{"CharacterOnAfterTheTimeout", {Sends("0.7\n"), Reads(100, VSIM_E_TMO, ""), CharacterOn(),
                                                  Sends("3\n"), Reads(100, VSIM_S_TERM_CHAR, "3\n")}},
        ReadScript{"KeptPastTheCount", {Sends("abcdef"), Reads(2, VSIM_S_MAX_COUNT, "ab"), Reads(100, VSIM_E_TMO, ""),
                                        Sends("3\n"), Reads(2, VSIM_S_MAX_COUNT, "3\n")}},
        ReadScript{"KeptPastTheCharacter", {CharacterOn(), Sends("one\ntw"), Reads(100, VSIM_S_TERM_CHAR, "one\n"),
                                            Reads(100, VSIM_E_TMO, ""), Sends("3\n"),
                                            Reads(100, VSIM_S_TERM_CHAR, "3\n")}},
        ReadScript{"KeptPastTheCharacterThenSwitchedOff",
                   {CharacterOn(), Sends("one\ntwo\n"), Reads(100, VSIM_S_TERM_CHAR, "one\n"), CharacterOff(),
                    Reads(100, VSIM_E_TMO, ""), Sends("3\n"), Reads(2, VSIM_S_MAX_COUNT, "3\n")}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Kept, ReadScriptTest,
    ::testing::Values(
        ReadScript{"PastTheCharacter", {CharacterOn(), Sends("one\ntwo\n"), Reads(100, VSIM_S_TERM_CHAR, "one\n"),
                                        Reads(100, VSIM_S_TERM_CHAR, "two\n")}},
        ReadScript{"PastTheCharacterByteByByte", {CharacterOn(), Trickles("one\ntwo\n"),
                                                  Reads(100, VSIM_S_TERM_CHAR, "one\n"),
                                                  Reads(100, VSIM_S_TERM_CHAR, "two\n")}},
        // The kept bytes hold no end yet: the next read waits for the terminator and gets them with it.
        ReadScript{"PastTheCharacterTerminatorApart", {CharacterOn(), Sends("one"), Sends("\ntwo"),
                                                       Reads(100, VSIM_S_TERM_CHAR, "one\n"), Sends("\n"),
                                                       Reads(100, VSIM_S_TERM_CHAR, "two\n")}},
        ReadScript{"PastTheCharacterThenSwitchedOff", {CharacterOn(), Sends("one\ntwo\n"),
                                                       Reads(100, VSIM_S_TERM_CHAR, "one\n"), CharacterOff(),
                                                       Reads(4, VSIM_S_MAX_COUNT, "two\n")}},
        ReadScript{"PastTheCountThenSwitchedOn", {Sends("ab\ncd\n"), Reads(2, VSIM_S_MAX_COUNT, "ab"), CharacterOn(),
                                                  Reads(100, VSIM_S_TERM_CHAR, "\n"),
                                                  Reads(100, VSIM_S_TERM_CHAR, "cd\n")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageIoTest, ReadStringGivesTheTextWithTheReadStatus) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    peer.Send("VTX20-A3,1.0\nrest");
    atl::CComBSTR text;
    EXPECT_EQ(VSIM_S_TERM_CHAR, session->ReadString(100, &text));
    EXPECT_EQ(L"VTX20-A3,1.0\n", text.View());
    EXPECT_EQ(VSIM_S_MAX_COUNT, session->ReadString(2, &text));
    EXPECT_EQ(L"re", text.View());
}

TEST_F(MessageIoTest, ReadRefusesCountsBelowOne) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    std::string text;
    EXPECT_EQ(VSIM_E_INV_ARG, Read(session, 0, text));
    EXPECT_EQ(VSIM_E_INV_ARG, Read(session, -1, text));
    EXPECT_EQ(E_POINTER, session->Read(10, nullptr));
}

TEST_F(MessageIoTest, PeerClosingTheConnectionEndsAReadWithAnError) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    peer.Send("no end");
    peer.Close();
    std::string text;
    EXPECT_EQ(VSIM_E_CONN_LOST, Read(session, 100, text));
    EXPECT_TRUE(TakeErrorInfo().present);
}

TEST_F(MessageIoTest, WritesSendExactlyTheBytesGiven) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    LONG written = -1;
    EXPECT_EQ(S_OK, WriteText(session, std::string("ab\0c", 4), 4, written));
    EXPECT_EQ(4, written);
    EXPECT_EQ(S_OK, WriteText(session, "xyz", 2, written));
    EXPECT_EQ(2, written);
    EXPECT_EQ(S_OK, WriteText(session, "", 0, written));
    EXPECT_EQ(0, written);
    // Neither the termination character nor send END adds anything to a write.
    EXPECT_EQ(S_OK, session->WriteString(atl::CComBSTR(L"*IDN?"), &written));
    EXPECT_EQ(5, written);
    EXPECT_EQ(S_OK, session->WriteString(atl::CComBSTR(L"!"), &written));
    const std::string expected("ab\0cxy*IDN?!", 12);
    EXPECT_EQ(expected, peer.WaitReceived(expected.size()));
}

TEST_F(MessageIoTest, WriteRefusesCountsAndArraysThatDoNotFit) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    LONG written = -1;
    EXPECT_EQ(VSIM_E_INV_ARG, WriteText(session, "abcd", 5, written));
    EXPECT_EQ(VSIM_E_INV_ARG, WriteText(session, "abcd", -1, written));
    EXPECT_EQ(0, written);
    atl::CComSafeArray longs(::SafeArrayCreateVector(VT_I4, 0, 2));
    SAFEARRAY* raw = longs.Get();
    EXPECT_EQ(VSIM_E_INV_ARG, session->Write(&raw, 1, &written));
    raw = nullptr;
    EXPECT_EQ(VSIM_E_INV_ARG, session->Write(&raw, 0, &written));
    EXPECT_EQ(VSIM_E_INV_ARG, session->Write(nullptr, 0, &written));
    EXPECT_EQ(S_OK, session->WriteString(atl::CComBSTR(L"!"), &written));
    EXPECT_EQ("!", peer.WaitReceived(1));
}

TEST_F(MessageIoTest, ClearDropsPendingInput) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    peer.Send("old 1\nold 2\n");
    std::string text;
    ASSERT_EQ(VSIM_S_TERM_CHAR, Read(session, 100, text));
    peer.Send("old 3\n");
    peer.WaitIdle();
    // Gives the last send time to cross the loopback before the clear.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(S_OK, session->Clear());
    peer.Send("new\n");
    EXPECT_EQ(VSIM_S_TERM_CHAR, Read(session, 100, text));
    EXPECT_EQ("new\n", text);
}

// A peer that keeps sending cannot hold a clear past the session's timeout; what arrived before it
// is gone.
TEST_F(MessageIoTest, ClearUnderAContinuousStreamReturnsWithinTheTimeout) {
    atl::CComPtr<IMessage> session = OpenWithTermChar();
    ASSERT_TRUE(session);
    constexpr LONG timeout = 200;
    ASSERT_EQ(S_OK, session->put_Timeout(timeout));
    peer.Send("old\n");
    std::string text;
    ASSERT_EQ(VSIM_S_MAX_COUNT, Read(session, 1, text));
    peer.Stream(3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_EQ(S_OK, session->Clear());
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    EXPECT_LT(elapsed, static_cast<ULONGLONG>(timeout) + 1000);
    EXPECT_EQ(VSIM_S_MAX_COUNT, Read(session, 3, text));
    EXPECT_EQ("xxx", text);
    // Closing ends the peer's send.
    EXPECT_EQ(S_OK, session->Close());
    peer.WaitIdle();
}

}  // namespace
}  // namespace visacomtest

// Message I/O of a socket session against the loopback peer: reads that end at the termination
// character or after count bytes and nothing else, timeouts, exact writes, and device clear.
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

TEST_F(MessageIoTest, TimeoutFailsWithErrorInformationAndKeepsTheBytesRead) {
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
    EXPECT_EQ("partial reply\n", text);
}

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

// Direct I/O of the VISA-COM session against the stand-in and the simulated instrument: whole
// responses read in 4096-byte chunks, writes without terminator, the buffered narrow forms, and
// the counted references handed out.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "ComSafeArray.h"
#include "ThreadErrorInfo.h"
#include "VisaComSessionTest.h"
#include "VisaComStatus.h"

namespace {

// The answer the simulated instrument gives to "*IDN?" once SetUp has passed it to OpenAnswering;
// DirectReadsPassTheBufferBy depends on its first character being 'Q'.
constexpr char Identity[] = "QUORVEL,VTX20-A4,SN0007,1.02";

// Every test of this fixture starts on a session opened through OpenAnswering. That step is
// skipped when the base SetUp has already failed fatally, so no call runs on a fixture that is not
// ready.
class VisaComDirectIoTest : public VisaComSessionTest {
protected:
    void SetUp() override {
        VisaComSessionTest::SetUp();
        if (!HasFatalFailure()) OpenAnswering(Identity);
    }

    void Ask(const std::string& query) {
        ASSERT_EQ(S_OK, session.LowLevelWriteStringNoPoll(query + "\n", nullptr, -2));
        ASSERT_TRUE(instrument.WaitForMessages(1, std::chrono::milliseconds(2000)));
        ASSERT_EQ(S_OK, control.ClearLog());
    }

    // Waits up to 2 s for count messages but ignores the outcome of the wait and returns
    // everything received so far, so a shortfall shows up in the caller's comparison instead.
    std::vector<std::string> Received(std::size_t count) {
        instrument.WaitForMessages(count, std::chrono::milliseconds(2000));
        return instrument.Received();
    }
};

// Copies the bytes of a one-dimensional array from its lower to its upper bound into a string, so
// bounds 0 and 9999 give 10000 characters. The starting values 0 and -1 yield an empty string when
// neither bound can be read.
std::string ArrayText(SAFEARRAY* array) {
    LONG lower = 0;
    LONG upper = -1;
    ::SafeArrayGetLBound(array, 1, &lower);
    ::SafeArrayGetUBound(array, 1, &upper);
    atl::CSafeArrayDataAccess access(array);
    return std::string(static_cast<const char*>(access.Data()), static_cast<std::size_t>(upper - lower + 1));
}

// Converts each wide character to char by value, which leaves only characters in the char range
// unchanged.
std::string Narrow(std::wstring_view text) { return std::string(text.begin(), text.end()); }

// 9999 characters and the line feed: chunks of 4096, 4096 and 1808 bytes.
std::string LongReply() {
    std::string reply;
    // Cycles through 'A' to 'Z' (i = 26 starts again at 'A') until the string holds 9999
    // characters; with the line feed the reads must gather 10000 bytes.
    for (int i = 0; reply.size() < 9999; ++i) reply += static_cast<char>('A' + i % 26);
    return reply;
}

TEST_F(VisaComDirectIoTest, ReadBytesGathersAWholeLongResponse) {
    const std::string reply = LongReply();
    instrument.SetReply("DATA?", reply);
    Ask("DATA?");
    SAFEARRAY* raw = nullptr;
    EXPECT_EQ(visacom::VSIM_S_TERM_CHAR, session.ReadBytes(&raw));
    atl::CComSafeArray array(raw);
    ASSERT_NE(nullptr, array.Get());
    LONG lower = -1;
    ASSERT_EQ(S_OK, ::SafeArrayGetLBound(array.Get(), 1, &lower));
    EXPECT_EQ(0, lower);
    EXPECT_EQ(reply + "\n", ArrayText(array.Get()));
    // The log records the size each read asks for. The third read still asks for 4096 and gets the
    // last 1808 bytes (10000 − 2 × 4096), ending in the line feed, and the call ends with the
    // term-character status. There are no polls, since direct reads bypass the poller.
    EXPECT_EQ((std::vector<std::string>{"Read 4096", "Read 4096", "Read 4096"}), Log());
    EXPECT_EQ(0, poller.polls);
}

TEST_F(VisaComDirectIoTest, ReadStringGathersAWholeLongResponseAndItsStatus) {
    const std::string reply = LongReply();
    instrument.SetReply("DATA?", reply);
    Ask("DATA?");
    atl::CComBSTR text;
    EXPECT_EQ(visacom::VSIM_S_TERM_CHAR, session.ReadString(&text));
    EXPECT_EQ(reply + "\n", Narrow(text.View()));
    // ReadString gathers the same way and hands back the whole text, not just the first chunk.
    EXPECT_EQ((std::vector<std::string>{"ReadString 4096", "ReadString 4096", "ReadString 4096"}), Log());
}

TEST_F(VisaComDirectIoTest, AFailedReadHandsOutNothing) {
    instrument.WithholdReply("DATA?");
    Ask("DATA?");
    // The reply is withheld, so with this 200 ms timeout the read ends with VSIM_E_TMO.
    ASSERT_EQ(S_OK, session.SetTimeout(200));
    // Preset to a non-null value so the expectation below proves that a failed read writes nullptr
    // instead of leaving the out parameter as it was; the BSTR below is checked the same way.
    SAFEARRAY* raw = reinterpret_cast<SAFEARRAY*>(1);
    EXPECT_EQ(visacom::VSIM_E_TMO, session.ReadBytes(&raw));
    EXPECT_EQ(nullptr, raw);
    EXPECT_EQ("VisaComSim", TakeThreadErrorInfo().source);
    BSTR text = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(visacom::VSIM_E_TMO, session.ReadString(&text));
    EXPECT_EQ(nullptr, text);
}

// Direct reads do not see what the buffer already holds, and the buffer does not see them.
TEST_F(VisaComDirectIoTest, DirectReadsPassTheBufferBy) {
    // The narrow buffered calls hand back the poller's result, here S_FALSE, which is why the
    // buffered ReadString below expects S_FALSE while the no-poll write answers S_OK.
    poller.result = S_FALSE;
    ASSERT_EQ(S_OK, session.WriteStringNoPoll(std::string("*IDN?"), true, -2));
    char first = 0;
    // Reads a single character of the first answer through the buffer, leaving the rest of that
    // answer buffered.
    ASSERT_TRUE(SUCCEEDED(session.ReadNoPoll(&first, -2)));
    EXPECT_EQ('Q', first);
    // A second query sent directly. Its answer, line feed included, is all the direct ReadString
    // sees. The buffered ReadString afterwards yields only the rest of the first answer, without
    // its first character and without the line feed.
    Ask("*IDN?");
    atl::CComBSTR direct;
    EXPECT_EQ(visacom::VSIM_S_TERM_CHAR, session.ReadString(&direct));
    EXPECT_EQ(std::string(Identity) + "\n", Narrow(direct.View()));
    std::string buffered;
    EXPECT_EQ(S_FALSE, session.ReadString(buffered));
    EXPECT_EQ(std::string(Identity).substr(1), buffered);
}

TEST_F(VisaComDirectIoTest, TheNarrowFormsGoThroughTheBufferAndPoll) {
    poller.result = S_FALSE;
    EXPECT_EQ(S_FALSE, session.WriteString(std::string("*IDN?")));
    std::string reply;
    EXPECT_EQ(S_FALSE, session.ReadString(reply));
    EXPECT_EQ(Identity, reply);
    // One poll for the write and one for the read. The write appended the line feed the instrument
    // receives, and the read stripped it from the reply.
    EXPECT_EQ(2, poller.polls);
    EXPECT_EQ(std::vector<std::string>{"*IDN?\n"}, Received(1));
}

TEST_F(VisaComDirectIoTest, DirectWritesSendExactlyTheirBytes) {
    atl::CComBSTR text(L"*CLS");
    EXPECT_EQ(S_OK, session.WriteString(text.Get()));
    // A byte array whose lower bound is 1: its three elements are all that is sent.
    SAFEARRAYBOUND bound{3, 1};
    // Three elements at indexes 1 to 3; exactly three bytes written and received shows WriteBytes
    // takes the array's own bounds and does not assume they start at zero.
    atl::CComSafeArray array(::SafeArrayCreate(VT_UI1, 1, &bound));
    {
        atl::CSafeArrayDataAccess access(array.Get());
        std::copy_n(";X\n", 3, static_cast<char*>(access.Data()));
    }
    SAFEARRAY* byReference = array.Get();
    LONGLONG written = -1;
    EXPECT_EQ(S_OK, session.WriteBytes(&byReference, &written));
    EXPECT_EQ(3, written);
    // WriteString adds no terminator, so the instrument receives its text and the three bytes as
    // one message, "*CLS;X\n". The log quotes each call's exact bytes.
    EXPECT_EQ((std::vector<std::string>{"WriteString \"*CLS\"", "Write 3 \";X\\n\""}), Log());
    EXPECT_EQ(std::vector<std::string>{"*CLS;X\n"}, Received(1));
    EXPECT_EQ(0, poller.polls);
}

// One refusal: the test name, a call on the open session, the HRESULT it must return and the text
// its thread error description must end with. PrintTo shows only the name in failure output.
struct DirectRefusalCase {
    const char* name;
    std::function<HRESULT(CVisaComSession&)> run;
    HRESULT expected;
    std::string textEnd;
    friend void PrintTo(const DirectRefusalCase& c, std::ostream* os) { *os << c.name; }
};

class DirectRefusalTest : public VisaComDirectIoTest, public ::testing::WithParamInterface<DirectRefusalCase> {};

TEST_P(DirectRefusalTest, NothingIsSent) {
    const DirectRefusalCase& c = GetParam();
    EXPECT_EQ(c.expected, c.run(session));
    const std::string description = TakeThreadErrorInfo().description;
    EXPECT_TRUE(description.ends_with(c.textEnd)) << description;
    EXPECT_EQ(std::vector<std::string>{}, Log());
}

std::string NullText(const char* method, const char* parameter) {
    return std::string("Null pointer passed for method '") + method + "', parameter '" + parameter + "'.";
}

// A real count to point at, global so capture-free lambdas can pass it; in WriteBytesNullArray
// only the null array is then wrong.
LONGLONG writtenCount;

// The session is open here, so each refusal comes from argument checks alone. Null out pointers
// and arrays give NullPointerCode with NullText, while a two-dimensional array or an array of
// shorts gives InvalidValueCode.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DirectRefusalTest,
    ::testing::Values(
        DirectRefusalCase{"ReadBytesNull", [](auto& s) { return s.ReadBytes(nullptr); }, NullPointerCode,
                          NullText("ReadBytes", "ppsaData")},
        DirectRefusalCase{"ReadStringNull", [](auto& s) { return s.ReadString(static_cast<BSTR*>(nullptr)); },
                          NullPointerCode, NullText("ReadString", "pbstrData")},
        DirectRefusalCase{"WriteStringNull", [](auto& s) { return s.WriteString(static_cast<BSTR>(nullptr)); },
                          NullPointerCode, NullText("WriteString", "bstrData")},
        DirectRefusalCase{"WriteBytesNullCount",
                          [](auto& s) {
                              // A valid one-element byte vector, so only the missing count can
                              // cause the refusal.
                              atl::CComSafeArray array(::SafeArrayCreateVector(VT_UI1, 0, 1));
                              SAFEARRAY* byReference = array.Get();
                              return s.WriteBytes(&byReference, nullptr);
                          },
                          NullPointerCode, NullText("WriteBytes", "pcbActual")},
        DirectRefusalCase{"WriteBytesNullArray",
                          [](auto& s) {
                              SAFEARRAY* none = nullptr;
                              return s.WriteBytes(&none, &writtenCount);
                          },
                          NullPointerCode, NullText("WriteBytes", "ppsa")},
        DirectRefusalCase{"WriteBytesTwoDimensions",
                          [](auto& s) {
                              // Two dimensions of two bytes each: the element type is right, so
                              // the dimension check alone refuses it.
                              SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
                              atl::CComSafeArray array(::SafeArrayCreate(VT_UI1, 2, bounds));
                              SAFEARRAY* byReference = array.Get();
                              return s.WriteBytes(&byReference, &writtenCount);
                          },
                          InvalidValueCode, "\r\nSAFEARRAY is not one-dimensional."},
        DirectRefusalCase{"WriteBytesOfShorts",
                          [](auto& s) {
                              // A one-dimensional vector of two VT_I2 elements, so only the
                              // element type is wrong.
                              atl::CComSafeArray array(::SafeArrayCreateVector(VT_I2, 0, 2));
                              SAFEARRAY* byReference = array.Get();
                              return s.WriteBytes(&byReference, &writtenCount);
                          },
                          InvalidValueCode, "\r\nSAFEARRAY was not of the expected type."},
        DirectRefusalCase{"GetIMessagePointerNull", [](auto& s) { return s.GetIMessagePointer(nullptr); },
                          NullPointerCode, NullText("GetIMessagePointer", "ppMessage")},
        DirectRefusalCase{"GetIFormattedIO488PointerNull",
                          [](auto& s) { return s.GetIFormattedIO488Pointer(nullptr); }, NullPointerCode,
                          NullText("GetIFormattedIO488Pointer", "ppFormatted")},
        DirectRefusalCase{"GetIEventManagerPointerNull", [](auto& s) { return s.GetIEventManagerPointer(nullptr); },
                          NullPointerCode, NullText("GetIEventManagerPointer", "ppEventManager")}),
    [](const auto& info) { return std::string(info.param.name); });

// Querying IUnknown on two interfaces of one COM object gives the same pointer, so comparing those
// results tells whether the two interfaces share an object.
bool SameObject(IUnknown* a, IUnknown* b) {
    atl::CComPtr<IUnknown> first;
    atl::CComPtr<IUnknown> second;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&first));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&second));
    return first.Get() == second.Get();
}

TEST_F(VisaComDirectIoTest, HandsOutCountedReferencesThatOutliveTheSession) {
    atl::CComPtr<IVisaSession> visaSession;
    atl::CComPtr<IMessage> message;
    atl::CComPtr<IEventManager> eventManager;
    atl::CComPtr<IFormattedIO488> formattedIo;
    atl::CComPtr<IAsyncMessage> asyncMessage;
    atl::CComPtr<IRegister> registerIo;
    atl::CComPtr<ISharedRegister> sharedRegister;
    EXPECT_EQ(S_OK, session.GetIVisaSessionPointer(&visaSession));
    EXPECT_EQ(S_OK, session.GetIMessagePointer(&message));
    EXPECT_EQ(S_OK, session.GetIEventManagerPointer(&eventManager));
    EXPECT_EQ(S_OK, session.GetIFormattedIO488Pointer(&formattedIo));
    // A socket offers neither asynchronous messages nor registers.
    EXPECT_EQ(S_OK, session.GetIAsyncMessagePointer(&asyncMessage));
    EXPECT_EQ(S_OK, session.GetIRegisterPointer(&registerIo));
    EXPECT_EQ(S_OK, session.GetISharedRegisterPointer(&sharedRegister));
    EXPECT_EQ(nullptr, asyncMessage.Get());
    EXPECT_EQ(nullptr, registerIo.Get());
    EXPECT_EQ(nullptr, sharedRegister.Get());
    ASSERT_NE(nullptr, formattedIo.Get());
    atl::CComPtr<IMessage> io;
    EXPECT_EQ(S_OK, formattedIo->get_IO(&io));
    ASSERT_NE(nullptr, io.Get());
    // The formatted I/O's IO property is the message interface's object, and the VISA session and
    // event manager are one object.
    EXPECT_TRUE(SameObject(io.Get(), message.Get()));
    EXPECT_TRUE(SameObject(visaSession.Get(), eventManager.Get()));

    // The references stay usable objects after Close, whose VISA session is closed all the same.
    EXPECT_EQ(S_OK, session.Close());
    EXPECT_EQ(0, control.OpenSessions());
    atl::CComBSTR name;
    // The reference still answers, but with the session-closed code, since its VISA session is
    // gone.
    EXPECT_EQ(visacom::VSIM_E_SESSION_CLOSED, message->get_ResourceName(&name));
    // Both references are released first so the getter writes into an empty pointer. After Close,
    // the formatted I/O getter answers S_FALSE and the message getter answers S_OK, both with
    // null.
    formattedIo.Release();
    io.Release();
    EXPECT_EQ(S_FALSE, session.GetIFormattedIO488Pointer(&formattedIo));
    EXPECT_EQ(nullptr, formattedIo.Get());
    atl::CComPtr<IMessage> none;
    EXPECT_EQ(S_OK, session.GetIMessagePointer(&none));
    EXPECT_EQ(nullptr, none.Get());
}

// Uses the base fixture, which opens nothing. Every direct call answers NotConnectedCode, only the
// last call's error description is checked, and nothing is logged.
TEST_F(VisaComSessionTest, DirectIoOfAClosedSessionAnswersNotConnected) {
    SAFEARRAY* raw = nullptr;
    EXPECT_EQ(NotConnectedCode, session.ReadBytes(&raw));
    atl::CComBSTR text(L"*CLS");
    EXPECT_EQ(NotConnectedCode, session.WriteString(text.Get()));
    std::string narrow;
    EXPECT_EQ(NotConnectedCode, session.ReadString(narrow));
    EXPECT_EQ(NotConnectedText, TakeThreadErrorInfo().description);
    EXPECT_TRUE(Log().empty());
}

}  // namespace

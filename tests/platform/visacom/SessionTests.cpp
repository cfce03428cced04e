// Sessions on socket resources: open and close, what other resources get, the session's
// information and settings, the interfaces a socket refuses, and the member controls and log.
#include "VisaComTestSupport.h"
#include <ws2tcpip.h>
#include <oleauto.h>
#include "ComBSTR.h"
#include "ComVariant.h"
#include "MemberCall.h"
#include "SimControl.h"

namespace visacomtest {
namespace {

using SessionTest = VisaComTest;
using namespace visacom;

// Returns the text, or "<failed>" when the getter failed, so a failed call shows up in the
// comparison instead of whatever text held before.
std::wstring Text(HRESULT hr, const atl::CComBSTR& text) {
    return FAILED(hr) ? L"<failed>" : std::wstring(text.View());
}

// A loopback port with nothing listening on it.
unsigned short ClosedPort() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    // Binding to port 0 lets the system pick a free loopback port. getsockname reads which port it
    // was, and closing the socket leaves nothing listening there, which the VSIM_E_CONNECT case
    // below relies on.
    SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::closesocket(probe);
    ::WSACleanup();
    return ntohs(address.sin_port);
}

TEST_F(SessionTest, OpenSessionAnswersItsInformationAndCloseEndsIt) {
    // Board 3 must give the interface name "TCPIP3" and number 3. Socket resources report
    // interface type 6.
    atl::CComPtr<IMessage> session = Open(peer.Resource(3));
    ASSERT_TRUE(session);
    EXPECT_EQ(1, control.OpenSessions());

    atl::CComBSTR text;
    EXPECT_EQ(peer.Resource(3), Text(session->get_ResourceName(&text), text));
    EXPECT_EQ(L"SOCKET", Text(session->get_ResourceClass(&text), text));
    EXPECT_EQ(L"TCPIP3", Text(session->get_HardwareInterfaceName(&text), text));
    EXPECT_EQ(L"VisaComSim", Text(session->get_ResourceManufacturerName(&text), text));
    short type = 0;
    EXPECT_EQ(S_OK, session->get_HardwareInterfaceType(&type));
    EXPECT_EQ(6, type);
    unsigned short number = 0;
    EXPECT_EQ(S_OK, session->get_HardwareInterfaceNumber(&number));
    EXPECT_EQ(3, number);
    // Starts at 1 so the test can tell that the getter really wrote 0.
    unsigned short manufacturer = 1;
    EXPECT_EQ(S_OK, session->get_ResourceManufacturerID(&manufacturer));
    EXPECT_EQ(0, manufacturer);

    EXPECT_EQ(S_OK, session->Close());
    EXPECT_EQ(0, control.OpenSessions());
    // A second Close fails as closed and leaves error information naming IVisaSession.
    EXPECT_EQ(VSIM_E_SESSION_CLOSED, session->Close());
    const CErrorDetails error = TakeErrorInfo();
    EXPECT_TRUE(error.present);
    EXPECT_EQ(L"VisaComSim", error.source);
    EXPECT_TRUE(IsEqualGUID(IID_IVisaSession, error.iid));
    // Every other member refuses a closed session too, getters and writes alike.
    EXPECT_EQ(VSIM_E_SESSION_CLOSED, session->get_ResourceName(&text));
    LONG written = 0;
    EXPECT_EQ(VSIM_E_SESSION_CLOSED, session->WriteString(atl::CComBSTR(L"x"), &written));

    session.Release();
    EXPECT_EQ(0, control.LiveObjects());
}

TEST_F(SessionTest, ReleaseWithoutCloseClosesTheConnection) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    EXPECT_EQ(1, control.OpenSessions());
    // Releasing the last reference without Close must close the connection and destroy the object.
    session.Release();
    EXPECT_EQ(0, control.OpenSessions());
    EXPECT_EQ(0, control.LiveObjects());
}

TEST_F(SessionTest, KeywordsInAnyCaseAndAMissingBoardAreAccepted) {
    const std::wstring port = std::to_wstring(peer.Port());
    // The first name is all lower case with no board digit, so the board number must read 0. The
    // second has board 12.
    for (const std::wstring& name : {L"tcpip::127.0.0.1::" + port + L"::socket", L"TcpIp12::127.0.0.1::" + port + L"::Socket"}) {
        SCOPED_TRACE(name);
        atl::CComPtr<IMessage> session = Open(name);
        ASSERT_TRUE(session);
        atl::CComBSTR text;
        EXPECT_EQ(name, Text(session->get_ResourceName(&text), text));
        unsigned short number = 99;
        EXPECT_EQ(S_OK, session->get_HardwareInterfaceNumber(&number));
        EXPECT_EQ(name.starts_with(L"tcpip::") ? 0 : 12, number);
    }
}

TEST_F(SessionTest, OpenRefusesWhatItCannotServe) {
    const std::wstring port = std::to_wstring(peer.Port());
    const struct {
        std::wstring name;
        LONG mode;
        LONG timeout;
        HRESULT expected;
    } cases[] = {
        {L"GPIB0::12::INSTR", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"ASRL1::INSTR", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"USB0::0x1234::0x5678::SN1::INSTR", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"TCPIP0::127.0.0.1::inst0::INSTR", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"TCPIP0::127.0.0.1::SOCKET", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"TCPIP0::127.0.0.1::0::SOCKET", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"TCPIP0::127.0.0.1::70000::SOCKET", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"TCPIPX::127.0.0.1::" + port + L"::SOCKET", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"TCPIP0::::" + port + L"::SOCKET", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"TCPIP0::127.0.0.1::" + port + L"::SOCKET::X", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"", 0, 2000, VSIM_E_RSRC_NFOUND},
        {L"TCPIP0::127.0.0.1::" + std::to_wstring(ClosedPort()) + L"::SOCKET", 0, 2000, VSIM_E_CONNECT},
        {L"TCPIP0::127.0.0.1::" + port + L"::SOCKET", 1, 2000, VSIM_E_INV_ARG},
        {L"TCPIP0::127.0.0.1::" + port + L"::SOCKET", 0, -2, VSIM_E_INV_ARG},
    };
    // One manager serves every case, so LiveObjects of 1 means each refused open leaves only the
    // manager behind.
    atl::CComPtr<IResourceManager> manager = CreateResourceManager();
    ASSERT_TRUE(manager);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        atl::CComPtr<IVisaSession> session;
        // Every refusal must leave the out-pointer null and set error information from
        // IResourceManager with a non-empty description.
        EXPECT_EQ(c.expected, manager->Open(atl::CComBSTR(c.name), c.mode, c.timeout, atl::CComBSTR(L""), &session));
        EXPECT_EQ(nullptr, session.Get());
        const CErrorDetails error = TakeErrorInfo();
        EXPECT_TRUE(error.present);
        EXPECT_FALSE(error.description.empty());
        EXPECT_EQ(L"VisaComSim", error.source);
        EXPECT_TRUE(IsEqualGUID(IID_IResourceManager, error.iid));
        EXPECT_EQ(0, control.OpenSessions());
        EXPECT_EQ(1, control.LiveObjects());
    }
    // A null out-pointer is refused with E_POINTER before any connection is made.
    EXPECT_EQ(E_POINTER, manager->Open(atl::CComBSTR(peer.Resource()), 0, 2000, atl::CComBSTR(L""), nullptr));
}

TEST_F(SessionTest, SocketSessionRefusesRegisterSharedMemoryAndAsynchronousInterfaces) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    const struct {
        const IID* iid;
        HRESULT expected;
    } cases[] = {
        {&IID_IVisaSession, S_OK},       {&IID_IMessage, S_OK},          {&IID_IEventManager, S_OK},
        {&IID_ISupportErrorInfo, S_OK},  {&IID_IAsyncMessage, E_NOINTERFACE}, {&IID_IRegister, E_NOINTERFACE},
        {&IID_ISharedRegister, E_NOINTERFACE}, {&IID_IFormattedIO488, E_NOINTERFACE},
    };
    for (const auto& c : cases) {
        atl::CComPtr<IUnknown> answer;
        EXPECT_EQ(c.expected, session->QueryInterface(*c.iid, reinterpret_cast<void**>(&answer)));
        // A success must hand out a pointer, and a refusal must leave it null.
        EXPECT_EQ(SUCCEEDED(c.expected), answer.Get() != nullptr);
    }
    atl::CComPtr<IEventManager> events;
    ASSERT_EQ(S_OK, session.QueryInterface(&events));
    // COM identity requires that IUnknown asked from either interface is the same pointer.
    atl::CComPtr<IUnknown> fromMessage;
    atl::CComPtr<IUnknown> fromEvents;
    session.QueryInterface(&fromMessage);
    events.QueryInterface(&fromEvents);
    EXPECT_EQ(fromMessage.Get(), fromEvents.Get());
}

TEST_F(SessionTest, SettingsStartAtTheirDefaultsAndKeepWhatIsSet) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    LONG timeout = 0;
    BYTE termChar = 0;
    VARIANT_BOOL termCharEnabled = VARIANT_TRUE;
    VARIANT_BOOL sendEnd = VARIANT_FALSE;
    short protocol = 0;
    EXPECT_EQ(S_OK, session->get_Timeout(&timeout));
    EXPECT_EQ(S_OK, session->get_TerminationCharacter(&termChar));
    EXPECT_EQ(S_OK, session->get_TerminationCharacterEnabled(&termCharEnabled));
    EXPECT_EQ(S_OK, session->get_SendEndEnabled(&sendEnd));
    EXPECT_EQ(S_OK, session->get_IOProtocol(&protocol));
    // Defaults: 2000 ms timeout, '\n' as termination character, termination off, send-end on,
    // protocol 1.
    EXPECT_EQ(2000, timeout);
    EXPECT_EQ('\n', termChar);
    EXPECT_EQ(VARIANT_FALSE, termCharEnabled);
    EXPECT_EQ(VARIANT_TRUE, sendEnd);
    EXPECT_EQ(1, protocol);

    EXPECT_EQ(S_OK, session->put_Timeout(500));
    // A timeout of -1 is accepted, but -2 is refused.
    EXPECT_EQ(S_OK, session->put_Timeout(-1));
    EXPECT_EQ(VSIM_E_INV_ARG, session->put_Timeout(-2));
    EXPECT_EQ(S_OK, session->put_TerminationCharacter('\r'));
    // Any nonzero value, here 1 rather than VARIANT_TRUE, reads back as VARIANT_TRUE.
    EXPECT_EQ(S_OK, session->put_TerminationCharacterEnabled(1));
    EXPECT_EQ(S_OK, session->put_SendEndEnabled(VARIANT_FALSE));
    EXPECT_EQ(S_OK, session->put_IOProtocol(4));
    // Protocol 2 is refused as an unsupported state and leaves the protocol at 4, as read back
    // below.
    EXPECT_EQ(VSIM_E_NSUP_ATTR_STATE, session->put_IOProtocol(2));

    EXPECT_EQ(S_OK, session->get_Timeout(&timeout));
    EXPECT_EQ(S_OK, session->get_TerminationCharacter(&termChar));
    EXPECT_EQ(S_OK, session->get_TerminationCharacterEnabled(&termCharEnabled));
    EXPECT_EQ(S_OK, session->get_SendEndEnabled(&sendEnd));
    EXPECT_EQ(S_OK, session->get_IOProtocol(&protocol));
    EXPECT_EQ(-1, timeout);
    EXPECT_EQ('\r', termChar);
    EXPECT_EQ(VARIANT_TRUE, termCharEnabled);
    EXPECT_EQ(VARIANT_FALSE, sendEnd);
    EXPECT_EQ(4, protocol);
    EXPECT_EQ(E_POINTER, session->get_Timeout(nullptr));
}

TEST_F(SessionTest, WhatASocketCannotDoIsRefused) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    atl::CComPtr<IEventManager> events;
    ASSERT_EQ(S_OK, session.QueryInterface(&events));
    short statusByte = 0;
    EXPECT_EQ(VSIM_E_NSUP_OPER, session->ReadSTB(&statusByte));
    // Refused message operations name IMessage in their error information, while refused event
    // operations name IEventManager.
    EXPECT_TRUE(IsEqualGUID(IID_IMessage, TakeErrorInfo().iid));
    EXPECT_EQ(VSIM_E_NSUP_OPER, session->AssertTrigger(0));
    EXPECT_EQ(VSIM_E_NSUP_EVENT, events->EnableEvent(0x3FFF200B, 1, 0));
    EXPECT_TRUE(IsEqualGUID(IID_IEventManager, TakeErrorInfo().iid));
    EXPECT_EQ(VSIM_E_NSUP_EVENT, events->DisableEvent(0x3FFF200B, 1, 0));
    EXPECT_EQ(VSIM_E_NSUP_EVENT, events->DiscardEvents(0x3FFF200B, 1, 0));
    EXPECT_EQ(VSIM_E_NSUP_EVENT, events->InstallHandler(0x3FFF200B, nullptr, 0, 0));
    EXPECT_EQ(VSIM_E_NSUP_EVENT, events->UninstallHandler(0x3FFF200B, 0, 0));
    // A non-null starting value lets the test see that a failed WaitOnEvent sets the out-pointer
    // to null.
    IUnknown* event = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(VSIM_E_NSUP_EVENT, events->WaitOnEvent(10, 0x3FFF200B, 0, &event));
    EXPECT_EQ(nullptr, event);

    LONG length = 0;
    EXPECT_EQ(S_OK, events->get_MaximumQueueLength(&length));
    // The queue length defaults to 50. Zero is refused, and 10 is kept.
    EXPECT_EQ(50, length);
    EXPECT_EQ(S_OK, events->put_MaximumQueueLength(10));
    EXPECT_EQ(VSIM_E_INV_ARG, events->put_MaximumQueueLength(0));
    EXPECT_EQ(S_OK, events->get_MaximumQueueLength(&length));
    EXPECT_EQ(10, length);
}

TEST_F(SessionTest, AttributesReadBackWhatWasSet) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    VARIANT value;
    ::VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = 7;
    EXPECT_EQ(S_OK, session->SetAttribute(0xBFFF0001, value));
    VARIANT read;
    ::VariantInit(&read);
    EXPECT_EQ(S_OK, session->GetAttribute(0xBFFF0001, &read));
    EXPECT_EQ(VT_I4, read.vt);
    EXPECT_EQ(7, read.lVal);
    ::VariantClear(&read);
    // An unsupported attribute is refused, and the variant is left VT_EMPTY.
    EXPECT_EQ(VSIM_E_NSUP_ATTR, session->GetAttribute(0x3FFF0002, &read));
    EXPECT_EQ(VT_EMPTY, read.vt);
}

TEST_F(SessionTest, LastStatusTellsTheResultOfTheLastOperation) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    LONG status = -1;
    EXPECT_EQ(S_OK, session->get_LastStatus(&status));
    // Before any failure, the last status is S_OK.
    EXPECT_EQ(S_OK, status);
    EXPECT_EQ(VSIM_E_INV_ARG, session->put_Timeout(-7));
    EXPECT_EQ(S_OK, session->get_LastStatus(&status));
    EXPECT_EQ(VSIM_E_INV_ARG, status);
    // Reading the status a second time gives the same value, so a successful get_LastStatus does
    // not reset it.
    EXPECT_EQ(S_OK, session->get_LastStatus(&status));
    EXPECT_EQ(VSIM_E_INV_ARG, status);
}

TEST_F(SessionTest, NamedMemberFailsOnRequestWithErrorInformation) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    const HRESULT failure = static_cast<HRESULT>(0x8004B0F0L);
    // A failure is armed by member name and affects only that member; passing S_OK disarms it. The
    // failing call carries the injected description and names IVisaSession.
    ASSERT_EQ(S_OK, control.FailMember(L"get_ResourceName", failure));
    atl::CComBSTR text;
    EXPECT_EQ(failure, session->get_ResourceName(&text));
    const CErrorDetails error = TakeErrorInfo();
    EXPECT_EQ(L"Failure injected for get_ResourceName", error.description);
    EXPECT_TRUE(IsEqualGUID(IID_IVisaSession, error.iid));
    EXPECT_EQ(S_OK, session->get_ResourceClass(&text));

    ASSERT_EQ(S_OK, control.FailMember(L"get_ResourceName", S_OK));
    EXPECT_EQ(S_OK, session->get_ResourceName(&text));

    // Opening can be made to fail the same way.
    ASSERT_EQ(S_OK, control.FailMember(L"Open", failure));
    atl::CComPtr<IVisaSession> second;
    // The freshly created manager's Open returns the armed failure.
    EXPECT_EQ(failure, CreateResourceManager()->Open(atl::CComBSTR(peer.Resource()), 0, 2000, atl::CComBSTR(L""), &second));
    // The session count stays at the first session, so the failed open leaves none behind.
    EXPECT_EQ(1, control.OpenSessions());
}

TEST_F(SessionTest, CallsAreLoggedWithTheirArguments) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    LONG written = 0;
    session->put_Timeout(500);
    session->put_TerminationCharacter(10);
    session->put_TerminationCharacterEnabled(VARIANT_TRUE);
    session->WriteString(atl::CComBSTR(L"*IDN?\n"), &written);
    // A 3-byte string holding a NUL and a quote; the log shows them as "\x00" and an escaped
    // quote.
    EXPECT_EQ(S_OK, WriteText(session, std::string("a\0\"", 3), 3, written));
    atl::CComBSTR name;
    session->get_ResourceName(&name);
    session->Close();
    // The log also holds the manager creation and the Open with its mode, timeout and quoted empty
    // string. A boolean shows as "true", and a getter logs no argument.
    const std::vector<std::wstring> expected = {
        L"Create GlobalResourceManager",
        L"Open " + peer.Resource() + L" 0 2000 \"\"",
        L"put_Timeout 500",
        L"put_TerminationCharacter 10",
        L"put_TerminationCharacterEnabled true",
        L"WriteString \"*IDN?\\n\"",
        L"Write 3 \"a\\x00\\\"\"",
        L"get_ResourceName",
        L"Close",
    };
    EXPECT_EQ(expected, control.Log());
    ASSERT_EQ(S_OK, control.ClearLog());
    EXPECT_TRUE(control.Log().empty());
}

// Past its capacity the log keeps the latest calls behind a line that counts the older ones.
TEST_F(SessionTest, LogKeepsTheLatestCallsAndCountsTheDroppedOnes) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    ASSERT_EQ(S_OK, control.ClearLog());
    const std::size_t capacity = visacom::CSimControl::LogCapacity;
    // Writes four more calls than the log holds; the Open line was cleared just before.
    for (std::size_t i = 0; i < capacity + 4; ++i) session->put_Timeout(static_cast<LONG>(i));
    const std::vector<std::wstring> log = control.Log();
    // The log keeps capacity entries plus the line counting the four dropped ones. The first kept
    // call is put_Timeout 4 and the last is put_Timeout capacity + 3.
    ASSERT_EQ(log.size(), capacity + 1);
    EXPECT_EQ(log.front(), L"(4 earlier calls dropped)");
    EXPECT_EQ(log[1], L"put_Timeout 4");
    EXPECT_EQ(log.back(), L"put_Timeout " + std::to_wstring(capacity + 3));
    // Clearing also resets the dropped count, so the next call is logged without a count line.
    ASSERT_EQ(S_OK, control.ClearLog());
    session->put_Timeout(1);
    EXPECT_EQ(control.Log(), std::vector<std::wstring>{L"put_Timeout 1"});
}

// The data of a call shows in the log up to the argument's capacity, escapes never cut, and the
// rest is counted.
TEST_F(SessionTest, LongDataIsLoggedUpToTheArgumentsCapacity) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    const std::size_t capacity = LoggedArgumentCapacity;
    const auto repeat = [](const std::wstring& text, std::size_t times) {
        std::wstring repeated;
        for (std::size_t i = 0; i < times; ++i) repeated += text;
        return repeated;
    };
    const struct {
        const char* name;
        std::string bytes;
        std::wstring shown;
    } cases[] = {
        {"at the capacity", std::string(capacity, 'a'), L'"' + std::wstring(capacity, L'a') + L'"'},
        {"one byte more", std::string(capacity + 1, 'a'),
         L'"' + std::wstring(capacity, L'a') + L"\" (1 byte not logged)"},
        {"escaped bytes", std::string(capacity / 4 + 3, '\0'),
         L'"' + repeat(L"\\x00", capacity / 4) + L"\" (3 bytes not logged)"},
        {"an escape that does not fit whole", std::string(capacity - 2, 'a') + "\n\x01",
         L'"' + std::wstring(capacity - 2, L'a') + L"\\n\" (1 byte not logged)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(S_OK, control.ClearLog());
        LONG written = 0;
        EXPECT_EQ(S_OK, WriteText(session, c.bytes, static_cast<long>(c.bytes.size()), written));
        // Expected line: "Write", the byte count passed, then the shown data.
        const std::wstring line = L"Write " + std::to_wstring(c.bytes.size()) + L' ' + c.shown;
        EXPECT_EQ(control.Log(), std::vector<std::wstring>{line});
    }
    ASSERT_EQ(S_OK, control.ClearLog());
    LONG written = 0;
    // WriteString counts what it leaves out in characters rather than bytes.
    EXPECT_EQ(S_OK, session->WriteString(atl::CComBSTR(std::wstring(capacity + 2, L'b').c_str()), &written));
    EXPECT_EQ(control.Log(), std::vector<std::wstring>{L"WriteString \"" + std::wstring(capacity, L'b') +
                                                       L"\" (2 characters not logged)"});
}

// Past its character capacity the log keeps the latest calls behind a line that counts the older ones.
TEST_F(SessionTest, LogKeepsTheLatestCallsWithinItsCharacterCapacity) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    // An argument of the full logged capacity makes each line long enough that few fit within the
    // character capacity.
    const std::wstring text(LoggedArgumentCapacity, L'x');
    const auto line = [&](ULONG attribute) {
        return L"SetAttribute " + std::to_wstring(attribute) + L" BSTR \"" + text + L'"';
    };
    // Attributes of four digits give lines of one length.
    const std::size_t fitting = CSimControl::LogCharacterCapacity / line(1000).size();
    ASSERT_EQ(S_OK, control.ClearLog());
    // Two more lines than fit are written, each with its own attribute number starting at 1000.
    for (ULONG i = 0; i < fitting + 2; ++i) {
        atl::CComVariant value;
        value.vt = VT_BSTR;
        value.bstrVal = ::SysAllocString(text.c_str());
        ASSERT_EQ(S_OK, session->SetAttribute(1000 + i, value));
    }
    const std::vector<std::wstring> log = control.Log();
    // The two oldest lines are dropped, so the first line kept is for attribute 1002 and the last
    // for attribute 1000 + fitting + 1.
    ASSERT_EQ(log.size(), fitting + 1);
    EXPECT_EQ(log.front(), L"(2 earlier calls dropped)");
    EXPECT_EQ(log[1], line(1002));
    EXPECT_EQ(log.back(), line(static_cast<ULONG>(1000 + fitting + 1)));
}

}  // namespace
}  // namespace visacomtest

// VISA attributes, I/O protocol, session information and events of the VISA-COM session against
// the VISA-COM stand-in: what each form sends (read back from the stand-in's call log), the code
// tables, and the refusals that never reach VISA-COM.
#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include "ComPtr.h"
#include "ThreadErrorInfo.h"
#include "VisaComSessionTest.h"
#include "VisaComStatus.h"

namespace {

class VisaComAttributeTest : public VisaComSessionTest {
protected:
    void SetUp() override {
        VisaComSessionTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(S_OK, Open());
        // The log is cleared after opening, so the calls that Open makes never show up in a test's
        // expected log and each test sees only its own calls.
        ASSERT_EQ(S_OK, control.ClearLog());
    }

    // The I/O error's reason, on the extra line of the description.
    void ExpectIoError(HRESULT hr, const std::string& reason) {
        // The session reports a failed conversion or refusal as the driver's I/O error code, not
        // as a VISA-COM code.
        EXPECT_EQ(IoErrorCode, hr);
        const std::string description = TakeThreadErrorInfo().description;
        // The reason sits after a "\r\n" at the end of the description, so matching the end with
        // that separator checks the whole extra line and nothing before it.
        EXPECT_TRUE(description.ends_with("\r\n" + reason)) << description;
    }
};

// An attribute id with the top bit set, as VISA's event and status ids have.
constexpr ULONG HighId = 0xBFFF0001;

struct SetAttributeCase {
    const char* name;
    std::function<HRESULT(CVisaComSession&)> set;
    std::string logged;
    // Printing only the name gives gtest a readable parameter in its output instead of the raw
    // bytes of the std::function.
    friend void PrintTo(const SetAttributeCase& c, std::ostream* os) { *os << c.name; }
};

class SetAttributeTest : public VisaComAttributeTest, public ::testing::WithParamInterface<SetAttributeCase> {};

// Each form must make exactly one VISA-COM call. Unsigned values go as signed variants: a ULONG of
// 0xFFFFFFFF keeps its 32 bits and logs as I4 -1, while a UCHAR 0xFF is zero-extended to I4 255.
TEST_P(SetAttributeTest, SendsSignedVariants) {
    EXPECT_EQ(S_OK, GetParam().set(session));
    EXPECT_EQ(std::vector<std::string>{GetParam().logged}, Log());
}

// The text case shows the high id logged as the unsigned 3221159937, with the tab escaped as \t
// inside the quoted BSTR.
INSTANTIATE_TEST_SUITE_P(
    Forms, SetAttributeTest,
    ::testing::Values(
        SetAttributeCase{"BoolTrueIsOne", [](auto& s) { return s.SetAttribute(7, true); }, "SetAttribute 7 I4 1"},
        SetAttributeCase{"BoolFalseIsZero", [](auto& s) { return s.SetAttribute(7, false); }, "SetAttribute 7 I4 0"},
        SetAttributeCase{"UInt8ZeroExtended", [](auto& s) { return s.SetAttribute(7, static_cast<UCHAR>(0xFF)); },
                         "SetAttribute 7 I4 255"},
        SetAttributeCase{"UInt16ZeroExtended",
                         [](auto& s) { return s.SetAttribute(7, static_cast<USHORT>(0xFFFF)); },
                         "SetAttribute 7 I4 65535"},
        SetAttributeCase{"UInt32SameBits", [](auto& s) { return s.SetAttribute(7, static_cast<ULONG>(0xFFFFFFFF)); },
                         "SetAttribute 7 I4 -1"},
        SetAttributeCase{"UInt64SameBits", [](auto& s) { return s.SetAttribute(7, ULLONG_MAX); },
                         "SetAttribute 7 I8 -1"},
        SetAttributeCase{"Text", [](auto& s) { return s.SetAttribute(HighId, std::string("a\tb")); },
                         "SetAttribute 3221159937 BSTR \"a\\tb\""}),
    [](const auto& info) { return std::string(info.param.name); });

// One stored value of 200 is read through every getter. It fits even a UCHAR, so each conversion
// succeeds. A nonzero value reads as true, and the text form gives its decimal digits.
TEST_F(VisaComAttributeTest, ReadsConvertWhatVisaComHolds) {
    ASSERT_EQ(S_OK, session.SetAttribute(7, static_cast<ULONG>(200)));
    ULONGLONG wide = 0;
    ULONG value32 = 0;
    USHORT value16 = 0;
    UCHAR value8 = 0;
    bool flag = false;
    std::string text;
    EXPECT_EQ(S_OK, session.GetAttribute(7, &wide));
    EXPECT_EQ(200u, wide);
    EXPECT_EQ(S_OK, session.GetAttribute(7, &value32));
    EXPECT_EQ(200u, value32);
    EXPECT_EQ(S_OK, session.GetAttribute(7, &value16));
    EXPECT_EQ(200u, value16);
    EXPECT_EQ(S_OK, session.GetAttribute(7, &value8));
    EXPECT_EQ(200u, value8);
    EXPECT_EQ(S_OK, session.GetAttribute(7, &flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(S_OK, session.GetAttribute(7, text));
    EXPECT_EQ("200", text);

    // The flag starts at true, so a getter that wrote nothing would fail this check; false is
    // stored as I4 0 and must come back as false.
    ASSERT_EQ(S_OK, session.SetAttribute(8, false));
    flag = true;
    EXPECT_EQ(S_OK, session.GetAttribute(8, &flag));
    EXPECT_FALSE(flag);
}

// A failed conversion names the attribute as a signed number and leaves the caller's value alone.
TEST_F(VisaComAttributeTest, AConversionFailureNamesTheIdAndKeepsTheValue) {
    // Text that is not a number cannot become a UINT32. The error names the id signed: 3221159937
    // - 4294967296 = -1073807359.
    ASSERT_EQ(S_OK, session.SetAttribute(HighId, std::string("not a number")));
    ULONG value32 = 12345;
    ExpectIoError(session.GetAttribute(HighId, &value32),
                  "GetAttribute could not convert attribute with ID -1073807359 to a UINT32 value.");
    EXPECT_EQ(12345u, value32);
    // 70000 is above the UCHAR maximum of 255, so the UINT8 conversion fails rather than
    // truncating, and the preset 42 stays.
    ASSERT_EQ(S_OK, session.SetAttribute(9, static_cast<ULONG>(70000)));
    UCHAR value8 = 42;
    ExpectIoError(session.GetAttribute(9, &value8),
                  "GetAttribute could not convert attribute with ID 9 to a UINT8 value.");
    EXPECT_EQ(42, value8);
}

TEST_F(VisaComAttributeTest, AVisaComFailureComesBackUnchanged) {
    ULONG value = 5;
    EXPECT_EQ(visacom::VSIM_E_NSUP_ATTR, session.GetAttribute(99, &value));
    EXPECT_EQ("VisaComSim", TakeThreadErrorInfo().source);
    EXPECT_EQ(5u, value);
}

// Driver codes and VISA-COM codes differ, as the log shows: 3 goes out as 4, 0 as 1, and 1 as 2.
// The reads map the codes back.
TEST_F(VisaComAttributeTest, ProtocolCodesMapBothWays) {
    EXPECT_EQ(S_OK, session.SetProtocol(3));
    int protocol = -1;
    EXPECT_EQ(S_OK, session.GetProtocol(&protocol));
    EXPECT_EQ(3, protocol);
    EXPECT_EQ(S_OK, session.SetProtocol(0));
    EXPECT_EQ(S_OK, session.GetProtocol(&protocol));
    EXPECT_EQ(0, protocol);
    // The socket refuses the fast data channel; the value it was asked for shows what was sent.
    EXPECT_EQ(visacom::VSIM_E_NSUP_ATTR_STATE, session.SetProtocol(1));
    const std::vector<std::string> expected = {"put_IOProtocol 4", "get_IOProtocol", "put_IOProtocol 1",
                                               "get_IOProtocol", "put_IOProtocol 2"};
    EXPECT_EQ(expected, Log());
}

// A call the session refuses itself: its result, the end of its error text and what it must not
// send.
struct RefusalCase {
    const char* name;
    std::function<HRESULT(CVisaComSession&)> run;
    HRESULT expected;
    std::string textEnd;
    const char* notLogged;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class AttributeRefusalTest : public VisaComAttributeTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal must give the expected code, the expected end of the error text and no call to the
// named member.
TEST_P(AttributeRefusalTest, NeverReachesVisaCom) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(c.expected, c.run(session));
    const std::string description = TakeThreadErrorInfo().description;
    EXPECT_TRUE(description.ends_with(c.textEnd)) << description;
    EXPECT_FALSE(Logged(c.notLogged));
}

// Builds the ending of the null-pointer message from the method and parameter names that the
// session reports.
std::string NullText(const char* method, const char* parameter) {
    return std::string("Null pointer passed for method '") + method + "', parameter '" + parameter + "'.";
}

// Both start with "\r\n" because the reason is the extra line after the description.
const char EventTypeText[] = "\r\nUnsupported VISA event type.";
const char MechanismText[] = "\r\nUnsupported VISA event mechanism.";

// The refused values are protocols 5 and -1, event types 3, 16, 20 and -1, and mechanisms 4 and
// -1. TypeBeforeMechanism passes two bad values and expects the event type message, so the type is
// checked before the mechanism.
INSTANTIATE_TEST_SUITE_P(
    Refusals, AttributeRefusalTest,
    ::testing::Values(
        RefusalCase{"Protocol5", [](auto& s) { return s.SetProtocol(5); }, IoErrorCode,
                    "\r\nUnsupported VISA I/O protocol.", "put_IOProtocol"},
        RefusalCase{"ProtocolNegative", [](auto& s) { return s.SetProtocol(-1); }, IoErrorCode,
                    "\r\nUnsupported VISA I/O protocol.", "put_IOProtocol"},
        RefusalCase{"GetProtocolNull", [](auto& s) { return s.GetProtocol(nullptr); }, NullPointerCode,
                    NullText("GetProtocol", "peProtocol"), "get_IOProtocol"},
        RefusalCase{"GetBoolNull", [](auto& s) { return s.GetAttribute(1, static_cast<bool*>(nullptr)); },
                    NullPointerCode, NullText("GetAttribute", "pbValue"), "GetAttribute"},
        RefusalCase{"GetUInt64Null", [](auto& s) { return s.GetAttribute(1, static_cast<ULONGLONG*>(nullptr)); },
                    NullPointerCode, NullText("GetAttribute", "pullValue"), "GetAttribute"},
        RefusalCase{"GetUInt32Null", [](auto& s) { return s.GetAttribute(1, static_cast<ULONG*>(nullptr)); },
                    NullPointerCode, NullText("GetAttribute", "pulValue"), "GetAttribute"},
        RefusalCase{"GetUInt16Null", [](auto& s) { return s.GetAttribute(1, static_cast<USHORT*>(nullptr)); },
                    NullPointerCode, NullText("GetAttribute", "pusValue"), "GetAttribute"},
        RefusalCase{"GetUInt8Null", [](auto& s) { return s.GetAttribute(1, static_cast<UCHAR*>(nullptr)); },
                    NullPointerCode, NullText("GetAttribute", "puchValue"), "GetAttribute"},
        RefusalCase{"InterfaceTypeNull", [](auto& s) { return s.GetInterfaceType(nullptr); }, NullPointerCode,
                    NullText("GetInterfaceType", "peType"), "get_HardwareInterfaceType"},
        RefusalCase{"InterfaceNumberNull", [](auto& s) { return s.GetInterfaceNumber(nullptr); }, NullPointerCode,
                    NullText("GetInterfaceNumber", "pusNumber"), "get_HardwareInterfaceNumber"},
        RefusalCase{"ManufacturerIdNull", [](auto& s) { return s.GetManufacturerId(nullptr); }, NullPointerCode,
                    NullText("GetManufacturerId", "pusId"), "get_ResourceManufacturerID"},
        RefusalCase{"EventType3", [](auto& s) { return s.EnableEvent(3, 0, 0); }, IoErrorCode, EventTypeText,
                    "EnableEvent"},
        RefusalCase{"EventType16", [](auto& s) { return s.DisableEvent(16, 0, 0); }, IoErrorCode, EventTypeText,
                    "DisableEvent"},
        RefusalCase{"EventTypeNegative", [](auto& s) { return s.DiscardEvents(-1, 0, 0); }, IoErrorCode,
                    EventTypeText, "DiscardEvents"},
        RefusalCase{"Mechanism4", [](auto& s) { return s.EnableEvent(2, 4, 0); }, IoErrorCode, MechanismText,
                    "EnableEvent"},
        RefusalCase{"MechanismNegative", [](auto& s) { return s.DisableEvent(2, -1, 0); }, IoErrorCode,
                    MechanismText, "DisableEvent"},
        RefusalCase{"TypeBeforeMechanism", [](auto& s) { return s.EnableEvent(3, 4, 0); }, IoErrorCode,
                    EventTypeText, "EnableEvent"},
        RefusalCase{"HandlerEventType", [](auto& s) { return s.InstallHandler(3, nullptr, 1, 0); }, IoErrorCode,
                    EventTypeText, "InstallHandler"},
        RefusalCase{"UninstallEventType", [](auto& s) { return s.UninstallHandler(20, 1, 0); }, IoErrorCode,
                    EventTypeText, "UninstallHandler"},
        RefusalCase{"WaitEventType",
                    [](auto& s) {
                        // WaitOnEvent writes its event through this pointer. The call is refused
                        // before it reaches VISA-COM, so the pointer is never set.
                        IUnknown* event = nullptr;
                        return s.WaitOnEvent(10, 3, 0, &event);
                    },
                    IoErrorCode, EventTypeText, "WaitOnEvent"}),
    [](const auto& info) { return std::string(info.param.name); });

// What each event operation hands to VISA-COM: the socket raises no events, so VISA-COM's refusal
// comes back, after the call was logged with the mapped values.
struct EventCase {
    const char* name;
    std::function<HRESULT(CVisaComSession&)> run;
    std::string logged;
    friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

class EventMappingTest : public VisaComAttributeTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventMappingTest, PassesVisaValues) {
    EXPECT_EQ(visacom::VSIM_E_NSUP_EVENT, GetParam().run(session));
    EXPECT_EQ(std::vector<std::string>{GetParam().logged}, Log());
}

// The mechanisms map as 0 to 1, 1 to 2, 2 to 4 and 3 to -1. Event type 15 becomes -1. Handler and
// user values such as 77 and 3 pass unchanged, and WaitOnEvent logs the timeout before the type.
INSTANTIATE_TEST_SUITE_P(
    Events, EventMappingTest,
    ::testing::Values(
        EventCase{"IoCompletionQueue", [](auto& s) { return s.EnableEvent(0, 0, 0); }, "EnableEvent 1073684489 1 0"},
        EventCase{"TriggerHandler", [](auto& s) { return s.EnableEvent(1, 1, 0); }, "EnableEvent -1073799158 2 0"},
        EventCase{"ExceptionSuspended", [](auto& s) { return s.DisableEvent(4, 2, 0); },
                  "DisableEvent -1073799154 4 0"},
        EventCase{"AllEnabledAnyMechanism", [](auto& s) { return s.DiscardEvents(14, 3, 0); },
                  "DiscardEvents 1073709055 -1 0"},
        EventCase{"Type15IsMinusOne", [](auto& s) { return s.EnableEvent(15, 0, 5); }, "EnableEvent -1 1 5"},
        EventCase{"UsbInterruptHandler", [](auto& s) { return s.InstallHandler(13, nullptr, 77, 3); },
                  "InstallHandler 1073684535 77 3"},
        EventCase{"VmeInterruptUninstall", [](auto& s) { return s.UninstallHandler(11, 77, 0); },
                  "UninstallHandler -1073799135 77 0"},
        EventCase{"ServiceRequestWait",
                  [](auto& s) {
                      IUnknown* event = nullptr;
                      return s.WaitOnEvent(250, 2, 0, &event);
                  },
                  "WaitOnEvent 250 1073684491 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisaComAttributeTest, QueueLengthGoesToTheEventManager) {
    EXPECT_EQ(S_OK, session.SetMaximumQueueLength(12));
    long length = 0;
    EXPECT_EQ(S_OK, session.GetMaximumQueueLength(&length));
    EXPECT_EQ(12, length);
    EXPECT_EQ(visacom::VSIM_E_INV_ARG, session.SetMaximumQueueLength(0));
}

// The text starts as "kept" so that each getter must overwrite it. A socket reports interface
// TCPIP0, class SOCKET and zero for both the interface number and the manufacturer id.
TEST_F(VisaComAttributeTest, SessionInformationOfASocket) {
    std::string text = "kept";
    EXPECT_EQ(S_OK, session.GetResourceName(text));
    EXPECT_EQ(resource, text);
    EXPECT_EQ(S_OK, session.GetInterfaceName(text));
    EXPECT_EQ("TCPIP0", text);
    EXPECT_EQ(S_OK, session.GetResourceClass(text));
    EXPECT_EQ("SOCKET", text);
    EXPECT_EQ(S_OK, session.GetManufacturerName(text));
    EXPECT_EQ("VisaComSim", text);
    USHORT number = 99;
    EXPECT_EQ(S_OK, session.GetInterfaceNumber(&number));
    EXPECT_EQ(0, number);
    EXPECT_EQ(S_OK, session.GetManufacturerId(&number));
    EXPECT_EQ(0, number);
    // After the forced failure the text still reads "kept", so string getters write their output
    // only on success.
    ASSERT_EQ(S_OK, control.FailMember(L"get_ResourceClass", visacom::VSIM_E_IO));
    text = "kept";
    EXPECT_EQ(visacom::VSIM_E_IO, session.GetResourceClass(text));
    EXPECT_EQ("kept", text);
}

// VISA's hardware interface type of each kind of resource, as the driver's code.
struct InterfaceTypeCase {
    const char* name;
    std::string resource;  // empty: the simulated instrument's socket
    // The driver's interface type code that the resource must report.
    int expected;
    friend void PrintTo(const InterfaceTypeCase& c, std::ostream* os) { *os << c.name; }
};

// Built on the base fixture, not the attribute fixture, because each case opens its own resource.
class InterfaceTypeTest : public VisaComSessionTest, public ::testing::WithParamInterface<InterfaceTypeCase> {};

// The socket maps to 5, VXI to 1 and PXI to 4. A RIO resource has no entry in the table and gets
// 8.
TEST_P(InterfaceTypeTest, MapsToTheDriversCode) {
    const InterfaceTypeCase& c = GetParam();
    ASSERT_EQ(S_OK, Open(c.resource.empty() ? resource : c.resource));
    int type = -1;
    EXPECT_EQ(S_OK, session.GetInterfaceType(&type));
    EXPECT_EQ(c.expected, type);
}

INSTANTIATE_TEST_SUITE_P(Resources, InterfaceTypeTest,
                         ::testing::Values(InterfaceTypeCase{"TcpipSocket", "", 5},
                                           InterfaceTypeCase{"Vxi", "VXI0::1::INSTR", 1},
                                           InterfaceTypeCase{"Pxi", "PXI0::3::INSTR", 4},
                                           InterfaceTypeCase{"OutsideTheTableIsEight", "RIO0::1::INSTR", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// A protocol that VISA-COM reports and the driver has no code for: the register test resource
// keeps any value it is given.
TEST_F(VisaComSessionTest, AnUnknownProtocolReadBackIsAnIoError) {
    // The register test resource accepts any protocol value. The raw IMessage lets the test store
    // 7 without going through the session's SetProtocol.
    ASSERT_EQ(S_OK, Open("VXI0::1::INSTR"));
    atl::CComPtr<IMessage> message;
    ASSERT_EQ(S_OK, session.GetIMessagePointer(&message));
    ASSERT_EQ(S_OK, message->put_IOProtocol(7));
    int protocol = 2;
    // The driver has no code for 7, so the read fails with the I/O error and the caller's preset 2
    // is kept.
    EXPECT_EQ(IoErrorCode, session.GetProtocol(&protocol));
    EXPECT_TRUE(TakeThreadErrorInfo().description.ends_with("\r\nUnsupported VISA I/O protocol."));
    EXPECT_EQ(2, protocol);
}

struct ClosedCase {
    const char* name;
    std::function<HRESULT(CVisaComSession&)> run;
    friend void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }
};

// With no Open, every operation meets a closed session.
class ClosedSessionTest : public VisaComSessionTest, public ::testing::WithParamInterface<ClosedCase> {};

// The check happens before any VISA-COM call. The code and the exact text are the same for every
// operation, and the log stays empty.
TEST_P(ClosedSessionTest, AnswersNotConnected) {
    EXPECT_EQ(NotConnectedCode, GetParam().run(session));
    EXPECT_EQ(NotConnectedText, TakeThreadErrorInfo().description);
    EXPECT_TRUE(Log().empty());
}

// The cases cover protocol, attribute set and get, events and the queue length, each refused the
// same way while closed.
INSTANTIATE_TEST_SUITE_P(
    Operations, ClosedSessionTest,
    ::testing::Values(ClosedCase{"SetProtocol", [](auto& s) { return s.SetProtocol(0); }},
                      ClosedCase{"SetAttribute", [](auto& s) { return s.SetAttribute(1, true); }},
                      ClosedCase{"GetAttribute",
                                 [](auto& s) {
                                     std::string text;
                                     return s.GetAttribute(1, text);
                                 }},
                      ClosedCase{"EnableEvent", [](auto& s) { return s.EnableEvent(3, 0, 0); }},
                      ClosedCase{"QueueLength", [](auto& s) { return s.SetMaximumQueueLength(3); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

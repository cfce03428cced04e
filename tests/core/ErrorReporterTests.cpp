// The driver's error reporter: message texts with their inserts and extra line, message codes,
// the COM error information it leaves on the thread, and the text of a message it cannot format.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <cstdarg>
#include <functional>
#include <iterator>
#include <string>
#include "ComBSTR.h"
#include "ComException.h"
#include "ComPtr.h"
#include "QuorvelStroviLib.h"
#include "QuorvelStroviMessages.h"
#include "core/CallContext.h"
#include "core/ICallContextProvider.h"
#include "core/QuorvelStroviErrorReporter.h"

namespace {

// Turns an unsigned hex code into an HRESULT, so that failure codes with the top bit set compare
// equal to what the reporter returns.
constexpr HRESULT HResult(unsigned long code) { return static_cast<HRESULT>(code); }

// A class id that nothing registers.
constexpr CLSID UnregisteredClsid = {0x6B1D0C2E, 0x51A4, 0x4F0B, {0x9E, 0x27, 0x3C, 0x81, 0x5D, 0x02, 0xA7, 0x44}};

// Stands in for the driver's call-context stack: raises E_FAIL while no member executes.
class FakeCallContextProvider : public ICallContextProvider {
public:
    // Throws E_FAIL while the pointer is null, as the driver's stack does when no member executes;
    // the tests set context to nullptr to reach that path.
    const CCallContext* GetCallContext() override {
        if (!context) atl::ThrowHResult(E_FAIL);
        return context;
    }
    // Borrowed pointer; the fixture's context outlives the provider.
    const CCallContext* context = nullptr;
};

// Holds the fields read from an IErrorInfo; the defaults stay in place when no error information
// is found, so the checks that follow fail visibly.
struct ErrorInfoRecord {
    GUID guid = GUID_NULL;
    std::string source;
    std::string description;
    DWORD helpContext = 0;
    std::string helpFile;
};

// Our texts are plain ASCII.
std::string Narrow(BSTR text) {
    // Casts each UTF-16 unit to char, which keeps ASCII texts intact; SysStringLen answers 0 for a
    // null BSTR, so that gives an empty string.
    std::string narrow;
    for (UINT i = 0; i < ::SysStringLen(text); ++i) narrow.push_back(static_cast<char>(text[i]));
    return narrow;
}

class ErrorReporterTest : public ::testing::Test {
protected:
    // Each test gets its own multithreaded apartment, and the thread's error information is
    // cleared so that nothing left by an earlier test is taken as this one's.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        // The provider answers the put_Simulate context, so every report names that method and
        // carries the IIviDriverOperation interface id.
        provider.context = &context;
        ::SetErrorInfo(0, nullptr);
    }
    // Clears the error information again before leaving the apartment that SetUp entered.
    void TearDown() override {
        ::SetErrorInfo(0, nullptr);
        ::CoUninitialize();
    }

    // Takes the thread's error information; fails the test when there is none.
    ErrorInfoRecord TakeErrorInfo() {
        // GetErrorInfo hands over the thread's error object and clears it, so each call consumes
        // one report; a later call finds none unless another report was made.
        ErrorInfoRecord record;
        atl::CComPtr<IErrorInfo> info;
        EXPECT_EQ(S_OK, ::GetErrorInfo(0, &info));
        if (!info) return record;
        atl::CComBSTR text;
        EXPECT_EQ(S_OK, info->GetGUID(&record.guid));
        EXPECT_EQ(S_OK, info->GetSource(&text));
        record.source = Narrow(text);
        EXPECT_EQ(S_OK, info->GetDescription(&text));
        record.description = Narrow(text);
        EXPECT_EQ(S_OK, info->GetHelpContext(&record.helpContext));
        EXPECT_EQ(S_OK, info->GetHelpFile(&text));
        record.helpFile = Narrow(text);
        return record;
    }

    // Also consumes the error information it finds, so a later check starts from a thread without
    // any.
    bool HasErrorInfo() {
        atl::CComPtr<IErrorInfo> info;
        return ::GetErrorInfo(0, &info) == S_OK && info;
    }

    // Gathers the trailing arguments into a va_list for FormatMessageText, as the message inserts
    // in order.
    static HRESULT FormatText(IErrorReporter& reporter, DWORD messageId, std::string& text, ...) {
        va_list inserts;
        va_start(inserts, text);
        HRESULT hr = reporter.FormatMessageText(messageId, inserts, text);
        va_end(inserts);
        return hr;
    }

    const CCallContext context{IID_IIviDriverOperation, "IIviDriverOperation", "put_Simulate"};
    FakeCallContextProvider provider;
    // The reporter is given the driver's class id, from which the expected ProgId source and help
    // file come, and the provider from which it reads the current member.
    CQuorvelStroviErrorReporter reporter{CLSID_QuorvelStrovi, &provider};
};

const std::string ProgId = "QuorvelStrovi.QuorvelStrovi.1";
const std::string HelpFile = "QuorvelStrovi.chm";
// The start of the fallback text for message id 46 with language 0; the reason follows the opening
// quote and a closing quote ends the text.
const std::string FallbackHead =
    "Internal Error: Unable to retrieve and format error message from message table.\n"
    "Resource ID = 46\nLanguage ID = 0\nReason = '";

struct MessageCase {
    DWORD id;
    std::function<HRESULT(CQuorvelStroviErrorReporter&)> report;
    std::string text;
    HRESULT result;
    DWORD helpContext;
};

// Each message id is reported through its own operation and then through the generic ReportError;
// both must give the same code, the text prefixed with "QuorvelStrovi: ", the context's interface
// id, the ProgId as source and the same help context.
TEST_F(ErrorReporterTest, EveryMessageHasItsTextCodeHelpAndInterface) {
    using R = CQuorvelStroviErrorReporter&;
    // The I/O rows read "I/O error: ." because no pending error information is on the thread to
    // quote; the row for id 0x01 answers DISP_E_EXCEPTION.
    const MessageCase cases[] = {
        {0x01, [](R r) { return r.ReportError(MSG_SUCCESS); }, "Success.", DISP_E_EXCEPTION, 0},
        {0x02, [](R r) { return r.ReportCannotRecover(""); }, "Unrecoverable failure.", HResult(0x80047000), 0},
        {0x03, [](R r) { return r.ReportInstrumentStatus(""); },
         "Instrument error detected.  Use ErrorQuery() to determine error(s).", HResult(0x80047001), 0},
        {0x04, [](R r) { return r.ReportCannotOpenFile(""); }, "Cannot open file.", HResult(0x80047002), 0},
        {0x05, [](R r) { return r.ReportReadingFileError(""); }, "Error reading file.", HResult(0x80047003), 0},
        {0x06, [](R r) { return r.ReportWritingFileError(""); }, "Error writing file.", HResult(0x80047004), 0},
        {0x07, [](R r) { return r.ReportInvalidPathName(""); }, "The path name is invalid.", HResult(0x8004700B), 0},
        {0x08, [](R r) { return r.ReportInvalidValue("Configure", "Level", "abc", ""); },
         "Invalid value 'abc' for method 'Configure', parameter 'Level'.", HResult(0x80047010), 0},
        {0x09, [](R r) { return r.ReportMethodNotSupported("Abort", ""); },
         "Does not support this class-compliant feature: method 'Abort'.", HResult(0x80047011), 0},
        {0x0A, [](R r) { return r.ReportPropertyNotSupported("Rise", ""); },
         "Does not support this class-compliant feature: property 'Rise'.", HResult(0x80047012), 0},
        {0x0B, [](R r) { return r.ReportValueNotSupported("Fast", "Mode", "Configure", ""); },
         "Does not support this class-compliant feature: Enumeration value 'Fast' passed as the value for "
         "parameter 'Mode' in method 'Configure'.",
         HResult(0x80047013), 0},
        {0x0C, [](R r) { return r.ReportNotInitialized(""); },
         "A connection to the instrument has not been established.", HResult(0x8004701D), 0},
        {0x0D, [](R r) { return r.ReportUnknownChannelName(""); }, "Unknown channel name.", HResult(0x80047020), 0},
        {0x0E, [](R r) { return r.ReportTooManyOpenFiles(""); }, "Too many files are opened.", HResult(0x80047023), 0},
        {0x0F, [](R r) { return r.ReportChannelNameRequired(""); }, "A channel name is required.",
         HResult(0x80047044), 0},
        {0x10, [](R r) { return r.ReportMissingOptionName(""); }, "The option string is missing an option name.",
         HResult(0x80047049), 0},
        {0x11, [](R r) { return r.ReportMissingOptionValue(""); }, "The option string is missing an option value.",
         HResult(0x8004704A), 0},
        {0x12, [](R r) { return r.ReportBadOptionName("Turbo", ""); },
         "The 'Turbo' name in the option string is unknown.", HResult(0x8004704B), 0},
        {0x13, [](R r) { return r.ReportBadOptionValue("Maybe", ""); },
         "The 'Maybe' value in the option string is unknown.", HResult(0x8004704C), 0},
        {0x14, [](R r) { return r.ReportOutOfMemory(""); }, "Could not allocate necessary memory.",
         HResult(0x80047056), 0},
        {0x15, [](R r) { return r.ReportOperationPending(""); }, "Operation in progress.", HResult(0x80047057), 0},
        {0x16, [](R r) { return r.ReportNullPointer("GetTimeout", "plTimeout", ""); },
         "Null pointer passed for method 'GetTimeout', parameter 'plTimeout'.", HResult(0x80047058), 0},
        {0x17, [](R r) { return r.ReportUnexpectedResponse(""); }, "Unexpected response from the instrument.",
         HResult(0x80047059), 0},
        {0x18, [](R r) { return r.ReportFileNotFound(""); }, "File not found.", HResult(0x8004705B), 0},
        {0x19, [](R r) { return r.ReportInvalidFileFormat(""); }, "Invalid file format.", HResult(0x8004705C), 0},
        {0x1A, [](R r) { return r.ReportStatusNotAvailable(""); }, "The instrument status is not available.",
         HResult(0x8004705D), 0},
        {0x1B, [](R r) { return r.ReportIdQueryFailed(""); }, "Instrument ID query failed.", HResult(0x8004705E), 0},
        {0x1C, [](R r) { return r.ReportResetFailed(""); }, "Instrument reset failed.", HResult(0x8004705F), 0},
        {0x1D, [](R r) { return r.ReportResourceUnknown(""); }, "Unknown resource.", HResult(0x80047060), 0},
        {0x1E, [](R r) { return r.ReportAlreadyInitialized(""); }, "The driver is already initialized.",
         HResult(0x80047061), 0},
        {0x1F, [](R r) { return r.ReportCannotChangeSimulationState(""); },
         "The simulation state cannot be changed.", HResult(0x80047062), 0},
        {0x20, [](R r) { return r.ReportInvalidNumberOfLevelsInSelector("OutputChannel", ""); },
         "The number of levels in the selector is not valid for the 'OutputChannel' repeated capability.",
         HResult(0x80047063), 0},
        {0x21, [](R r) { return r.ReportInvalidRangeInSelector("3-1", "OutputChannel", ""); },
         "The range '3-1' is not valid for the repeated capability 'OutputChannel'.", HResult(0x80047064), 0},
        {0x22, [](R r) { return r.ReportUnknownNameInSelector(""); }, "Unknown name in selector.",
         HResult(0x80047065), 0},
        {0x23, [](R r) { return r.ReportBadlyFormedSelector(""); },
         "The repeated capability selector is badly-formed.", HResult(0x80047066), 0},
        {0x24, [](R r) { return r.ReportUnknownPhysicalIdentifier(""); },
         "Unknown physical repeated capability selector.", HResult(0x80047067), 0},
        {0x25, [](R r) { return r.ReportIdQueryNotSupported(""); }, "ID Query is not supported by this instrument.",
         HResult(0x00047065), 0},
        {0x26, [](R r) { return r.ReportResetNotSupported(""); }, "Reset is not supported by this instrument.",
         HResult(0x00047066), 0},
        {0x27, [](R r) { return r.ReportSelfTestNotSupported(""); },
         "Self test is not supported by this instrument.", HResult(0x00047067), 0},
        {0x28, [](R r) { return r.ReportErrorQueryNotSupported(""); },
         "Error query is not supported by this instrument.", HResult(0x00047068), 0},
        {0x29, [](R r) { return r.ReportRevisionQueryNotSupported(""); },
         "Firmware revision query is not supported by this instrument.", HResult(0x00047069), 0},
        {0x2A, [](R r) { return r.ReportIoError(""); }, "I/O error: .", HResult(0x80044214), 16},
        {0x2B, [](R r) { return r.ReportIoTimeout(""); }, "I/O timeout error: .", HResult(0x80044215), 16},
        {0x2C, [](R r) { return r.ReportModelNotSupported(std::string("tracking"), ""); },
         "Instrument model does not support this feature: tracking.", HResult(0x80044216), 16},
        {0x2D, [](R r) { return r.ReportTriggerSourceNotSoftware(""); },
         "The trigger source is not set to software trigger.", HResult(0x80041001), 3},
    };
    // Keeps the table at 45 rows, one for each message id from 0x01 to 0x2D.
    ASSERT_EQ(45u, std::size(cases));
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.id);
        EXPECT_EQ(c.result, c.report(reporter));
        const ErrorInfoRecord info = TakeErrorInfo();
        EXPECT_EQ("QuorvelStrovi: " + c.text, info.description);
        EXPECT_TRUE(IsEqualGUID(IID_IIviDriverOperation, info.guid));
        EXPECT_EQ(ProgId, info.source);
        EXPECT_EQ(c.helpContext, info.helpContext);
        // A help file is named only where the help context is not 0 (16 or 3 here); otherwise the
        // help file is empty.
        EXPECT_EQ(c.helpContext != 0 ? HelpFile : "", info.helpFile);

        // The generic operation reports the same message under the same code.
        EXPECT_EQ(c.result, reporter.ReportError(c.id, "abc", "Configure", "Level"));
        // Taking the information here also clears it, so the next row starts from a thread without
        // error information.
        EXPECT_EQ(c.helpContext, TakeErrorInfo().helpContext);
    }
}

// The not-supported warnings return codes such as 0x00047065, which count as success yet differ
// from S_OK, and they still leave error information on the thread.
TEST_F(ErrorReporterTest, WarningsReturnSuccessAndStillSetErrorInformation) {
    const std::function<HRESULT()> warnings[] = {
        [&] { return reporter.ReportIdQueryNotSupported(""); },
        [&] { return reporter.ReportResetNotSupported(""); },
        [&] { return reporter.ReportSelfTestNotSupported(""); },
        [&] { return reporter.ReportErrorQueryNotSupported(""); },
        [&] { return reporter.ReportRevisionQueryNotSupported(""); },
    };
    for (const auto& warn : warnings) {
        const HRESULT hr = warn();
        EXPECT_TRUE(SUCCEEDED(hr));
        EXPECT_NE(S_OK, hr);
        // HasErrorInfo consumes the information, so each warning is checked on a thread without
        // it.
        EXPECT_TRUE(HasErrorInfo());
    }
}

struct VariantCase {
    const char* name;
    std::function<HRESULT(CQuorvelStroviErrorReporter&)> report;
    std::string text;
};

// The forms that take the value in another type, and those that take the method from the call
// context (member name as declared, with its prefix).
TEST_F(ErrorReporterTest, ValueTypesAndContextMemberName) {
    using R = CQuorvelStroviErrorReporter&;
    // The BSTR lambdas capture wideValue by reference, and it points into wide, so both must stay
    // alive until the loop below has run.
    const atl::CComBSTR wide(L"Wide");
    const BSTR wideValue = wide;
    const std::string invalid = "Invalid value '";
    // Booleans read "True" and "False", longs and doubles follow the given format (255 with "%#x"
    // gives "0xff"), and a null BSTR gives an empty value; the forms without a method name take
    // "put_Simulate" from the context.
    const VariantCase cases[] = {
        {"bool true", [](R r) { return r.ReportInvalidValue("M", "P", true, ""); },
         invalid + "True' for method 'M', parameter 'P'."},
        {"bool false", [](R r) { return r.ReportInvalidValue("M", "P", false, ""); },
         invalid + "False' for method 'M', parameter 'P'."},
        {"long %d", [](R r) { return r.ReportInvalidValue("M", "P", -42L, "%d", ""); },
         invalid + "-42' for method 'M', parameter 'P'."},
        {"long %#x", [](R r) { return r.ReportInvalidValue("M", "P", 255L, "%#x", ""); },
         invalid + "0xff' for method 'M', parameter 'P'."},
        {"double", [](R r) { return r.ReportInvalidValue("M", "P", 2.5, "%.15g", ""); },
         invalid + "2.5' for method 'M', parameter 'P'."},
        {"BSTR", [&](R r) { return r.ReportInvalidValue("M", "P", wideValue, ""); },
         invalid + "Wide' for method 'M', parameter 'P'."},
        {"null BSTR", [](R r) { return r.ReportInvalidValue("M", "P", BSTR{}, ""); },
         invalid + "' for method 'M', parameter 'P'."},
        {"string", [](R r) { return r.ReportInvalidValue("M", "P", std::string("Obj"), ""); },
         invalid + "Obj' for method 'M', parameter 'P'."},
        {"context bool", [](R r) { return r.ReportInvalidValue("val", true, ""); },
         invalid + "True' for method 'put_Simulate', parameter 'val'."},
        {"context long", [](R r) { return r.ReportInvalidValue("nVal", 7L, "%d", ""); },
         invalid + "7' for method 'put_Simulate', parameter 'nVal'."},
        {"context double", [](R r) { return r.ReportInvalidValue("val", 0.1, "%.15g", ""); },
         invalid + "0.1' for method 'put_Simulate', parameter 'val'."},
        {"context text", [](R r) { return r.ReportInvalidValue("val", "x", ""); },
         invalid + "x' for method 'put_Simulate', parameter 'val'."},
        {"context BSTR", [&](R r) { return r.ReportInvalidValue("val", wideValue, ""); },
         invalid + "Wide' for method 'put_Simulate', parameter 'val'."},
        {"context string", [](R r) { return r.ReportInvalidValue("val", std::string("Obj"), ""); },
         invalid + "Obj' for method 'put_Simulate', parameter 'val'."},
        {"context method", [](R r) { return r.ReportMethodNotSupported(""); },
         "Does not support this class-compliant feature: method 'put_Simulate'."},
        {"context property", [](R r) { return r.ReportPropertyNotSupported(""); },
         "Does not support this class-compliant feature: property 'put_Simulate'."},
        {"context null pointer", [](R r) { return r.ReportNullPointer("val", ""); },
         "Null pointer passed for method 'put_Simulate', parameter 'val'."},
        {"context enum value", [](R r) { return r.ReportValueNotSupported("Fast", "val", ""); },
         "Does not support this class-compliant feature: Enumeration value 'Fast' passed as the value for "
         "parameter 'val' in method 'put_Simulate'."},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every form returns a failure code, and its description must match the text expected for
        // that row.
        EXPECT_TRUE(FAILED(c.report(reporter)));
        EXPECT_EQ("QuorvelStrovi: " + c.text, TakeErrorInfo().description);
    }
}

// A non-empty extra text follows the message after "\r\n"; an empty one adds nothing, not even the
// line break.
TEST_F(ErrorReporterTest, ExtraTextIsAFurtherLineOnlyWhenNotEmpty) {
    EXPECT_EQ(HResult(0x8004701D), reporter.ReportNotInitialized("Call Initialize first."));
    EXPECT_EQ("QuorvelStrovi: A connection to the instrument has not been established.\r\nCall Initialize first.",
              TakeErrorInfo().description);

    EXPECT_EQ(HResult(0x8004701D), reporter.ReportNotInitialized(""));
    EXPECT_EQ("QuorvelStrovi: A connection to the instrument has not been established.", TakeErrorInfo().description);

    // ReportErrorEx takes the message id, then the extra line, then the inserts.
    EXPECT_EQ(HResult(0x8004704B), reporter.ReportErrorEx(MSG_BAD_OPTION_NAME, "Known: Cache, Simulate.", "Turbo"));
    EXPECT_EQ("QuorvelStrovi: The 'Turbo' name in the option string is unknown.\r\nKnown: Cache, Simulate.",
              TakeErrorInfo().description);

    EXPECT_EQ(HResult(0x80047010), reporter.ReportInvalidValue("M", "P", 3L, "%d", "Range 0 to 2."));
    EXPECT_EQ("QuorvelStrovi: Invalid value '3' for method 'M', parameter 'P'.\r\nRange 0 to 2.",
              TakeErrorInfo().description);
}

// An error object already on the thread, as a failing VISA-COM call leaves it, is read by the
// reporter and its description quoted inside the I/O message before the reporter's own information
// replaces it.
TEST_F(ErrorReporterTest, IoErrorQuotesThePendingErrorDescription) {
    atl::CComPtr<ICreateErrorInfo> creator;
    ASSERT_EQ(S_OK, ::CreateErrorInfo(&creator));
    creator->SetDescription(const_cast<LPOLESTR>(L"VISA: timeout expired"));
    atl::CComPtr<IErrorInfo> pending;
    ASSERT_EQ(S_OK, creator.QueryInterface(&pending));
    ::SetErrorInfo(0, pending);

    EXPECT_EQ(HResult(0x80044215), reporter.ReportIoTimeout("Reading the reply."));
    const ErrorInfoRecord info = TakeErrorInfo();
    EXPECT_EQ("QuorvelStrovi: I/O timeout error: VISA: timeout expired.\r\nReading the reply.", info.description);
    EXPECT_EQ(16u, info.helpContext);
    EXPECT_EQ(HelpFile, info.helpFile);
}

// However long an insert, the message keeps its code and text; an insert beyond the bound is cut
// there and marked as shortened.
TEST_F(ErrorReporterTest, LongInsertsAreShortenedAndTheMessageKeepsItsCode) {
    // Lengths one below, at and one above the bound, and two far above it, each checked against
    // the same cut-and-mark rule.
    const std::size_t bound = CErrorReporter::MaxInsertLength;
    const std::string mark = CErrorReporter::ShortenedMark;
    for (const std::size_t length : {bound - 1, bound, bound + 1, std::size_t{70000}, std::size_t{100000}}) {
        SCOPED_TRACE(length);
        const std::string value(length, 'v');
        // A value up to the bound is shown whole; a longer one keeps its first bound characters
        // followed by the mark.
        const std::string shown = length <= bound ? value : value.substr(0, bound) + mark;
        EXPECT_EQ(HResult(0x8004704C), reporter.ReportBadOptionValue(value.c_str(), "Extra line."));
        EXPECT_EQ("QuorvelStrovi: The '" + shown + "' value in the option string is unknown.\r\nExtra line.",
                  TakeErrorInfo().description);

        // Each of several inserts on its own.
        EXPECT_EQ(HResult(0x80047013), reporter.ReportValueNotSupported("short", value.c_str(), "M", ""));
        EXPECT_EQ("QuorvelStrovi: Does not support this class-compliant feature: Enumeration value 'short' passed "
                  "as the value for parameter '" + shown + "' in method 'M'.",
                  TakeErrorInfo().description);

        // The description of a failing VISA-COM call, which may quote a whole resource name.
        atl::CComPtr<ICreateErrorInfo> creator;
        ASSERT_EQ(S_OK, ::CreateErrorInfo(&creator));
        const std::wstring description(length, L'd');
        creator->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        atl::CComPtr<IErrorInfo> pending;
        ASSERT_EQ(S_OK, creator.QueryInterface(&pending));
        ::SetErrorInfo(0, pending);
        EXPECT_EQ(HResult(0x80044214), reporter.ReportIoError(""));
        const ErrorInfoRecord info = TakeErrorInfo();
        EXPECT_EQ("QuorvelStrovi: I/O error: " + (length <= bound ? std::string(length, 'd')
                                                                  : std::string(bound, 'd') + mark) + ".",
                  info.description);
        EXPECT_EQ(16u, info.helpContext);
    }
}

// ReportHResult takes the text as it stands: no prefix, GUID_NULL, no help context or file, only
// the ProgId as source.
TEST_F(ErrorReporterTest, ReportHResultUsesNoMessageTableAndNoInterface) {
    EXPECT_EQ(E_ACCESSDENIED, reporter.ReportHResult(E_ACCESSDENIED, "Port is busy."));
    ErrorInfoRecord info = TakeErrorInfo();
    EXPECT_EQ("Port is busy.", info.description);
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, info.guid));
    EXPECT_EQ(ProgId, info.source);
    EXPECT_EQ(0u, info.helpContext);
    EXPECT_EQ("", info.helpFile);

    // S_OK is replaced by DISP_E_EXCEPTION, so the call still returns a failure.
    EXPECT_EQ(DISP_E_EXCEPTION, reporter.ReportHResult(S_OK, "No code."));
    EXPECT_EQ("No code.", TakeErrorInfo().description);
}

// FormatMessageText replaces the text with the prefixed message and leaves no error information on
// the thread.
TEST_F(ErrorReporterTest, FormatMessageTextGivesTheTextAloneWithoutErrorInformation) {
    std::string text = "stale";
    EXPECT_EQ(S_OK, FormatText(reporter, MSG_INVALID_RANGE_IN_SELECTOR, text, "1-9", "OutputChannel"));
    EXPECT_EQ("QuorvelStrovi: The range '1-9' is not valid for the repeated capability 'OutputChannel'.", text);
    EXPECT_FALSE(HasErrorInfo());
}

// MSG_TRIGGER_SOURCE_NOT_SOFTWARE is 0x2D, so one past it is 0x2E, that is 46, the id in
// FallbackHead; formatting fails with DISP_E_EXCEPTION, empties the text and leaves the fallback
// as error information.
TEST_F(ErrorReporterTest, UnknownMessageIdReportsTheFallbackText) {
    std::string text = "stale";
    EXPECT_EQ(DISP_E_EXCEPTION, FormatText(reporter, MSG_TRIGGER_SOURCE_NOT_SOFTWARE + 1, text));
    EXPECT_EQ("", text);
    EXPECT_EQ(0u, TakeErrorInfo().description.rfind(FallbackHead, 0));

    // The extra line is not added to the fallback, and the interface is not named.
    EXPECT_EQ(DISP_E_EXCEPTION, reporter.ReportErrorEx(0x2E, "extra"));
    const ErrorInfoRecord info = TakeErrorInfo();
    // The fallback starts with the head, ends in the closing quote and drops the extra line.
    EXPECT_EQ(0u, info.description.rfind(FallbackHead, 0));
    EXPECT_EQ('\'', info.description.back());
    EXPECT_EQ(std::string::npos, info.description.find("extra"));
    EXPECT_LE(info.description.size(), CErrorReporter::MaxFallbackLength);
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, info.guid));
    EXPECT_EQ(ProgId, info.source);
    EXPECT_EQ(0u, info.helpContext);

    // Id 0 also falls back, and the fallback names it as "Resource ID = 0".
    EXPECT_EQ(DISP_E_EXCEPTION, reporter.ReportError(0));
    EXPECT_NE(std::string::npos, TakeErrorInfo().description.find("Resource ID = 0\n"));
}

TEST_F(ErrorReporterTest, FallbackTextIsBoundedWhateverTheReason) {
    // The room left for the reason is the maximum minus the head minus one character for the
    // closing quote.
    const std::size_t room = CErrorReporter::MaxFallbackLength - FallbackHead.size() - 1;
    const struct {
        std::size_t reasonLength;
        std::size_t keptLength;
    } cases[] = {{0, 0}, {40, 40}, {room, room}, {room + 1, room}, {100000, room}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reasonLength);
        const std::string text = CErrorReporter::FallbackText(46, std::string(c.reasonLength, 'r'));
        EXPECT_EQ(FallbackHead + std::string(c.keptLength, 'r') + "'", text);
        EXPECT_LE(text.size(), CErrorReporter::MaxFallbackLength);
    }
    // The widest id, 0x80000000, prints as the signed -2147483648, and with a long reason the text
    // fills exactly MaxFallbackLength while still ending in the quote.
    const std::string widest = CErrorReporter::FallbackText(0x80000000, std::string(1000, 'r'));
    EXPECT_NE(std::string::npos, widest.find("Resource ID = -2147483648\n"));
    EXPECT_EQ(CErrorReporter::MaxFallbackLength, widest.size());
    EXPECT_EQ('\'', widest.back());
}

// The given text is used as it stands, without prefix; an id with no message answers E_UNEXPECTED
// yet keeps the context's interface id, and a known id keeps its own code and help.
TEST_F(ErrorReporterTest, SetMessageErrorInfoTakesTheGivenText) {
    EXPECT_EQ(E_UNEXPECTED, reporter.SetMessageErrorInfo(0x2E, "Given text."));
    ErrorInfoRecord info = TakeErrorInfo();
    EXPECT_EQ("Given text.", info.description);
    EXPECT_TRUE(IsEqualGUID(IID_IIviDriverOperation, info.guid));

    EXPECT_EQ(HResult(0x80044216), reporter.SetMessageErrorInfo(MSG_MODEL_NOT_SUPPORTED, "Preformatted."));
    info = TakeErrorInfo();
    EXPECT_EQ("Preformatted.", info.description);
    EXPECT_EQ(16u, info.helpContext);
    EXPECT_EQ(HelpFile, info.helpFile);
}

// With no context the report throws E_FAIL, which ComGuard turns into the returned code, and no
// error information is left; ReportHResult needs no context and still sets it.
TEST_F(ErrorReporterTest, WithoutCallContextTheReportRaisesFail) {
    provider.context = nullptr;
    EXPECT_EQ(E_FAIL, atl::ComGuard([&] { return reporter.ReportNotInitialized(""); }));
    EXPECT_EQ(E_FAIL, atl::ComGuard([&] { return reporter.ReportNullPointer("val", ""); }));
    EXPECT_FALSE(HasErrorInfo());
    // The text-only operations need no context.
    EXPECT_EQ(E_FAIL, reporter.ReportHResult(E_FAIL, "No member runs."));
    EXPECT_TRUE(HasErrorInfo());
}

// A reporter made with a null provider throws E_FAIL in the same way.
TEST_F(ErrorReporterTest, ReporterWithoutProviderRaisesFailToo) {
    CQuorvelStroviErrorReporter detached(CLSID_QuorvelStrovi, nullptr);
    EXPECT_EQ(E_FAIL, atl::ComGuard([&] { return detached.ReportCannotRecover(""); }));
}

// With a class id that nothing registers, no ProgId is found and the source is left empty, yet the
// message keeps its code.
TEST_F(ErrorReporterTest, UnregisteredClassLeavesNoSource) {
    CQuorvelStroviErrorReporter unregistered(UnregisteredClsid, &provider);
    EXPECT_EQ(HResult(0x80047000), unregistered.ReportCannotRecover(""));
    EXPECT_EQ("", TakeErrorInfo().source);
}

}  // namespace

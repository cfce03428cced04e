// COM results to C statuses with the error description moved into the session, and the message
// texts of the statuses.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <functional>
#include <new>
#include <string>
#include "CApiTestSupport.h"
#include "ComBSTR.h"
#include "ComPtr.h"
#include "QuorvelStroviLib.h"
#include "capi/CApiGuard.h"
#include "capi/StatusConversion.h"
#include "capi/StatusTables.h"
#include "core/CallContext.h"
#include "core/ICallContextProvider.h"
#include "core/QuorvelStroviErrorReporter.h"

namespace {

using capitest::ErrorOf;

// H and S turn a hex literal into a signed HRESULT or ViStatus, so codes with the high bit set can
// be written in the tables exactly as they read.
constexpr HRESULT H(unsigned long code) { return static_cast<HRESULT>(code); }
constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }

// Error information on the thread, as a failing COM call leaves it.
void SetThreadError(const wchar_t* description) {
    atl::CComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(S_OK, ::CreateErrorInfo(&create));
    // The const_cast is needed only because SetDescription takes a non-const LPOLESTR.
    create->SetDescription(const_cast<LPOLESTR>(description));
    atl::CComPtr<IErrorInfo> info;
    create.QueryInterface(&info);
    ::SetErrorInfo(0, info);
}

class StatusConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test runs in its own multithreaded apartment, entered here and left in TearDown
        // after the session and any thread error are gone.
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        ::SetErrorInfo(0, nullptr);
        ASSERT_EQ(VI_SUCCESS, IviSession_New(&vi));
        // The session starts with error -9 and text "earlier", so a test can tell whether a
        // conversion replaced the session's error or kept it.
        IviSession_SetError(vi, -9, "earlier");
    }
    void TearDown() override {
        // The session is disposed first, then any error object still on the thread is dropped
        // while COM is still initialised.
        IviSession_Dispose(vi);
        ::SetErrorInfo(0, nullptr);
        ::CoUninitialize();
    }
    ViSession vi = 0;
};

// Each listed code converts to its own status. Every other code converts to S(0x80000000):
// S_FALSE, the standard E_ codes, and codes next to listed ones, such as 0x80047068 beside
// 0x80047067 or 0x80041002 beside 0x80041001. The neighbours show that the list is matched code by
// code, not by range.
TEST_F(StatusConversionTest, ListedUnlistedAndSuccessCodes) {
    const struct {
        HRESULT hr;
        ViStatus status;
    } cases[] = {
        {H(0x80047066), S(0xBFFA0066)}, {H(0x80047000), S(0xBFFA0000)}, {H(0x8004700B), S(0xBFFA000B)},
        {H(0x80047067), S(0xBFFA0067)}, {H(0x80041001), S(0xBFFA1001)}, {H(0x80044214), S(0xBFFA4214)},
        {H(0x80044216), S(0xBFFA4216)}, {H(0x00047065), S(0x3FFA0065)}, {H(0x00047069), S(0x3FFA0069)},
        {E_INVALIDARG, S(0x80000000)},  {E_POINTER, S(0x80000000)},     {E_NOINTERFACE, S(0x80000000)},
        {S_FALSE, S(0x80000000)},       {H(0x80047005), S(0x80000000)}, {H(0x8004700A), S(0x80000000)},
        {H(0x8004701C), S(0x80000000)}, {H(0x80047068), S(0x80000000)}, {H(0x0004706A), S(0x80000000)},
        {H(0x00040005), S(0x80000000)}, {H(0x80044217), S(0x80000000)}, {H(0x80041002), S(0x80000000)},
    };
    // A fresh description is set for every case, because each conversion takes the thread's error
    // object.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.hr);
        SetThreadError(L"the driver's description");
        // Even for S_FALSE and unlisted codes, the status and the thread's description replace the
        // session's "earlier" error.
        EXPECT_EQ(c.status, ConvertHResult(vi, c.hr));
        const capitest::SessionError error = ErrorOf(vi);
        EXPECT_EQ(c.status, error.code);
        EXPECT_EQ("the driver's description", error.text);
        // Taken: the thread has no error information left.
        atl::CComPtr<IErrorInfo> left;
        EXPECT_EQ(S_FALSE, ::GetErrorInfo(0, &left));
    }
}

// S_OK is the only code here that leaves both alone: the session keeps -9, and GetErrorInfo still
// finds the pending object. S_FALSE, by contrast, is converted like a failure in the table above.
TEST_F(StatusConversionTest, SuccessTouchesNothing) {
    SetThreadError(L"pending");
    EXPECT_EQ(VI_SUCCESS, ConvertHResult(vi, S_OK));
    EXPECT_EQ(-9, ErrorOf(vi).code);
    atl::CComPtr<IErrorInfo> left;
    EXPECT_EQ(S_OK, ::GetErrorInfo(0, &left));
}

// With no error object on the thread, the code is still converted (0x80047010 to 0xBFFA0010), but
// the session keeps its earlier -9 record.
TEST_F(StatusConversionTest, FailureWithoutErrorInformationKeepsTheEarlierError) {
    EXPECT_EQ(S(0xBFFA0010), ConvertHResult(vi, H(0x80047010)));
    const capitest::SessionError error = ErrorOf(vi);
    EXPECT_EQ(-9, error.code);
    EXPECT_EQ("earlier", error.text);
    SetThreadError(L"once");
    // RecordComError takes the thread's "once" description under the given status and returns that
    // status. The conversion on the next line then finds nothing, so the session keeps the
    // 0x80000000 record, not 0xBFFA0011.
    EXPECT_EQ(S(0x80000000), RecordComError(vi, S(0x80000000)));
    EXPECT_EQ(S(0xBFFA0011), ConvertHResult(vi, H(0x80047011)));  // a second conversion finds none
    EXPECT_EQ(S(0x80000000), ErrorOf(vi).code);
}

// ReportStatus stores the status's message text as written, with %1 unfilled. With session 0 it
// still returns the status, and ErrorOf(0) reports that code with empty text.
TEST_F(StatusConversionTest, ReportStatusRecordsTheTextWithItsPlaceholders) {
    EXPECT_EQ(S(0xBFFA000C), ReportStatus(vi, S(0xBFFA000C)));
    capitest::SessionError error = ErrorOf(vi);
    EXPECT_EQ(S(0xBFFA000C), error.code);
    EXPECT_EQ("Attribute ID '%1' not recognized.", error.text);
    EXPECT_EQ(S(0x80000000), ReportStatus(0, S(0x80000000)));
    error = ErrorOf(0);
    EXPECT_EQ(S(0x80000000), error.code);
    EXPECT_EQ("", error.text);
}

// Listed statuses give their message with placeholders left in. Unlisted ones give "", including
// 0x00047065, which differs from the listed 0x3FFA0065.
TEST(StatusMessageTest, TextsOfListedAndUnlistedStatuses) {
    const struct {
        ViStatus status;
        const char* text;
    } cases[] = {
        {0, "Success."},
        {S(0xBFFA0066), "The repeated capability selector is badly-formed."},
        {S(0xBFFA1190), "Invalid session handle."},
        {S(0xBFFA0015), "%1Attribute%2 called for attribute '%3' of type '%4'."},
        {S(0xBFFA0011), "Does not support this class-compliant feature: function '%1'"},
        {S(0xBFFA0001), "Instrument error detected.  Use ErrorQuery() to determine the error(s)."},
        {S(0x3FFA0069), "Firmware revision query is not supported by this instrument."},
        {S(0x80000000), ""},
        {S(0xBFFA0005), ""},
        {S(0x00047065), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, GetStatusMessage(c.status)) << std::hex << c.status;
}

// Stands in for the driver's call-context stack during one member.
class FixedCallContext : public ICallContextProvider {
public:
    // Every call returns the same fixed context, so each report made through the provider sees one
    // context.
    const CCallContext* GetCallContext() override { return &context; }
    CCallContext context{IID_IIviDriverOperation, "IIviDriverOperation", "Cache"};
};

// Every message the driver's reporter raises reaches C with the status of its HRESULT and the
// description the reporter wrote.
TEST_F(StatusConversionTest, EveryMessageOfTheRealReporterKeepsItsIdentity) {
    // The provider is declared before the reporter, so it outlives the reporter, which is handed
    // its address.
    FixedCallContext provider;
    CQuorvelStroviErrorReporter reporter(CLSID_QuorvelStrovi, &provider);
    // Each branch tests only an upper bound, so the order matters. For example, id 0x3 gives
    // 0xBFFA0000+3-2 = 0xBFFA0001, id 0x9 gives 0xBFFA0011, id 0x26 gives 0x3FFA0066, id 0x2B
    // gives 0xBFFA4215, and id 0x2D falls through to 0xBFFA1001.
    const auto statusOfId = [](DWORD id) -> unsigned long {
        if (id <= 0x6) return 0xBFFA0000 + id - 0x2;
        if (id == 0x7) return 0xBFFA000B;
        if (id <= 0xB) return 0xBFFA0010 + id - 0x8;
        if (id == 0xC) return 0xBFFA001D;
        if (id == 0xD) return 0xBFFA0020;
        if (id == 0xE) return 0xBFFA0023;
        if (id == 0xF) return 0xBFFA0044;
        if (id <= 0x13) return 0xBFFA0049 + id - 0x10;
        if (id <= 0x17) return 0xBFFA0056 + id - 0x14;
        if (id <= 0x24) return 0xBFFA005B + id - 0x18;
        if (id <= 0x29) return 0x3FFA0065 + id - 0x25;
        if (id <= 0x2C) return 0xBFFA4214 + id - 0x2A;
        return 0xBFFA1001;
    };
    for (DWORD id = 0x2; id <= 0x2D; ++id) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << id);
        // This first report only captures the description the reporter leaves on the thread. The
        // second report's HRESULT is then converted, which takes the second error object and
        // compares its text with the first.
        reporter.ReportError(id, "abc", "Configure", "Level");
        atl::CComPtr<IErrorInfo> info;
        ASSERT_EQ(S_OK, ::GetErrorInfo(0, &info));
        atl::CComBSTR description;
        info->GetDescription(&description);
        const HRESULT hr = reporter.ReportError(id, "abc", "Configure", "Level");
        EXPECT_EQ(S(statusOfId(id)), ConvertHResult(vi, hr));
        const capitest::SessionError error = ErrorOf(vi);
        EXPECT_EQ(S(statusOfId(id)), error.code);
        EXPECT_EQ(std::string(description.View().begin(), description.View().end()), error.text);
        // rfind with position 0 succeeds only at the start, so this is a starts-with check.
        EXPECT_EQ(0u, error.text.rfind("QuorvelStrovi: ", 0));
    }
}

// What escapes the body of an exported function becomes a status with its text.
TEST_F(StatusConversionTest, GuardTurnsEscapingFailuresIntoStatuses) {
    const struct {
        std::function<ViStatus()> body;
        ViStatus status;
        const char* text;
    } cases[] = {
        {[]() -> ViStatus { return 5; }, 5, "earlier"},
        {[]() -> ViStatus { throw std::bad_alloc(); }, S(0xBFFA0056), "Could not allocate necessary memory."},
        {[]() -> ViStatus { atl::ThrowHResult(E_OUTOFMEMORY); }, S(0xBFFA0056), "Could not allocate necessary memory."},
        {[]() -> ViStatus { atl::ThrowHResult(E_FAIL); }, S(0xBFFA0000), "Failure cannot recover."},
    };
    // A status the body returns passes through and leaves "earlier" in place. std::bad_alloc and a
    // thrown E_OUTOFMEMORY both give 0xBFFA0056 with one text, and E_FAIL gives 0xBFFA0000.
    for (const auto& c : cases) {
        EXPECT_EQ(c.status, CApiGuard(vi, c.body));
        EXPECT_EQ(c.text, ErrorOf(vi).text);
    }
}

}  // namespace

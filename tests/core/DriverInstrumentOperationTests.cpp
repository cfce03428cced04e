// The driver's instrument operations against a recording session: the identity reply and its
// fields, the status check after polled operations, reset, self test and error query, and their
// answers in simulation.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "CoreTestSupport.h"
#include "FakeIoSession.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "core/CallContext.h"
#include "core/RepCap.h"

namespace {

using coretest::FakeIoSession;
using coretest::TestDriverObject;
using Calls = std::vector<std::string>;

// The tests compare the driver's returned HRESULTs with these exact values, so a driver that
// returns a different code fails the matching assertion.
constexpr HRESULT InstrumentStatusCode = static_cast<HRESULT>(0x80047001L);
constexpr HRESULT NullPointerCode = static_cast<HRESULT>(0x80047058L);
constexpr HRESULT UnexpectedResponseCode = static_cast<HRESULT>(0x80047059L);
constexpr HRESULT TimeoutCode = static_cast<HRESULT>(0x80044215L);
// The exact description the status check records. Tests read it back with TakeErrorDescription,
// which yields an empty string when nothing was recorded.
constexpr char InstrumentStatusText[] =
    "QuorvelStrovi: Instrument error detected.  Use ErrorQuery() to determine error(s).";

// SetUp pushes the call context and redirects the session before any driver call. TearDown
// releases child nodes while that context is still pushed, then pops it.
class DriverInstrumentOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver->PushCallContext(&context);
        // Every instrument exchange now goes to the fake. session.calls records each exchange in
        // order, and session.replies and session.failures script what each call returns.
        driver->replacementSession = &session;
    }
    void TearDown() override {
        driver->ReleaseChildren();
        driver->PopCallContext();
    }

    // Channels and cached values as after a simulated Initialize of an A2.
    void Populate() {
        // Populate marks the driver initialised as an A2 and attaches the tree. AttachNode is
        // asserted to succeed because the Channel(1) lookups below rely on the nodes it builds.
        driver->m_initialized = true;
        driver->m_model = "VTX20-A2";
        ASSERT_EQ(S_OK, driver->AttachNode(&*driver, nullptr));
        // Populate stores one value on the driver and one on channel 1, so an invalidation has to
        // reach both levels of the tree before AnyValid turns false.
        driver->GetCacheEntry<double>("Driver.Value")->Store(1.0);
        driver->Channel(1)->GetCacheEntry<double>("Channel.Value")->Store(2.0);
    }
    // Returns true while either cached value survives, so EXPECT_FALSE(AnyValid()) proves the
    // driver and channel 1 were both invalidated.
    bool AnyValid() {
        return driver->GetCacheEntry<double>("Driver.Value")->IsValid() ||
               driver->Channel(1)->GetCacheEntry<double>("Channel.Value")->IsValid();
    }

    const CCallContext context{IID_IIviDriverUtility, "IIviDriverUtility", "Reset"};
    // Members are destroyed in reverse order: the driver goes first, while the session it points
    // at still exists, and the COM apartment outlives both.
    coretest::ComApartment apartment;
    FakeIoSession session;
    TestDriverObject driver;
};

// QueryInstrumentIdentity sends *IDN? as QueryString with timeout argument -2, splits the reply at
// commas into four fields and trims spaces from each. Consecutive commas yield no field, so
// "Maker,,VTX20-A3" puts VTX20-A3 in the model. A field of only spaces still counts and trims to
// empty, so "A, ,C,D,E,F" gives A, "", C, D. Fields past the fourth are dropped and missing ones
// become empty.
TEST_F(DriverInstrumentOperationTest, IdentityReplyIsSplitIntoFourTrimmedFields) {
    const struct {
        const char* reply;
        std::vector<std::string> fields;
    } cases[] = {
        {"Quorvel,VTX20-A4,QVS00001,1.0", {"Quorvel", "VTX20-A4", "QVS00001", "1.0"}},
        {" Maker , VTX20-A3 ,SN001, 1.2 ", {"Maker", "VTX20-A3", "SN001", "1.2"}},
        {"Maker,,VTX20-A3", {"Maker", "VTX20-A3", "", ""}},
        {"OnlyOne", {"OnlyOne", "", "", ""}},
        {",,,", {"", "", "", ""}},
        {"", {"", "", "", ""}},
        {"A, ,C,D,E,F", {"A", "", "C", "D"}},
        {"A,B,C,D\tx", {"A", "B", "C", "D\tx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Calls are cleared for each case while replies queue up; each query consumes one reply.
        session.calls.clear();
        session.replies.push_back(c.reply);
        ASSERT_EQ(S_OK, driver->QueryInstrumentIdentity());
        EXPECT_EQ(Calls{"QueryString(*IDN?,-2)"}, session.calls);
        // The raw reply is kept untrimmed, leading spaces included, next to the parsed fields.
        EXPECT_EQ(c.reply, driver->m_identityReply);
        EXPECT_EQ(c.fields,
                  (std::vector<std::string>{driver->m_manufacturer, driver->m_model, driver->m_serialNumber,
                                            driver->m_firmwareRevision}));
    }
}

// A failed query returns the session's HRESULT unchanged and keeps the fields of the last good
// reply. In simulation the query sends nothing and also keeps them.
TEST_F(DriverInstrumentOperationTest, IdentityIsKeptWhenTheQueryFailsOrWhenSimulating) {
    session.replies.push_back("Quorvel,VTX20-A4,QVS00001,1.0");
    ASSERT_EQ(S_OK, driver->QueryInstrumentIdentity());
    // Keying a failure by method name makes the fake return TimeoutCode from every QueryString
    // call.
    session.failures["QueryString"] = TimeoutCode;
    EXPECT_EQ(TimeoutCode, driver->QueryInstrumentIdentity());
    driver->m_simulate = true;
    session.calls.clear();
    EXPECT_EQ(S_OK, driver->QueryInstrumentIdentity());
    EXPECT_EQ(Calls{}, session.calls);
    EXPECT_EQ("VTX20-A4", driver->m_model);
    EXPECT_EQ("QVS00001", driver->m_serialNumber);
    EXPECT_EQ("Quorvel,VTX20-A4,QVS00001,1.0", driver->m_identityReply);
}

// The *ESR? reply is parsed as an integer and reported when any of the bits 4, 8, 16 or 32 is set.
// For example, 60 = 32+16+8+4 reports, 195 = 128+64+2+1 does not, and -4 has bit 4 set in two's
// complement. A leading + and surrounding whitespace are accepted. Text, empty replies, an
// exponent form and a number out of range all give S_OK.
TEST_F(DriverInstrumentOperationTest, StatusCheckReportsTheErrorBitsOfTheEventRegister) {
    const struct {
        const char* reply;
        bool reported;
    } cases[] = {
        {"32", true}, {"4", true},     {"8", true},    {"16", true},  {"+48", true}, {" 60\r", true},
        {"-4", true}, {"0", false},    {"1", false},   {"2", false},  {"64", false}, {"128", false},
        {"195", false}, {"abc", false}, {"", false}, {"1e2", false}, {"99999999999999999999", false},
    };
    // The check runs only while m_queryInstrumentStatus is on; the end of the next test shows that
    // when it is off, nothing is sent.
    driver->m_queryInstrumentStatus = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        session.calls.clear();
        session.replies.push_back(c.reply);
        EXPECT_EQ(c.reported ? InstrumentStatusCode : S_OK, driver->PollInstrumentErrors());
        EXPECT_EQ(c.reported ? InstrumentStatusText : "", coretest::TakeErrorDescription());
        // Each poll flushes pending input, writes *ESR? and reads the answer, using the NoPoll
        // write and read rather than a QueryString call.
        EXPECT_EQ((Calls{"FlushReadBeforeQuery(-2)", "WriteStringNoPoll(*ESR?,true,-2)", "ReadStringNoPoll(-2)"}),
                  session.calls);
    }
}

// A failure in any of the three exchange steps is itself reported as the instrument-status error,
// not as the timeout. The later steps are skipped, and a device Clear follows the step that
// failed.
TEST_F(DriverInstrumentOperationTest, StatusCheckClearsTheDeviceOnlyAfterAFailedExchange) {
    const struct {
        const char* failing;
        Calls calls;
    } cases[] = {
        {"FlushReadBeforeQuery", {"FlushReadBeforeQuery(-2)", "Clear"}},
        {"WriteStringNoPoll", {"FlushReadBeforeQuery(-2)", "WriteStringNoPoll(*ESR?,true,-2)", "Clear"}},
        {"ReadStringNoPoll",
         {"FlushReadBeforeQuery(-2)", "WriteStringNoPoll(*ESR?,true,-2)", "ReadStringNoPoll(-2)", "Clear"}},
    };
    driver->m_queryInstrumentStatus = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        session.calls.clear();
        session.failures = {{c.failing, TimeoutCode}};
        EXPECT_EQ(InstrumentStatusCode, driver->PollInstrumentErrors());
        EXPECT_EQ(InstrumentStatusText, coretest::TakeErrorDescription());
        EXPECT_EQ(c.calls, session.calls);
    }
    driver->m_queryInstrumentStatus = false;
    session.calls.clear();
    EXPECT_EQ(S_OK, driver->PollInstrumentErrors());
    EXPECT_EQ(Calls{}, session.calls);
}

// *CLS goes out through WriteString with timeout argument -2. Calls are not cleared between the
// two parts, so a size of 1 shows simulation added nothing.
TEST_F(DriverInstrumentOperationTest, ClearStatusSendsTheCommonCommandUnlessSimulating) {
    EXPECT_EQ(S_OK, driver->ClearStatus());
    EXPECT_EQ(Calls{"WriteString(*CLS,true,-2)"}, session.calls);
    driver->m_simulate = true;
    EXPECT_EQ(S_OK, driver->ClearStatus());
    EXPECT_EQ(1u, session.calls.size());
}

// Reset sends *RST;*OPC? through QueryNumber with timeout 2000. The cache is invalidated on
// success, on failure (which still returns the session's error) and in simulation. Populate
// refills it before each part.
TEST_F(DriverInstrumentOperationTest, ResetInvalidatesTheTreeEvenWhenTheInstrumentFails) {
    Populate();
    session.replies.push_back("1");
    EXPECT_EQ(S_OK, driver->CDriver::Reset());
    EXPECT_EQ(Calls{"QueryNumber(*RST;*OPC?,true,2000)"}, session.calls);
    EXPECT_FALSE(AnyValid());

    Populate();
    session.failures["QueryNumber"] = TimeoutCode;
    EXPECT_EQ(TimeoutCode, driver->CDriver::Reset());
    EXPECT_FALSE(AnyValid());

    Populate();
    driver->m_simulate = true;
    session.calls.clear();
    EXPECT_EQ(S_OK, driver->CDriver::Reset());
    EXPECT_EQ(Calls{}, session.calls);
    EXPECT_FALSE(AnyValid());
}

// After a successful reset, cache, range check and query status are taken from the m_initial*
// flags and coercion recording is turned off. Simulate, already on, stays on, and in simulation
// nothing is sent.
TEST_F(DriverInstrumentOperationTest, ResetWithDefaultsPutsTheInitialFlagsBack) {
    Populate();
    driver->m_simulate = true;
    driver->m_initialSimulate = true;
    driver->m_initialCache = true;
    driver->m_initialRangeCheck = true;
    driver->m_initialQueryInstrumentStatus = true;
    driver->m_cache = false;
    driver->m_rangeCheck = false;
    driver->m_recordCoercions = true;
    EXPECT_EQ(S_OK, driver->CDriver::ResetWithDefaults());
    EXPECT_TRUE(driver->m_cache);
    EXPECT_TRUE(driver->m_rangeCheck);
    EXPECT_TRUE(driver->m_queryInstrumentStatus);
    EXPECT_FALSE(driver->m_recordCoercions);
    EXPECT_TRUE(driver->m_simulate);
    EXPECT_FALSE(AnyValid());
    EXPECT_EQ(Calls{}, session.calls);

    // A failed reset applies nothing.
    driver->m_simulate = false;
    driver->m_initialSimulate = false;
    driver->m_cache = false;
    // When the reset fails, the error is returned and m_cache keeps its value, so the initial
    // flags are applied only after the reset succeeds.
    session.failures["QueryNumber"] = TimeoutCode;
    EXPECT_EQ(TimeoutCode, driver->CDriver::ResetWithDefaults());
    EXPECT_FALSE(driver->m_cache);

    // Outside simulation a true initial QueryInstrumentStatus clears the status again.
    session.failures.clear();
    session.calls.clear();
    session.replies.push_back("1");
    // m_initialQueryInstrumentStatus is still true from the first part, so the reset outside
    // simulation is followed by *CLS.
    EXPECT_EQ(S_OK, driver->CDriver::ResetWithDefaults());
    EXPECT_EQ((Calls{"QueryNumber(*RST;*OPC?,true,2000)", "WriteString(*CLS,true,-2)"}), session.calls);
    EXPECT_TRUE(driver->m_cache);
}

// SelfTest sends *TST? through QueryNumber with timeout 2000 and returns the number as the result.
// The message is "Selftest passed" only for 0; both 1 and -1 give "Selftest failed".
TEST_F(DriverInstrumentOperationTest, SelfTestAnswersByTheInstrumentsNumber) {
    const struct {
        const char* reply;
        long result;
        const char* message;
    } cases[] = {
        {"0", 0, "Selftest passed"},
        {"1", 1, "Selftest failed"},
        {"-1", -1, "Selftest failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        session.calls.clear();
        session.replies.push_back(c.reply);
        // Both outputs start with values the driver must overwrite, 42 for the result and a
        // borrowed string for the message.
        long result = 42;
        // Whatever the output held on entry is replaced; it is the caller's, not freed here.
        const atl::CComBSTR left(L"left by the caller");
        // raw aliases left's buffer without owning it. The check that left still reads the same
        // shows the driver replaced the pointer without freeing it.
        BSTR raw = left;
        EXPECT_EQ(S_OK, driver->CDriver::SelfTest(&result, &raw));
        atl::CComBSTR message;
        // The driver's new string is attached so that it is freed when message goes out of scope.
        message.Attach(raw);
        EXPECT_EQ("left by the caller", coretest::Narrow(left));
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.message, coretest::Narrow(message));
        EXPECT_EQ(Calls{"QueryNumber(*TST?,true,2000)"}, session.calls);
    }

    // On a failed query the session's error is returned, the message comes back null and the
    // result 0, so neither output keeps the caller's value.
    session.failures["QueryNumber"] = TimeoutCode;
    long result = 42;
    const atl::CComBSTR left(L"left by the caller");
    BSTR message = left;
    EXPECT_EQ(TimeoutCode, driver->CDriver::SelfTest(&result, &message));
    EXPECT_EQ(nullptr, message);
    EXPECT_EQ(0, result);

    driver->m_simulate = true;
    session.calls.clear();
    atl::CComBSTR simulated;
    EXPECT_EQ(S_OK, driver->CDriver::SelfTest(&result, &simulated));
    EXPECT_EQ(0, result);
    EXPECT_EQ("Selftest passed", coretest::Narrow(simulated));
    EXPECT_EQ(Calls{}, session.calls);
}

// When both outputs are null, the second parameter (TestMessage or ErrorMessage) is the one named.
// When only one is null, that one is named. No case sends anything to the instrument.
TEST_F(DriverInstrumentOperationTest, NullOutputsAreReportedFirstToLast) {
    long number = 0;
    atl::CComBSTR text;
    const struct {
        std::function<HRESULT()> call;
        const char* parameters;
    } cases[] = {
        {[&] { return driver->CDriver::SelfTest(nullptr, nullptr); }, "method 'SelfTest', parameter 'TestMessage'"},
        {[&] { return driver->CDriver::SelfTest(nullptr, &text); }, "method 'SelfTest', parameter 'TestResult'"},
        {[&] { return driver->CDriver::SelfTest(&number, nullptr); }, "method 'SelfTest', parameter 'TestMessage'"},
        {[&] { return driver->CDriver::ErrorQuery(nullptr, nullptr); }, "method 'ErrorQuery', parameter 'ErrorMessage'"},
        {[&] { return driver->CDriver::ErrorQuery(nullptr, &text); }, "method 'ErrorQuery', parameter 'ErrorCode'"},
        {[&] { return driver->CDriver::ErrorQuery(&number, nullptr); }, "method 'ErrorQuery', parameter 'ErrorMessage'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        EXPECT_EQ(NullPointerCode, c.call());
        EXPECT_EQ(std::string("QuorvelStrovi: Null pointer passed for ") + c.parameters + ".",
                  coretest::TakeErrorDescription());
    }
    EXPECT_EQ(Calls{}, session.calls);
}

// ErrorQuery sends :SYST:ERR? through Queryf with the format "%d,%$Ct". Spaces, a trailing CR and
// surrounding quotes are stripped from the text, tripled quotes included: "\"\"\"Data out of
// range\"\"\"" gives "Data out of range". Unquoted text is kept as it is, and nothing after the
// comma gives "".
TEST_F(DriverInstrumentOperationTest, ErrorQueryReadsCodeAndUnquotedText) {
    const struct {
        const char* reply;
        long code;
        const char* message;
    } cases[] = {
        {"-113,\"Undefined header\"", -113, "Undefined header"},
        {"0,\"No error\"", 0, "No error"},
        {"-350,  \"Queue overflow\"  \r", -350, "Queue overflow"},
        {"-222,\"\"\"Data out of range\"\"\"", -222, "Data out of range"},
        {"-410,\" Query INTERRUPTED \"", -410, "Query INTERRUPTED"},
        {"5,unquoted text", 5, "unquoted text"},
        {"7,", 7, ""},
    };
    driver->m_queryInstrumentStatus = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        session.calls.clear();
        session.replies.push_back(c.reply);
        long code = 42;
        atl::CComBSTR message;
        EXPECT_EQ(S_OK, driver->CDriver::ErrorQuery(&code, &message));
        EXPECT_EQ(c.code, code);
        EXPECT_EQ(c.message, coretest::Narrow(message));
        // No status check follows the query, and the flag is back afterwards.
        EXPECT_EQ(Calls{"Queryf(:SYST:ERR?,%d,%$Ct)"}, session.calls);
        EXPECT_TRUE(driver->m_queryInstrumentStatus);
    }
}

// Both a failing Queryf and an unparseable reply such as "garbage" become UnexpectedResponseCode
// with its own description. The message is set to null and the status flag is back on afterwards.
TEST_F(DriverInstrumentOperationTest, ErrorQueryFailuresAreUnexpectedResponses) {
    const struct {
        const char* failing;
        const char* reply;
    } cases[] = {
        {"Queryf", "-113,\"Undefined header\""},
        {"", "garbage"},
    };
    driver->m_queryInstrumentStatus = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        session.failures.clear();
        // An empty failing name injects no failure, so in that case the reply text alone has to
        // cause the error.
        if (*c.failing) session.failures[c.failing] = TimeoutCode;
        // Input is emptied and the replies are replaced rather than appended, so no case sees data
        // the other case left behind.
        session.input.clear();
        session.replies = {c.reply};
        long code = 42;
        const atl::CComBSTR left(L"left by the caller");
        BSTR message = left;
        EXPECT_EQ(UnexpectedResponseCode, driver->CDriver::ErrorQuery(&code, &message));
        EXPECT_EQ("QuorvelStrovi: Unexpected response from the instrument.", coretest::TakeErrorDescription());
        EXPECT_EQ(nullptr, message);
        EXPECT_TRUE(driver->m_queryInstrumentStatus);
    }

    // In simulation the code is 0 and the message is "No error.", with a period, and nothing is
    // sent.
    driver->m_simulate = true;
    session.calls.clear();
    long code = 42;
    atl::CComBSTR message;
    EXPECT_EQ(S_OK, driver->CDriver::ErrorQuery(&code, &message));
    EXPECT_EQ(0, code);
    EXPECT_EQ("No error.", coretest::Narrow(message));
    EXPECT_EQ(Calls{}, session.calls);
}

// Sees every block that the COM task allocator frees while it is registered. BSTRs are freed
// through that allocator only while the BSTR cache is off, which it switches off for the process.
class TaskFreeSpy final : public IMallocSpy {
public:
    // SetOaNoCache is looked up at run time and called only when oleaut32 is loaded and exports
    // it. Whether registration succeeded is stored, so the destructor revokes only what was
    // registered and the test can assert it.
    TaskFreeSpy() {
        using SetOaNoCacheFunction = void(WINAPI*)();
        if (const auto setOaNoCache = reinterpret_cast<SetOaNoCacheFunction>(
                reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"oleaut32.dll"), "SetOaNoCache"))))
            setOaNoCache();
        registered = SUCCEEDED(::CoRegisterMallocSpy(this));
    }
    TaskFreeSpy(const TaskFreeSpy&) = delete;
    TaskFreeSpy& operator=(const TaskFreeSpy&) = delete;
    ~TaskFreeSpy() {
        if (registered) ::CoRevokeMallocSpy();
    }

    // Blocks freed so far are forgotten: their addresses may be handed out again.
    void Forget() {
        std::lock_guard<std::mutex> lock(mutex);
        freed.clear();
    }
    // Whether the block of a BSTR was freed: the block starts a few bytes before the text.
    bool WasFreed(BSTR text) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto* end = reinterpret_cast<const char*>(text);
        for (const void* block : freed)
            if (static_cast<const char*>(block) <= end && static_cast<const char*>(block) >= end - 16) return true;
        return false;
    }

    // Only IUnknown and IMallocSpy are answered; for any other interface the output is set to
    // null.
    STDMETHOD(QueryInterface)(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMallocSpy)) {
            *object = static_cast<IMallocSpy*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The spy lives on the test's stack, so reference counts are not tracked and nothing ever
    // deletes it through Release.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    // The pre and post hooks return sizes and blocks unchanged, so allocations behave as they
    // would without the spy.
    STDMETHOD_(SIZE_T, PreAlloc)(SIZE_T size) override { return size; }
    STDMETHOD_(void*, PostAlloc)(void* block) override { return block; }
    // Each non-null block address is recorded under the lock, because the task allocator may be
    // called from any thread.
    STDMETHOD_(void*, PreFree)(void* block, BOOL) override {
        std::lock_guard<std::mutex> lock(mutex);
        if (block) freed.push_back(block);
        return block;
    }
    STDMETHOD_(void, PostFree)(BOOL) override {}
    // A realloc passes the block through unchanged, and a block moved this way is not recorded as
    // freed.
    STDMETHOD_(SIZE_T, PreRealloc)(void* block, SIZE_T size, void** newBlock, BOOL) override {
        *newBlock = block;
        return size;
    }
    STDMETHOD_(void*, PostRealloc)(void* block, BOOL) override { return block; }
    STDMETHOD_(void*, PreGetSize)(void* block, BOOL) override { return block; }
    STDMETHOD_(SIZE_T, PostGetSize)(SIZE_T size, BOOL) override { return size; }
    STDMETHOD_(void*, PreDidAlloc)(void* block, BOOL) override { return block; }
    STDMETHOD_(int, PostDidAlloc)(void*, BOOL, int actual) override { return actual; }
    STDMETHOD_(void, PreHeapMinimize)() override {}
    STDMETHOD_(void, PostHeapMinimize)() override {}

    // Public so the test can assert that the spy is active before relying on it.
    bool registered = false;

private:
    std::mutex mutex;
    // Holds addresses only; they are compared but never dereferenced.
    std::vector<const void*> freed;
};

// An [out] message may arrive holding anything, uninitialised memory too: the driver stores its
// result there and never frees what was there before, whether it succeeds, fails or simulates.
TEST_F(DriverInstrumentOperationTest, SelfTestAndErrorQueryLeaveTheIncomingMessageAlone) {
    const struct {
        const char* name;
        bool simulate;
        const char* reply;
        std::function<HRESULT(long*, BSTR*)> call;
        HRESULT expected;
    } cases[] = {
        {"SelfTest", false, "0", [&](long* n, BSTR* t) { return driver->CDriver::SelfTest(n, t); }, S_OK},
        {"SelfTest failing", false, "", [&](long* n, BSTR* t) { return driver->CDriver::SelfTest(n, t); },
         UnexpectedResponseCode},
        {"SelfTest simulated", true, "", [&](long* n, BSTR* t) { return driver->CDriver::SelfTest(n, t); }, S_OK},
        {"ErrorQuery", false, "0,\"No error\"", [&](long* n, BSTR* t) { return driver->CDriver::ErrorQuery(n, t); },
         S_OK},
        {"ErrorQuery failing", false, "", [&](long* n, BSTR* t) { return driver->CDriver::ErrorQuery(n, t); },
         UnexpectedResponseCode},
        {"ErrorQuery simulated", true, "", [&](long* n, BSTR* t) { return driver->CDriver::ErrorQuery(n, t); },
         S_OK},
    };
    TaskFreeSpy spy;
    ASSERT_TRUE(spy.registered);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->m_simulate = c.simulate;
        session.failures.clear();
        // In the failing cases both QueryNumber and Queryf fail, so whichever one the member uses
        // returns UnexpectedResponseCode.
        if (!c.simulate && !*c.reply) {
            session.failures["QueryNumber"] = UnexpectedResponseCode;
            session.failures["Queryf"] = UnexpectedResponseCode;
        }
        if (*c.reply) session.replies.push_back(c.reply);
        // A fresh caller string is allocated for each case and Forget runs afterwards, so frees
        // from earlier cases, whose addresses may be reused, do not count.
        BSTR callers = ::SysAllocString(L"the caller's own");
        spy.Forget();
        BSTR message = callers;
        long number = 42;
        EXPECT_EQ(c.expected, c.call(&number, &message));
        // Discards a failing case's description so it cannot carry over into the next case.
        coretest::TakeErrorDescription();
        EXPECT_FALSE(spy.WasFreed(callers));
        // The output must hold a different value, a new string or null, in every case, failures
        // included.
        EXPECT_NE(callers, message);
        ::SysFreeString(message);
        // The spy sees a free when there is one.
        ::SysFreeString(callers);
        // This is the positive control: without it, the WasFreed check above could pass with a spy
        // that saw no frees at all.
        EXPECT_TRUE(spy.WasFreed(callers));
    }
}

// Disable sends the same reset query as Reset, but with m_disableTimeout (1500 here) instead of
// 2000. In simulation it adds no call.
TEST_F(DriverInstrumentOperationTest, DefaultDisableResetsWithItsOwnTimeout) {
    session.replies.push_back("1");
    driver->m_disableTimeout = 1500;
    EXPECT_EQ(S_OK, driver->CDriver::Disable());
    EXPECT_EQ(Calls{"QueryNumber(*RST;*OPC?,true,1500)"}, session.calls);
    driver->m_simulate = true;
    EXPECT_EQ(S_OK, driver->CDriver::Disable());
    EXPECT_EQ(1u, session.calls.size());
}

}  // namespace

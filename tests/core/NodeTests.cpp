// The node of the driver tree: links and their references, the command helpers over the current
// command and response format, the pass-throughs to the session, the model queries, the tree
// walks and the attribute cache.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "CoreTestSupport.h"
#include "FakeIoSession.h"
#include "QuorvelStroviLib.h"
#include "core/CallContext.h"
#include "core/Node.h"
#include "core/QuorvelStroviErrorReporter.h"

namespace {

using coretest::FakeIoSession;

// VISA-COM's timeout, as the session passes it on.
constexpr HRESULT TimeoutCode = static_cast<HRESULT>(0x8004B003L);

// A node of its own: counts its references, records its hooks in a shared log and answers the
// driver's services from fields.
class TestNode : public CNode {
public:
    // The name identifies the node in the hook log and in GetClassName. The log is optional: with
    // nullptr the hooks only return hookResult.
    explicit TestNode(std::string name, std::vector<std::string>* log = nullptr)
        : m_name(std::move(name)), m_log(log) {}

    // Refuses every interface and clears the out pointer, so no test can reach the node through
    // QueryInterface.
    STDMETHOD(QueryInterface)(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // AddRef and Release only move the public counter and never delete, because the nodes live on
    // the stack. Tests read the counter to see how many references the links hold.
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(++references); }
    STDMETHOD_(ULONG, Release)() override { return static_cast<ULONG>(--references); }

    // The initialize and close hooks log "name initialize" or "name close" and return hookResult.
    // Setting hookResult on one node lets a test make that node fail a tree walk.
    HRESULT OnInitialize() override { return Hook("initialize"); }
    HRESULT OnClose() override { return Hook("close"); }
    // Reset returns nothing, so it logs but cannot stop a walk.
    void OnReset() override { Hook("reset"); }
    // Each node is its own root, so any service looked up through the root comes back to this
    // node's fields.
    CNode* GetRoot() override { return this; }
    const CNode* GetRoot() const override { return this; }
    CTraceWriter* GetTraceWriter() override { return nullptr; }
    IIoSession* GetIoSession() override { return session; }
    IErrorReporter* GetErrorReporter() override { return reporter; }
    const std::string& GetClassName() override { return m_name; }
    // The model stays empty until initialized is set. The model test uses this to check that model
    // queries need an initialised driver.
    std::string GetModel() override { return initialized ? model : std::string(); }
    std::string GetResourceDescriptor() override { return {}; }
    std::string GetInitOption(const std::string&) override { return {}; }
    std::string GetDriverSetupOption(const std::string&) override { return {}; }
    bool GetConfigurableInitialSetting(const std::string&, bool&) override { return false; }
    bool GetConfigurableInitialSetting(const std::string&, double&) override { return false; }
    bool GetConfigurableInitialSetting(const std::string&, long&) override { return false; }
    bool GetConfigurableInitialSetting(const std::string&, std::string&) override { return false; }
    bool GetConfigurableInitialSetting(const std::string&, VARIANT&) override { return false; }
    // The name mappings are identities: the physical, virtual and qualified names all return the
    // name passed in.
    std::string GetPhysicalName(const std::string& name) override { return name; }
    std::string GetVirtualName(const std::string& name) override { return name; }
    std::string GetQualifiedPhysicalName(const std::string&, const std::string& name) override { return name; }
    bool IsInitialized() override { return initialized; }
    bool IsCacheEnabled() override { return false; }
    bool IsInterchangeCheckEnabled() override { return false; }
    bool IsQueryInstrumentStatusEnabled() override { return false; }
    bool IsRangeCheckEnabled() override { return false; }
    bool IsRecordCoercionsEnabled() override { return false; }
    bool IsSimulating() override { return false; }
    // The table holds only the terminating null, so the node declares no repeated capability
    // classes.
    const CRepCapClassInfo* const* GetRepCapTable() override {
        static const CRepCapClassInfo* const none[] = {nullptr};
        return none;
    }
    CCoercionRecordQueue* GetCoercionRecords() override { return nullptr; }
    HRESULT PollInstrumentErrors() override { return S_OK; }
    // The executing member. The boolean query reads its interface and member names to pick
    // keywords and to word its error.
    const CCallContext* GetCallContext() override { return context; }

    using CNode::AddChild;
    using CNode::ParentLink;
    using CNode::RootLink;

    // Starts at zero. AddChild and SetRoot or SetParent on other nodes raise it through AddRef.
    LONG references = 0;
    // Null until the fixture or a test sets it. A node without a session is the case the last test
    // covers.
    IIoSession* session = nullptr;
    IErrorReporter* reporter = nullptr;
    const CCallContext* context = nullptr;
    bool initialized = false;
    std::string model;
    // The value every hook returns. S_OK lets the walks continue.
    HRESULT hookResult = S_OK;

private:
    // Appends "name hook" to the shared log when one was given, then answers hookResult.
    HRESULT Hook(const char* hook) {
        if (m_log) m_log->push_back(m_name + " " + hook);
        return hookResult;
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

// A node with a session and an error reporter, inside a member of IIviDCPwrOutput.
class NodeTest : public ::testing::Test {
protected:
    // Wires the node to the fixture's fake session, its reporter and its call context, so the
    // node's helpers reach them through GetIoSession, GetErrorReporter and GetCallContext.
    NodeTest() {
        node.session = &session;
        node.reporter = &reporter;
        node.context = &context;
    }

    // Members are built in declaration order. The apartment comes first, so COM is ready for error
    // info. The node comes before the reporter that is given its address.
    coretest::ComApartment apartment;
    FakeIoSession session;
    // The executing member is get_Enabled of IIviDCPwrOutput; the unrecognised-reply test shows it
    // in its error text as IIviDCPwrOutput.Enabled.
    CCallContext context{IID_IIviDCPwrOutput, "IIviDCPwrOutput", "get_Enabled"};
    TestNode node{"Node"};
    CQuorvelStroviErrorReporter reporter{CLSID_QuorvelStrovi, &node};
};

using Calls = std::vector<std::string>;

// Checks the link rules. SetRoot and SetParent each take a reference on the new target, replacing
// a link releases the old target, and FinalRelease drops both links and nulls them. A node that is
// its own root holds no reference on itself.
TEST(NodeLinkTest, LinksCountTheirReferencesExceptTheNodesOwnRoot) {
    TestNode root("Root"), parent("Parent"), child("Child");
    child.SetRoot(&root);
    child.SetRoot(&root);  // the same root again takes no reference
    child.SetParent(&parent);
    EXPECT_EQ(1, root.references);
    EXPECT_EQ(1, parent.references);
    EXPECT_FALSE(child.IsRoot());

    child.SetParent(&root);  // replacing a link releases the old one
    EXPECT_EQ(0, parent.references);
    // Root now holds two references: one from the root link and one from the parent link.
    EXPECT_EQ(2, root.references);

    // FinalRelease releases both of root's references, taking it from 2 to 0.
    child.FinalRelease();
    EXPECT_EQ(0, root.references);
    EXPECT_EQ(nullptr, child.RootLink());
    EXPECT_EQ(nullptr, child.ParentLink());

    // Making a node its own root takes no reference, so its count stays at 0 here, through
    // FinalRelease, and after SetRoot(nullptr).
    root.SetRoot(&root);
    EXPECT_TRUE(root.IsRoot());
    EXPECT_EQ(0, root.references);
    root.FinalRelease();  // its own root and no parent: nothing to release
    EXPECT_EQ(0, root.references);
    EXPECT_TRUE(root.IsRoot());
    root.SetRoot(nullptr);
    EXPECT_EQ(0, root.references);
}

// Commands and response formats are separate stacks. The current one is the top of its stack, and
// an empty stack answers an empty string.
TEST_F(NodeTest, CurrentCommandIsTheLastPushedAndEmptyWithoutOne) {
    EXPECT_EQ("", node.GetCurrentCommand());
    node.PushCommand("OUTP 1");
    node.PushCommand("VOLT 2");
    EXPECT_EQ("VOLT 2", node.GetCurrentCommand());
    node.PopCommand();
    EXPECT_EQ("OUTP 1", node.GetCurrentCommand());
    node.PushResponseFormat("%lf");
    EXPECT_EQ("%lf", node.GetCurrentResponseFormat());
    node.PopResponseFormat();
    EXPECT_EQ("", node.GetCurrentResponseFormat());
}

// Without arguments, SendCommand writes the command as plain text, so the "%d" inside reaches the
// session literally, with end set. The -2 in the recorded calls is what the node passes when it
// uses the session's timeout.
TEST_F(NodeTest, PlainSendWritesTheCommandUnformattedWithEnd) {
    node.PushCommand("DISP:TEXT '100%d'");
    EXPECT_EQ(S_OK, node.SendCommand());
    EXPECT_EQ(Calls{"WriteString(DISP:TEXT '100%d',true,-2)"}, session.calls);
    EXPECT_EQ(Calls{"DISP:TEXT '100%d'"}, session.sent);

    session.calls.clear();
    EXPECT_EQ(S_OK, node.SendCommandNoPoll());
    EXPECT_EQ(Calls{"WriteStringNoPoll(DISP:TEXT '100%d',true,-2)"}, session.calls);
}

TEST_F(NodeTest, FormattedSendIgnoresItsLeadingIntAndUsesTheSessionTimeout) {
    node.PushCommand("VOLT %0.15lg,(@%d)");
    // With arguments, the first int (5 here) is dropped and the rest fill the format. "VOLT
    // %0.15lg,(@%d)" with 1.5 and 2 gives "VOLT 1.5,(@2)", followed by a flush with end.
    EXPECT_EQ(S_OK, node.SendCommand(5, 1.5, 2));
    EXPECT_EQ((Calls{"VPrintf(VOLT %0.15lg,(@%d),-2)", "FlushWrite(true,-2)"}), session.calls);
    EXPECT_EQ(Calls{"VOLT 1.5,(@2)"}, session.sent);

    session.calls.clear();
    EXPECT_EQ(S_OK, node.SendCommandNoPoll(5, 2.5, 3));
    EXPECT_EQ((Calls{"VPrintfNoPoll(VOLT %0.15lg,(@%d),-2)", "FlushWrite(true,-2)"}), session.calls);

    session.calls.clear();
    // Makes the fake's VPrintf fail, to show that its code is returned and that no flush follows.
    session.failures["VPrintf"] = E_FAIL;
    EXPECT_EQ(E_FAIL, node.SendCommand(0, 1.0, 1));
    EXPECT_EQ(Calls{"VPrintf(VOLT %0.15lg,(@%d),-2)"}, session.calls);  // no flush after a failure
}

// QueryCommand takes a timeout first, then the write arguments, then pointers that the response
// format fills. Here 2 fills "(@%d)" and &value receives "%lf".
TEST_F(NodeTest, QueryWritesWithTheFirstArgumentsAndReadsIntoTheFollowing) {
    node.PushCommand("MEAS:VOLT? (@%d)");
    node.PushResponseFormat("%lf");
    session.replies = {"1.25"};
    double value = 0;
    EXPECT_EQ(S_OK, node.QueryCommand(-2, 2, &value));
    EXPECT_EQ(1.25, value);
    EXPECT_EQ(Calls{"MEAS:VOLT? (@2)"}, session.sent);
    // The steps run in this order: drop leftover input, write without polling, flush with end,
    // then scan with the response format.
    EXPECT_EQ((Calls{"FlushReadBeforeQuery(-2)", "VPrintfNoPoll(MEAS:VOLT? (@%d),-2)", "FlushWrite(true,-2)",
                     "VScanf(%lf,-2)"}),
              session.calls);
}

TEST_F(NodeTest, QueryDropsStaleInputSoThatEveryReplyAnswersItsOwnQuery) {
    node.PushCommand("MEAS:CURR? (@1)");
    node.PushResponseFormat("%lf");
    // The test expects each query to read its own reply, 0.25 and then 0.5, even though "9.5\n" is
    // still waiting in the input.
    session.input = "9.5\n";  // left over from a reply that an earlier parse did not finish
    session.replies = {"0.25", "0.5"};
    double first = 0, second = 0;
    // 1000 is the query's timeout; the last check shows it is passed to FlushReadBeforeQuery.
    EXPECT_EQ(S_OK, node.QueryCommand(1000, &first));
    EXPECT_EQ(S_OK, node.QueryCommand(1000, &second));
    EXPECT_EQ(0.25, first);
    EXPECT_EQ(0.5, second);
    EXPECT_EQ("FlushReadBeforeQuery(1000)", session.calls.front());
}

// Each case fails one step. It lists the calls made up to and including that step, and the test
// expects nothing after the failing step to be recorded.
TEST_F(NodeTest, QueryStopsAtTheFirstFailingStep) {
    const struct {
        const char* failing;
        Calls expected;
    } cases[] = {
        {"FlushReadBeforeQuery", {"FlushReadBeforeQuery(-2)"}},
        {"VPrintfNoPoll", {"FlushReadBeforeQuery(-2)", "VPrintfNoPoll(OUTP?,-2)"}},
        {"FlushWrite", {"FlushReadBeforeQuery(-2)", "VPrintfNoPoll(OUTP?,-2)", "FlushWrite(true,-2)"}},
    };
    node.PushCommand("OUTP?");
    node.PushResponseFormat("%d");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        session.calls.clear();
        // Replaces the whole failure map, so only this case's step fails.
        session.failures = {{c.failing, E_ACCESSDENIED}};
        int value = 0;
        EXPECT_EQ(E_ACCESSDENIED, node.QueryCommand(-2, &value));
        EXPECT_EQ(c.expected, session.calls);
    }
}

// The reply is stored through a 16-bit value; the bytes after it must stay as they are.
struct GuardedBool {
    // Starts at a value that is neither true nor false, so a test can tell whether the query wrote
    // it. The failure tests expect 0.
    VARIANT_BOOL value = 0x1234;
    short guard = 0x5A5A;
};

// The accepted keywords depend on the executing member in the call context. get_Enabled of
// IIviDCPwrOutput accepts "1" and "0", with surrounding spaces ignored. get_Delay of
// IQuorvelStroviOutputs accepts ON and OFF, and also "1".
TEST_F(NodeTest, BooleanQueryConvertsThroughTheKeywordsOfTheExecutingMember) {
    const struct {
        const char* member;
        const char* interfaceName;
        const char* reply;
        VARIANT_BOOL expected;
    } cases[] = {
        {"get_Enabled", "IIviDCPwrOutput", "1", VARIANT_TRUE},
        {"get_Enabled", "IIviDCPwrOutput", "0", VARIANT_FALSE},
        {"get_Enabled", "IIviDCPwrOutput", " 1 ", VARIANT_TRUE},
        {"get_Delay", "IQuorvelStroviOutputs", "ON", VARIANT_TRUE},
        {"get_Delay", "IQuorvelStroviOutputs", "OFF", VARIANT_FALSE},
        {"get_Delay", "IQuorvelStroviOutputs", "1", VARIANT_TRUE},
        {"get_Enabled", "IQuorvelStroviOutputsTracking", "0", VARIANT_FALSE},
    };
    node.PushCommand("OUTP?");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interfaceName) + " " + c.reply);
        // The IID stays IID_IUnknown in every case; only the interface and member names and the
        // reply change.
        CCallContext member(IID_IUnknown, c.interfaceName, c.member);
        node.context = &member;
        session.replies = {c.reply};
        GuardedBool result;
        // With no response format pushed, the query writes the command with end and reads a string
        // with the timeout given, 500 here.
        EXPECT_EQ(S_OK, node.QueryCommandEnum(&result.value, 500));
        EXPECT_EQ(c.expected, result.value);
        EXPECT_EQ(0x5A5A, result.guard);
    }
    // Only the last exchange is checked. It shows that the write uses the session timeout while
    // the read uses the 500 given.
    EXPECT_EQ((Calls{"WriteStringNoPoll(OUTP?,true,-2)", "ReadString(500)"}),
              (Calls{session.calls.end() - 2, session.calls.end()}));
}

// Under the fixture's context, get_Enabled of IIviDCPwrOutput, "ON" is no keyword. The query
// fails, sets the value to 0 and records an error that names the member and the reply.
TEST_F(NodeTest, BooleanQueryReportsAReplyWithoutKeyword) {
    node.PushCommand("OUTP?");
    session.replies = {"ON"};  // a keyword of the ON/OFF table only
    GuardedBool result;
    EXPECT_EQ(HRESULT(0x80047059), node.QueryCommandEnum(&result.value, -2));
    EXPECT_EQ(0, result.value);
    EXPECT_EQ(0x5A5A, result.guard);
    EXPECT_EQ(
        "QuorvelStrovi: Unexpected response from the instrument.\r\n"
        "Method IIviDCPwrOutput.Enabled received unrecognized string 'ON'.",
        coretest::TakeErrorDescription());
}

// A null target is refused with E_POINTER before any session call. A failing read passes its code
// on and leaves the value at 0.
TEST_F(NodeTest, BooleanQueryFailsWithoutIoOnANullValueAndPassesReadFailuresOn) {
    EXPECT_EQ(E_POINTER, node.QueryCommandEnum(nullptr, -2));
    EXPECT_TRUE(session.calls.empty());

    session.failures["ReadString"] = HRESULT(0x80044215);
    GuardedBool result;
    EXPECT_EQ(HRESULT(0x80044215), node.QueryCommandEnum(&result.value, -2));
    EXPECT_EQ(0, result.value);
}

// The session hands over the status byte as a short; 0xC1 arrives in the int as 193.
TEST_F(NodeTest, StatusByteIsWidenedOnlyOnSuccess) {
    session.statusByte = static_cast<short>(0xC1);
    int status = -1;
    EXPECT_EQ(S_OK, node.ReadStatusByte(status));
    EXPECT_EQ(0xC1, status);

    session.failures["ReadStatusBte"] = E_FAIL;
    status = -1;
    EXPECT_EQ(E_FAIL, node.ReadStatusByte(status));
    EXPECT_EQ(-1, status);
}

// With the terminator flag false, ReadString clears the session's read terminator, reads, and sets
// "\n" back even when the read fails, so later reads still stop at line ends. With the flag true
// it reads directly.
TEST_F(NodeTest, ReadWithoutTerminatorPutsTheTerminatorBackWhateverTheRead) {
    for (HRESULT readResult : {S_OK, E_FAIL}) {
        session.calls.clear();
        session.failures = {{"ReadString", readResult}};
        std::string text;
        EXPECT_EQ(readResult, node.ReadString(text, 100, false));
        EXPECT_EQ((Calls{"SetReadTerminator('')", "ReadString(100)", "SetReadTerminator('\n')"}), session.calls);
        EXPECT_EQ("\n", session.readTerminator);
    }
    session.calls.clear();
    session.failures.clear();
    std::string text;
    EXPECT_EQ(S_OK, node.ReadString(text, 100, true));
    EXPECT_EQ(Calls{"ReadString(100)"}, session.calls);
}

// Each typed QueryCommandValue drops leftover input and writes the current command with end, using
// the session timeout. It then reads a number of the target's type, or a string, with the timeout
// given.
TEST_F(NodeTest, ValueQueriesWriteTheCurrentCommandThenReadTheReply) {
    node.PushCommand("VOLT?");
    session.replies = {"12.5", "3", "text reply"};
    double voltage = 0;
    EXPECT_EQ(S_OK, node.QueryCommandValue(voltage, 300));
    EXPECT_EQ(12.5, voltage);
    short number = 0;
    EXPECT_EQ(S_OK, node.QueryCommandValue(number, -2));
    EXPECT_EQ(3, number);
    BSTR text = nullptr;
    // The caller owns the returned BSTR and frees it.
    EXPECT_EQ(S_OK, node.QueryCommandValue(text, -2));
    EXPECT_EQ("text reply", coretest::Narrow(text));
    ::SysFreeString(text);
    EXPECT_EQ(
        (Calls{"FlushReadBeforeQuery(-2)", "WriteStringNoPoll(VOLT?,true,-2)", "ReadNumber(double,true,300)",
               "FlushReadBeforeQuery(-2)", "WriteStringNoPoll(VOLT?,true,-2)", "ReadNumber(short,true,-2)",
               "FlushReadBeforeQuery(-2)", "WriteStringNoPoll(VOLT?,true,-2)", "ReadString(-2)"}),
        session.calls);
}

// A query that cannot drop what an earlier exchange left must not go out: its reply would stay
// unread and answer the next query.
TEST_F(NodeTest, AQueryWhoseSettlingFailsSendsNothing) {
    // Each case calls one query helper through a function pointer; lambdas without captures
    // convert to it.
    const struct {
        const char* name;
        HRESULT (*query)(TestNode& node);
    } cases[] = {
        {"number", [](TestNode& node) { double value = 0; return node.QueryCommandValue(value, -2); }},
        {"text", [](TestNode& node) { std::string value; return node.QueryCommandValue(value, 64, -2); }},
        {"BSTR", [](TestNode& node) { BSTR value = nullptr; return node.QueryCommandValue(value, -2); }},
        {"on/off", [](TestNode& node) { short value = 0; return node.QueryCommandEnum(&value, -2); }},
        {"printf", [](TestNode& node) { double value = 0; return node.PrintfQuery("VOLT? (@%d)", &value, 1); }},
        {"formatted", [](TestNode& node) { double value = 0; return node.QueryCommand(-2, &value); }},
    };
    node.PushCommand("VOLT?");
    node.PushResponseFormat("%lf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.calls.clear();
        // FlushReadBeforeQuery fails with the timeout code. Every helper must return that code,
        // with that call as the only one and nothing sent.
        session.failures = {{"FlushReadBeforeQuery", TimeoutCode}};
        session.replies = {"12.5"};
        EXPECT_EQ(TimeoutCode, c.query(node));
        EXPECT_EQ(Calls{"FlushReadBeforeQuery(-2)"}, session.calls);
        EXPECT_TRUE(session.sent.empty());
    }
}

TEST_F(NodeTest, TextQueryReadsUpToTheGivenLength) {
    session.replies = {"VTX20-A4"};
    std::string reply;
    // QueryString hands the whole exchange to one QueryfWithTimeout call. The recorded max=64
    // shows that the length given bounds the read, and 250 is passed as the timeout.
    EXPECT_EQ(S_OK, node.QueryString("SYST:MOD?", reply, 64, 250));
    EXPECT_EQ("VTX20-A4", reply);
    EXPECT_EQ(Calls{"QueryfWithTimeout(SYST:MOD?,%#$Cs,250,max=64)"}, session.calls);
}

// Mask 16 selects buffer 0, 32 selects buffer 1, and 48, with both bits set, selects buffer 2.
// Masks 0 and 64 are refused with no session call.
TEST_F(NodeTest, BufferSizeMasksSelectTheBuffers) {
    const struct {
        int mask;
        HRESULT expected;
        const char* call;
    } cases[] = {
        {16, S_OK, "SetBufferSize(0,8192)"}, {32, S_OK, "SetBufferSize(1,8192)"}, {48, S_OK, "SetBufferSize(2,8192)"},
        {64, E_INVALIDARG, nullptr},         {0, E_INVALIDARG, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        session.calls.clear();
        EXPECT_EQ(c.expected, node.SetBufferSize(c.mask, 8192));
        EXPECT_EQ(c.call ? Calls{c.call} : Calls{}, session.calls);
    }
}

// The variant's type picks which number the session is asked to write. BSTR and BOOL are refused
// before any call.
TEST_F(NodeTest, NumberWritesOfAVariantGoByItsType) {
    const struct {
        VARTYPE type;
        HRESULT expected;
        const char* call;
    } cases[] = {
        {VT_UI1, S_OK, "WriteNumber(BYTE:0,true,-2)"},
        {VT_I2, S_OK, "WriteNumber(short:0,true,-2)"},
        {VT_I4, S_OK, "WriteNumber(long:0,true,-2)"},
        {VT_R4, S_OK, "WriteNumber(float:0.000000,true,-2)"},
        {VT_R8, S_OK, "WriteNumber(double:0.000000,true,-2)"},
        {VT_BSTR, E_INVALIDARG, nullptr},
        {VT_BOOL, E_INVALIDARG, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        session.calls.clear();
        VARIANT value;
        ::VariantInit(&value);
        V_VT(&value) = c.type;
        // Writing 0.0 through V_R8 zeroes all eight bytes of the union, so each narrower member
        // reads 0 as well.
        V_R8(&value) = 0;
        EXPECT_EQ(c.expected, node.WriteNumber(value, true, -2));
        EXPECT_EQ(c.call ? Calls{c.call} : Calls{}, session.calls);
    }
}

// A direct VT_ARRAY variant and a VT_BYREF one both reach the session with the same SAFEARRAY. A
// variant that is not an array is refused by both writes with no session call.
TEST_F(NodeTest, ListAndBlockWritesTakeTheArrayDirectlyOrByReference) {
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_R8, 0, 2);
    VARIANT direct;
    ::VariantInit(&direct);
    V_VT(&direct) = VT_ARRAY | VT_R8;
    V_ARRAY(&direct) = array;
    VARIANT byReference;
    ::VariantInit(&byReference);
    V_VT(&byReference) = VT_ARRAY | VT_R8 | VT_BYREF;
    // The reference points at the local array variable, so both variants name one SAFEARRAY, which
    // is destroyed once at the end.
    V_ARRAYREF(&byReference) = &array;
    for (const VARIANT* values : {&direct, &byReference}) {
        session.lastArray = nullptr;
        EXPECT_EQ(S_OK, node.WriteList(*values, ",", true, -2));
        EXPECT_EQ(array, session.lastArray);
        session.lastArray = nullptr;
        EXPECT_EQ(S_OK, node.WriteBinaryBlock("TRAC ", *values, true, -2));
        EXPECT_EQ(array, session.lastArray);
    }
    VARIANT notAnArray;
    ::VariantInit(&notAnArray);
    V_VT(&notAnArray) = VT_R8;
    session.calls.clear();
    EXPECT_EQ(E_INVALIDARG, node.WriteList(notAnArray, ",", true, -2));
    EXPECT_EQ(E_INVALIDARG, node.WriteBinaryBlock("TRAC ", notAnArray, true, -2));
    EXPECT_TRUE(session.calls.empty());
    ::SafeArrayDestroy(array);
}

// Each element type is passed to the session as a code: UI1 as 0, I2 as 1, I4 as 2, R4 as 4 and R8
// as 5. BSTR gets 6 for lists only, and BOOL and I8 are refused by both reads.
TEST_F(NodeTest, ArrayReadsNameTheElementTypeByItsCode) {
    const struct {
        VARTYPE type;
        int listCode;   // -1: refused
        int blockCode;  // -1: refused
    } cases[] = {
        {VT_UI1, 0, 0}, {VT_I2, 1, 1},    {VT_I4, 2, 2},     {VT_R4, 4, 4},
        {VT_R8, 5, 5},  {VT_BSTR, 6, -1}, {VT_BOOL, -1, -1}, {VT_I8, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        session.calls.clear();
        SAFEARRAY* list = nullptr;
        EXPECT_EQ(c.listCode < 0 ? E_INVALIDARG : S_OK, node.ReadList(c.type, ",", list, -2));
        VARIANT block;
        EXPECT_EQ(c.blockCode < 0 ? E_INVALIDARG : S_OK, node.ReadBinaryBlock(c.type, block, true, false, -2));
        Calls expected;
        if (c.listCode >= 0) expected.push_back("ReadList(" + std::to_string(c.listCode) + ",,,-2)");
        if (c.blockCode >= 0) {
            expected.push_back("ReadBinaryBlock(" + std::to_string(c.blockCode) + ",true,false,-2)");
            // A block read returns a variant of VT_ARRAY with the requested element type, which is
            // cleared here.
            EXPECT_EQ(VT_ARRAY | c.type, V_VT(&block));
            ::VariantClear(&block);
        }
        EXPECT_EQ(expected, session.calls);
        if (list) ::SafeArrayDestroy(list);
    }
}

TEST_F(NodeTest, NumberReadIntoAVariantGivesADouble) {
    // ReadNumber into a VARIANT reads a double from the input and stores it as VT_R8.
    session.input = "2.5\n";
    VARIANT value;
    ::VariantInit(&value);
    EXPECT_EQ(S_OK, node.ReadNumber(&value, true, -2));
    EXPECT_EQ(VT_R8, V_VT(&value));
    EXPECT_EQ(2.5, V_R8(&value));

    session.calls.clear();
    // Input is given again so that the read made ahead of the null check has something to read.
    session.input = "1\n";
    EXPECT_EQ(E_POINTER, node.ReadNumber(nullptr, true, -2));
    EXPECT_EQ(Calls{"ReadNumber(double,true,-2)"}, session.calls);  // the read happened first
}

// Model queries answer false until the node is initialised, and they compare model names
// case-sensitively. VTX20-A2 and VTX20-A4 belong to DefaultFamily, VTX20-A5 to no family named
// here, and OtherFamily matches nothing.
TEST_F(NodeTest, ModelQueriesNeedAnInitialisedDriverAndMatchExactly) {
    const struct {
        bool initialized;
        const char* model;
        bool supported;
        bool isA2;
        bool inDefaultFamily;
    } cases[] = {
        {false, "VTX20-A2", false, false, false}, {true, "VTX20-A2", true, true, true},
        {true, "VTX20-A4", true, false, true},    {true, "vtx20-a2", false, false, false},
        {true, "VTX20-A5", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.initialized ? " initialised" : ""));
        node.initialized = c.initialized;
        node.model = c.model;
        EXPECT_EQ(c.supported, node.InstrumentSupported());
        EXPECT_EQ(c.supported, node.IsSupportedModel());
        EXPECT_EQ(c.isA2, node.InstrumentIsModel("VTX20-A2"));
        EXPECT_EQ(c.inDefaultFamily, node.InstrumentInFamily("DefaultFamily"));
        EXPECT_FALSE(node.IsInstrumentInFamily("OtherFamily"));
    }
    // ModelInFamily takes the model as an argument, so it answers even while the driver is not
    // initialised.
    node.initialized = false;
    for (const char* model : {"VTX20-A2", "VTX20-A3", "VTX20-A4"})
        EXPECT_TRUE(node.ModelInFamily(model, "DefaultFamily"));
    EXPECT_FALSE(node.ModelInFamily("VTX20-A2", "defaultfamily"));
    EXPECT_FALSE(node.IsModelInFamily("VTX20-A5", "DefaultFamily"));
}

// Initialize visits each child and then that child's children. Close visits children's children
// before their parent. Reset starts at the node itself. A failing hook stops the walk, and its
// code is returned.
TEST(NodeTreeTest, WalksVisitChildrenByClassAndIndexAndStopAtTheFirstFailure) {
    // "A" hashes to an earlier bucket than "B", so class A comes first.
    std::vector<std::string> log;
    // Children before parents: a parent releases its children when it goes.
    TestNode a1x("a1x", &log), a2("a2", &log), b1("b1", &log), a1("a1", &log), root("root", &log);
    // AddChild takes a reference on each child, which the last check counts.
    root.AddChild("B", &b1);
    root.AddChild("A", &a1);
    root.AddChild("A", &a2);
    a1.AddChild("A", &a1x);

    EXPECT_EQ(S_OK, root.InitializeChildren());
    EXPECT_EQ((Calls{"a1 initialize", "a1x initialize", "a2 initialize", "b1 initialize"}), log);
    log.clear();
    EXPECT_EQ(S_OK, root.CloseChildren());
    EXPECT_EQ((Calls{"a1x close", "a1 close", "a2 close", "b1 close"}), log);
    log.clear();
    root.ResetTree();
    EXPECT_EQ((Calls{"root reset", "a1 reset", "a1x reset", "a2 reset", "b1 reset"}), log);

    log.clear();
    // a2 fails both of its hooks, so b1 is never reached in either walk.
    a2.hookResult = E_ABORT;
    EXPECT_EQ(E_ABORT, root.InitializeChildren());
    EXPECT_EQ((Calls{"a1 initialize", "a1x initialize", "a2 initialize"}), log);
    log.clear();
    EXPECT_EQ(E_ABORT, root.CloseChildren());
    EXPECT_EQ((Calls{"a1x close", "a1 close", "a2 close"}), log);

    for (const TestNode* child : {&a1, &a1x, &a2, &b1}) EXPECT_EQ(1, child->references);  // the parent's
}

// Cache entries are kept per node under an exact, case-sensitive key. InvalidateTree clears
// validity on the node and its children but keeps the stored values.
TEST(NodeCacheTest, EntriesAreFoundByExactKeyAndInvalidatedThroughTheTree) {
    TestNode child("child"), root("root");
    root.AddChild("A", &child);
    CCacheEntry<double>* voltage = child.GetCacheEntry<double>("IIviDCPwrOutput.VoltageLevel");
    EXPECT_EQ(voltage, child.GetCacheEntry<double>("IIviDCPwrOutput.VoltageLevel"));
    EXPECT_NE(static_cast<CCacheEntryBase*>(voltage), child.GetCacheEntry<double>("iividcpwroutput.voltagelevel"));
    double value = -1;
    // An entry that was never stored is invalid, and TryGetValue leaves the out value untouched.
    EXPECT_FALSE(voltage->TryGetValue(value));
    EXPECT_EQ(-1, value);
    voltage->Store(5.0);
    EXPECT_TRUE(voltage->TryGetValue(value));
    EXPECT_EQ(5.0, value);

    CCacheEntry<short>* delay = root.GetCacheEntry<short>("IQuorvelStroviOutputs.Delay");
    // VARIANT_TRUE fits the short entry.
    delay->Store(VARIANT_TRUE);
    root.InvalidateTree();
    EXPECT_FALSE(voltage->IsValid());
    EXPECT_FALSE(delay->IsValid());
    EXPECT_FALSE(voltage->Invalidate());  // answers the validity before the call
    voltage->SetValid();
    EXPECT_TRUE(voltage->TryGetValue(value));
    EXPECT_EQ(5.0, value);  // invalidation keeps the value
}

TEST_F(NodeTest, InvalidValueShortcutsFormatTheValueByItsType) {
    const struct {
        HRESULT (*report)(CNode&);
        const char* value;
    } cases[] = {
        {[](CNode& n) { return n.ReportInvalidValue("put_X", "val", BYTE{200}); }, "200"},
        {[](CNode& n) { return n.ReportInvalidValue("put_X", "val", short{-3}); }, "-3"},
        {[](CNode& n) { return n.ReportInvalidValue("put_X", "val", 70000L); }, "70000"},
        {[](CNode& n) { return n.ReportInvalidValue("put_X", "val", 1.5f); }, "1.5"},
        {[](CNode& n) { return n.ReportInvalidValue("put_X", "val", 0.1); }, "0.1"},
        {[](CNode& n) { return n.ReportInvalidValue("put_X", "val", "FAST"); }, "FAST"},
        {[](CNode& n) {
             // The BSTR overload gets the raw pointer from the CComBSTR, which still owns the
             // string.
             atl::CComBSTR text(L"SLOW");
             return n.ReportInvalidValue("put_X", "val", text.Get());
         },
         "SLOW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(HRESULT(0x80047010), c.report(node));
        EXPECT_EQ(std::string("QuorvelStrovi: Invalid value '") + c.value + "' for method 'put_X', parameter 'val'.",
                  coretest::TakeErrorDescription());
    }
}

TEST_F(NodeTest, IoErrorShortcutCarriesThePendingDescriptionAsItsExtraLine) {
    // Builds an error info with a description and makes it pending on the thread through
    // SetErrorInfo.
    atl::CComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(S_OK, ::CreateErrorInfo(&create));
    create->SetDescription(const_cast<LPOLESTR>(L"VISA: device not found"));
    atl::CComPtr<IErrorInfo> pending;
    ASSERT_EQ(S_OK, create.QueryInterface(&pending));
    ::SetErrorInfo(0, pending);
    // ReportIoError picks up the pending description and appends it to its own message after a
    // line break.
    EXPECT_EQ(HRESULT(0x80044214), node.ReportIoError());
    EXPECT_EQ("QuorvelStrovi: I/O error: .\r\nVISA: device not found", coretest::TakeErrorDescription());

    EXPECT_EQ(HRESULT(0x80044215), node.ReportIoTimeout());  // nothing pending: no extra line
    EXPECT_EQ("QuorvelStrovi: I/O timeout error: .", coretest::TakeErrorDescription());
}

// Clear needs a session. With none, the node throws HResultError instead of returning a code.
TEST_F(NodeTest, NodeWithoutSessionRaisesUnexpected) {
    node.session = nullptr;
    EXPECT_THROW(node.Clear(), atl::HResultError);
}

}  // namespace

// The inherent IVI interfaces and IQuorvelStrovi through COM, on a driver never initialised, one
// initialised in simulation and one initialised against the simulated instrument over a socket:
// each member's result and answer in each state, Initialize's exchange with the instrument, the
// clean-up after a failed Initialize, and channels kept past Close.
#include <gtest/gtest.h>
#include <windows.h>
#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "SimulatedInstrument.h"
#include "TestDriver.h"
#include "TraceTestSupport.h"
#include "VisaComControl.h"
#include "core/QuorvelStroviModule.h"

namespace {

using coretest::Narrow;
using coretest::TakeErrorDescription;
using coretest::TestDriverObject;

// Driver HRESULTs named by the condition each test expects.
constexpr HRESULT NotConnected = static_cast<HRESULT>(0x8004701DL);
constexpr HRESULT MethodNotSupported = static_cast<HRESULT>(0x80047011L);
constexpr HRESULT ValueNotSupported = static_cast<HRESULT>(0x80047013L);
constexpr HRESULT ResetFailed = static_cast<HRESULT>(0x8004705FL);
constexpr HRESULT IdQueryFailed = static_cast<HRESULT>(0x8004705EL);
constexpr HRESULT AlreadyInitialized = static_cast<HRESULT>(0x80047061L);
constexpr HRESULT CannotChangeSimulation = static_cast<HRESULT>(0x80047062L);
constexpr HRESULT UnexpectedResponse = static_cast<HRESULT>(0x80047059L);
// The simulated instrument's reply to "*IDN?". Its comma-separated fields are what the Instrument
// column expects for manufacturer, model and firmware revision.
constexpr char Identity[] = "QUORVEL,VTX20-A3,SN0042,1.02";
// Options for the Simulated state. The model comes from DriverSetup, which is why that column
// expects model VTX20-A2 and get_DriverSetup "Model=VTX20-A2".
constexpr char SimulatedOptions[] = "Simulate=true, DriverSetup=Model=VTX20-A2";

// The enumerators index MemberCase::expected (Never 0, Simulated 1, Instrument 2). Each table
// entry must list its three expectations in this order.
enum State { Never, Simulated, Instrument };

// The driver's interfaces as a client holds them.
struct Client {
    // Each pointer is a separate reference from the same driver, so a case can call whichever
    // interface declares its member.
    atl::CComPtr<IQuorvelStrovi> root;
    atl::CComPtr<IIviDriverOperation> operation;
    atl::CComPtr<IIviDriverIdentity> identity;
    atl::CComPtr<IIviComponentIdentity> component;
    atl::CComPtr<IIviDriverUtility> utility;
    std::string resource;
};

struct Expected {
    // hr must match in every state. The answer is compared only when hr is a success, and the text
    // "resource" is compared with the fixture's socket resource string instead of literally.
    HRESULT hr;
    // The answer as text; "*" for any.
    const char* answer;
};

// call runs one member on a Client and writes its answer as text. expected holds one entry per
// State.
struct MemberCase {
    const char* member;
    std::function<HRESULT(Client&, std::string&)> call;
    Expected expected[3];
};

// gtest prints a failing parameter by its member name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const MemberCase& c) { return out << c.member; }

// Any value other than the two VARIANT_BOOL constants prints "?". A getter that leaves the
// sentinel 7, or writes 1, is therefore visible.
std::string Flag(VARIANT_BOOL value) { return value == VARIANT_TRUE ? "true" : value == VARIANT_FALSE ? "false" : "?"; }

// Base: the interface that declares the member, I or one it derives from.
template <class I, class Base>
std::function<HRESULT(Client&, std::string&)> TextOf(atl::CComPtr<I> Client::*part,
                                                     HRESULT (STDMETHODCALLTYPE Base::*getter)(BSTR*)) {
    // The answer is taken whether or not the call succeeded. AnswersByState compares it only for
    // expected successes.
    return [=](Client& client, std::string& answer) {
        atl::CComBSTR text;
        const HRESULT hr = ((client.*part).Get()->*getter)(&text);
        answer = Narrow(text);
        return hr;
    };
}

template <class I>
std::function<HRESULT(Client&, std::string&)> NumberOf(atl::CComPtr<I> Client::*part, HRESULT (STDMETHODCALLTYPE I::*getter)(LONG*)) {
    // value starts at -1 so an out-parameter left untouched shows in the answer.
    return [=](Client& client, std::string& answer) {
        LONG value = -1;
        const HRESULT hr = ((client.*part).Get()->*getter)(&value);
        answer = std::to_string(value);
        return hr;
    };
}

std::function<HRESULT(Client&, std::string&)> FlagOf(HRESULT (STDMETHODCALLTYPE IIviDriverOperation::*getter)(VARIANT_BOOL*)) {
    return [=](Client& client, std::string& answer) {
        // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so a getter that does not write its
        // out-parameter answers "?".
        VARIANT_BOOL value = 7;
        const HRESULT hr = (client.operation.Get()->*getter)(&value);
        answer = Flag(value);
        return hr;
    };
}

// A setter, answered with its getter's value afterwards when it succeeded.
std::function<HRESULT(Client&, std::string&)> Put(HRESULT (STDMETHODCALLTYPE IIviDriverOperation::*setter)(VARIANT_BOOL),
                                                  VARIANT_BOOL value,
                                                  HRESULT (STDMETHODCALLTYPE IIviDriverOperation::*getter)(VARIANT_BOOL*)) {
    // The answer stays empty when the setter fails. After a success it is the read-back value, so
    // put_Cache(VARIANT_FALSE) in a live session answers "false".
    return [=](Client& client, std::string& answer) {
        const HRESULT hr = (client.operation.Get()->*setter)(value);
        VARIANT_BOOL after = 7;
        if (SUCCEEDED(hr) && SUCCEEDED((client.operation.Get()->*getter)(&after))) answer = Flag(after);
        return hr;
    };
}

template <class I>
std::function<HRESULT(Client&, std::string&)> Call(atl::CComPtr<I> Client::*part, HRESULT (STDMETHODCALLTYPE I::*member)()) {
    // A member with no out-parameter leaves the answer empty, so only its HRESULT is checked.
    return [=](Client& client, std::string&) { return ((client.*part).Get()->*member)(); };
}

template <class I, class Base, class Result>
std::function<HRESULT(Client&, std::string&)> Reference(HRESULT (STDMETHODCALLTYPE Base::*getter)(Result**),
                                                        atl::CComPtr<I> Client::*part) {
    // The answer records only whether an object came back, as "object" or "null".
    return [=](Client& client, std::string& answer) {
        atl::CComPtr<Result> result;
        const HRESULT hr = ((client.*part).Get()->*getter)(&result);
        answer = result ? "object" : "null";
        return hr;
    };
}

constexpr char Description[] = "IVI Driver for QuorvelStrovi [Compiled for 64-bit.]";
constexpr char Models[] = "VTX20-A4,VTX20-A2,VTX20-A3";
constexpr char Groups[] = "IviDCPwrBase,IviDCPwrMeasurement";
// For a refused call any answer is accepted. AnswersByState also checks the not-connected error
// text for it.
constexpr Expected Refused{NotConnected, "*"};

// Members reporting only the driver's own build data, and the root's child-object getters, succeed
// in all three states. Members needing a session are Refused when never initialised. The Simulated
// and Instrument columns differ only where the instrument's own replies or the option string are
// seen.
const MemberCase memberCases[] = {
    {"get_Description", TextOf(&Client::component, &IIviComponentIdentity::get_Description),
     {{S_OK, Description}, {S_OK, Description}, {S_OK, Description}}},
    {"IIviDriverIdentity.get_Description", TextOf(&Client::identity, &IIviDriverIdentity::get_Description),
     {{S_OK, Description}, {S_OK, Description}, {S_OK, Description}}},
    {"get_Revision", TextOf(&Client::component, &IIviComponentIdentity::get_Revision),
     {{S_OK, "1.0.2.0"}, {S_OK, "1.0.2.0"}, {S_OK, "1.0.2.0"}}},
    {"get_Vendor", TextOf(&Client::component, &IIviComponentIdentity::get_Vendor),
     {{S_OK, "Quorvel"}, {S_OK, "Quorvel"}, {S_OK, "Quorvel"}}},
    {"get_InstrumentManufacturer", TextOf(&Client::identity, &IIviDriverIdentity::get_InstrumentManufacturer),
     {Refused, {S_OK, "Quorvel"}, {S_OK, "QUORVEL"}}},
    {"get_InstrumentModel", TextOf(&Client::identity, &IIviDriverIdentity::get_InstrumentModel),
     {Refused, {S_OK, "VTX20-A2"}, {S_OK, "VTX20-A3"}}},
    {"get_InstrumentFirmwareRevision", TextOf(&Client::identity, &IIviDriverIdentity::get_InstrumentFirmwareRevision),
     {Refused, {S_OK, "Sim1.0.2.0"}, {S_OK, "1.02"}}},
    {"get_Identifier", TextOf(&Client::identity, &IIviDriverIdentity::get_Identifier),
     {{S_OK, "QuorvelStrovi"}, {S_OK, "QuorvelStrovi"}, {S_OK, "QuorvelStrovi"}}},
    {"get_SupportedInstrumentModels", TextOf(&Client::identity, &IIviDriverIdentity::get_SupportedInstrumentModels),
     {{S_OK, Models}, {S_OK, Models}, {S_OK, Models}}},
    {"get_SpecificationMajorVersion", NumberOf(&Client::identity, &IIviDriverIdentity::get_SpecificationMajorVersion),
     {{S_OK, "3"}, {S_OK, "3"}, {S_OK, "3"}}},
    {"get_SpecificationMinorVersion", NumberOf(&Client::identity, &IIviDriverIdentity::get_SpecificationMinorVersion),
     {{S_OK, "0"}, {S_OK, "0"}, {S_OK, "0"}}},
    {"get_GroupCapabilities", TextOf(&Client::identity, &IIviDriverIdentity::get_GroupCapabilities),
     {Refused, {S_OK, Groups}, {S_OK, Groups}}},
    {"get_LogicalName", TextOf(&Client::operation, &IIviDriverOperation::get_LogicalName),
     {Refused, {S_OK, ""}, {S_OK, ""}}},
    {"get_IoResourceDescriptor", TextOf(&Client::operation, &IIviDriverOperation::get_IoResourceDescriptor),
     {Refused, {S_OK, "resource"}, {S_OK, "resource"}}},
    {"get_Cache", FlagOf(&IIviDriverOperation::get_Cache), {Refused, {S_OK, "true"}, {S_OK, "true"}}},
    {"put_Cache", Put(&IIviDriverOperation::put_Cache, VARIANT_FALSE, &IIviDriverOperation::get_Cache),
     {Refused, {S_OK, "false"}, {S_OK, "false"}}},
    {"get_InterchangeCheck", FlagOf(&IIviDriverOperation::get_InterchangeCheck),
     {Refused, {S_OK, "false"}, {S_OK, "false"}}},
    {"put_InterchangeCheck false",
     Put(&IIviDriverOperation::put_InterchangeCheck, VARIANT_FALSE, &IIviDriverOperation::get_InterchangeCheck),
     {Refused, {S_OK, "false"}, {S_OK, "false"}}},
    {"put_InterchangeCheck true",
     Put(&IIviDriverOperation::put_InterchangeCheck, VARIANT_TRUE, &IIviDriverOperation::get_InterchangeCheck),
     {Refused, {ValueNotSupported, ""}, {ValueNotSupported, ""}}},
    {"put_InterchangeCheck 1",
     Put(&IIviDriverOperation::put_InterchangeCheck, 1, &IIviDriverOperation::get_InterchangeCheck),
     {Refused, {ValueNotSupported, ""}, {ValueNotSupported, ""}}},
    {"get_QueryInstrumentStatus", FlagOf(&IIviDriverOperation::get_QueryInstrumentStatus),
     {Refused, {S_OK, "false"}, {S_OK, "false"}}},
    {"put_QueryInstrumentStatus",
     Put(&IIviDriverOperation::put_QueryInstrumentStatus, VARIANT_TRUE, &IIviDriverOperation::get_QueryInstrumentStatus),
     {Refused, {S_OK, "true"}, {S_OK, "true"}}},
    {"get_RangeCheck", FlagOf(&IIviDriverOperation::get_RangeCheck), {Refused, {S_OK, "true"}, {S_OK, "true"}}},
    {"put_RangeCheck", Put(&IIviDriverOperation::put_RangeCheck, VARIANT_FALSE, &IIviDriverOperation::get_RangeCheck),
     {Refused, {S_OK, "false"}, {S_OK, "false"}}},
    {"get_RecordCoercions", FlagOf(&IIviDriverOperation::get_RecordCoercions),
     {Refused, {S_OK, "false"}, {S_OK, "false"}}},
    {"put_RecordCoercions",
     Put(&IIviDriverOperation::put_RecordCoercions, VARIANT_TRUE, &IIviDriverOperation::get_RecordCoercions),
     {Refused, {S_OK, "true"}, {S_OK, "true"}}},
    {"get_Simulate", FlagOf(&IIviDriverOperation::get_Simulate), {Refused, {S_OK, "true"}, {S_OK, "false"}}},
    {"put_Simulate false", Put(&IIviDriverOperation::put_Simulate, VARIANT_FALSE, &IIviDriverOperation::get_Simulate),
     {Refused, {CannotChangeSimulation, ""}, {S_OK, "false"}}},
    {"put_Simulate true", Put(&IIviDriverOperation::put_Simulate, VARIANT_TRUE, &IIviDriverOperation::get_Simulate),
     {Refused, {S_OK, "true"}, {S_OK, "true"}}},
    {"get_DriverSetup", TextOf(&Client::operation, &IIviDriverOperation::get_DriverSetup),
     {Refused, {S_OK, "Model=VTX20-A2"}, {S_OK, ""}}},
    {"InvalidateAllAttributes", Call(&Client::operation, &IIviDriverOperation::InvalidateAllAttributes),
     {Refused, {S_OK, ""}, {S_OK, ""}}},
    {"ClearInterchangeWarnings", Call(&Client::operation, &IIviDriverOperation::ClearInterchangeWarnings),
     {Refused, {MethodNotSupported, ""}, {MethodNotSupported, ""}}},
    {"GetNextInterchangeWarning", TextOf(&Client::operation, &IIviDriverOperation::GetNextInterchangeWarning),
     {Refused, {MethodNotSupported, ""}, {MethodNotSupported, ""}}},
    {"ResetInterchangeCheck", Call(&Client::operation, &IIviDriverOperation::ResetInterchangeCheck),
     {Refused, {MethodNotSupported, ""}, {MethodNotSupported, ""}}},
    {"GetNextCoercionRecord", TextOf(&Client::operation, &IIviDriverOperation::GetNextCoercionRecord),
     {Refused, {S_OK, ""}, {S_OK, ""}}},
    {"Reset", Call(&Client::utility, &IIviDriverUtility::Reset), {Refused, {S_OK, ""}, {S_OK, ""}}},
    {"ResetWithDefaults", Call(&Client::utility, &IIviDriverUtility::ResetWithDefaults),
     {Refused, {S_OK, ""}, {S_OK, ""}}},
    {"Disable", Call(&Client::utility, &IIviDriverUtility::Disable), {Refused, {NotConnected, ""}, {S_OK, ""}}},
    {"SelfTest",
     [](Client& client, std::string& answer) {
         // The sentinel 5 shows if the driver leaves result unset. The answer joins code and
         // message, as in "0 Selftest passed".
         LONG result = 5;
         atl::CComBSTR message;
         const HRESULT hr = client.utility->SelfTest(&result, &message);
         answer = std::to_string(result) + " " + Narrow(message);
         return hr;
     },
     {Refused, {S_OK, "0 Selftest passed"}, {S_OK, "0 Selftest passed"}}},
    {"ErrorQuery",
     [](Client& client, std::string& answer) {
         // In Simulated the driver gives "No error." itself. The Instrument column expects the
         // text without the period, as the instrument reply differs.
         LONG code = 5;
         atl::CComBSTR message;
         const HRESULT hr = client.utility->ErrorQuery(&code, &message);
         answer = std::to_string(code) + " " + Narrow(message);
         return hr;
     },
     {Refused, {S_OK, "0 No error."}, {S_OK, "0 No error"}}},
    {"LockObject", Call(&Client::utility, &IIviDriverUtility::LockObject),
     {Refused, {MethodNotSupported, ""}, {MethodNotSupported, ""}}},
    {"UnlockObject", Call(&Client::utility, &IIviDriverUtility::UnlockObject),
     {Refused, {MethodNotSupported, ""}, {MethodNotSupported, ""}}},
    {"get_DriverOperation", Reference(&IQuorvelStrovi::get_DriverOperation, &Client::root),
     {{S_OK, "object"}, {S_OK, "object"}, {S_OK, "object"}}},
    {"get_Identity", Reference(&IQuorvelStrovi::get_Identity, &Client::root),
     {{S_OK, "object"}, {S_OK, "object"}, {S_OK, "object"}}},
    {"get_Utility", Reference(&IQuorvelStrovi::get_Utility, &Client::root),
     {{S_OK, "object"}, {S_OK, "object"}, {S_OK, "object"}}},
    {"Initialize",
     [](Client& client, std::string&) {
         // On a never-initialised driver this Initialize succeeds with simulation and opens no
         // socket. On an initialised one it is refused as already initialised.
         return client.root->Initialize(atl::CComBSTR(L"GPIB0::5::INSTR"), VARIANT_FALSE, VARIANT_FALSE,
                                        atl::CComBSTR(L"Simulate=true"));
     },
     {{S_OK, ""}, {AlreadyInitialized, ""}, {AlreadyInitialized, ""}}},
    {"get_Initialized",
     [](Client& client, std::string& answer) {
         // The sentinel 7 would print "?" if get_Initialized wrote nothing.
         VARIANT_BOOL value = 7;
         const HRESULT hr = client.root->get_Initialized(&value);
         answer = Flag(value);
         return hr;
     },
     {{S_OK, "false"}, {S_OK, "true"}, {S_OK, "true"}}},
    {"Close", [](Client& client, std::string&) { return client.root->Close(); },
     {Refused, {S_OK, ""}, {S_OK, ""}}},
    {"get_Outputs", Reference(&IQuorvelStrovi::get_Outputs, &Client::root),
     {{S_OK, "object"}, {S_OK, "object"}, {S_OK, "object"}}},
    {"get_System", Reference(&IQuorvelStrovi::get_System, &Client::root),
     {{S_OK, "object"}, {S_OK, "object"}, {S_OK, "object"}}},
};

class InherentInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The VISA COM control must load, and Reset puts it in a known state before each test.
        // TearDown resets it again.
        ASSERT_TRUE(control.IsLoaded());
        ASSERT_EQ(S_OK, control.Reset());
        instrument.SetModel(qvsim::InstrumentModel::VTX20_A3);
        // Start returns the port the simulated instrument listens on. The resource string
        // addresses it over TCP sockets on the loopback address.
        resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
        instrument.SetIdentity(Identity);
    }
    void TearDown() override { control.Reset(); }

    // Each Query adds its own reference, so the Client keeps the driver's interfaces alive
    // independently of the TestDriverObject's use.
    Client ClientOf(const TestDriverObject& driver) {
        return {driver.Query<IQuorvelStrovi>(), driver.Query<IIviDriverOperation>(), driver.Query<IIviDriverIdentity>(),
                driver.Query<IIviComponentIdentity>(), driver.Query<IIviDriverUtility>(), resource};
    }
    HRESULT Initialize(IQuorvelStrovi* root, const char* options, bool idQuery = true, bool reset = false) {
        // Each char becomes one wide char, which keeps the ASCII resource and option strings used
        // here unchanged. By default the ID query is on and reset is off.
        return root->Initialize(atl::CComBSTR(std::wstring(resource.begin(), resource.end()).c_str()),
                                idQuery ? VARIANT_TRUE : VARIANT_FALSE, reset ? VARIANT_TRUE : VARIANT_FALSE,
                                atl::CComBSTR(std::wstring(options, options + std::char_traits<char>::length(options)).c_str()));
    }
    // Closes a driver left initialised, so that its channels let it go.
    static void CloseIfInitialized(IQuorvelStrovi* root) {
        VARIANT_BOOL initialized = VARIANT_FALSE;
        // get_Initialized is checked first because Close on a driver never initialised is refused
        // with NotConnected and leaves error information behind.
        if (SUCCEEDED(root->get_Initialized(&initialized)) && initialized) root->Close();
    }

    coretest::ComApartment apartment;
    visacom::CVisaComControl control;
    qvsim::SimulatedInstrument instrument;
    std::string resource;
};

// The fixture's instrument and VISA setup are combined with one MemberCase per instantiated test.
class InherentMemberTest : public InherentInterfaceTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(InherentMemberTest, AnswersByState) {
    const MemberCase& c = GetParam();
    // A fresh driver for each state keeps one state's setter from changing what the next state
    // reads.
    for (State state : {Never, Simulated, Instrument}) {
        SCOPED_TRACE(state == Never ? "never initialised" : state == Simulated ? "simulated" : "instrument");
        TestDriverObject driver;
        Client client = ClientOf(driver);
        if (state == Simulated) {
            ASSERT_EQ(S_OK, Initialize(client.root, SimulatedOptions));
        }
        if (state == Instrument) {
            // Empty options mean no simulation. Initialize connects to the socket instrument and
            // runs the ID query, so the Instrument column sees the instrument's identity.
            ASSERT_EQ(S_OK, Initialize(client.root, ""));
        }
        std::string answer;
        const HRESULT hr = c.call(client, answer);
        const Expected& expected = c.expected[state];
        EXPECT_EQ(expected.hr, hr);
        // "resource" is checked even for refused cases, but no refused entry uses it.
        if (std::string(expected.answer) == "resource") {
            EXPECT_EQ(resource, answer);
        } else if (std::string(expected.answer) != "*" && SUCCEEDED(expected.hr)) {
            EXPECT_EQ(expected.answer, answer);
        }
        // A refused call also leaves the not-connected description, which is taken here so it
        // cannot leak into the next state's checks.
        if (expected.hr == NotConnected) {
            EXPECT_EQ("QuorvelStrovi: A connection to the instrument has not been established.", TakeErrorDescription());
        }
        CloseIfInitialized(client.root);
        // Only the Instrument state opened a socket, so only it must see the instrument disconnect
        // within two seconds after Close.
        EXPECT_TRUE(instrument.WaitForDisconnect(std::chrono::milliseconds(2000)) || state != Instrument);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, InherentMemberTest, ::testing::ValuesIn(memberCases),
                         [](const ::testing::TestParamInfo<MemberCase>& info) {
                             std::string name;
                             // gtest names allow only letters, digits and underscores. For
                             // example, "put_InterchangeCheck true" becomes
                             // "put_InterchangeCheck_true" and
                             // "IIviDriverIdentity.get_Description" stays distinct from
                             // "get_Description".
                             for (const char* p = info.param.member; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(InherentInterfaceTest, InitializeClearsTheStatusAndChecksItAroundTheIdentityQuery) {
    TestDriverObject driver;
    Client client = ClientOf(driver);
    // With status checking on, Initialize clears status, checks it, asks for the identity and
    // checks again. Each command reaches the instrument as its own newline-ended line.
    ASSERT_EQ(S_OK, Initialize(client.root, "QueryInstrStatus=true"));
    EXPECT_EQ((std::vector<std::string>{"*CLS\n", "*ESR?\n", "*IDN?\n", "*ESR?\n"}), instrument.Received());
    // The log is cleared so that only Close's traffic is compared, and Close must send nothing.
    instrument.ClearLog();
    ASSERT_EQ(S_OK, client.root->Close());
    EXPECT_TRUE(instrument.WaitForDisconnect(std::chrono::milliseconds(2000)));
    EXPECT_EQ(std::vector<std::string>{}, instrument.Received());
}

TEST_F(InherentInterfaceTest, StaleErrorsAreClearedAndAnUnknownModelClosesTheSession) {
    // This error sits in the instrument's queue before the driver connects.
    instrument.PushError(-113, "Undefined header");
    TestDriverObject driver;
    Client client = ClientOf(driver);
    // "*CLS" empties the queue first, so only an error of Initialize's own commands counts.
    ASSERT_EQ(S_OK, Initialize(client.root, "QueryInstrStatus=true"));
    ASSERT_EQ(S_OK, client.root->Close());

    // A model the driver does not know fails the ID query. The description joins the general text
    // and the model detail with CR LF.
    instrument.SetReply("*IDN?", "Maker,PS-1,SN1,0.1");
    EXPECT_EQ(IdQueryFailed, Initialize(client.root, ""));
    EXPECT_EQ("QuorvelStrovi: Instrument ID query failed.\r\nUnrecognized model: PS-1.", TakeErrorDescription());
    // A failed Initialize closes the socket it opened and leaves the driver uninitialised.
    EXPECT_TRUE(instrument.WaitForDisconnect(std::chrono::milliseconds(2000)));
    VARIANT_BOOL initialized = VARIANT_TRUE;
    EXPECT_EQ(S_OK, client.root->get_Initialized(&initialized));
    EXPECT_EQ(VARIANT_FALSE, initialized);
}

TEST_F(InherentInterfaceTest, ErrorQueryReadsTheQueueWithoutAStatusCheckAndTimesOutAsAnUnexpectedResponse) {
    TestDriverObject driver;
    Client client = ClientOf(driver);
    ASSERT_EQ(S_OK, Initialize(client.root, "QueryInstrStatus=true"));
    // The error is pushed after Initialize, so ErrorQuery's read has exactly one entry. The log is
    // cleared so only ErrorQuery's commands remain.
    instrument.PushError(-222, "Data out of range");
    instrument.ClearLog();
    LONG code = 0;
    atl::CComBSTR message;
    EXPECT_EQ(S_OK, client.utility->ErrorQuery(&code, &message));
    EXPECT_EQ(-222, code);
    EXPECT_EQ("Data out of range", Narrow(message));
    // Only the error query is sent, with no status check after it, even though status checking
    // stays on as the next lines confirm.
    EXPECT_EQ(std::vector<std::string>{":SYST:ERR?\n"}, instrument.Received());
    VARIANT_BOOL status = VARIANT_FALSE;
    EXPECT_EQ(S_OK, client.operation->get_QueryInstrumentStatus(&status));
    EXPECT_EQ(VARIANT_TRUE, status);

    atl::CComPtr<IQuorvelStroviSystem> system = driver.Query<IQuorvelStroviSystem>();
    // A short I/O timeout lets the withheld reply fail quickly, and the timeout is reported as an
    // unexpected response.
    ASSERT_EQ(S_OK, system->put_IOTimeout(200));
    instrument.WithholdReply(":SYST:ERR?");
    EXPECT_EQ(UnexpectedResponse, client.utility->ErrorQuery(&code, &message));
    EXPECT_EQ("QuorvelStrovi: Unexpected response from the instrument.", TakeErrorDescription());
    // On failure the message out-parameter stays null.
    EXPECT_EQ(nullptr, message.Get());
    EXPECT_EQ(S_OK, client.operation->get_QueryInstrumentStatus(&status));
    EXPECT_EQ(VARIANT_TRUE, status);
    CloseIfInitialized(client.root);
}

TEST_F(InherentInterfaceTest, RefusalsOfInitializeNameItsInterfaceAndOpenNothing) {
    TestDriverObject driver;
    Client client = ClientOf(driver);
    // An interchange-check option is rejected before any connection. The error information names
    // IIviDriver and joins two lines of text.
    EXPECT_EQ(static_cast<HRESULT>(0x8004704CL), Initialize(client.root, "InterchangeCheck=true"));
    EXPECT_TRUE(IsEqualGUID(IID_IIviDriver, coretest::PeekErrorInterface()));
    EXPECT_EQ("QuorvelStrovi: The 'True' value in the option string is unknown.\r\n"
              "Interchange checking is not supported by the driver.",
              TakeErrorDescription());
    // A null resource name is rejected as an invalid value, and the text reports it as '0'.
    EXPECT_EQ(static_cast<HRESULT>(0x80047010L),
              client.root->Initialize(nullptr, VARIANT_FALSE, VARIANT_FALSE, atl::CComBSTR(L"Simulate=true")));
    EXPECT_EQ("QuorvelStrovi: Invalid value '0' for method 'Initialize', parameter 'ResourceName'.",
              TakeErrorDescription());
    // Neither refused Initialize opened a connection to the instrument.
    EXPECT_EQ(0u, instrument.ConnectionCount());
}

TEST_F(InherentInterfaceTest, SelfTestAndResetAskTheInstrument) {
    TestDriverObject driver;
    Client client = ClientOf(driver);
    ASSERT_EQ(S_OK, Initialize(client.root, ""));
    // Both a positive and a negative self-test result give the same "Selftest failed" message;
    // only the code differs.
    for (int result : {1, -1}) {
        instrument.SetSelfTestResult(result);
        LONG answer = 0;
        atl::CComBSTR message;
        EXPECT_EQ(S_OK, client.utility->SelfTest(&answer, &message));
        EXPECT_EQ(result, answer);
        EXPECT_EQ("Selftest failed", Narrow(message));
    }
    instrument.ClearLog();
    EXPECT_EQ(S_OK, client.utility->Reset());
    // Reset sends the reset and the operation-complete query together on one line.
    EXPECT_EQ(std::vector<std::string>{"*RST;*OPC?\n"}, instrument.Received());
    CloseIfInitialized(client.root);
}

TEST_F(InherentInterfaceTest, AFailedResetLeavesNothingAliveAndEndsTheTrace) {
    coretest::TemporaryFolder folder;
    const std::string trace = folder.File("failed.xml");
    // The module's lock count is compared once the driver's scope has ended. A failed Initialize
    // must leave no extra lock behind.
    const LONG locksBefore = g_quorvelStroviModule.GetLockCount();
    {
        TestDriverObject driver;
        Client client = ClientOf(driver);
        // The instrument drops the connection on "*RST", so the reset requested by this Initialize
        // fails.
        instrument.DropConnectionOn("*RST");
        const std::string options = "DriverSetup=Trace=true, TraceName=" + trace;
        EXPECT_EQ(ResetFailed, Initialize(client.root, options.c_str(), true, true));
        // The reset's own failure is inside; Initialize's report names its own interface.
        EXPECT_TRUE(IsEqualGUID(IID_IIviDriver, coretest::PeekErrorInterface()));
        EXPECT_EQ("QuorvelStrovi: Instrument reset failed.", TakeErrorDescription());
        VARIANT_BOOL initialized = VARIANT_TRUE;
        EXPECT_EQ(S_OK, client.root->get_Initialized(&initialized));
        EXPECT_EQ(VARIANT_FALSE, initialized);
        // Only the reset left a record: Initialize began before the file was open.
        const std::string text = coretest::ReadFileText(trace);
        EXPECT_NE(std::string::npos, text.find("<Method Name=\"Reset\" Interface=\"IIviDriverUtility\"")) << text;
        EXPECT_EQ(std::string::npos, text.find("Name=\"Initialize\"")) << text;
        EXPECT_NE(std::string::npos, text.find("</TraceRecords>\r\n")) << text;
        // The file is deleted so that the next read sees only the next session's trace.
        EXPECT_TRUE(::DeleteFileA(trace.c_str()));

        // The next Initialize traces afresh and its Close ends the file.
        instrument.ClearReplyRules();
        EXPECT_EQ(S_OK, Initialize(client.root, options.c_str()));
        EXPECT_EQ(S_OK, client.root->Close());
        const std::string next = coretest::ReadFileText(trace);
        EXPECT_NE(std::string::npos, next.find("<Method Name=\"Close\" Interface=\"IIviDriver\"")) << next;
        EXPECT_NE(std::string::npos, next.find("</TraceRecords>\r\n")) << next;
    }
    EXPECT_EQ(locksBefore, g_quorvelStroviModule.GetLockCount());
}

// A call whose record is not written still ends as a record would: an untraced Close settles its
// request to end the trace file itself, so the file that the next Initialize opens stays open for
// that session's calls.
TEST_F(InherentInterfaceTest, AnUntracedCloseDoesNotEndTheNextSessionsTrace) {
    coretest::TemporaryFolder folder;
    const std::string trace = folder.File("next.xml");
    TestDriverObject driver;
    Client client = ClientOf(driver);
    ASSERT_EQ(S_OK, Initialize(client.root, SimulatedOptions));
    // The first session traces nothing, so its Close writes no record.
    ASSERT_EQ(S_OK, client.root->Close());
    const std::string options = std::string(SimulatedOptions) + ", Trace=true, TraceName=" + trace;
    ASSERT_EQ(S_OK, Initialize(client.root, options.c_str()));
    VARIANT_BOOL initialized = VARIANT_FALSE;
    EXPECT_EQ(S_OK, client.root->get_Initialized(&initialized));
    EXPECT_EQ(S_OK, client.root->Close());
    const std::string text = coretest::ReadFileText(trace);
    // A record of get_Initialized shows the file was still open after the second Initialize.
    EXPECT_NE(std::string::npos, text.find("<Method Name=\"get_Initialized\" Interface=\"IIviDriver\"")) << text;
    EXPECT_NE(std::string::npos, text.find("<Method Name=\"Close\" Interface=\"IIviDriver\"")) << text;
    EXPECT_NE(std::string::npos, text.find("</TraceRecords>\r\n")) << text;
}

TEST_F(InherentInterfaceTest, ChannelsKeptPastCloseAreRefusedAndInitializeMakesNewOnes) {
    TestDriverObject driver;
    Client client = ClientOf(driver);
    ASSERT_EQ(S_OK, Initialize(client.root, SimulatedOptions));
    atl::CComPtr<IIviDCPwrOutput> kept;
    // Channel 1 is kept through its own reference, past the Close that detaches it.
    ASSERT_EQ(S_OK, static_cast<CNode*>(driver->Channel(1))->QueryInterface(IID_IIviDCPwrOutput,
                                                                          reinterpret_cast<void**>(&kept)));
    double level = 0;
    // While the session is live the kept channel is not refused; any other result is accepted.
    EXPECT_NE(NotConnected, kept->get_VoltageLevel(&level));
    ASSERT_EQ(S_OK, client.root->Close());
    EXPECT_EQ(NotConnected, kept->get_VoltageLevel(&level));
    // A second Close finds no session and is refused with the not-connected text.
    EXPECT_EQ(NotConnected, client.root->Close());
    EXPECT_EQ("QuorvelStrovi: A connection to the instrument has not been established.", TakeErrorDescription());

    ASSERT_EQ(S_OK, Initialize(client.root, "Simulate=true, DriverSetup=Model=VTX20-A3"));
    LONG count = 0;
    // Model VTX20-A3 gives this session three outputs.
    EXPECT_EQ(S_OK, driver.Query<IIviDCPwrOutputs>()->get_Count(&count));
    EXPECT_EQ(3, count);
    EXPECT_NE(static_cast<CNode*>(driver->Channel(1)), nullptr);
    // The new session made new channels. The kept one is not linked again and stays refused.
    EXPECT_EQ(NotConnected, kept->get_VoltageLevel(&level));
    EXPECT_EQ(S_OK, client.root->Close());
}

}  // namespace

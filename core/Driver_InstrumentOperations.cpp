// The instrument operations every driver has, in IEEE 488.2 common commands and SCPI system
// commands: identity, status, reset, self test and error query. In simulation they send nothing
// and give the answers of a healthy instrument.
#include <charconv>
#include <string>
#include <string_view>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "IviCom.h"
#include "core/AnsiText.h"
#include "core/Driver.h"
#include "core/IErrorReporter.h"
#include "core/TextTrim.h"
#include "io/IIoSession.h"

namespace {

constexpr long SessionTimeout = -2;
constexpr bool SendEnd = true;
constexpr bool Flush = true;
// Standard event status register: query, device-dependent, execution and command errors.
constexpr long EventStatusErrorBits = 0x3C;

// The next of the comma-separated fields of an identity reply; runs of commas count as one, so no
// empty field is produced, and a reply that runs out gives empty fields.
std::string NextIdentityField(std::string_view& reply) {
    const std::size_t start = reply.find_first_not_of(',');
    if (start == std::string_view::npos) {
        reply = {};
        return {};
    }
    reply.remove_prefix(start);
    const std::size_t end = reply.find(',');
    const std::string_view field = reply.substr(0, end);
    reply.remove_prefix(end == std::string_view::npos ? reply.size() : end);
    return std::string(TrimWhiteSpace(field));
}

bool IsWhiteSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The leading decimal integer of a reply, after white space and with a sign; 0 without digits.
// Only the low bits matter to the caller, so a number too long for 64 bits counts as 0 as well.
long long LeadingInteger(std::string_view text) noexcept {
    std::size_t position = 0;
    while (position < text.size() && IsWhiteSpace(text[position])) ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
        negative = text[position++] == '-';
    long long value = 0;
    const char* first = text.data() + position;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc()) return 0;
    return negative ? -value : value;
}

// The error text of a ":SYST:ERR?" reply without the blanks and double quotes around it.
std::string UnquotedErrorText(std::string_view text) {
    text = TrimWhiteSpace(text);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    return std::string(TrimWhiteSpace(text));
}

// Gives a flag another value for a scope, also when the scope is left by an exception.
class CFlagOverride {
public:
    CFlagOverride(bool& flag, bool value) noexcept : m_flag(flag), m_saved(flag) { m_flag = value; }
    CFlagOverride(const CFlagOverride&) = delete;
    CFlagOverride& operator=(const CFlagOverride&) = delete;
    ~CFlagOverride() { m_flag = m_saved; }

private:
    bool& m_flag;
    bool m_saved;
};

// The output of a message starts empty. What it held on entry is not the callee's to free: an
// [out] parameter may arrive uninitialised.
void ClearMessage(BSTR* message) noexcept { *message = nullptr; }

}  // namespace

HRESULT CDriver::QueryInstrumentIdentity() {
    if (m_simulate) return S_OK;
    std::string reply;
    const HRESULT hr = GetIoSession()->QueryString("*IDN?", reply, SessionTimeout);
    if (FAILED(hr)) return hr;
    std::string_view fields = reply;
    std::string manufacturer = NextIdentityField(fields);
    std::string model = NextIdentityField(fields);
    std::string serialNumber = NextIdentityField(fields);
    std::string firmwareRevision = NextIdentityField(fields);
    m_identityReply = std::move(reply);
    m_manufacturer = std::move(manufacturer);
    m_model = std::move(model);
    m_serialNumber = std::move(serialNumber);
    m_firmwareRevision = std::move(firmwareRevision);
    return S_OK;
}

HRESULT CDriver::OpenIoSession() {
    if (m_simulate) return S_OK;
    const HRESULT hr = GetIoSession()->Initialize(m_resourceDescriptor, this, GetErrorReporter(), this);
    m_ioSessionOpen = SUCCEEDED(hr);
    return hr;
}

HRESULT CDriver::ClearStatus() {
    if (m_simulate) return S_OK;
    return GetIoSession()->WriteString("*CLS", SendEnd, SessionTimeout);
}

HRESULT CDriver::CloseIoSession() {
    // By what was opened, not by Simulate: put_Simulate may have switched simulation on since.
    if (!m_ioSessionOpen) return S_OK;
    m_ioSessionOpen = false;
    return GetIoSession()->Close();
}

HRESULT CDriver::PollInstrumentErrors() {
    if (!m_queryInstrumentStatus) return S_OK;
    IIoSession* session = GetIoSession();
    std::string reply;
    // As every query: not sent where the read side cannot be settled, or its reply would be left.
    HRESULT hr = session->FlushReadBeforeQuery(SessionTimeout);
    if (SUCCEEDED(hr)) hr = session->WriteStringNoPoll("*ESR?", SendEnd, SessionTimeout);
    if (SUCCEEDED(hr)) hr = session->ReadStringNoPoll(reply, SessionTimeout);
    if (FAILED(hr)) {
        // A device clear makes the session usable again after a broken exchange.
        session->Clear();
    } else if ((LeadingInteger(reply) & EventStatusErrorBits) == 0) {
        return S_OK;
    }
    return GetErrorReporter()->ReportInstrumentStatus("");
}

HRESULT CDriver::Disable() {
    if (m_simulate) return S_OK;
    long operationComplete = 0;
    return GetIoSession()->QueryNumber("*RST;*OPC?", &operationComplete, Flush, m_disableTimeout);
}

HRESULT CDriver::Reset() {
    HRESULT hr = S_OK;
    if (!m_simulate) {
        long operationComplete = 0;
        hr = GetIoSession()->QueryNumber("*RST;*OPC?", &operationComplete, Flush, m_resetTimeout);
    }
    // Whatever the instrument did with the reset, the cached values can no longer be trusted.
    ResetTree();
    if (RootLink()) GetRoot()->InvalidateTree();
    return hr;
}

HRESULT CDriver::ResetWithDefaults() {
    const HRESULT hr = Reset();
    if (FAILED(hr)) return hr;
    return ApplyInitialAttributes();
}

HRESULT CDriver::ApplyInitialAttributes() {
    using Setter = HRESULT (STDMETHODCALLTYPE IIviDriverOperation::*)(VARIANT_BOOL);
    const struct {
        Setter setter;
        bool value;
    } flags[] = {
        {&IIviDriverOperation::put_Cache, m_initialCache},
        {&IIviDriverOperation::put_InterchangeCheck, m_initialInterchangeCheck},
        {&IIviDriverOperation::put_QueryInstrumentStatus, m_initialQueryInstrumentStatus},
        {&IIviDriverOperation::put_RangeCheck, m_initialRangeCheck},
        {&IIviDriverOperation::put_RecordCoercions, m_initialRecordCoercions},
        {&IIviDriverOperation::put_Simulate, m_initialSimulate},
    };
    // Through the COM members, so that each setter runs in its own frame with its follow-ups.
    for (const auto& flag : flags) {
        atl::CComPtr<IIviDriverOperation> operation;
        HRESULT hr = QueryInterface(IID_IIviDriverOperation, reinterpret_cast<void**>(&operation));
        if (SUCCEEDED(hr)) hr = (operation.Get()->*flag.setter)(flag.value ? VARIANT_TRUE : VARIANT_FALSE);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CDriver::SelfTest(long* testResult, BSTR* testMessage) {
    if (!testMessage) return GetErrorReporter()->ReportNullPointer("SelfTest", "TestMessage", "");
    if (!testResult) return GetErrorReporter()->ReportNullPointer("SelfTest", "TestResult", "");
    ClearMessage(testMessage);
    *testResult = 0;
    if (!m_simulate) {
        const HRESULT hr = GetIoSession()->QueryNumber("*TST?", testResult, Flush, m_selfTestTimeout);
        if (FAILED(hr)) return hr;
    }
    *testMessage = atl::CComBSTR(*testResult == 0 ? L"Selftest passed" : L"Selftest failed").Detach();
    return S_OK;
}

HRESULT CDriver::ErrorQuery(long* errorCode, BSTR* errorMessage) {
    if (!errorMessage) return GetErrorReporter()->ReportNullPointer("ErrorQuery", "ErrorMessage", "");
    if (!errorCode) return GetErrorReporter()->ReportNullPointer("ErrorQuery", "ErrorCode", "");
    ClearMessage(errorMessage);
    *errorCode = 0;
    if (m_simulate) {
        *errorMessage = atl::CComBSTR(L"No error.").Detach();
        return S_OK;
    }

    std::string text;
    HRESULT hr = S_OK;
    {
        // The error queue is read on its own: an "*ESR?" after it would tell nothing more.
        CFlagOverride noStatusCheck(m_queryInstrumentStatus, false);
        hr = GetIoSession()->Queryf(":SYST:ERR?", "%d,%$Ct", errorCode, &text);
    }
    if (FAILED(hr)) return GetErrorReporter()->ReportUnexpectedResponse("");
    *errorMessage = atl::CComBSTR(AnsiToWide(UnquotedErrorText(text))).Detach();
    return S_OK;
}

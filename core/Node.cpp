/*
 * Implements CNode, a reference-counted node in a tree that talks to an instrument through the I/O
 * session supplied by GetIoSession. Most members forward to that session with fixed flush, end and
 * timeout arguments, so they all depend on Session raising E_UNEXPECTED when no session is
 * attached. Queries settle the read side before sending, so each reply belongs to its own query.
 * Stacks of command text and response formats supply the current command to SendCommand,
 * QueryCommand and QueryCommandValue. The children map, keyed by class name, carries
 * initialisation, closing, reset and cache invalidation down the tree.
 */
#include "core/Node.h"
#include <cstdarg>
#include <utility>
#include "ComException.h"
#include "ComPtr.h"
#include "core/AnsiText.h"
#include "core/IErrorReporter.h"
#include "core/ModelFamilyMap.h"
#include "core/PendingErrorInfo.h"
#include "dcpwr/VariantBoolConverter.h"
#include "io/IIoSession.h"

namespace {

// Fixed arguments for session calls that take no such value from the caller; SessionTimeout is
// passed wherever a member has no timeout parameter.
constexpr bool Flush = true;
constexpr bool SendEnd = true;
constexpr long SessionTimeout = -2;

// Element codes of the session's SAFEARRAY reads.
bool ElementCode(VARTYPE type, bool stringsAllowed, int& code) noexcept {
    // Maps a VARIANT element type to the session's element code. It returns false for any other
    // type, and for VT_BSTR when strings are not allowed, as the binary-block readers require.
    switch (type) {
        case VT_UI1: code = 0; return true;
        case VT_I2: code = 1; return true;
        case VT_I4: code = 2; return true;
        case VT_R4: code = 4; return true;
        case VT_R8: code = 5; return true;
        case VT_BSTR: code = 6; return stringsAllowed;
        default: return false;
    }
}

// The SAFEARRAY a VARIANT holds directly or by reference; null for any other content.
SAFEARRAY* ArrayOf(const VARIANT& value) noexcept {
    // A VARIANT without VT_ARRAY, or a null reference to an array, gives null, which the callers
    // turn into E_INVALIDARG.
    if (!(V_VT(&value) & VT_ARRAY)) return nullptr;
    if (V_VT(&value) & VT_BYREF) return V_ARRAYREF(&value) ? *V_ARRAYREF(&value) : nullptr;
    return V_ARRAY(&value);
}

// A query's command goes out only once the read side is settled. A reply left half-read by an
// earlier failure would otherwise answer the query, and every later reply would arrive one query
// late; a query sent after a failed settling would leave its own reply behind in the same way.
HRESULT WriteQueryCommand(IIoSession& session, const std::string& command) {
    HRESULT hr = session.FlushReadBeforeQuery(SessionTimeout);
    if (SUCCEEDED(hr)) hr = session.WriteStringNoPoll(command, SendEnd, SessionTimeout);
    return hr;
}

// As WriteQueryCommand, for a command formatted from the arguments.
HRESULT PrintfQueryCommand(IIoSession& session, const std::string& format, CFormatArguments& args, long timeout) {
    // Unlike WriteQueryCommand, this uses the caller's timeout for all three steps. FlushWrite
    // follows the formatted write and sends the end, and each step runs only if the one before
    // succeeded.
    HRESULT hr = session.FlushReadBeforeQuery(timeout);
    if (SUCCEEDED(hr)) hr = session.VPrintfNoPoll(format, args, timeout);
    if (SUCCEEDED(hr)) hr = session.FlushWrite(SendEnd, timeout);
    return hr;
}

}  // namespace

CNode::~CNode() = default;

HRESULT CNode::FinalConstruct() { return S_OK; }

void CNode::FinalRelease() {
    // The root reference is dropped only for a node with a parent, and released only when the root
    // is another node, because a node that is its own root holds no reference on itself.
    if (m_root && m_parent) {
        if (m_root != this) m_root->Release();
        m_root = nullptr;
    }
    // m_parent is set to null before its Release runs, so nothing reached from that release finds
    // this node still pointing at its parent.
    if (m_parent) std::exchange(m_parent, nullptr)->Release();
}

void CNode::OnReset() {}

void CNode::SetRoot(CNode* root) {
    // The node holds one reference on a root that is another node and none on itself, which would
    // be a reference cycle. Setting the same root again changes nothing.
    if (root == m_root) return;
    if (m_root && m_root != this) m_root->Release();
    m_root = root;
    if (m_root && m_root != this) m_root->AddRef();
}

void CNode::SetParent(CNode* parent) {
    // The node holds exactly one reference on its current parent: the old parent is released
    // before the new one is stored and AddRef'd.
    if (parent == m_parent) return;
    if (m_parent) m_parent->Release();
    m_parent = parent;
    if (m_parent) m_parent->AddRef();
}

bool CNode::IsRoot() const { return m_root == this; }

// InstrumentSupported, InstrumentInFamily, InstrumentIsModel and ModelInFamily each forward to
// their Is... counterpart.
bool CNode::InstrumentSupported() { return IsSupportedModel(); }

// False before initialisation; after it, the node's model must be a key of the process-wide model
// table, compared exactly.
bool CNode::IsSupportedModel() { return IsInitialized() && GetModelFamilyMap().IsKnownModel(GetModel()); }

bool CNode::InstrumentInFamily(const std::string& family) { return IsInstrumentInFamily(family); }

bool CNode::IsInstrumentInFamily(const std::string& family) {
    // Before initialisation no family holds the instrument, whatever the model string says.
    return IsInitialized() && IsModelInFamily(GetModel(), family);
}

bool CNode::InstrumentIsModel(const std::string& model) { return IsInstrumentModel(model); }

// The whole model string is compared exactly, so a prefix of the model gives false.
bool CNode::IsInstrumentModel(const std::string& model) { return IsInitialized() && GetModel() == model; }

bool CNode::ModelInFamily(const std::string& model, const std::string& family) {
    return IsModelInFamily(model, family);
}

bool CNode::IsModelInFamily(const std::string& model, const std::string& family) {
    return GetModelFamilyMap().IsModelInFamily(model, family);
}

// The base node reports no names and succeeds, leaving the output vector as it is.
HRESULT CNode::GetRepCapNames(const std::string&, std::vector<std::string>&) { return S_OK; }

// The int argument is ignored. The current command is the format and args fill it; a failed format
// skips the FlushWrite that sends it.
HRESULT CNode::SendCommand(int, CFormatArguments& args) {
    IIoSession& session = Session();
    HRESULT hr = session.VPrintf(GetCurrentCommand(), args, SessionTimeout);
    if (FAILED(hr)) return hr;
    return session.FlushWrite(SendEnd, SessionTimeout);
}

// The current command is sent as it is; an empty string is sent when no command has been pushed.
HRESULT CNode::SendCommand() { return Session().WriteString(GetCurrentCommand(), SendEnd, SessionTimeout); }

// The same as the SendCommand overloads, through the session's NoPoll calls.
HRESULT CNode::SendCommandNoPoll(int, CFormatArguments& args) {
    IIoSession& session = Session();
    HRESULT hr = session.VPrintfNoPoll(GetCurrentCommand(), args, SessionTimeout);
    if (FAILED(hr)) return hr;
    return session.FlushWrite(SendEnd, SessionTimeout);
}

HRESULT CNode::SendCommandNoPoll() { return Session().WriteStringNoPoll(GetCurrentCommand(), SendEnd, SessionTimeout); }

HRESULT CNode::QueryCommand(long timeout, CFormatArguments& args) {
    IIoSession& session = Session();
    // The command and response format are copied before any I/O, so they stay fixed for the whole
    // query. args supplies the command's values first, then receives the fields VScanf parses from
    // the reply.
    const std::string command = GetCurrentCommand();
    const std::string responseFormat = GetCurrentResponseFormat();
    HRESULT hr = PrintfQueryCommand(session, command, args, timeout);
    if (SUCCEEDED(hr)) hr = session.VScanf(responseFormat, args, timeout);
    return hr;
}

std::string CNode::GetFullName() { return {}; }

HRESULT CNode::ReportError(DWORD messageId, ...) {
    // The inserts after messageId are passed to the reporter as one va_list, and the reporter's
    // HRESULT becomes the caller's failure.
    IErrorReporter* reporter = GetErrorReporter();
    va_list inserts;
    va_start(inserts, messageId);
    HRESULT hr = reporter->ReportErrorV(messageId, inserts);
    va_end(inserts);
    return hr;
}

HRESULT CNode::ReportErrorEx(DWORD messageId, const char* extra, ...) {
    IErrorReporter* reporter = GetErrorReporter();
    va_list inserts;
    va_start(inserts, extra);
    HRESULT hr = reporter->ReportErrorExV(messageId, extra, inserts);
    va_end(inserts);
    return hr;
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, BYTE value) {
    // The narrow integer overloads widen to long and share the "%d" format; float widens to double
    // and shares "%.15g".
    return ReportInvalidValue(method, parameter, static_cast<long>(value));
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, short value) {
    return ReportInvalidValue(method, parameter, static_cast<long>(value));
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, long value) {
    return GetErrorReporter()->ReportInvalidValue(method, parameter, value, "%d", "");
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, float value) {
    return ReportInvalidValue(method, parameter, static_cast<double>(value));
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, double value) {
    return GetErrorReporter()->ReportInvalidValue(method, parameter, value, "%.15g", "");
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, const char* value) {
    return GetErrorReporter()->ReportInvalidValue(method, parameter, value, "");
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, BSTR value) {
    // The BSTR is converted using its stored length, so a null BSTR gives a zero-length view.
    const std::string narrow = WideToAnsi(std::wstring_view(value, ::SysStringLen(value)));
    return ReportInvalidValue(method, parameter, narrow.c_str());
}

// The description left pending by the failing I/O step is taken and becomes the report's detail
// text.
HRESULT CNode::ReportIoError() { return GetErrorReporter()->ReportIoError(TakePendingErrorDescription().c_str()); }

HRESULT CNode::ReportIoTimeout() { return GetErrorReporter()->ReportIoTimeout(TakePendingErrorDescription().c_str()); }

HRESULT CNode::Clear() { return Session().Clear(); }

HRESULT CNode::ReadStatusByte(int& status) {
    short statusByte = 0;
    HRESULT hr = Session().ReadStatusBte(&statusByte);
    // The status is written back only on success, so a failure leaves the caller's value
    // unchanged.
    if (SUCCEEDED(hr)) status = statusByte;
    return hr;
}

HRESULT CNode::SetTimeout(long milliseconds) { return Session().SetTimeout(milliseconds); }

HRESULT CNode::GetTimeout(long& milliseconds) { return Session().GetTimeout(&milliseconds); }

namespace {

template <class T>
HRESULT QueryCommandNumber(IIoSession& session, const std::string& command, T& value, long timeout) {
    // Settles the read side and sends the command with SessionTimeout, then reads one number of
    // type T with the caller's timeout; a failed send skips the read.
    HRESULT hr = WriteQueryCommand(session, command);
    if (FAILED(hr)) return hr;
    return session.ReadNumber(&value, Flush, timeout);
}

}  // namespace

HRESULT CNode::QueryCommandValue(BSTR& value, long timeout) {
    IIoSession& session = Session();
    // Every QueryCommandValue overload sends the current command with SessionTimeout and uses the
    // caller's timeout only for reading the reply.
    HRESULT hr = WriteQueryCommand(session, GetCurrentCommand());
    if (FAILED(hr)) return hr;
    return session.ReadString(&value, timeout);
}

HRESULT CNode::QueryCommandValue(std::string& value, int, long timeout) {
    IIoSession& session = Session();
    HRESULT hr = WriteQueryCommand(session, GetCurrentCommand());
    if (FAILED(hr)) return hr;
    return session.ReadString(value, timeout);
}

HRESULT CNode::QueryCommandValue(BYTE& value, long timeout) {
    return QueryCommandNumber(Session(), GetCurrentCommand(), value, timeout);
}

HRESULT CNode::QueryCommandValue(short& value, long timeout) {
    return QueryCommandNumber(Session(), GetCurrentCommand(), value, timeout);
}

HRESULT CNode::QueryCommandValue(long& value, long timeout) {
    return QueryCommandNumber(Session(), GetCurrentCommand(), value, timeout);
}

HRESULT CNode::QueryCommandValue(float& value, long timeout) {
    return QueryCommandNumber(Session(), GetCurrentCommand(), value, timeout);
}

HRESULT CNode::QueryCommandValue(double& value, long timeout) {
    return QueryCommandNumber(Session(), GetCurrentCommand(), value, timeout);
}

HRESULT CNode::QueryCommandEnum(short* value, long timeout) {
    // A null pointer gives E_POINTER. Otherwise *value stays 0 until a reply is converted, so
    // every later failure leaves 0.
    if (!value) return E_POINTER;
    *value = 0;
    constexpr int maxReplyLength = 1024;
    std::string reply;
    HRESULT hr = QueryCommandValue(reply, maxReplyLength, timeout);
    if (FAILED(hr)) return hr;

    const CCallContext* context = GetCallContext();
    // The converter is looked up by the current call's key; with no call context the key is empty.
    const std::string key = context ? context->GetKey() : std::string();
    // The converter speaks 32-bit values; the caller holds 16 bits.
    long converted = 0;
    IEnumCommandConverter* converter = GetVariantBoolConverter(key);
    // The reply is converted for the node's model. A missing converter and an unrecognised reply
    // both end in the unexpected-response report, e.g. "Method <key> received unrecognized string
    // 'FOO'.".
    if (converter && converter->CommandToValue(GetModel(), reply, converted)) {
        *value = static_cast<short>(converted);
        return S_OK;
    }
    const std::string extra = "Method " + key + " received unrecognized string '" + reply + "'.";
    return GetErrorReporter()->ReportUnexpectedResponse(extra.c_str());
}

HRESULT CNode::Printf(const char* format, CFormatArguments& args) {
    IIoSession& session = Session();
    // Printf and PrintfNoPoll format the text and then flush it with the end; a failed format
    // skips the flush.
    HRESULT hr = session.VPrintf(format, args, SessionTimeout);
    if (FAILED(hr)) return hr;
    return session.FlushWrite(SendEnd, SessionTimeout);
}

HRESULT CNode::PrintfNoPoll(const char* format, CFormatArguments& args) {
    IIoSession& session = Session();
    HRESULT hr = session.VPrintfNoPoll(format, args, SessionTimeout);
    if (FAILED(hr)) return hr;
    return session.FlushWrite(SendEnd, SessionTimeout);
}

HRESULT CNode::QueryString(const std::string& command, std::string& reply, int maxLength, long timeout) {
    // The command and its reply are handled by the session's formatted query, with maxLength and
    // reply passed by pointer as the format's arguments.
    return Session().QueryfWithTimeout(command.c_str(), "%#$Cs", timeout, &maxLength, &reply);
}

HRESULT CNode::QueryNumber(const std::string& command, BYTE& value, long timeout) {
    // The QueryNumber overloads leave sending and reading to the session's QueryNumber, without
    // the read-side settling that QueryCommandValue does first.
    return Session().QueryNumber(command, &value, Flush, timeout);
}

HRESULT CNode::QueryNumber(const std::string& command, short& value, long timeout) {
    return Session().QueryNumber(command, &value, Flush, timeout);
}

HRESULT CNode::QueryNumber(const std::string& command, long& value, long timeout) {
    return Session().QueryNumber(command, &value, Flush, timeout);
}

HRESULT CNode::QueryNumber(const std::string& command, float& value, long timeout) {
    return Session().QueryNumber(command, &value, Flush, timeout);
}

HRESULT CNode::QueryNumber(const std::string& command, double& value, long timeout) {
    return Session().QueryNumber(command, &value, Flush, timeout);
}

namespace {

// This non-template overload is chosen for std::string replies; every other reply type is read as
// a number with Flush.
HRESULT ReadReply(IIoSession& session, std::string* reply) { return session.ReadString(*reply, SessionTimeout); }

template <class T>
HRESULT ReadReply(IIoSession& session, T* reply) {
    return session.ReadNumber(reply, Flush, SessionTimeout);
}

// Sends the format with the arguments as a query, then reads the reply.
template <class T>
HRESULT WriteAndRead(IIoSession& session, const char* format, CFormatArguments& args, T* reply) {
    // Settles, formats, flushes and then reads; each step runs only if the one before succeeded.
    HRESULT hr = PrintfQueryCommand(session, format, args, SessionTimeout);
    if (SUCCEEDED(hr)) hr = ReadReply(session, reply);
    return hr;
}

}  // namespace

HRESULT CNode::PrintfQuery(const char* format, std::string* reply, CFormatArguments& args) {
    // The PrintfQuery overloads differ only in the reply type, which selects the ReadReply form.
    return WriteAndRead(Session(), format, args, reply);
}

HRESULT CNode::PrintfQuery(const char* format, BYTE* reply, CFormatArguments& args) {
    return WriteAndRead(Session(), format, args, reply);
}

HRESULT CNode::PrintfQuery(const char* format, short* reply, CFormatArguments& args) {
    return WriteAndRead(Session(), format, args, reply);
}

HRESULT CNode::PrintfQuery(const char* format, long* reply, CFormatArguments& args) {
    return WriteAndRead(Session(), format, args, reply);
}

HRESULT CNode::PrintfQuery(const char* format, float* reply, CFormatArguments& args) {
    return WriteAndRead(Session(), format, args, reply);
}

HRESULT CNode::PrintfQuery(const char* format, double* reply, CFormatArguments& args) {
    return WriteAndRead(Session(), format, args, reply);
}

HRESULT CNode::Read(SAFEARRAY*& bytes, long count, long timeout) {
    return Session().Read(&bytes, count, Flush, timeout);
}

HRESULT CNode::ReadString(std::string& text, long timeout, bool useReadTerminator) {
    IIoSession& session = Session();
    // With useReadTerminator set, the session's current terminator ends the read; otherwise the
    // terminator is cleared for this one read only.
    if (useReadTerminator) return session.ReadString(text, timeout);
    // The terminator goes back whatever the read returns.
    class CTerminatorRestore {
    public:
        // The terminator is saved when restore is built, before it is cleared below, so the
        // destructor puts back the caller's value whether ReadString returns or throws.
        explicit CTerminatorRestore(IIoSession& session) : m_session(session), m_saved(session.GetReadTerminator()) {}
        CTerminatorRestore(const CTerminatorRestore&) = delete;
        CTerminatorRestore& operator=(const CTerminatorRestore&) = delete;
        ~CTerminatorRestore() {
            try {
                m_session.SetReadTerminator(m_saved);
            } catch (...) {
                // Out of memory while restoring: the read's own result is what the caller needs.
            }
        }

    private:
        IIoSession& m_session;
        std::string m_saved;
    } restore(session);
    // The empty terminator is set only after the guard exists, so even a throw from this call
    // restores the saved value.
    session.SetReadTerminator("");
    return session.ReadString(text, timeout);
}

HRESULT CNode::Read(BYTE* buffer, long count, long& actual, long timeout) {
    return Session().Read(buffer, count, &actual, Flush, timeout);
}

HRESULT CNode::Write(SAFEARRAY* bytes, long count, long timeout) {
    // The SAFEARRAY writers pass null for the written count, so the caller gets no count back.
    return Session().Write(bytes, count, nullptr, Flush, timeout);
}

HRESULT CNode::WriteString(const std::string& text, long timeout) {
    return Session().WriteString(text, SendEnd, timeout);
}

HRESULT CNode::Write(const BYTE* buffer, long count, long& written, long timeout) {
    return Session().Write(buffer, count, &written, Flush, timeout);
}

HRESULT CNode::WriteNoPoll(SAFEARRAY* bytes, long count, long timeout) {
    return Session().WriteNoPoll(bytes, count, nullptr, Flush, timeout);
}

HRESULT CNode::WriteStringNoPoll(const std::string& text, long timeout) {
    return Session().WriteStringNoPoll(text, SendEnd, timeout);
}

HRESULT CNode::WriteNoPoll(const BYTE* buffer, long count, long& written, long timeout) {
    return Session().WriteNoPoll(buffer, count, &written, Flush, timeout);
}

HRESULT CNode::WriteString(const std::string& text, bool sendEnd, long timeout) {
    // The only WriteString overload that lets the caller choose whether the end is sent.
    return Session().WriteString(text, sendEnd, timeout);
}

HRESULT CNode::WriteNumber(const VARIANT& value, bool flush, long timeout) {
    // Only VT_UI1, VT_I2, VT_I4, VT_R4 and VT_R8 are written. A by-reference, string or other
    // VARIANT gives E_INVALIDARG before the session is reached.
    switch (V_VT(&value)) {
        case VT_UI1: return Session().WriteNumber(V_UI1(&value), flush, timeout);
        case VT_I2: return Session().WriteNumber(V_I2(&value), flush, timeout);
        case VT_I4: return Session().WriteNumber(static_cast<long>(V_I4(&value)), flush, timeout);
        case VT_R4: return Session().WriteNumber(V_R4(&value), flush, timeout);
        case VT_R8: return Session().WriteNumber(V_R8(&value), flush, timeout);
        default: return E_INVALIDARG;
    }
}

HRESULT CNode::WriteNumber(BYTE value, bool flush, long timeout) {
    return Session().WriteNumber(value, flush, timeout);
}

HRESULT CNode::WriteNumber(long value, bool flush, long timeout) {
    return Session().WriteNumber(value, flush, timeout);
}

HRESULT CNode::WriteNumber(double value, bool flush, long timeout) {
    return Session().WriteNumber(value, flush, timeout);
}

HRESULT CNode::WriteList(const VARIANT& values, const std::string& separator, bool flush, long timeout) {
    SAFEARRAY* array = ArrayOf(values);
    // Takes an array held directly or by reference; anything else gives E_INVALIDARG without any
    // I/O.
    if (!array) return E_INVALIDARG;
    return Session().WriteList(array, separator, flush, timeout);
}

HRESULT CNode::WriteList(SAFEARRAY* values, const std::string& separator, bool flush, long timeout) {
    return Session().WriteList(values, separator, flush, timeout);
}

HRESULT CNode::WriteList(const BYTE* values, long count, const std::string& separator, bool flush, long timeout) {
    return Session().WriteList(values, count, separator, flush, timeout);
}

HRESULT CNode::WriteList(const long* values, long count, const std::string& separator, bool flush, long timeout) {
    return Session().WriteList(values, count, separator, flush, timeout);
}

HRESULT CNode::WriteList(const double* values, long count, const std::string& separator, bool flush, long timeout) {
    return Session().WriteList(values, count, separator, flush, timeout);
}

HRESULT CNode::WriteBinaryBlock(const std::string& command, SAFEARRAY* data, bool flush, long timeout) {
    return Session().WriteBinaryBlock(command, data, flush, timeout);
}

HRESULT CNode::WriteBinaryBlock(const std::string& command, const VARIANT& data, bool flush, long timeout) {
    SAFEARRAY* array = ArrayOf(data);
    // As in WriteList, the VARIANT must hold an array, directly or by reference.
    if (!array) return E_INVALIDARG;
    return Session().WriteBinaryBlock(command, array, flush, timeout);
}

HRESULT CNode::WriteBinaryBlock(const std::string& command, const BYTE* data, long count, bool flush, long timeout) {
    return Session().WriteBinaryBlock(command, data, count, flush, timeout);
}

HRESULT CNode::WriteBinaryBlock(const std::string& command, const short* data, long count, bool flush, long timeout) {
    return Session().WriteBinaryBlock(command, data, count, flush, timeout);
}

HRESULT CNode::WriteBinaryBlock(const std::string& command, const long* data, long count, bool flush, long timeout) {
    return Session().WriteBinaryBlock(command, data, count, flush, timeout);
}

HRESULT CNode::WriteBinaryBlock(const std::string& command, const double* data, long count, bool flush, long timeout) {
    return Session().WriteBinaryBlock(command, data, count, flush, timeout);
}

HRESULT CNode::ReadString(BSTR& text, long timeout) { return Session().ReadString(&text, timeout); }

HRESULT CNode::ReadString(std::string& text, long timeout) { return Session().ReadString(text, timeout); }

HRESULT CNode::ReadNumber(VARIANT* value, bool flush, long timeout) {
    double number = 0;
    // The number is always read as a double and stored as VT_R8, after VariantClear has freed what
    // the VARIANT held.
    HRESULT hr = Session().ReadNumber(&number, flush, timeout);
    if (FAILED(hr)) return hr;
    if (!value) return E_POINTER;
    ::VariantClear(value);
    V_VT(value) = VT_R8;
    V_R8(value) = number;
    return hr;
}

HRESULT CNode::ReadNumber(BYTE& value, bool flush, long timeout) {
    return Session().ReadNumber(&value, flush, timeout);
}

HRESULT CNode::ReadNumber(long& value, bool flush, long timeout) {
    return Session().ReadNumber(&value, flush, timeout);
}

HRESULT CNode::ReadNumber(double& value, bool flush, long timeout) {
    return Session().ReadNumber(&value, flush, timeout);
}

HRESULT CNode::ReadList(VARTYPE elementType, const std::string& separators, SAFEARRAY*& values, long timeout) {
    int code = 0;
    // Lists may hold strings. An unsupported element type gives E_INVALIDARG with nothing read.
    if (!ElementCode(elementType, true, code)) return E_INVALIDARG;
    return Session().ReadList(&values, code, separators, timeout);
}

HRESULT CNode::ReadList(VARTYPE elementType, const std::string& separators, VARIANT& values, long timeout) {
    int code = 0;
    if (!ElementCode(elementType, true, code)) return E_INVALIDARG;
    ::VariantInit(&values);
    SAFEARRAY* array = nullptr;
    HRESULT hr = Session().ReadList(&array, code, separators, timeout);
    if (FAILED(hr)) return hr;
    V_VT(&values) = static_cast<VARTYPE>(VT_ARRAY | elementType);
    V_ARRAY(&values) = array;
    return hr;
}

HRESULT CNode::ReadList(BSTR* values, long maxCount, long& count, const std::string& separators, long timeout) {
    return Session().ReadList(values, maxCount, &count, separators, timeout);
}

HRESULT CNode::ReadList(BYTE* values, long maxCount, long& count, const std::string& separators, long timeout) {
    return Session().ReadList(values, maxCount, &count, separators, timeout);
}

HRESULT CNode::ReadList(long* values, long maxCount, long& count, const std::string& separators, long timeout) {
    return Session().ReadList(values, maxCount, &count, separators, timeout);
}

HRESULT CNode::ReadList(double* values, long maxCount, long& count, const std::string& separators, long timeout) {
    return Session().ReadList(values, maxCount, &count, separators, timeout);
}

HRESULT CNode::ReadBinaryBlock(VARTYPE elementType, SAFEARRAY*& data, bool seekHeader, bool flush, long timeout) {
    int code = 0;
    // Binary blocks refuse VT_BSTR, so only numeric element types reach the session.
    if (!ElementCode(elementType, false, code)) return E_INVALIDARG;
    return Session().ReadBinaryBlock(&data, code, seekHeader, flush, timeout);
}

HRESULT CNode::ReadBinaryBlock(VARTYPE elementType, VARIANT& data, bool seekHeader, bool flush, long timeout) {
    int code = 0;
    if (!ElementCode(elementType, false, code)) return E_INVALIDARG;
    ::VariantInit(&data);
    SAFEARRAY* array = nullptr;
    HRESULT hr = Session().ReadBinaryBlock(&array, code, seekHeader, flush, timeout);
    if (FAILED(hr)) return hr;
    V_VT(&data) = static_cast<VARTYPE>(VT_ARRAY | elementType);
    V_ARRAY(&data) = array;
    return hr;
}

HRESULT CNode::ReadBinaryBlock(BYTE* data, long maxCount, long& count, bool seekHeader, bool flush, long timeout) {
    return Session().ReadBinaryBlock(data, maxCount, &count, seekHeader, flush, timeout);
}

HRESULT CNode::ReadBinaryBlock(long* data, long maxCount, long& count, bool seekHeader, bool flush, long timeout) {
    return Session().ReadBinaryBlock(data, maxCount, &count, seekHeader, flush, timeout);
}

HRESULT CNode::ReadBinaryBlock(double* data, long maxCount, long& count, bool seekHeader, bool flush, long timeout) {
    return Session().ReadBinaryBlock(data, maxCount, &count, seekHeader, flush, timeout);
}

HRESULT CNode::FlushWrite(bool sendEnd, long timeout) { return Session().FlushWrite(sendEnd, timeout); }

HRESULT CNode::FlushRead(long timeout) { return Session().FlushRead(timeout); }

HRESULT CNode::SetBufferSize(int mask, long size) {
    int which = 0;
    // Only the masks 16, 32 and 48 are accepted, mapped in that order to 0, 1 and 2; any other
    // value gives E_INVALIDARG.
    switch (mask) {
        case 16: which = 0; break;
        case 32: which = 1; break;
        case 48: which = 2; break;
        default: return E_INVALIDARG;
    }
    return Session().SetBufferSize(which, size);
}

HRESULT CNode::InitializeChildren() {
    HRESULT result = S_OK;
    // Depth-first in the map's walk order: each child is initialised before its own children. The
    // callback returns false at the first failure, and that failure is the result.
    m_children.ForEach([&](const std::string&, ChildArray& children) {
        for (const atl::CComPtr<CNode>& child : children) {
            result = child->OnInitialize();
            if (SUCCEEDED(result)) result = child->InitializeChildren();
            if (FAILED(result)) return false;
        }
        return true;
    });
    return result;
}

HRESULT CNode::CloseChildren() {
    HRESULT result = S_OK;
    // Closing runs the other way round: a child's children are closed before the child's own
    // OnClose.
    m_children.ForEach([&](const std::string&, ChildArray& children) {
        for (const atl::CComPtr<CNode>& child : children) {
            result = child->CloseChildren();
            if (SUCCEEDED(result)) result = child->OnClose();
            if (FAILED(result)) return false;
        }
        return true;
    });
    return result;
}

void CNode::ResetTree() {
    // This node's OnReset runs before its children's; the base OnReset does nothing.
    OnReset();
    m_children.ForEach([](const std::string&, ChildArray& children) {
        for (const atl::CComPtr<CNode>& child : children) child->ResetTree();
        return true;
    });
}

void CNode::InvalidateTree() {
    // Marks every cache entry of this node and its descendants invalid without removing it,
    // whereas ClearAttributeCache removes only this node's entries.
    m_attributeCache.ForEach([](const std::string&, std::unique_ptr<CCacheEntryBase>& entry) {
        entry->Invalidate();
        return true;
    });
    m_children.ForEach([](const std::string&, ChildArray& children) {
        for (const atl::CComPtr<CNode>& child : children) child->InvalidateTree();
        return true;
    });
}

void CNode::ClearAttributeCache() noexcept { m_attributeCache.RemoveAll(); }

// Commands nest as a stack: GetCurrentCommand reads the last one pushed, and popping an empty
// stack does nothing.
void CNode::PushCommand(std::string command) { m_commands.push_back(std::move(command)); }

void CNode::PopCommand() noexcept {
    if (!m_commands.empty()) m_commands.pop_back();
}

std::string CNode::GetCurrentCommand() const { return m_commands.empty() ? std::string() : m_commands.back(); }

void CNode::PushResponseFormat(std::string format) { m_responseFormats.push_back(std::move(format)); }

void CNode::PopResponseFormat() noexcept {
    if (!m_responseFormats.empty()) m_responseFormats.pop_back();
}

std::string CNode::GetCurrentResponseFormat() const {
    // Returns a copy of the innermost format, or an empty string when none has been pushed.
    return m_responseFormats.empty() ? std::string() : m_responseFormats.back();
}

void CNode::AddChild(const std::string& className, CNode* child) {
    // Children are grouped by class name in insertion order; a group is created with its first
    // child.
    ChildArray* children = m_children.Find(className);
    if (!children) children = &m_children.SetAt(className, {});
    children->emplace_back(child);
}

const CNode::ChildArray* CNode::FindChildren(const std::string& className) const noexcept {
    // Null when no child of that class name has been added.
    return m_children.Find(className);
}

IIoSession& CNode::Session() {
    IIoSession* session = GetIoSession();
    // Every session-backed member goes through here, so without a session they throw E_UNEXPECTED
    // instead of returning it; inside the method frame, that exception becomes the member's
    // result.
    if (!session) atl::ThrowHResult(E_UNEXPECTED);
    return *session;
}

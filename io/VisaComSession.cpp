/*
 * Carries out the driver's session operations over VISA-COM. Initialize opens the base session
 * first, then the VISA-COM resource with the message, event, optional register and asynchronous
 * interfaces and a FormattedIO488 bound to the message interface, then runs OnOpen; a failure
 * anywhere closes both layers. Each operation checks its pointers, then the VISA-COM interface it
 * needs, reporting NotConnected when that is absent. Reads and writes run under a CTimeoutGuard
 * for their per-call timeout, and MapReadStatus turns VISA-COM's read statuses into the buffer's
 * codes. The session itself serves as its low-level, info, memory, direct-I/O and event-manager
 * interfaces.
 */
#include "io/VisaComSession.h"
#include <cstring>
#include <iterator>
#include <memory>
#include "ComBSTR.h"
#include "ComException.h"
#include "ComSafeArray.h"
#include "core/AnsiText.h"
#include "io/IIoBuffer.h"
#include "io/KeptErrorInfo.h"
#include "io/TimeoutGuard.h"

namespace {

// Read statuses of VISA-COM: the read stopped at the termination character, or because count
// bytes were read while more may follow.
constexpr HRESULT VisaReadEndedByTermChar = static_cast<HRESULT>(0x00040005L);
constexpr HRESULT VisaReadEndedByCount = static_cast<HRESULT>(0x00040006L);

// VISA-COM's open: no lock, 2 s to connect, no options.
constexpr long VisaNoLock = 0;
constexpr long VisaOpenTimeout = 2000;
// VISA-COM's lock types.
constexpr long VisaExclusiveLock = 1;
constexpr long VisaSharedLock = 2;

// The buffer reads on while it sees the continue code and takes S_OK as the end of the message.
HRESULT MapReadStatus(HRESULT status) {
    // A read that stopped after count bytes becomes S_IO_CONTINUE and one ended by the termination
    // character becomes S_OK; any other status, S_OK and failures included, passes through
    // unchanged.
    if (status == VisaReadEndedByCount) return S_IO_CONTINUE;
    if (status == VisaReadEndedByTermChar) return S_OK;
    return status;
}

// Frees the ProgID string, which ProgIDFromCLSID allocates with the COM task allocator.
struct CCoTaskMemFree {
    void operator()(void* memory) const noexcept { ::CoTaskMemFree(memory); }
};

// The error information of a component that could not be created: our text, the component's
// ProgID as source (none when it has none), the interface asked for.
HRESULT SetCreationErrorInfo(HRESULT hr, REFCLSID clsid, REFIID iid, const wchar_t* description) noexcept {
    atl::CComPtr<ICreateErrorInfo> created;
    // The function returns the hr it was given on every path, so callers can return its result
    // directly; when no error object can be built, the thread's error information is left as it
    // was.
    if (FAILED(::CreateErrorInfo(&created))) return hr;
    created->SetDescription(const_cast<LPOLESTR>(description));
    LPOLESTR progId = nullptr;
    // The source is set only when the class has a ProgID; otherwise the error information carries
    // no source.
    if (SUCCEEDED(::ProgIDFromCLSID(clsid, &progId))) {
        std::unique_ptr<OLECHAR, CCoTaskMemFree> owned(progId);
        created->SetSource(owned.get());
    }
    created->SetGUID(iid);
    atl::CComPtr<IErrorInfo> info;
    // The new error information replaces the thread's only when the IErrorInfo query succeeds.
    if (SUCCEEDED(created.QueryInterface(&info))) ::SetErrorInfo(0, info);
    return hr;
}

// A text property of VISA-COM as narrow text; the text is left as it was when the get fails.
template <class Getter>
HRESULT GetText(Getter getter, std::string& text) {
    atl::CComBSTR value;
    HRESULT hr = getter(&value);
    if (SUCCEEDED(hr)) text = WideToAnsi(value.View());
    return hr;
}

// VISA's hardware interface types 1 (GPIB) to 7 (USB) in the driver's codes.
int InterfaceTypeCode(short visaType) { return visaType >= 1 && visaType <= 7 ? visaType - 1 : VisaInterfaceOther; }

}  // namespace

CVisaComSession::CVisaComSession(IErrorReporter* errorReporter) : CIoSession(errorReporter) {}

HRESULT CVisaComSession::Initialize(const std::string& resourceName, IInstrErrorPoller* errorPoller,
                                    IErrorReporter* errorReporter, IEnumFormatter* formatContext) {
    HRESULT hr = CIoSession::Initialize(resourceName, errorPoller, errorReporter, formatContext);
    // The base layer fails first, before any VISA-COM object of this call exists.
    if (FAILED(hr)) {
        // Without its buffers the session is closed: a VISA session of an earlier open goes too.
        if (!IsOpen()) {
            // Closing must not overwrite the error information the base Initialize left for the
            // caller.
            CKeptErrorInfo kept;
            CloseVisaComSession();
        }
        return hr;
    }
    // A second open replaces the first: its VISA session is closed.
    CloseVisaComSession();
    // OnOpen runs only after the VISA-COM open succeeded; a failed open returns its own HRESULT
    // without calling it.
    hr = atl::ComGuard([&] {
        HRESULT opened = OpenVisaComSession(resourceName);
        return SUCCEEDED(opened) ? OnOpen() : opened;
    });
    if (FAILED(hr)) {
        // Nothing of a failed open stays open or held; the caller sees the failure's own error.
        CKeptErrorInfo kept;
        // Close releases the base layer and every VISA-COM interface the partial open obtained,
        // such as a session opened before a later query failed.
        Close();
    }
    return hr;
}

HRESULT CVisaComSession::Close() {
    // The base session is closed first; only the VISA-COM close's result is returned, the base
    // close's is dropped.
    CVisaSession::Close();
    return CloseVisaComSession();
}

HRESULT CVisaComSession::ReadStatusBte(short* statusByte) {
    if (!statusByte) return RefuseNull("ReadStatusBte", "psStatusByte");
    if (!m_message) return NotConnected();
    return m_message->ReadSTB(statusByte);
}

HRESULT CVisaComSession::Clear() {
    if (!m_message) return NotConnected();
    const HRESULT hr = m_message->Clear();
    // The instrument's output is gone: a flush must not wait for the rest of a message begun before.
    if (SUCCEEDED(hr)) ForgetReceivedMessage();
    return hr;
}

HRESULT CVisaComSession::SetTimeout(long milliseconds) {
    // The timeout lives on the VISA session itself, so only m_visaSession is needed, not the
    // message interface.
    if (!m_visaSession) return NotConnected();
    return m_visaSession->put_Timeout(milliseconds);
}

HRESULT CVisaComSession::GetTimeout(long* milliseconds) {
    if (!milliseconds) return RefuseNull("GetTimeout", "plTimeout");
    if (!m_visaSession) return NotConnected();
    return m_visaSession->get_Timeout(milliseconds);
}

HRESULT CVisaComSession::SetTerminationCharacter(char character) {
    if (!m_message) return NotConnected();
    // The cast to unsigned char keeps characters above 127 from sign-extending;
    // TerminationCharacterChanged is called only once VISA-COM accepted the new character.
    const HRESULT hr = m_message->put_TerminationCharacter(static_cast<unsigned char>(character));
    if (SUCCEEDED(hr)) TerminationCharacterChanged();
    return hr;
}

HRESULT CVisaComSession::GetTerminationCharacter(char* character) {
    if (!character) return RefuseNull("GetTerminationCharacter", "pcTermChar");
    if (!m_message) return NotConnected();
    unsigned char value = 0;
    HRESULT hr = m_message->get_TerminationCharacter(&value);
    if (SUCCEEDED(hr)) *character = static_cast<char>(value);
    return hr;
}

HRESULT CVisaComSession::SetTerminationCharacterEnabled(bool enabled) {
    if (!m_message) return NotConnected();
    return m_message->put_TerminationCharacterEnabled(enabled ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT CVisaComSession::GetTerminationCharacterEnabled(bool* enabled) {
    if (!enabled) return RefuseNull("GetTerminationCharacterEnabled", "pbEnabled");
    if (!m_message) return NotConnected();
    VARIANT_BOOL value = VARIANT_FALSE;
    HRESULT hr = m_message->get_TerminationCharacterEnabled(&value);
    // Any VARIANT_BOOL other than VARIANT_FALSE counts as true.
    if (SUCCEEDED(hr)) *enabled = value != VARIANT_FALSE;
    return hr;
}

HRESULT CVisaComSession::Lock(int accessMode, long timeout, const std::string& requestedKey, std::string& accessKey) {
    if (!m_visaSession) return NotConnected();
    long lockType = 0;
    // Access mode 0 asks for an exclusive lock and 1 for a shared one; any other mode is refused
    // before VISA-COM is called.
    switch (accessMode) {
        case 0:
            lockType = VisaExclusiveLock;
            break;
        case 1:
            lockType = VisaSharedLock;
            break;
        default:
            return ErrorReporter()->ReportIoError("Unsupported VISA session access mode.");
    }
    atl::CComBSTR key(AnsiToWide(requestedKey));
    atl::CComBSTR granted;
    HRESULT hr = m_visaSession->LockRsrc(lockType, timeout, key, &granted);
    // The granted key is written back only on success; after a failure accessKey keeps whatever it
    // held.
    if (SUCCEEDED(hr)) accessKey = WideToAnsi(granted.View());
    return hr;
}

HRESULT CVisaComSession::Unlock() {
    if (!m_visaSession) return NotConnected();
    return m_visaSession->UnlockRsrc();
}

HRESULT CVisaComSession::SetSendEndEnabled(bool enabled) {
    if (!m_message) return NotConnected();
    return m_message->put_SendEndEnabled(enabled ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT CVisaComSession::GetSendEndEnabled(bool* enabled) {
    if (!enabled) return RefuseNull("GetSendEndEnabled", "pbEnabled");
    if (!m_message) return NotConnected();
    VARIANT_BOOL value = VARIANT_FALSE;
    HRESULT hr = m_message->get_SendEndEnabled(&value);
    if (SUCCEEDED(hr)) *enabled = value != VARIANT_FALSE;
    return hr;
}

HRESULT CVisaComSession::LowLevelReadNoPoll(SAFEARRAY** data, long count, long timeout) {
    if (!data) return RefuseNull("LowLevelReadNoPoll", "ppsaBuf");
    if (!m_message) return NotConnected();
    if (count < 0) return RefuseCount("LowLevelReadNoPoll", count, "A count must not be negative.");
    // The guard's destructor runs after the read and its status mapping, so the session's timeout
    // comes back whatever the read returned.
    CTimeoutGuard guard(*this, timeout);
    return MapReadStatus(m_message->Read(count, data));
}

HRESULT CVisaComSession::LowLevelReadNoPoll(void* buffer, long count, long* actual, long timeout) {
    if (!buffer) return RefuseNull("LowLevelReadNoPoll", "pBuf");
    if (!m_message) return NotConnected();
    if (count < 0) return RefuseCount("LowLevelReadNoPoll", count, "A count must not be negative.");
    SAFEARRAY* received = nullptr;
    HRESULT status;
    {
        // The inner scope gives the session its own timeout back before the received bytes are
        // copied.
        CTimeoutGuard guard(*this, timeout);
        status = m_message->Read(count, &received);
    }
    atl::CComSafeArray array(received);
    if (FAILED(status)) return status;
    // A null array keeps the upper bound at -1, so it counts as zero bytes; an array with upper
    // bound 4 holds 5 bytes.
    LONG upperBound = -1;
    if (array.Get()) {
        HRESULT hr = ::SafeArrayGetUBound(array.Get(), 1, &upperBound);
        if (FAILED(hr)) return hr;
    }
    const long receivedCount = upperBound + 1;
    if (receivedCount == 0) {
        if (actual) *actual = 0;
        // An empty read still returns the mapped status, so a count-ended empty read continues the
        // message.
        return MapReadStatus(status);
    }
    atl::CSafeArrayDataAccess access(array.Get());
    if (FAILED(access.Result())) return access.Result();
    // Nothing is written past the count the caller gave, whatever VISA-COM hands back.
    if (!access.Data() || receivedCount > count) {
        // For example, a count of 10 with 12 bytes received zeroes the caller's 10 bytes and
        // reports an I/O error instead of copying.
        std::memset(buffer, 0, static_cast<std::size_t>(count));
        return ErrorReporter()->ReportIoError("Read function failed to copy data into the user buffer.");
    }
    std::memcpy(buffer, access.Data(), static_cast<std::size_t>(receivedCount));
    // actual is optional; when null, only the status tells the caller how the read ended.
    if (actual) *actual = receivedCount;
    return MapReadStatus(status);
}

HRESULT CVisaComSession::LowLevelReadStringNoPoll(BSTR* text, long count, long timeout) {
    if (!text) return RefuseNull("LowLevelReadStringNoPoll", "pbstrBuf");
    if (!m_message) return NotConnected();
    if (count < 0) return RefuseCount("LowLevelReadStringNoPoll", count, "A count must not be negative.");
    CTimeoutGuard guard(*this, timeout);
    return MapReadStatus(m_message->ReadString(count, text));
}

HRESULT CVisaComSession::LowLevelReadStringNoPoll(std::string& text, long count, long timeout) {
    atl::CComBSTR received;
    // The narrow text is assigned only on success; on failure text keeps its old value.
    HRESULT hr = LowLevelReadStringNoPoll(&received, count, timeout);
    if (SUCCEEDED(hr)) text = WideToAnsi(received.View());
    return hr;
}

HRESULT CVisaComSession::LowLevelWriteNoPoll(SAFEARRAY* data, long count, long* written, long timeout) {
    if (!data) return RefuseNull("LowLevelWriteNoPoll", "psaBuf");
    if (!m_message) return NotConnected();
    // The count is checked against the array's elements before the timeout is changed or anything
    // is sent.
    HRESULT hr = CheckArrayCount("LowLevelWriteNoPoll", data, count);
    if (FAILED(hr)) return hr;
    CTimeoutGuard guard(*this, timeout);
    // Write takes a SAFEARRAY**, so the caller's pointer goes through a local copy.
    SAFEARRAY* byReference = data;
    long sent = 0;
    hr = m_message->Write(&byReference, count, &sent);
    // written is optional and set only when the write succeeds.
    if (SUCCEEDED(hr) && written) *written = sent;
    return hr;
}

// A success status of the write other than S_OK is not passed on.
HRESULT CVisaComSession::LowLevelWriteNoPoll(const void* buffer, long count, long* written, long timeout) {
    if (!buffer) return RefuseNull("LowLevelWriteNoPoll", "pBuf");
    if (!m_message) return NotConnected();
    if (count < 0) return RefuseCount("LowLevelWriteNoPoll", count, "A count must not be negative.");
    // A count of 0 gives an empty vector, and the copy below is skipped for it.
    atl::CComSafeArray array(::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count)));
    if (!array.Get()) return ErrorReporter()->ReportIoError("Write could not allocate SAFEARRAY.");
    {
        atl::CSafeArrayDataAccess access(array.Get());
        if (FAILED(access.Result())) return ErrorReporter()->ReportIoError("Write could not copy data to SAFEARRAY.");
        if (count > 0) std::memcpy(access.Data(), buffer, static_cast<std::size_t>(count));
    }
    // The delegated overload applies the timeout and checks count against the vector just made.
    HRESULT hr = LowLevelWriteNoPoll(array.Get(), count, written, timeout);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CVisaComSession::LowLevelWriteStringNoPoll(BSTR text, long* written, long timeout) {
    if (!text) return RefuseNull("LowLevelWriteStringNoPoll", "bstrBuf");
    if (!m_message) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    long sent = 0;
    HRESULT hr = m_message->WriteString(text, &sent);
    if (SUCCEEDED(hr) && written) *written = sent;
    return hr;
}

HRESULT CVisaComSession::LowLevelWriteStringNoPoll(const std::string& text, long* written, long timeout) {
    atl::CComBSTR wide(AnsiToWide(text));
    return LowLevelWriteStringNoPoll(wide.Get(), written, timeout);
}

HRESULT CVisaComSession::ReadAsync(void* buffer, long count, long* jobId) {
    if (!buffer) return RefuseNull("ReadAsync", "pBuf");
    if (!m_message) return NotConnected();
    if (count < 0) return RefuseCount("ReadAsync", count, "A count must not be negative.");
    // The async check comes after the connection and count checks, so a negative count is reported
    // even on a session without asynchronous messaging.
    if (!m_asyncMessage) return RefuseAsync();
    return m_asyncMessage->ReadAsync(count, jobId);
}

HRESULT CVisaComSession::WriteAsync(SAFEARRAY** data, long count, long* jobId) {
    if (!data) return RefuseNull("WriteAsync", "ppsaBuf");
    if (!m_message) return NotConnected();
    // A null *data counts as zero elements, so it passes only with a count of 0; any larger count
    // is refused.
    HRESULT hr = CheckArrayCount("WriteAsync", *data, count);
    if (FAILED(hr)) return hr;
    if (!m_asyncMessage) return RefuseAsync();
    return m_asyncMessage->WriteAsync(data, count, jobId);
}

HRESULT CVisaComSession::WriteAsync(const void* buffer, long count, long* jobId) {
    if (!buffer) return RefuseNull("WriteAsync", "pBuf");
    if (!m_message) return NotConnected();
    if (count < 0) return RefuseCount("WriteAsync", count, "A count must not be negative.");
    atl::CComSafeArray array(::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count)));
    if (!array.Get()) return ErrorReporter()->ReportOutOfMemory("Could not allocate SAFEARRAY memory for WriteAsync.");
    {
        atl::CSafeArrayDataAccess access(array.Get());
        if (FAILED(access.Result())) {
            return ErrorReporter()->ReportIoError("WriteAsync function failed to copy data from the user buffer.");
        }
        if (count > 0) std::memcpy(access.Data(), buffer, static_cast<std::size_t>(count));
    }
    // The array stays with this method's wrapper; WriteAsync receives the pointer through a local.
    SAFEARRAY* byReference = array.Get();
    return WriteAsync(&byReference, count, jobId);
}

HRESULT CVisaComSession::AssertTrigger(int protocol) {
    if (!m_message) return NotConnected();
    // By the driver's codes 0 default, 1 on, 2 off and 3 sync.
    constexpr long VisaTriggerProtocols[] = {0, 1, 2, 5};
    // The driver's code is the table's index: protocol 3 sends VISA's 5, and 4 or a negative code
    // is refused.
    if (protocol < 0 || protocol >= static_cast<int>(std::size(VisaTriggerProtocols))) {
        return ErrorReporter()->ReportIoError("Unsupported VISA trigger protocol.");
    }
    return m_message->AssertTrigger(VisaTriggerProtocols[protocol]);
}

// Each of these getters returns this session as the interface asked for.
IVisaComLowLevelIo* CVisaComSession::GetLowLevelIo() { return this; }

IVisaComSessionInfo* CVisaComSession::GetSessionInfo() { return this; }

IVisaComMemoryIo* CVisaComSession::GetMemoryIo() { return this; }

IVisaComDirectIo* CVisaComSession::GetDirectIo() { return this; }

IVisaComEventManager* CVisaComSession::GetEventManager() { return this; }

HRESULT CVisaComSession::GetLastStatus(long* status) {
    if (!status) return RefuseNull("GetLastStatus", "pStatus");
    if (!m_visaSession) return NotConnected();
    return m_visaSession->get_LastStatus(status);
}

HRESULT CVisaComSession::GetResourceName(std::string& name) {
    if (!m_visaSession) return NotConnected();
    return GetText([&](BSTR* value) { return m_visaSession->get_ResourceName(value); }, name);
}

HRESULT CVisaComSession::GetInterfaceName(std::string& name) {
    if (!m_visaSession) return NotConnected();
    return GetText([&](BSTR* value) { return m_visaSession->get_HardwareInterfaceName(value); }, name);
}

HRESULT CVisaComSession::GetInterfaceType(int* type) {
    if (!type) return RefuseNull("GetInterfaceType", "peType");
    if (!m_visaSession) return NotConnected();
    short visaType = 0;
    HRESULT hr = m_visaSession->get_HardwareInterfaceType(&visaType);
    // The VISA type is turned into the driver's code only on success; *type is untouched on
    // failure.
    if (SUCCEEDED(hr)) *type = InterfaceTypeCode(visaType);
    return hr;
}

HRESULT CVisaComSession::GetInterfaceNumber(USHORT* number) {
    if (!number) return RefuseNull("GetInterfaceNumber", "pusNumber");
    if (!m_visaSession) return NotConnected();
    return m_visaSession->get_HardwareInterfaceNumber(number);
}

HRESULT CVisaComSession::GetResourceClass(std::string& resourceClass) {
    if (!m_visaSession) return NotConnected();
    return GetText([&](BSTR* value) { return m_visaSession->get_ResourceClass(value); }, resourceClass);
}

HRESULT CVisaComSession::GetManufacturerName(std::string& name) {
    if (!m_visaSession) return NotConnected();
    return GetText([&](BSTR* value) { return m_visaSession->get_ResourceManufacturerName(value); }, name);
}

HRESULT CVisaComSession::GetManufacturerId(USHORT* id) {
    if (!id) return RefuseNull("GetManufacturerId", "pusId");
    if (!m_visaSession) return NotConnected();
    return m_visaSession->get_ResourceManufacturerID(id);
}

// The resource manager lives only for the open; the session keeps what the open obtained.
HRESULT CVisaComSession::OpenVisaComSession(const std::string& resourceName) {
    // Both COM creations put their interface into this one local manager.
    atl::CComPtr<IResourceManager> manager;
    // The global resource manager is tried first, then the plain one; the error text names the
    // global manager whichever creation failed last.
    HRESULT hr = ::CoCreateInstance(CLSID_GlobalResourceManager, nullptr, CLSCTX_ALL, IID_IResourceManager,
                                    reinterpret_cast<void**>(&manager));
    if (FAILED(hr)) {
        hr = ::CoCreateInstance(CLSID_ResourceManager, nullptr, CLSCTX_ALL, IID_IResourceManager,
                                reinterpret_cast<void**>(&manager));
    }
    if (FAILED(hr)) {
        return SetCreationErrorInfo(hr, CLSID_GlobalResourceManager, IID_IResourceManager,
                                    L"Could not create instance of VISA-COM Global Resource Manager Component. "
                                    L"Make sure it is installed properly.");
    }
    atl::CComBSTR options(L"");
    atl::CComBSTR name(AnsiToWide(resourceName));
    // An empty options string and no lock; the open waits up to VisaOpenTimeout for the resource.
    hr = manager->Open(name, VisaNoLock, VisaOpenTimeout, options, &m_visaSession);
    // The open's own HRESULT is not passed on: the reporter's I/O error is returned in its place.
    if (FAILED(hr)) return ErrorReporter()->ReportIoError("Failed to open VISA resource.");
    // The message and event-manager interfaces are required; a failure here leaves m_visaSession
    // set, and Initialize's Close then closes it.
    hr = m_visaSession.QueryInterface(&m_message);
    if (FAILED(hr)) return hr;
    hr = m_visaSession.QueryInterface(&m_eventManager);
    if (FAILED(hr)) return hr;
    // Register, asynchronous and shared-memory access are optional: their operations refuse
    // when the resource offers none.
    m_visaSession.QueryInterface(&m_register);
    m_visaSession.QueryInterface(&m_asyncMessage);
    m_visaSession.QueryInterface(&m_sharedRegister);
    hr = ::CoCreateInstance(CLSID_FormattedIO488, nullptr, CLSCTX_ALL, IID_IFormattedIO488,
                            reinterpret_cast<void**>(&m_formattedIo));
    if (FAILED(hr)) {
        return SetCreationErrorInfo(hr, CLSID_FormattedIO488, IID_IFormattedIO488,
                                    L"Could not create instance of VISA-COM FormattedIO488 Component. "
                                    L"Make sure this component is properly installed.");
    }
    // FormattedIO488 is bound to the message interface, and that bind's result is the open's
    // result.
    return m_formattedIo->putref_IO(m_message);
}

HRESULT CVisaComSession::CloseVisaComSession() {
    // Every interface taken from the session is released before the session is closed.
    m_formattedIo.Release();
    m_message.Release();
    m_register.Release();
    m_asyncMessage.Release();
    m_sharedRegister.Release();
    m_eventManager.Release();
    // With no session open the result is S_OK, so a second close after a first one returns S_OK.
    if (!m_visaSession) return S_OK;
    HRESULT hr = m_visaSession->Close();
    m_visaSession.Release();
    return hr;
}

HRESULT CVisaComSession::RefuseNull(const char* method, const char* parameter) {
    IErrorReporter* reporter = ErrorReporter();
    // This is the only refusal that checks for a missing reporter, falling back to E_POINTER; the
    // others call the reporter directly.
    return reporter ? reporter->ReportNullPointer(method, parameter, "") : E_POINTER;
}

HRESULT CVisaComSession::RefuseCount(const char* method, long count, const char* reason) {
    // The count is reported under the parameter name "count" with the %d format.
    return ErrorReporter()->ReportInvalidValue(method, "count", count, "%d", reason);
}

HRESULT CVisaComSession::RefuseAsync() {
    return ErrorReporter()->ReportIoError("The VISA-COM session does not support asynchronous messaging operations.");
}

HRESULT CVisaComSession::CheckArrayCount(const char* method, SAFEARRAY* data, long count) {
    if (count < 0) return RefuseCount(method, count, "A count must not be negative.");
    LONGLONG elements = 0;
    if (data) {
        elements = 1;
        // The element count is the product of every dimension's extent, taken in LONGLONG; a 2 by
        // 3 array gives 6, so a count of 7 is refused and 6 passes.
        for (UINT dimension = 1; dimension <= ::SafeArrayGetDim(data); ++dimension) {
            LONG lowerBound = 0;
            LONG upperBound = -1;
            HRESULT hr = ::SafeArrayGetLBound(data, dimension, &lowerBound);
            if (SUCCEEDED(hr)) hr = ::SafeArrayGetUBound(data, dimension, &upperBound);
            if (FAILED(hr)) return hr;
            elements *= static_cast<LONGLONG>(upperBound) - lowerBound + 1;
        }
    }
    // A null array keeps elements at 0, so only a count of 0 passes for it.
    if (count > elements) {
        return RefuseCount(method, count, "The count exceeds the number of elements of the SAFEARRAY.");
    }
    return S_OK;
}

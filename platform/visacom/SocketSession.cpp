/*
 * Implements the COM session for one socket resource on top of CSocketConnection; every interface
 * member passes its body to Run together with the interface id, the member name and the arguments
 * it names. Open sets the resource, its lock key and the connection. Disconnect releases this
 * session's locks and drops the connection, after which Connection throws VSIM_E_SESSION_CLOSED in
 * every member that calls it. Members that move bytes go through ConnectionForIo, which adds the
 * CResourceLocks access check on the session's key. The timeout and the termination character
 * settings are kept on the session and passed to each read or write.
 */
#include "SocketSession.h"
#include <oleauto.h>
#include <string>
#include <utility>
#include "BstrView.h"
#include "ComSafeArray.h"
#include "ResourceLocks.h"
#include "VisaComStatus.h"

namespace visacom {
namespace {

// VISA's hardware interface type of TCPIP resources.
constexpr short InterfaceTypeTcpip = 6;
// I/O protocols a socket session can use: normal and IEEE 488.2 strings.
constexpr short ProtocolNormal = 1;
constexpr short Protocol4882Strings = 4;

// SysAllocStringLen copies exactly size characters, so embedded nulls survive, and an empty view
// gives an empty BSTR that is not null. A null result is thrown as E_OUTOFMEMORY.
BSTR AllocateBstr(std::wstring_view text) {
    BSTR result = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!result) atl::ThrowHResult(E_OUTOFMEMORY);
    return result;
}

// Text crosses the wire in the thread's ANSI code page, one byte per character of it.
std::string NarrowText(std::wstring_view text) {
    // Empty text returns early because the conversion calls fail on a zero length.
    if (text.empty()) return {};
    // The first call only measures; the second fills a string of exactly that size, so multibyte
    // code pages fit.
    int size = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    if (size <= 0) ThrowVisaError(VSIM_E_INV_ARG, L"The text cannot be written in the thread's code page");
    std::string narrow(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                          nullptr);
    return narrow;
}

// An empty read gives an empty BSTR rather than a null one.
BSTR WidenBytes(const std::vector<BYTE>& bytes) {
    if (bytes.empty()) return AllocateBstr({});
    const char* data = reinterpret_cast<const char*>(bytes.data());
    int size = ::MultiByteToWideChar(CP_THREAD_ACP, 0, data, static_cast<int>(bytes.size()), nullptr, 0);
    if (size <= 0) ThrowVisaError(VSIM_E_IO, L"The data read cannot be turned into text");
    // Allocates size characters plus a terminator without copying, and the second conversion fills
    // them.
    BSTR result = ::SysAllocStringLen(nullptr, static_cast<UINT>(size));
    if (!result) atl::ThrowHResult(E_OUTOFMEMORY);
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, data, static_cast<int>(bytes.size()), result, size);
    return result;
}

// Only -1 is accepted among negatives, although the connection would treat any negative as
// unlimited: -1 passes, -2 is refused.
void CheckTimeout(long timeout) {
    if (timeout < -1) ThrowVisaError(VSIM_E_INV_ARG, L"The timeout " + std::to_wstring(timeout) + L" is invalid");
}

[[noreturn]] void ThrowNoEvents() {
    ThrowVisaError(VSIM_E_NSUP_EVENT, L"A socket session raises no events");
}

// The bytes a write would send, for the log: as many of the array's as count asks for and it has.
auto ArrayBytesArgument(SAFEARRAY** buffer, LONG count) {
    // The lambda holds the pointer and the count, not the bytes, and reads the array only when it
    // is called. An array that is not one-dimensional with one-byte elements is shown as empty,
    // and the count is clipped: count 10 on 4 elements shows 4, while a negative count shows none.
    return [buffer, count](std::wstring& line) {
        SAFEARRAY* array = buffer ? *buffer : nullptr;
        LONG lower = 0;
        LONG upper = -1;
        if (!array || ::SafeArrayGetDim(array) != 1 || FAILED(::SafeArrayGetLBound(array, 1, &lower)) ||
            FAILED(::SafeArrayGetUBound(array, 1, &upper)) || array->cbElements != 1) {
            AppendArgument(line, CQuotedBytes{nullptr, 0});
            return;
        }
        // When the data cannot be reached, access.Data() is null and nothing is shown.
        atl::CSafeArrayDataAccess access(array);
        const LONGLONG elements = static_cast<LONGLONG>(upper) - lower + 1;
        const LONGLONG shown = count < 0 ? 0 : std::min<LONGLONG>(count, elements);
        AppendArgument(line, CQuotedBytes{static_cast<const BYTE*>(access.Data()),
                                          access.Data() ? static_cast<size_t>(shown) : 0});
    };
}

}  // namespace

// Disconnecting here releases the session's locks even when the client never calls Close.
CSocketSession::~CSocketSession() { Disconnect(); }

void CSocketSession::Open(const CSocketResource& resource, long openTimeout) {
    // -1 for an unlimited open passes; anything below -1 fails before any field is set.
    CheckTimeout(openTimeout);
    m_resource = resource;
    m_lockKey = resource.LockKey();
    // If connecting throws, m_connection is left unassigned while resource and key are already
    // set.
    m_connection = std::make_unique<CSocketConnection>(resource, openTimeout);
}

// A second call finds no connection and does nothing, so Close followed by the destructor releases
// the locks only once.
void CSocketSession::Disconnect() noexcept {
    if (!m_connection) return;
    CResourceLocks::Instance().ReleaseAll(this, m_lockKey);
    m_connection.reset();
}

CSocketConnection& CSocketSession::Connection() const {
    if (!m_connection) ThrowVisaError(VSIM_E_SESSION_CLOSED, L"The session is closed");
    return *m_connection;
}

// Whether the session is open is checked first, so a closed session reports closed rather than a
// lock error.
CSocketConnection& CSocketSession::ConnectionForIo() const {
    CSocketConnection& connection = Connection();
    CResourceLocks::Instance().CheckAccess(this, m_lockKey);
    return connection;
}

std::optional<BYTE> CSocketSession::ReadTermChar() const noexcept {
    if (!m_termCharEnabled) return std::nullopt;
    return m_termChar;
}

// The session and lock checks come before the count check, so a bad count on a closed session
// reports the session as closed. Any positive LONG fits size_t.
HRESULT CSocketSession::ReadBytes(LONG count, std::vector<BYTE>& data) {
    CSocketConnection& connection = ConnectionForIo();
    if (count < 1) ThrowVisaError(VSIM_E_INV_ARG, L"The count " + std::to_wstring(count) + L" is invalid");
    return connection.Read(static_cast<size_t>(count), m_timeout, ReadTermChar(), data);
}

// IVisaSession

STDMETHODIMP CSocketSession::get_ResourceName(BSTR* val) {
    return Run(IID_IVisaSession, L"get_ResourceName", [&] {
        // Called only for its throw, so a closed session fails each property with
        // VSIM_E_SESSION_CLOSED.
        Connection();
        *RequireOut(val) = AllocateBstr(m_resource.name);
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::get_ResourceClass(BSTR* val) {
    return Run(IID_IVisaSession, L"get_ResourceClass", [&] {
        Connection();
        *RequireOut(val) = AllocateBstr(L"SOCKET");
        return S_OK;
    });
}

// The board is written as a number, so a resource named with plain TCPIP reports TCPIP0.
STDMETHODIMP CSocketSession::get_HardwareInterfaceName(BSTR* val) {
    return Run(IID_IVisaSession, L"get_HardwareInterfaceName", [&] {
        Connection();
        *RequireOut(val) = AllocateBstr(L"TCPIP" + std::to_wstring(m_resource.board));
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::get_HardwareInterfaceType(short* val) {
    return Run(IID_IVisaSession, L"get_HardwareInterfaceType", [&] {
        Connection();
        *RequireOut(val) = InterfaceTypeTcpip;
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::get_HardwareInterfaceNumber(unsigned short* val) {
    return Run(IID_IVisaSession, L"get_HardwareInterfaceNumber", [&] {
        Connection();
        *RequireOut(val) = m_resource.board;
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::get_ResourceManufacturerName(BSTR* val) {
    return Run(IID_IVisaSession, L"get_ResourceManufacturerName", [&] {
        Connection();
        *RequireOut(val) = AllocateBstr(ErrorSource);
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::get_ResourceManufacturerID(unsigned short* val) {
    return Run(IID_IVisaSession, L"get_ResourceManufacturerID", [&] {
        Connection();
        // The stand-in is no registered manufacturer.
        *RequireOut(val) = 0;
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::get_Timeout(LONG* val) {
    return Run(IID_IVisaSession, L"get_Timeout", [&] {
        Connection();
        *RequireOut(val) = m_timeout;
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::put_Timeout(LONG val) {
    return Run(
        IID_IVisaSession, L"put_Timeout",
        [&] {
            Connection();
            CheckTimeout(val);
            // The new value governs later reads, writes and Clear: -1 waits without limit and 0
            // polls once.
            m_timeout = val;
            return S_OK;
        },
        val);
}

STDMETHODIMP CSocketSession::get_LastStatus(LONG* val) {
    // Asking for the last status is no operation of its own: it leaves the status as it is.
    return RunMember(IID_IVisaSession, L"get_LastStatus", [&] {
        *RequireOut(val) = m_lastStatus;
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::LockRsrc(LONG type, LONG lockTimeout, BSTR requestedKey, BSTR* accessKey) {
    return Run(
        IID_IVisaSession, L"LockRsrc",
        [&] {
            // The out pointer is checked before the session is, so a null pointer fails even on a
            // closed session.
            BSTR* out = RequireOut(accessKey);
            Connection();
            std::wstring key =
                CResourceLocks::Instance().Lock(this, m_lockKey, type, lockTimeout, BstrView(requestedKey));
            *out = AllocateBstr(key);
            return S_OK;
        },
        type, lockTimeout, CQuotedText{BstrView(requestedKey)});
}

STDMETHODIMP CSocketSession::UnlockRsrc() {
    return Run(IID_IVisaSession, L"UnlockRsrc", [&] {
        Connection();
        CResourceLocks::Instance().Unlock(this, m_lockKey);
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::GetAttribute(ULONG attribute, VARIANT* val) {
    return Run(
        IID_IVisaSession, L"GetAttribute",
        [&] {
            // VariantInit runs before the session check, so the caller's VARIANT is left empty on
            // every later failure.
            if (!val) ThrowVisaError(E_POINTER, L"A null pointer was passed for a result");
            ::VariantInit(val);
            Connection();
            // Only ids given earlier to SetAttribute are found; any other id fails with
            // VSIM_E_NSUP_ATTR.
            auto found = m_attributes.find(attribute);
            if (found == m_attributes.end())
                ThrowVisaError(VSIM_E_NSUP_ATTR, L"Attribute " + std::to_wstring(attribute) + L" has not been set");
            // The copy's HRESULT becomes the result of the member.
            return found->second.CopyTo(val);
        },
        attribute);
}

STDMETHODIMP CSocketSession::SetAttribute(ULONG attribute, VARIANT val) {
    return Run(
        IID_IVisaSession, L"SetAttribute",
        [&] {
            Connection();
            // The stand-in knows no attribute ids: it keeps the values it is given and reads them back.
            atl::CComVariant copy;
            // The copy is made before the map changes, so a failed copy leaves the old value;
            // setting the same id again replaces it.
            atl::ThrowIfFailed(copy.CopyFrom(val));
            m_attributes[attribute] = std::move(copy);
            return S_OK;
        },
        attribute, CVariantValue{val});
}

STDMETHODIMP CSocketSession::Close() {
    return Run(IID_IVisaSession, L"Close", [&] {
        // Connection runs first, so closing a session that is already closed fails with
        // VSIM_E_SESSION_CLOSED.
        Connection();
        Disconnect();
        return S_OK;
    });
}

// IMessage

STDMETHODIMP CSocketSession::Read(LONG count, SAFEARRAY** buffer) {
    return Run(
        IID_IMessage, L"Read",
        [&] {
            // The out pointer is checked before reading, so no bytes are consumed when it is null.
            SAFEARRAY** out = RequireOut(buffer);
            std::vector<BYTE> data;
            HRESULT status = ReadBytes(count, data);
            // A zero-based vector of bytes, exactly as long as the data read.
            atl::CComSafeArray array(::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(data.size())));
            if (!array.Get()) atl::ThrowHResult(E_OUTOFMEMORY);
            if (!data.empty()) {
                atl::CSafeArrayDataAccess access(array.Get());
                atl::ThrowIfFailed(access.Result());
                std::copy(data.begin(), data.end(), static_cast<BYTE*>(access.Data()));
            }
            *out = array.Detach();
            // status is VSIM_S_TERM_CHAR or VSIM_S_MAX_COUNT and is passed out as the member's
            // result.
            return status;
        },
        count);
}

// The bytes read become text in the thread's ANSI code page, so a multibyte page can give fewer
// characters than bytes.
STDMETHODIMP CSocketSession::ReadString(LONG count, BSTR* buffer) {
    return Run(
        IID_IMessage, L"ReadString",
        [&] {
            BSTR* out = RequireOut(buffer);
            std::vector<BYTE> data;
            HRESULT status = ReadBytes(count, data);
            *out = WidenBytes(data);
            return status;
        },
        count);
}

STDMETHODIMP CSocketSession::Write(SAFEARRAY** buffer, LONG count, LONG* retCount) {
    return Run(
        IID_IMessage, L"Write",
        [&] {
            LONG* written = RequireOut(retCount);
            CSocketConnection& connection = ConnectionForIo();
            SAFEARRAY* array = buffer ? *buffer : nullptr;
            VARTYPE type = VT_EMPTY;
            // The variant type must be VT_UI1, which is stricter than the element-size test used
            // for the log.
            if (!array || ::SafeArrayGetDim(array) != 1 || FAILED(::SafeArrayGetVartype(array, &type)) ||
                type != VT_UI1)
                ThrowVisaError(VSIM_E_INV_ARG, L"The data to write is not a one-dimensional byte array");
            LONG lower = 0;
            LONG upper = -1;
            atl::ThrowIfFailed(::SafeArrayGetLBound(array, 1, &lower));
            atl::ThrowIfFailed(::SafeArrayGetUBound(array, 1, &upper));
            // Counted in 64 bits, so upper - lower + 1 cannot overflow. Bounds 0 to 9 give 10
            // elements: count 10 passes, 11 is refused, and 0 sends nothing.
            const LONGLONG elements = static_cast<LONGLONG>(upper) - lower + 1;
            if (count < 0 || count > elements)
                ThrowVisaError(VSIM_E_INV_ARG, L"The count " + std::to_wstring(count) + L" does not fit an array of " +
                                                   std::to_wstring(elements) + L" bytes");
            atl::CSafeArrayDataAccess access(array);
            if (!access.Data()) ThrowVisaError(VSIM_E_INV_ARG, L"The data of the array cannot be reached");
            connection.Write(static_cast<const BYTE*>(access.Data()), static_cast<size_t>(count), m_timeout);
            *written = count;
            // retCount is set only after Write has sent all count bytes, because Write either
            // sends everything or throws.
            return S_OK;
        },
        count, ArrayBytesArgument(buffer, count));
}

STDMETHODIMP CSocketSession::WriteString(BSTR buffer, LONG* retCount) {
    return Run(
        IID_IMessage, L"WriteString",
        [&] {
            LONG* written = RequireOut(retCount);
            CSocketConnection& connection = ConnectionForIo();
            // The whole string is converted, and retCount reports bytes sent, which may exceed the
            // character count in a multibyte code page.
            const std::string bytes = NarrowText(BstrView(buffer));
            connection.Write(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), m_timeout);
            *written = static_cast<LONG>(bytes.size());
            return S_OK;
        },
        CQuotedText{BstrView(buffer)});
}

STDMETHODIMP CSocketSession::ReadSTB(short* statusByte) {
    return Run(IID_IMessage, L"ReadSTB", [&]() -> HRESULT {
        // Checks the out pointer, then the session, and then always fails with VSIM_E_NSUP_OPER,
        // leaving statusByte untouched.
        RequireOut(statusByte);
        Connection();
        ThrowVisaError(VSIM_E_NSUP_OPER, L"A socket session has no status byte");
    });
}

STDMETHODIMP CSocketSession::Clear() {
    return Run(IID_IMessage, L"Clear", [&] {
        // Sends nothing to the device; the session timeout bounds how long arriving input keeps
        // being drained.
        ConnectionForIo().DiscardInput(m_timeout);
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::AssertTrigger(LONG protocol) {
    return Run(
        IID_IMessage, L"AssertTrigger",
        [&]() -> HRESULT {
            Connection();
            ThrowVisaError(VSIM_E_NSUP_OPER, L"A socket session cannot assert a trigger");
        },
        protocol);
}

STDMETHODIMP CSocketSession::get_TerminationCharacter(BYTE* val) {
    return Run(IID_IMessage, L"get_TerminationCharacter", [&] {
        Connection();
        *RequireOut(val) = m_termChar;
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::put_TerminationCharacter(BYTE val) {
    return Run(
        IID_IMessage, L"put_TerminationCharacter",
        [&] {
            Connection();
            // Any byte is accepted; it is used only while the character is enabled, through
            // ReadTermChar.
            m_termChar = val;
            return S_OK;
        },
        static_cast<int>(val));
}

STDMETHODIMP CSocketSession::get_TerminationCharacterEnabled(VARIANT_BOOL* val) {
    return Run(IID_IMessage, L"get_TerminationCharacterEnabled", [&] {
        Connection();
        *RequireOut(val) = m_termCharEnabled ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::put_TerminationCharacterEnabled(VARIANT_BOOL val) {
    return Run(
        IID_IMessage, L"put_TerminationCharacterEnabled",
        [&] {
            Connection();
            // Any nonzero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
            m_termCharEnabled = val != VARIANT_FALSE;
            return S_OK;
        },
        val != VARIANT_FALSE);
}

STDMETHODIMP CSocketSession::get_SendEndEnabled(VARIANT_BOOL* val) {
    return Run(IID_IMessage, L"get_SendEndEnabled", [&] {
        Connection();
        *RequireOut(val) = m_sendEndEnabled ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::put_SendEndEnabled(VARIANT_BOOL val) {
    return Run(
        IID_IMessage, L"put_SendEndEnabled",
        [&] {
            Connection();
            // A TCP stream has no END signal: the flag is kept and reported, and changes no byte.
            m_sendEndEnabled = val != VARIANT_FALSE;
            return S_OK;
        },
        val != VARIANT_FALSE);
}

STDMETHODIMP CSocketSession::get_IOProtocol(short* val) {
    return Run(IID_IMessage, L"get_IOProtocol", [&] {
        Connection();
        *RequireOut(val) = m_ioProtocol;
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::put_IOProtocol(short val) {
    return Run(
        IID_IMessage, L"put_IOProtocol",
        [&] {
            Connection();
            // Only 1 and 4 are accepted; other values fail and leave the protocol as it was.
            if (val != ProtocolNormal && val != Protocol4882Strings)
                ThrowVisaError(VSIM_E_NSUP_ATTR_STATE,
                               L"A socket session does not support I/O protocol " + std::to_wstring(val));
            m_ioProtocol = val;
            return S_OK;
        },
        val);
}

// IEventManager

STDMETHODIMP CSocketSession::get_MaximumQueueLength(LONG* val) {
    return Run(IID_IEventManager, L"get_MaximumQueueLength", [&] {
        Connection();
        *RequireOut(val) = m_maximumQueueLength;
        return S_OK;
    });
}

STDMETHODIMP CSocketSession::put_MaximumQueueLength(LONG val) {
    return Run(
        IID_IEventManager, L"put_MaximumQueueLength",
        [&] {
            Connection();
            // Values below 1 are refused; a valid value is stored and reported.
            if (val < 1)
                ThrowVisaError(VSIM_E_INV_ARG, L"The queue length " + std::to_wstring(val) + L" is invalid");
            m_maximumQueueLength = val;
            return S_OK;
        },
        val);
}

STDMETHODIMP CSocketSession::EnableEvent(LONG eventType, LONG mechanism, LONG customEventType) {
    return Run(
        IID_IEventManager, L"EnableEvent",
        [&]() -> HRESULT {
            Connection();
            // The session is checked first, so on a closed session every event member reports
            // closed rather than unsupported.
            ThrowNoEvents();
        },
        eventType, mechanism, customEventType);
}

STDMETHODIMP CSocketSession::DisableEvent(LONG eventType, LONG mechanism, LONG customEventType) {
    return Run(
        IID_IEventManager, L"DisableEvent",
        [&]() -> HRESULT {
            Connection();
            ThrowNoEvents();
        },
        eventType, mechanism, customEventType);
}

STDMETHODIMP CSocketSession::DiscardEvents(LONG eventType, LONG mechanism, LONG customEventType) {
    return Run(
        IID_IEventManager, L"DiscardEvents",
        [&]() -> HRESULT {
            Connection();
            ThrowNoEvents();
        },
        eventType, mechanism, customEventType);
}

// The handler pointer is unnamed, so it is neither logged nor kept.
STDMETHODIMP CSocketSession::InstallHandler(LONG eventType, IUnknown*, LONG userHandle, LONG customEventType) {
    return Run(
        IID_IEventManager, L"InstallHandler",
        [&]() -> HRESULT {
            Connection();
            ThrowNoEvents();
        },
        eventType, userHandle, customEventType);
}

STDMETHODIMP CSocketSession::UninstallHandler(LONG eventType, LONG userHandle, LONG customEventType) {
    return Run(
        IID_IEventManager, L"UninstallHandler",
        [&]() -> HRESULT {
            Connection();
            ThrowNoEvents();
        },
        eventType, userHandle, customEventType);
}

STDMETHODIMP CSocketSession::WaitOnEvent(LONG timeout, LONG eventType, LONG customEventType, IUnknown** event) {
    return Run(
        IID_IEventManager, L"WaitOnEvent",
        [&]() -> HRESULT {
            // The out pointer is checked first, then the session; the member always fails and
            // leaves the event untouched.
            RequireOut(event);
            Connection();
            ThrowNoEvents();
        },
        timeout, eventType, customEventType);
}

// ISupportErrorInfo

STDMETHODIMP CSocketSession::InterfaceSupportsErrorInfo(REFIID iid) {
    // Only the three session interfaces answer S_OK, and ISupportErrorInfo itself gets S_FALSE.
    const bool supported = IsEqualIID(iid, IID_IVisaSession) || IsEqualIID(iid, IID_IMessage) ||
                           IsEqualIID(iid, IID_IEventManager);
    return supported ? S_OK : S_FALSE;
}

}  // namespace visacom

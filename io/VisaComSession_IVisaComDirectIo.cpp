// CVisaComSession's direct I/O: its VISA-COM references handed out, and whole messages read and
// written straight through IMessage.
#include <climits>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "io/TimeoutGuard.h"
#include "io/VisaComSession.h"

namespace {

// The count asked of each VISA-COM read of a direct read.
constexpr long DirectReadChunk = 4096;

// VISA-COM's status of a read that stopped at its count while more may follow.
constexpr HRESULT VisaReadEndedByCount = static_cast<HRESULT>(0x00040006L);

template <class Interface>
HRESULT HandOut(const atl::CComPtr<Interface>& held, Interface** out) {
    *out = held.Get();
    if (*out) (*out)->AddRef();
    return S_OK;
}

}  // namespace

HRESULT CVisaComSession::GetIVisaSessionPointer(IVisaSession** visaSession) {
    if (!visaSession) return RefuseNull("GetIVisaSessionPointer", "ppVisaSession");
    return HandOut(m_visaSession, visaSession);
}

// S_FALSE tells the caller that no FormattedIO488 object is there.
HRESULT CVisaComSession::GetIFormattedIO488Pointer(IFormattedIO488** formattedIo) {
    if (!formattedIo) return RefuseNull("GetIFormattedIO488Pointer", "ppFormatted");
    HandOut(m_formattedIo, formattedIo);
    return *formattedIo ? S_OK : S_FALSE;
}

HRESULT CVisaComSession::GetIMessagePointer(IMessage** message) {
    if (!message) return RefuseNull("GetIMessagePointer", "ppMessage");
    return HandOut(m_message, message);
}

HRESULT CVisaComSession::GetIAsyncMessagePointer(IAsyncMessage** asyncMessage) {
    if (!asyncMessage) return RefuseNull("GetIAsyncMessagePointer", "ppAsyncMessage");
    return HandOut(m_asyncMessage, asyncMessage);
}

HRESULT CVisaComSession::GetIRegisterPointer(IRegister** registerIo) {
    if (!registerIo) return RefuseNull("GetIRegisterPointer", "ppRegister");
    return HandOut(m_register, registerIo);
}

HRESULT CVisaComSession::GetISharedRegisterPointer(ISharedRegister** sharedRegister) {
    if (!sharedRegister) return RefuseNull("GetISharedRegisterPointer", "ppSharedRegister");
    return HandOut(m_sharedRegister, sharedRegister);
}

HRESULT CVisaComSession::GetIEventManagerPointer(IEventManager** eventManager) {
    if (!eventManager) return RefuseNull("GetIEventManagerPointer", "ppEventManager");
    return HandOut(m_eventManager, eventManager);
}

// Chunks are read while VISA-COM says that the count ended the read; the caller gets every byte
// in one array and the status of the last chunk, or on failure nothing.
HRESULT CVisaComSession::ReadBytes(SAFEARRAY** data) {
    if (!data) return RefuseNull("ReadBytes", "ppsaData");
    *data = nullptr;
    atl::CComPtr<IMessage> message;
    GetIMessagePointer(&message);
    if (!message) return NotConnected();
    // The response read here takes whatever of the buffer's message was still at the instrument.
    EndReceivedMessage();
    std::vector<BYTE> collected;
    HRESULT status;
    do {
        SAFEARRAY* received = nullptr;
        status = message->Read(DirectReadChunk, &received);
        atl::CComSafeArray chunk(received);
        if (FAILED(status)) return status;
        VARTYPE type = VT_EMPTY;
        LONG lowerBound = 0;
        LONG upperBound = -1;
        if (!chunk.Get() || ::SafeArrayGetDim(chunk.Get()) != 1 || FAILED(::SafeArrayGetVartype(chunk.Get(), &type)) ||
            type != VT_UI1 || FAILED(::SafeArrayGetLBound(chunk.Get(), 1, &lowerBound)) ||
            FAILED(::SafeArrayGetUBound(chunk.Get(), 1, &upperBound))) {
            return E_INVALIDARG;
        }
        const LONG count = upperBound - lowerBound + 1;
        if (count > 0) {
            atl::CSafeArrayDataAccess access(chunk.Get());
            if (FAILED(access.Result())) return access.Result();
            const BYTE* bytes = static_cast<const BYTE*>(access.Data());
            collected.insert(collected.end(), bytes, bytes + count);
        }
    } while (status == VisaReadEndedByCount);
    atl::CComSafeArray result(::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(collected.size())));
    if (!result.Get()) return E_OUTOFMEMORY;
    if (!collected.empty()) {
        atl::CSafeArrayDataAccess access(result.Get());
        if (FAILED(access.Result())) return access.Result();
        std::copy(collected.begin(), collected.end(), static_cast<BYTE*>(access.Data()));
    }
    *data = result.Detach();
    return status;
}

HRESULT CVisaComSession::ReadString(std::string& text) {
    return PollAfter(CIoSession::ReadStringNoPoll(text, KeepSessionTimeout));
}

// The same chunked read as ReadBytes, as text; an empty response is a null BSTR.
HRESULT CVisaComSession::ReadString(BSTR* text) {
    if (!text) return RefuseNull("ReadString", "pbstrData");
    *text = nullptr;
    atl::CComPtr<IMessage> message;
    GetIMessagePointer(&message);
    if (!message) return NotConnected();
    // The response read here takes whatever of the buffer's message was still at the instrument.
    EndReceivedMessage();
    std::wstring collected;
    HRESULT status;
    do {
        atl::CComBSTR chunk;
        status = message->ReadString(DirectReadChunk, &chunk);
        if (FAILED(status)) return status;
        collected += chunk.View();
    } while (status == VisaReadEndedByCount);
    if (!collected.empty()) *text = atl::CComBSTR(collected).Detach();
    return status;
}

// The count is the array's own element count, whatever its lower bound, so that VISA-COM never
// reads past it.
HRESULT CVisaComSession::WriteBytes(SAFEARRAY** data, LONGLONG* written) {
    if (!written) return RefuseNull("WriteBytes", "pcbActual");
    *written = 0;
    if (!data || !*data) return RefuseNull("WriteBytes", "ppsa");
    atl::CComPtr<IMessage> message;
    GetIMessagePointer(&message);
    if (!message) return NotConnected();
    if (::SafeArrayGetDim(*data) != 1) {
        return ErrorReporter()->ReportInvalidValue("WriteBytes", "Buffer", "<Unknown Value>",
                                                   "SAFEARRAY is not one-dimensional.");
    }
    VARTYPE type = VT_EMPTY;
    if (FAILED(::SafeArrayGetVartype(*data, &type)) || type != VT_UI1) {
        return ErrorReporter()->ReportInvalidValue("WriteBytes", "Buffer", "<Unknown Value>",
                                                   "SAFEARRAY was not of the expected type.");
    }
    LONG lowerBound = 0;
    LONG upperBound = -1;
    HRESULT hr = ::SafeArrayGetLBound(*data, 1, &lowerBound);
    if (SUCCEEDED(hr)) hr = ::SafeArrayGetUBound(*data, 1, &upperBound);
    if (FAILED(hr)) return hr;
    const LONGLONG count = static_cast<LONGLONG>(upperBound) - lowerBound + 1;
    if (count > LONG_MAX) {
        return ErrorReporter()->ReportInvalidValue("WriteBytes", "Buffer", "<Unknown Value>",
                                                   "SAFEARRAY holds more bytes than one write can carry.");
    }
    // The bytes may be a query: sent after a failed settling, their reply would answer the next one.
    hr = FlushReadBeforeQuery(KeepSessionTimeout);
    if (FAILED(hr)) return hr;
    long sent = 0;
    hr = message->Write(data, static_cast<long>(count), &sent);
    if (SUCCEEDED(hr)) *written = sent;
    return hr;
}

HRESULT CVisaComSession::WriteString(const std::string& text) {
    // As the other direct writes: a text that may be a query is not sent after a failed settling.
    const HRESULT hr = FlushReadBeforeQuery(KeepSessionTimeout);
    if (FAILED(hr)) return hr;
    return PollAfter(CIoSession::WriteStringNoPoll(text, true, KeepSessionTimeout));
}

HRESULT CVisaComSession::WriteString(BSTR text) {
    if (!text) return RefuseNull("WriteString", "bstrData");
    atl::CComPtr<IMessage> message;
    GetIMessagePointer(&message);
    if (!message) return NotConnected();
    // As WriteBytes: a text that may be a query is not sent after a failed settling.
    const HRESULT hr = FlushReadBeforeQuery(KeepSessionTimeout);
    if (FAILED(hr)) return hr;
    long sent = 0;
    return message->WriteString(text, &sent);
}

// CVisaComSession's I/O protocol and raw VISA attributes.
#include <iterator>
#include <string>
#include "ComVariant.h"
#include "core/AnsiText.h"
#include "io/VisaComSession.h"

namespace {

// VISA's I/O protocols by the driver's codes: normal, fast data channel, high-speed 488,
// 488.2 strings, USBTMC vendor-specific.
constexpr short VisaProtocols[] = {1, 2, 3, 4, 5};

// The failure text with the attribute id printed as a signed number in place of its %d.
std::string AttributeFailureText(const char* text, ULONG id) {
    // Only the first %d is replaced, and the id is printed as a signed LONG, so an id of
    // 0xFFFFFFFF appears as -1.
    std::string result(text);
    const std::string::size_type mark = result.find("%d");
    if (mark != std::string::npos) result.replace(mark, 2, std::to_string(static_cast<LONG>(id)));
    return result;
}

}  // namespace

// A closed session fails as not connected before the code is checked; a code from 0 to 4 indexes
// VisaProtocols, so code 2 sends VISA protocol 3.
HRESULT CVisaComSession::SetProtocol(int protocol) {
    if (!m_message) return NotConnected();
    if (protocol < 0 || protocol >= static_cast<int>(std::size(VisaProtocols))) {
        return ErrorReporter()->ReportIoError("Unsupported VISA I/O protocol.");
    }
    return m_message->put_IOProtocol(VisaProtocols[protocol]);
}

HRESULT CVisaComSession::GetProtocol(int* protocol) {
    if (!protocol) return RefuseNull("GetProtocol", "peProtocol");
    if (!m_message) return NotConnected();
    short visaProtocol = 0;
    HRESULT hr = m_message->get_IOProtocol(&visaProtocol);
    if (FAILED(hr)) return hr;
    // The reverse of SetProtocol: VISA-COM's value is looked up in the table and its index is the
    // driver's code, so VISA protocol 3 gives code 2.
    for (int code = 0; code < static_cast<int>(std::size(VisaProtocols)); ++code) {
        if (VisaProtocols[code] == visaProtocol) {
            *protocol = code;
            return hr;
        }
    }
    // VISA-COM's read succeeded, but a protocol outside the table is still reported as an I/O
    // error, and *protocol is left unchanged.
    return ErrorReporter()->ReportIoError("Unsupported VISA I/O protocol.");
}

HRESULT CVisaComSession::SetAttribute(ULONG id, const std::string& value) {
    // The text is converted from ANSI to wide, and the BSTR is made with an explicit length, so an
    // empty string still gives a zero-length BSTR rather than null.
    const std::wstring wide = AnsiToWide(value);
    atl::CComVariant variant;
    variant.bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!variant.bstrVal) return E_OUTOFMEMORY;
    // vt is set only after the allocation succeeds, so a failed allocation leaves the variant
    // empty.
    variant.vt = VT_BSTR;
    return SetAttributeValue(id, variant);
}

// 1 or 0, not VARIANT_TRUE: VISA-COM converts the number to the attribute's type.
HRESULT CVisaComSession::SetAttribute(ULONG id, bool value) {
    atl::CComVariant variant;
    variant.vt = VT_I4;
    variant.lVal = value ? 1 : 0;
    return SetAttributeValue(id, variant);
}

HRESULT CVisaComSession::SetAttribute(ULONG id, ULONGLONG value) {
    atl::CComVariant variant;
    variant.vt = VT_I8;
    // The same 64 bits are sent as signed, so a value above the LONGLONG maximum reaches VISA-COM
    // as a negative VT_I8.
    variant.llVal = static_cast<LONGLONG>(value);
    return SetAttributeValue(id, variant);
}

HRESULT CVisaComSession::SetAttribute(ULONG id, ULONG value) {
    atl::CComVariant variant;
    variant.vt = VT_I4;
    // The bits are kept: 0xFFFFFFFF goes out as VT_I4 -1.
    variant.lVal = static_cast<LONG>(value);
    return SetAttributeValue(id, variant);
}

// Widened without sign extension, so 0xFFFF is sent as 65535 in a VT_I4.
HRESULT CVisaComSession::SetAttribute(ULONG id, USHORT value) { return SetAttribute(id, static_cast<ULONG>(value)); }

HRESULT CVisaComSession::SetAttribute(ULONG id, UCHAR value) { return SetAttribute(id, static_cast<ULONG>(value)); }

HRESULT CVisaComSession::GetAttribute(ULONG id, std::string& value) {
    atl::CComVariant variant;
    HRESULT hr = GetConvertedAttribute(
        id, VT_BSTR, "GetAttribute could not convert attribute with ID %d to a string value.", variant);
    // A null BSTR from the conversion reads as an empty string, because SysStringLen gives 0 for
    // null.
    if (SUCCEEDED(hr)) value = WideToAnsi({variant.bstrVal ? variant.bstrVal : L"", ::SysStringLen(variant.bstrVal)});
    return hr;
}

HRESULT CVisaComSession::GetAttribute(ULONG id, bool* value) {
    if (!value) return RefuseNull("GetAttribute", "pbValue");
    atl::CComVariant variant;
    HRESULT hr = GetConvertedAttribute(
        id, VT_BOOL, "GetAttribute could not convert attribute with ID %d to a boolean value.", variant);
    // Any value other than VARIANT_FALSE counts as true.
    if (SUCCEEDED(hr)) *value = variant.boolVal != VARIANT_FALSE;
    return hr;
}

HRESULT CVisaComSession::GetAttribute(ULONG id, ULONGLONG* value) {
    if (!value) return RefuseNull("GetAttribute", "pullValue");
    atl::CComVariant variant;
    HRESULT hr = GetConvertedAttribute(
        id, VT_UI8, "GetAttribute could not convert attribute with ID %d to a UINT64 value.", variant);
    if (SUCCEEDED(hr)) *value = variant.ullVal;
    return hr;
}

HRESULT CVisaComSession::GetAttribute(ULONG id, ULONG* value) {
    if (!value) return RefuseNull("GetAttribute", "pulValue");
    atl::CComVariant variant;
    HRESULT hr = GetConvertedAttribute(
        id, VT_UI4, "GetAttribute could not convert attribute with ID %d to a UINT32 value.", variant);
    if (SUCCEEDED(hr)) *value = variant.ulVal;
    return hr;
}

HRESULT CVisaComSession::GetAttribute(ULONG id, USHORT* value) {
    if (!value) return RefuseNull("GetAttribute", "pusValue");
    atl::CComVariant variant;
    HRESULT hr = GetConvertedAttribute(
        id, VT_UI2, "GetAttribute could not convert attribute with ID %d to a UINT16 value.", variant);
    if (SUCCEEDED(hr)) *value = variant.uiVal;
    return hr;
}

HRESULT CVisaComSession::GetAttribute(ULONG id, UCHAR* value) {
    if (!value) return RefuseNull("GetAttribute", "puchValue");
    atl::CComVariant variant;
    HRESULT hr = GetConvertedAttribute(
        id, VT_UI1, "GetAttribute could not convert attribute with ID %d to a UINT8 value.", variant);
    if (SUCCEEDED(hr)) *value = variant.bVal;
    return hr;
}

// Every GetAttribute overload goes through here: read the raw VARIANT, then convert it to the
// requested type.
HRESULT CVisaComSession::GetConvertedAttribute(ULONG id, VARTYPE type, const char* failureText, VARIANT& value) {
    // The not-connected check comes before any VISA-COM call.
    if (!m_visaSession) return NotConnected();
    HRESULT hr = m_visaSession->GetAttribute(id, &value);
    if (FAILED(hr)) return hr;
    // The source and destination are the same VARIANT, so the conversion replaces the value in
    // place; if it fails, the reporter's error is returned instead of the successful read status.
    if (FAILED(::VariantChangeType(&value, &value, 0, type))) {
        return ErrorReporter()->ReportIoError(AttributeFailureText(failureText, id).c_str());
    }
    return hr;
}

HRESULT CVisaComSession::SetAttributeValue(ULONG id, VARIANT& value) {
    if (!m_visaSession) return NotConnected();
    return m_visaSession->SetAttribute(id, value);
}

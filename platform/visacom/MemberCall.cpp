/*
 * Turns member arguments into log text and sets COM error information for failing members. Each
 * AppendArgument overload writes one argument. Long data is cut, item by item, at
 * LoggedArgumentCapacity, and the remainder is counted after it. SetComErrorInfo and
 * SetUnexpectedErrorInfo make an error object the calling thread's current error information for
 * the frame in MemberCall.h.
 */
#include "MemberCall.h"
#include <oleauto.h>
#include <cstdio>
#include "ComPtr.h"
#include "ComSafeArray.h"
#include "VisaComStatus.h"

namespace visacom {
namespace {

// Common control characters, the quote and the backslash get two-character escapes. Other codes
// take the branch below.
void AppendEscaped(std::wstring& text, unsigned int code) {
    switch (code) {
    case L'\n': text += L"\\n"; return;
    case L'\r': text += L"\\r"; return;
    case L'\t': text += L"\\t"; return;
    case L'"': text += L"\\\""; return;
    case L'\\': text += L"\\\\"; return;
    default: break;
    }
    // Control characters, DEL and 0x7F to 0xFF become "\xNN". For example, 0x07 gives "\x07" and
    // 0xE9 gives "\xE9", while 'A' is kept as it is.
    if (code < 0x20 || code == 0x7F || (code > 0x7E && code < 0x100)) {
        wchar_t escape[8];
        // Codes here are below 0x100, so "%02X" gives two digits and "\xFF" plus its terminator
        // fits the 8-slot buffer.
        std::swprintf(escape, std::size(escape), L"\\x%02X", code);
        text += escape;
    } else {
        text += static_cast<wchar_t>(code);
    }
}

// Appends items to the line while they fit the argument's capacity, none of them cut; returns
// how many were appended.
template <class AppendItem>
size_t AppendWithinCapacity(std::wstring& line, size_t count, const AppendItem& appendItem) {
    // The limit counts from the line's length on entry. The capacity therefore applies to this
    // argument's data alone, not to the member name and earlier arguments.
    const size_t limit = line.size() + LoggedArgumentCapacity;
    for (size_t i = 0; i < count; ++i) {
        const size_t before = line.size();
        appendItem(line, i);
        // An item that crosses the limit is removed whole, so an escape such as "\x07" is never
        // cut in half. If 16383 characters are in and the next item adds 4, that item is rolled
        // back and i is returned.
        if (line.size() > limit) {
            line.resize(before);
            return i;
        }
    }
    return count;
}

// A count of 1 gives " (1 byte not logged)", and a count of 0 adds nothing.
void AppendNotLogged(std::wstring& line, size_t count, const wchar_t* one, const wchar_t* many) {
    if (count == 0) return;
    line += L" (" + std::to_wstring(count) + L' ' + (count == 1 ? one : many) + L" not logged)";
}

}  // namespace

void AppendArgument(std::wstring& line, const CQuotedBytes& quoted) {
    line += L'"';
    const size_t shown = AppendWithinCapacity(line, quoted.size, [&](std::wstring& text, size_t i) {
        AppendEscaped(text, quoted.data[i]);
    });
    line += L'"';
    AppendNotLogged(line, quoted.size - shown, L"byte", L"bytes");
}

void AppendArgument(std::wstring& line, const CQuotedText& quoted) {
    line += L'"';
    const size_t shown = AppendWithinCapacity(line, quoted.text.size(), [&](std::wstring& text, size_t i) {
        // Text keeps its characters beyond Latin-1 as they are.
        const wchar_t c = quoted.text[i];
        // Characters at or above 0x100 are appended unescaped. Only the Latin-1 range goes through
        // AppendEscaped.
        if (c >= 0x100)
            text += c;
        else
            AppendEscaped(text, c);
    });
    line += L'"';
    AppendNotLogged(line, quoted.text.size() - shown, L"character", L"characters");
}

void AppendArgument(std::wstring& line, const CVariantValue& variant) {
    const VARIANT& value = variant.value;
    switch (value.vt) {
    case VT_I2: line += L"I2 " + std::to_wstring(value.iVal); return;
    case VT_I4: line += L"I4 " + std::to_wstring(value.lVal); return;
    case VT_I8: line += L"I8 " + std::to_wstring(value.llVal); return;
    case VT_UI1: line += L"UI1 " + std::to_wstring(value.bVal); return;
    case VT_UI2: line += L"UI2 " + std::to_wstring(value.uiVal); return;
    case VT_UI4: line += L"UI4 " + std::to_wstring(value.ulVal); return;
    case VT_UI8: line += L"UI8 " + std::to_wstring(value.ullVal); return;
    // The raw VARIANT_BOOL is shown, so true logs as "BOOL -1".
    case VT_BOOL: line += L"BOOL " + std::to_wstring(value.boolVal); return;
    case VT_BSTR:
        line += L"BSTR ";
        // A null BSTR is logged as empty quotes, since SysStringLen returns 0 for null.
        AppendArgument(line, CQuotedText{{value.bstrVal ? value.bstrVal : L"", ::SysStringLen(value.bstrVal)}});
        return;
    default: line += L"VT " + std::to_wstring(value.vt); return;
    }
}

void AppendArgument(std::wstring& line, const CArrayElements& elements) {
    SAFEARRAY* array = elements.array;
    if (!array) {
        line += L"null";
        return;
    }
    VARTYPE type = VT_EMPTY;
    LONG lower = 0;
    LONG upper = -1;
    // An array that is not one-dimensional, is not of VT_UI1, VT_UI2 or VT_UI4, or whose bounds
    // cannot be read is shown as "?".
    if (::SafeArrayGetDim(array) != 1 || FAILED(::SafeArrayGetVartype(array, &type)) ||
        (type != VT_UI1 && type != VT_UI2 && type != VT_UI4) || FAILED(::SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(::SafeArrayGetUBound(array, 1, &upper))) {
        line += L'?';
        return;
    }
    atl::CSafeArrayDataAccess access(array);
    // If the array's data cannot be accessed, it is also shown as "?".
    if (!access.Data()) {
        line += L'?';
        return;
    }
    line += L'[';
    // The count is computed in 64 bits so that upper - lower + 1 cannot overflow LONG. An empty
    // array has lower 0 and upper -1, which gives 0 and logs "[]".
    const size_t count = static_cast<size_t>(static_cast<LONGLONG>(upper) - lower + 1);
    const size_t shown = AppendWithinCapacity(line, count, [&](std::wstring& text, size_t i) {
        // The comma is part of element i's item, so it is dropped together with an element that
        // does not fit.
        if (i > 0) text += L',';
        if (type == VT_UI1)
            text += std::to_wstring(static_cast<const BYTE*>(access.Data())[i]);
        else if (type == VT_UI2)
            text += std::to_wstring(static_cast<const USHORT*>(access.Data())[i]);
        else
            text += std::to_wstring(static_cast<const ULONG*>(access.Data())[i]);
    });
    line += L']';
    AppendNotLogged(line, count - shown, L"element", L"elements");
}

// Builds an error object with the interface, the source ErrorSource and the description, and sets
// it for the calling thread. If CreateErrorInfo fails, nothing is set, and the member still
// returns its HRESULT.
void SetComErrorInfo(REFIID iid, const std::wstring& description) noexcept {
    atl::CComPtr<ICreateErrorInfo> create;
    if (FAILED(::CreateErrorInfo(&create))) return;
    create->SetGUID(iid);
    create->SetSource(const_cast<LPOLESTR>(ErrorSource));
    create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    atl::CComPtr<IErrorInfo> info;
    if (SUCCEEDED(create.QueryInterface(&info))) ::SetErrorInfo(0, info);
}

// Turning the literal into the std::wstring that SetComErrorInfo takes can throw. The catch keeps
// this noexcept function from ending the process.
void SetUnexpectedErrorInfo(REFIID iid, HRESULT hr) noexcept {
    const wchar_t* description = hr == E_OUTOFMEMORY ? L"The VISA-COM stand-in ran out of memory"
                                                     : L"The VISA-COM stand-in failed unexpectedly";
    try {
        SetComErrorInfo(iid, description);
    } catch (...) {
    }
}

}  // namespace visacom

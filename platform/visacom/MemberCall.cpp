#include "MemberCall.h"
#include <oleauto.h>
#include <cstdio>
#include "ComPtr.h"
#include "VisaComStatus.h"

namespace visacom {
namespace {

void AppendEscaped(std::wstring& text, unsigned int code) {
    switch (code) {
    case L'\n': text += L"\\n"; return;
    case L'\r': text += L"\\r"; return;
    case L'\t': text += L"\\t"; return;
    case L'"': text += L"\\\""; return;
    case L'\\': text += L"\\\\"; return;
    default: break;
    }
    if (code < 0x20 || code == 0x7F || (code > 0x7E && code < 0x100)) {
        wchar_t escape[8];
        std::swprintf(escape, std::size(escape), L"\\x%02X", code);
        text += escape;
    } else {
        text += static_cast<wchar_t>(code);
    }
}

}  // namespace

void AppendArgument(std::wstring& line, const CQuotedBytes& quoted) {
    line += L'"';
    for (size_t i = 0; i < quoted.size; ++i) AppendEscaped(line, quoted.data[i]);
    line += L'"';
}

void AppendArgument(std::wstring& line, const CQuotedText& quoted) {
    line += L'"';
    for (wchar_t c : quoted.text) {
        // Text keeps its characters beyond Latin-1 as they are.
        if (c >= 0x100)
            line += c;
        else
            AppendEscaped(line, c);
    }
    line += L'"';
}

void SetComErrorInfo(REFIID iid, const std::wstring& description) noexcept {
    atl::CComPtr<ICreateErrorInfo> create;
    if (FAILED(::CreateErrorInfo(&create))) return;
    create->SetGUID(iid);
    create->SetSource(const_cast<LPOLESTR>(ErrorSource));
    create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    atl::CComPtr<IErrorInfo> info;
    if (SUCCEEDED(create.QueryInterface(&info))) ::SetErrorInfo(0, info);
}

void SetUnexpectedErrorInfo(REFIID iid, HRESULT hr) noexcept {
    const wchar_t* description = hr == E_OUTOFMEMORY ? L"The VISA-COM stand-in ran out of memory."
                                                     : L"The VISA-COM stand-in failed unexpectedly.";
    try {
        SetComErrorInfo(iid, description);
    } catch (...) {
    }
}

}  // namespace visacom

#pragma once
// The frame of every COM member of the stand-in: the call goes into the log with its arguments,
// an injected failure ends it, and a failure raised by the body becomes the member's HRESULT with
// error information (source "VisaComSim", the member's interface, the failure's description).
#include <windows.h>
#include <oaidl.h>
#include <concepts>
#include <string>
#include <string_view>
#include "ComException.h"
#include "SimControl.h"
#include "VisaError.h"

namespace visacom {

// The most characters that the data of one argument (quoted bytes or text, array elements) takes
// in the log; what does not fit is counted after it, as in
//   Write 20000 "abc...xyz" (3616 bytes not logged)
// A call that passes megabytes must not take megabytes of log.
constexpr size_t LoggedArgumentCapacity = 16 * 1024;

// Log arguments written in double quotes, control characters and bytes above 0x7E escaped. They
// only refer to the data, so that building them cannot fail outside the member's frame.
struct CQuotedText {
    std::wstring_view text;
};
struct CQuotedBytes {
    const BYTE* data;
    size_t size;
};
// A VARIANT as its type and value: "I4 1", "I8 -5", "BSTR \"text\"", "VT 9" for other types.
struct CVariantValue {
    const VARIANT& value;
};
// The elements of a one-dimensional array of unsigned 8, 16 or 32-bit numbers: "[1,2,3]"; "null"
// for no array and "?" for any other array. Elements beyond the capacity are counted:
// "[1,2] (3 elements not logged)".
struct CArrayElements {
    SAFEARRAY* array;
};

void AppendArgument(std::wstring& line, const CQuotedText& quoted);
void AppendArgument(std::wstring& line, const CQuotedBytes& quoted);
void AppendArgument(std::wstring& line, const CVariantValue& variant);
void AppendArgument(std::wstring& line, const CArrayElements& elements);
inline void AppendArgument(std::wstring& line, std::wstring_view bare) { line.append(bare); }
inline void AppendArgument(std::wstring& line, bool value) { line += value ? L"true" : L"false"; }
template <std::integral Integer>
    requires(!std::same_as<Integer, bool>)
void AppendArgument(std::wstring& line, Integer value) {
    line += std::to_wstring(value);
}
// An argument that needs work to show is given as a function that appends it.
template <std::invocable<std::wstring&> Writer>
void AppendArgument(std::wstring& line, const Writer& writer) {
    writer(line);
}

void SetComErrorInfo(REFIID iid, const std::wstring& description) noexcept;

// Failures other than CVisaError (memory, internal) get a generic description.
void SetUnexpectedErrorInfo(REFIID iid, HRESULT hr) noexcept;

template <class Body, class... Args>
HRESULT RunMember(REFIID iid, const wchar_t* member, Body&& body, const Args&... args) noexcept {
    try {
        std::wstring line(member);
        ((line += L' ', AppendArgument(line, args)), ...);
        Control().Log(std::move(line));
        if (HRESULT injected = Control().MemberFailure(member); FAILED(injected))
            ThrowVisaError(injected, std::wstring(L"Failure injected for ") + member);
        return body();
    } catch (const CVisaError& error) {
        SetComErrorInfo(iid, error.Description());
        return error.Code();
    } catch (...) {
        HRESULT hr = atl::HResultFromCurrentException();
        SetUnexpectedErrorInfo(iid, hr);
        return hr;
    }
}

// Checks a [out] pointer and clears what it points to.
template <class T>
T* RequireOut(T* out) {
    if (!out) ThrowVisaError(E_POINTER, L"A null pointer was passed for a result");
    *out = T{};
    return out;
}

}  // namespace visacom

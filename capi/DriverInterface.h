#pragma once
// One interface of the driver object of a C session, as the driver-level C functions and the
// session-wide attribute callbacks ask for it, and the driver-level call of one of its members.
#include "ComBSTR.h"
#include "ComPtr.h"
#include "capi/SessionBridge.h"
#include "capi/StatusConversion.h"
#include "capi/StringResult.h"
#include "capi/qvstrovi.h"

enum class NullSession {
    Invalid,    // session 0 fails as the session library says
    Temporary,  // session 0 answers from a new driver object that is never initialised
};

// 0 with the interface; the lookup's status, or ConvertHResult of a failed QueryInterface.
template <class Interface>
ViStatus GetDriverInterface(ViSession vi, atl::CComPtr<Interface>& itf, NullSession nullSession = NullSession::Invalid) {
    itf.Release();
    atl::CComPtr<IUnknown> driver;
    const ViStatus status =
        nullSession == NullSession::Temporary ? GetDriverOrTemporary(vi, driver) : GetDriverFromSession(vi, driver);
    if (status != VI_SUCCESS) return status;
    return ConvertHResult(vi, driver.QueryInterface(&itf));
}

// One member of a driver-wide interface: the lookup's status, or the converted HRESULT.
template <class Interface, class Call>
ViStatus CallDriver(ViSession vi, Call&& call) {
    atl::CComPtr<Interface> itf;
    if (const ViStatus status = GetDriverInterface(vi, itf)) return status;
    return ConvertHResult(vi, call(*itf.Get()));
}

// A member's text result, copied under the buffer rule when the member did not fail; the
// converted status when it is not 0, otherwise the copy's.
inline ViStatus CopyTextResult(ViSession vi, HRESULT hr, BSTR text, ViInt32 bufferSize, ViChar* buffer) {
    const ViStatus status = ConvertHResult(vi, hr);
    if (FAILED(hr)) return status;
    const ViInt32 copied = CopyStringResult(text, bufferSize, buffer);
    return status != VI_SUCCESS ? status : copied;
}

// One member with a text result: the lookup's status, or CopyTextResult's.
template <class Interface, class Call>
ViStatus CallDriverForText(ViSession vi, ViInt32 bufferSize, ViChar* buffer, Call&& call) {
    atl::CComPtr<Interface> itf;
    if (const ViStatus status = GetDriverInterface(vi, itf)) return status;
    atl::CComBSTR text;
    const HRESULT hr = call(*itf.Get(), &text);
    return CopyTextResult(vi, hr, text, bufferSize, buffer);
}

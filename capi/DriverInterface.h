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

template <class Interface>
class CDriverInterface;

// 0 with the interface; the lookup's status, or ConvertHResult of a failed QueryInterface, with
// nothing held.
template <class Interface>
ViStatus GetDriverInterface(ViSession vi, CDriverInterface<Interface>& itf,
                            NullSession nullSession = NullSession::Invalid);

// The interface for one call, held with the driver and so with the session's lock (see
// CSessionDriver), which it gives back after the interface.
template <class Interface>
class CDriverInterface {
public:
    CDriverInterface() noexcept = default;
    CDriverInterface(const CDriverInterface&) = delete;
    CDriverInterface& operator=(const CDriverInterface&) = delete;

    Interface* Get() const noexcept { return m_itf.Get(); }
    Interface* operator->() const noexcept { return m_itf.Get(); }

private:
    friend ViStatus GetDriverInterface<Interface>(ViSession vi, CDriverInterface& itf, NullSession nullSession);

    // Declared first, so that it goes after the interface.
    CSessionDriver m_driver;
    atl::CComPtr<Interface> m_itf;
};

template <class Interface>
ViStatus GetDriverInterface(ViSession vi, CDriverInterface<Interface>& itf, NullSession nullSession) {
    itf.m_itf.Release();
    const ViStatus status = nullSession == NullSession::Temporary ? GetDriverOrTemporary(vi, itf.m_driver)
                                                                  : GetDriverFromSession(vi, itf.m_driver);
    if (status != VI_SUCCESS) return status;
    const HRESULT hr = itf.m_driver.QueryInterface(&itf.m_itf);
    const ViStatus converted = ConvertHResult(vi, hr);
    if (FAILED(hr)) {
        itf.m_itf.Release();
        itf.m_driver.Release();
    }
    return converted;
}

// One member of a driver-wide interface: the lookup's status, or the converted HRESULT.
template <class Interface, class Call>
ViStatus CallDriver(ViSession vi, Call&& call) {
    CDriverInterface<Interface> itf;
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
    CDriverInterface<Interface> itf;
    if (const ViStatus status = GetDriverInterface(vi, itf)) return status;
    atl::CComBSTR text;
    const HRESULT hr = call(*itf.Get(), &text);
    return CopyTextResult(vi, hr, text, bufferSize, buffer);
}

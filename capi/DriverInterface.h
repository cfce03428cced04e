#pragma once
// One interface of the driver object of a C session, as the driver-level C functions and the
// session-wide attribute callbacks ask for it.
#include "ComPtr.h"
#include "capi/SessionBridge.h"
#include "capi/StatusConversion.h"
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

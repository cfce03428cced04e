#pragma once
// The getters of the text attributes: one BSTR property of a driver-wide interface copied under
// the IVI-C buffer rule; the selector is not used.
#include <windows.h>
#include <oleauto.h>
#include "ComBSTR.h"
#include "capi/DriverInterface.h"
#include "capi/StatusConversion.h"
#include "capi/StringResult.h"

// The converted status when it is not 0, otherwise the copy's result (0, or the size needed).
template <class Interface, auto Get, NullSession nullSession = NullSession::Invalid>
ViStatus StringAttributeReader(ViSession vi, ViConstString, ViInt32 bufferSize, ViChar value[]) {
    CDriverInterface<Interface> itf;
    if (const ViStatus status = GetDriverInterface(vi, itf, nullSession)) return status;
    atl::CComBSTR text;
    const HRESULT hr = (itf.Get()->*Get)(&text);
    const ViStatus status = ConvertHResult(vi, hr);
    if (FAILED(hr)) return status;
    const ViInt32 copied = CopyStringResult(text, bufferSize, value);
    return status != VI_SUCCESS ? status : copied;
}

// The prefix of the driver's C functions, for any session.
ViStatus SpecificDriverPrefixReader(ViSession vi, ViConstString selector, ViInt32 bufferSize, ViChar value[]);

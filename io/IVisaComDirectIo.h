#pragma once
// Direct access to a VISA-COM session: its VISA-COM references (counted for the caller) and
// whole messages read and written straight through IMessage. The narrow-string forms go through
// the session's formatted-I/O buffer instead, with its terminators and the status check.
#include <windows.h>
#include <oaidl.h>
#include <string>
#include "VisaCom.h"

class IVisaComDirectIo {
public:
    virtual HRESULT GetIVisaSessionPointer(IVisaSession** visaSession) = 0;
    virtual HRESULT GetIFormattedIO488Pointer(IFormattedIO488** formattedIo) = 0;
    virtual HRESULT GetIMessagePointer(IMessage** message) = 0;
    virtual HRESULT GetIAsyncMessagePointer(IAsyncMessage** asyncMessage) = 0;
    virtual HRESULT GetIRegisterPointer(IRegister** registerIo) = 0;
    virtual HRESULT GetISharedRegisterPointer(ISharedRegister** sharedRegister) = 0;
    virtual HRESULT GetIEventManagerPointer(IEventManager** eventManager) = 0;
    virtual HRESULT ReadBytes(SAFEARRAY** data) = 0;
    virtual HRESULT ReadString(std::string& text) = 0;
    virtual HRESULT ReadString(BSTR* text) = 0;
    virtual HRESULT WriteBytes(SAFEARRAY** data, LONGLONG* written) = 0;
    virtual HRESULT WriteString(const std::string& text) = 0;
    virtual HRESULT WriteString(BSTR text) = 0;

protected:
    ~IVisaComDirectIo() = default;
};

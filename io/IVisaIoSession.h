#pragma once
// The VISA level of a message session: the I/O protocol and raw VISA attributes by id. Protocol
// codes are the driver's own: 0 normal, 1 fast data channel, 2 high-speed 488, 3 488.2 strings,
// 4 USBTMC vendor-specific.
#include <windows.h>
#include <string>
#include "io/IIoSession.h"

class IVisaIoSession : public virtual IIoSession {
public:
    virtual HRESULT SetProtocol(int protocol) = 0;
    virtual HRESULT GetProtocol(int* protocol) = 0;
    virtual HRESULT SetAttribute(ULONG id, const std::string& value) = 0;
    virtual HRESULT SetAttribute(ULONG id, bool value) = 0;
    virtual HRESULT SetAttribute(ULONG id, ULONGLONG value) = 0;
    virtual HRESULT SetAttribute(ULONG id, ULONG value) = 0;
    virtual HRESULT SetAttribute(ULONG id, USHORT value) = 0;
    virtual HRESULT SetAttribute(ULONG id, UCHAR value) = 0;
    virtual HRESULT GetAttribute(ULONG id, std::string& value) = 0;
    virtual HRESULT GetAttribute(ULONG id, bool* value) = 0;
    virtual HRESULT GetAttribute(ULONG id, ULONGLONG* value) = 0;
    virtual HRESULT GetAttribute(ULONG id, ULONG* value) = 0;
    virtual HRESULT GetAttribute(ULONG id, USHORT* value) = 0;
    virtual HRESULT GetAttribute(ULONG id, UCHAR* value) = 0;

protected:
    ~IVisaIoSession() = default;
};

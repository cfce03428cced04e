#pragma once
// What resource a VISA session is open on. String results are narrow (thread ANSI code page) and
// leave the caller's string as it was when the query fails.
#include <windows.h>
#include <string>

// The driver's codes of VISA's hardware interface types.
enum VisaInterfaceType : int {
    VisaInterfaceGpib = 0,
    VisaInterfaceVxi = 1,
    VisaInterfaceGpibVxi = 2,
    VisaInterfaceSerial = 3,
    VisaInterfacePxi = 4,
    VisaInterfaceTcpip = 5,
    VisaInterfaceUsb = 6,
    VisaInterfaceOther = 8,
};

class IVisaSessionInfo {
public:
    virtual HRESULT GetResourceName(std::string& name) = 0;
    virtual HRESULT GetInterfaceName(std::string& name) = 0;
    virtual HRESULT GetInterfaceType(int* type) = 0;
    virtual HRESULT GetInterfaceNumber(USHORT* number) = 0;
    virtual HRESULT GetResourceClass(std::string& resourceClass) = 0;
    virtual HRESULT GetManufacturerName(std::string& name) = 0;
    virtual HRESULT GetManufacturerId(USHORT* id) = 0;

protected:
    ~IVisaSessionInfo() = default;
};

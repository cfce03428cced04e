#pragma once
// Winsock kept started for the holder's lifetime; Winsock counts the starts itself.
#include <winsock2.h>
#include <string>
#include "VisaComStatus.h"
#include "VisaError.h"

namespace visacom {

class CWinsockScope {
public:
    CWinsockScope() {
        WSADATA data;
        if (int error = ::WSAStartup(MAKEWORD(2, 2), &data); error != 0)
            ThrowVisaError(VSIM_E_IO, L"Winsock could not be started (error " + std::to_wstring(error) + L")");
    }
    CWinsockScope(const CWinsockScope&) = delete;
    CWinsockScope& operator=(const CWinsockScope&) = delete;
    ~CWinsockScope() { ::WSACleanup(); }
};

}  // namespace visacom

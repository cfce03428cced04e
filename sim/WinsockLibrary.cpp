#include "WinsockLibrary.h"
#include <winsock2.h>
#include <system_error>

namespace qvsim {

WinsockLibrary::WinsockLibrary() {
    WSADATA data{};
    if (const int error = ::WSAStartup(MAKEWORD(2, 2), &data); error != 0)
        throw std::system_error(error, std::system_category(), "WSAStartup");
}

WinsockLibrary::~WinsockLibrary() { ::WSACleanup(); }

}  // namespace qvsim

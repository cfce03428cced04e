/*
 * Starts Winsock 2.2 for the object's lifetime; WSAStartup returns its error code instead of
 * setting the last error, so that code is thrown.
 */
#include "WinsockLibrary.h"
#include <winsock2.h>
#include "WinsockError.h"

namespace qvsim {

WinsockLibrary::WinsockLibrary() {
    WSADATA data{};
    if (const int error = ::WSAStartup(MAKEWORD(2, 2), &data); error != 0)
        throw std::system_error(error, WinsockCategory(), "WSAStartup");
}

WinsockLibrary::~WinsockLibrary() { ::WSACleanup(); }

}  // namespace qvsim

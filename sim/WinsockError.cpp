/*
 * Defines an error category that gives words to three listen failures and the bare code otherwise,
 * and a helper that throws the thread's last Winsock error in that category.
 */
#include "WinsockError.h"
#include <winsock2.h>

namespace qvsim {

namespace {

class CWinsockCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "winsock"; }
    std::string message(int error) const override {
        const std::string number = "Winsock error " + std::to_string(error);
        // Every message keeps the number, so the code can always be looked up.
        switch (error) {
            case WSAEADDRINUSE: return "the port is in use (" + number + ")";
            case WSAEACCES: return "access to the port is denied (" + number + ")";
            case WSAEADDRNOTAVAIL: return "the address is not available (" + number + ")";
            default: return number;
        }
    }
};

}  // namespace

const std::error_category& WinsockCategory() noexcept {
    // A function-local static is built once, thread-safely, and every call returns the same
    // object, as std::error_category comparisons by address need.
    static const CWinsockCategory category;
    return category;
}

void ThrowLastWinsockError(const std::string& whatFailed) {
    // Taken first: making the exception can reset the thread's last error.
    const int error = ::WSAGetLastError();
    throw std::system_error(error, WinsockCategory(), whatFailed);
}

}  // namespace qvsim

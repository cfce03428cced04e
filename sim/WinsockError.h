#pragma once
// Winsock failures as std::system_error with words for the ones a user of the simulated instrument
// meets when it cannot listen; the C++ library's system category has no text for Winsock codes
// under MinGW and says only "Unknown error code".
#include <string>
#include <system_error>

namespace qvsim {

// Messages: "the port is in use (Winsock error 10048)", or "Winsock error N" for codes without words.
const std::error_category& WinsockCategory() noexcept;

// Throws the thread's last Winsock error; what() is "<what failed>: <message>".
[[noreturn]] void ThrowLastWinsockError(const std::string& whatFailed);

}  // namespace qvsim

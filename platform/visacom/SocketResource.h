#pragma once
// A resource of the form "TCPIP[board]::host::port::SOCKET" (keywords in any case, board 0 when
// left out), the only kind the stand-in opens.
#include <optional>
#include <string>
#include <string_view>

namespace visacom {

struct CSocketResource {
    std::wstring name;  // as the caller gave it
    unsigned short board = 0;
    std::string host;
    unsigned short port = 0;

    // The same text for every spelling of one resource; locks are held per key.
    std::wstring LockKey() const;
};

std::optional<CSocketResource> ParseSocketResource(std::wstring_view name);

}  // namespace visacom

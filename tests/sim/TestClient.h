#pragma once
// A plain Winsock client that talks to the simulated instrument the way a driver would, with a
// bounded wait on every read.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include "Socket.h"
#include "WinsockLibrary.h"

namespace simtest {

// Long enough for a loaded machine; a reply that is due never takes it.
constexpr std::chrono::milliseconds kReplyTimeout{5000};
// How long a reply that must not come is waited for.
constexpr std::chrono::milliseconds kQuietTime{150};

class TestClient {
public:
    // Connects to 127.0.0.1 at the port; throws std::system_error when it cannot.
    explicit TestClient(unsigned short port);

    void Send(std::string_view bytes);
    // The next line without its line feed, or nothing when no whole line came in time.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = kReplyTimeout);
    // Sends the message with a line feed and reads one line.
    std::optional<std::string> Query(std::string_view message);
    // The next bytes, up to the count; fewer when the time ran out or the connection closed.
    std::string ReadBytes(std::size_t count, std::chrono::milliseconds timeout = kReplyTimeout);
    // Whatever arrives within the time.
    std::string ReadFor(std::chrono::milliseconds duration = kQuietTime);
    // True when the server closes the connection within the time (bytes before the close are kept).
    bool WaitForClose(std::chrono::milliseconds timeout = kReplyTimeout);
    void Close() { m_socket.Close(); }

private:
    enum class Receipt { Data, Closed, TimedOut };
    Receipt Receive(std::chrono::steady_clock::time_point deadline);

    qvsim::WinsockLibrary m_winsock;
    qvsim::Socket m_socket;
    std::string m_pending;
};

}  // namespace simtest

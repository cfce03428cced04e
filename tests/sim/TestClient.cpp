/*
 * Connects to a loopback port and buffers everything received in m_pending; Receive is the only
 * reader of the socket and appends one recv's worth per call. ReadLine, ReadBytes and ReadFor take
 * their results from the front of that buffer, so bytes beyond what one call returns stay for the
 * next. Each read works to one deadline fixed at its start.
 */
#include "TestClient.h"
#include <ws2tcpip.h>
#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

namespace simtest {

namespace {

// WSAGetLastError must be read right after the failing call, before any other Winsock call
// replaces it.
[[noreturn]] void ThrowLastError(const char* operation) {
    throw std::system_error(::WSAGetLastError(), std::system_category(), operation);
}

}  // namespace

TestClient::TestClient(unsigned short port) : m_socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
    if (!m_socket) ThrowLastError("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    address.sin_port = ::htons(port);
    if (::connect(m_socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        ThrowLastError("connect");
}

// send may accept fewer bytes than offered, so the sent prefix is removed and the rest sent again.
void TestClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        const int count = ::send(m_socket.Get(), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (count <= 0) ThrowLastError("send");
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

// The buffer is searched before waiting, so a line already received returns at once; on timeout a
// partial line stays buffered. Example: pending 1;2\n3 returns 1;2 and keeps 3.
std::optional<std::string> TestClient::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const std::size_t end = m_pending.find('\n'); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        if (Receive(deadline) != Receipt::Data) return std::nullopt;
    }
}

std::optional<std::string> TestClient::Query(std::string_view message) {
    Send(std::string(message) + '\n');
    return ReadLine();
}

std::string TestClient::ReadBytes(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_pending.size() < count && Receive(deadline) == Receipt::Data) {
    }
    const std::size_t taken = std::min(count, m_pending.size());
    std::string bytes = m_pending.substr(0, taken);
    m_pending.erase(0, taken);
    return bytes;
}

std::string TestClient::ReadFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (Receive(deadline) == Receipt::Data) {
    }
    // Returns earlier buffered bytes too and leaves the buffer empty.
    return std::exchange(m_pending, {});
}

bool TestClient::WaitForClose(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        switch (Receive(deadline)) {
            case Receipt::Data: continue;
            case Receipt::Closed: return true;
            case Receipt::TimedOut: return false;
        }
    }
}

TestClient::Receipt TestClient::Receive(std::chrono::steady_clock::time_point deadline) {
    // A deadline already passed becomes a zero wait, so select only polls.
    const auto left = std::max(std::chrono::microseconds(0), std::chrono::duration_cast<std::chrono::microseconds>(
                                                                  deadline - std::chrono::steady_clock::now()));
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_socket.Get(), &readable);
    // Example: 1,250,000 µs left gives 1 s and 250,000 µs.
    timeval wait{static_cast<long>(left.count() / 1000000), static_cast<long>(left.count() % 1000000)};
    // A select error is reported the same way as a timeout.
    if (::select(0, &readable, nullptr, nullptr, &wait) <= 0) return Receipt::TimedOut;
    std::array<char, 65536> chunk{};
    const int count = ::recv(m_socket.Get(), chunk.data(), static_cast<int>(chunk.size()), 0);
    // recv returns 0 on an orderly close and a negative value on error; both count as closed.
    if (count <= 0) return Receipt::Closed;
    m_pending.append(chunk.data(), static_cast<std::size_t>(count));
    return Receipt::Data;
}

}  // namespace simtest

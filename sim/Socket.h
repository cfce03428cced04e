/*
 * Holds one Winsock socket handle and closes it with closesocket when destroyed or assigned over;
 * moving hands the handle on and leaves the source at INVALID_SOCKET, and copying is refused.
 */
#pragma once
// Owns one Winsock socket and closes it.
#include <winsock2.h>
#include <utility>

namespace qvsim {

class Socket {
public:
    Socket() noexcept = default;
    explicit Socket(SOCKET handle) noexcept : m_handle(handle) {}
    Socket(Socket&& other) noexcept : m_handle(std::exchange(other.m_handle, INVALID_SOCKET)) {}
    Socket& operator=(Socket&& other) noexcept {
        // Without the self-check, Close would shut the very handle about to be taken back.
        if (this != &other) {
            Close();
            m_handle = std::exchange(other.m_handle, INVALID_SOCKET);
        }
        return *this;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { Close(); }

    SOCKET Get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return m_handle != INVALID_SOCKET; }
    void Close() noexcept {
        if (m_handle != INVALID_SOCKET) ::closesocket(std::exchange(m_handle, INVALID_SOCKET));
    }

private:
    SOCKET m_handle = INVALID_SOCKET;
};

}  // namespace qvsim

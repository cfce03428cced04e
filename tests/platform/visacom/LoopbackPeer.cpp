/*
 * Runs a TCP listener on the loopback address with three kinds of threads: an acceptor that adds
 * each accepted connection, a reader per connection that appends what arrives, and an actor that
 * carries out queued sends, streams and closes one at a time in queue order. One mutex guards the
 * stop flag, the connection list, the action queue and the busy flag, and every change is
 * announced on one condition variable, so each waiter rechecks its own predicate. The destructor
 * stops and joins every thread before closing sockets.
 */
#include "LoopbackPeer.h"
#include <ws2tcpip.h>
#include <chrono>
#include <stdexcept>

namespace visacomtest {
namespace {

// The peer's threads look at the stop flag this often while they wait on a socket.
constexpr long PollMicroseconds = 20000;

// Waits at most 20 ms for data or a pending connection and gives false on timeout or error, so the
// calling loop returns to its stop check; Winsock ignores select's first argument.
bool WaitReadable(SOCKET socket) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket, &ready);
    timeval wait{0, PollMicroseconds};
    return ::select(0, &ready, nullptr, nullptr, &wait) > 0;
}

}  // namespace

CLoopbackPeer::CLoopbackPeer() {
    if (::WSAStartup(MAKEWORD(2, 2), &m_wsa) != 0) throw std::runtime_error("WSAStartup failed");
    m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back into address.
    address.sin_port = 0;
    int size = sizeof address;
    if (m_listener == INVALID_SOCKET || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, SOMAXCONN) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("the loopback peer could not listen");
    m_port = ntohs(address.sin_port);
    // The threads start only after the listener and m_port are ready.
    m_acceptor = std::thread([this] { AcceptLoop(); });
    m_actor = std::thread([this] { ActionLoop(); });
}

CLoopbackPeer::~CLoopbackPeer() {
    {
        // Setting the flag under the mutex means no thread misses it between testing its predicate
        // and waiting; notify_all wakes the actor and any waiting caller.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_actor.join();
    // The acceptor is joined before the readers, so m_connections no longer grows while they are
    // joined; each reader sees the flag within one 20 ms poll.
    m_acceptor.join();
    for (auto& connection : m_connections) {
        connection->reader.join();
        ::closesocket(connection->socket);
    }
    ::closesocket(m_listener);
    ::WSACleanup();
}

std::wstring CLoopbackPeer::Resource(unsigned board) const {
    return L"TCPIP" + std::to_wstring(board) + L"::127.0.0.1::" + std::to_wstring(m_port) + L"::SOCKET";
}

void CLoopbackPeer::AcceptLoop() {
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            // The flag is read under the lock but the socket wait is not, so the lock is never
            // held across select or accept.
            if (m_stopping) return;
        }
        if (!WaitReadable(m_listener)) continue;
        SOCKET accepted = ::accept(m_listener, nullptr, nullptr);
        if (accepted == INVALID_SOCKET) continue;
        // unique_ptr keeps each connection's address fixed when the vector grows, which keeps the
        // reader's reference valid; the reader starts under the lock, so it runs only after the
        // entry is listed.
        std::lock_guard lock(m_mutex);
        auto connection = std::make_unique<CConnection>();
        connection->socket = accepted;
        CConnection& added = *connection;
        m_connections.push_back(std::move(connection));
        added.reader = std::thread([this, &added] { ReadLoop(added); });
        m_changed.notify_all();
    }
}

void CLoopbackPeer::ReadLoop(CConnection& connection) {
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) return;
        }
        if (!WaitReadable(connection.socket)) continue;
        char chunk[4096];
        int received = ::recv(connection.socket, chunk, sizeof chunk, 0);
        // 0 means the other side closed and a negative value an error; either ends the reader, and
        // the bytes already received stay readable.
        if (received <= 0) return;
        std::lock_guard lock(m_mutex);
        connection.received.append(chunk, static_cast<size_t>(received));
        m_changed.notify_all();
    }
}

// Index counts connections in accept order; returns null only when the peer is stopping.
CLoopbackPeer::CConnection* CLoopbackPeer::WaitForConnection(size_t index) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopping || m_connections.size() > index; });
    return m_stopping ? nullptr : m_connections[index].get();
}

void CLoopbackPeer::ActionLoop() {
    for (;;) {
        CAction action;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopping || !m_actions.empty(); });
            if (m_stopping) return;
            // m_acting is set in the same locked step that pops the action, so WaitIdle never sees
            // an empty queue while an action is still in hand.
            action = m_actions.front();
            m_actions.pop_front();
            m_acting = true;
        }
        // Called after the lock is released because it takes the lock itself; an action may name a
        // connection not yet accepted and waits for it.
        CConnection* connection = WaitForConnection(action.connection);
        if (!connection) return;
        // The pause comes before the action: a send queued with 100 ms goes out about 100 ms after
        // the previous action finished.
        if (action.pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(action.pauseMs));
        // Only the send side is shut, so the session reads end of stream while the socket stays
        // open for its reader until the destructor.
        if (action.close) {
            ::shutdown(connection->socket, SD_SEND);
        } else if (action.streamMs) {
            StreamFor(connection->socket, action.streamMs);
        } else {
            // send may take only part of the bytes, so it repeats from the first unsent byte; a
            // failure drops the rest.
            for (size_t sent = 0; sent < action.bytes.size();) {
                int written = ::send(connection->socket, action.bytes.data() + sent,
                                     static_cast<int>(action.bytes.size() - sent), 0);
                if (written <= 0) break;
                sent += static_cast<size_t>(written);
            }
        }
        {
            std::lock_guard lock(m_mutex);
            // Clearing the flag and notifying wakes WaitIdle once the queue is also empty.
            m_acting = false;
        }
        m_changed.notify_all();
    }
}

void CLoopbackPeer::Send(std::string bytes, DWORD pauseMs, size_t connection) {
    {
        std::lock_guard lock(m_mutex);
        // Returns before anything is sent; callers that need the bytes gone use WaitIdle.
        m_actions.push_back({std::move(bytes), pauseMs, connection, false, 0});
    }
    m_changed.notify_all();
}

void CLoopbackPeer::Stream(DWORD durationMs, size_t connection) {
    {
        std::lock_guard lock(m_mutex);
        m_actions.push_back({{}, 0, connection, false, durationMs});
    }
    m_changed.notify_all();
}

// Non-blocking and retried at once, so that the socket's buffer is filled again without waiting
// for a wake-up.
void CLoopbackPeer::StreamFor(SOCKET socket, DWORD durationMs) {
    // The 64 KiB chunk is offered again and again; WSAEWOULDBLOCK only retries, so the loop spins
    // until the duration passes or another error ends it, and blocking mode is restored for later
    // sends.
    const std::string chunk(65536, 'x');
    u_long nonBlocking = 1;
    ::ioctlsocket(socket, FIONBIO, &nonBlocking);
    const ULONGLONG end = ::GetTickCount64() + durationMs;
    while (::GetTickCount64() < end) {
        const int sent = ::send(socket, chunk.data(), static_cast<int>(chunk.size()), 0);
        if (sent < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK) break;
    }
    nonBlocking = 0;
    ::ioctlsocket(socket, FIONBIO, &nonBlocking);
}

void CLoopbackPeer::Close(DWORD pauseMs, size_t connection) {
    {
        std::lock_guard lock(m_mutex);
        m_actions.push_back({{}, pauseMs, connection, true, 0});
    }
    m_changed.notify_all();
}

void CLoopbackPeer::WaitIdle() {
    std::unique_lock lock(m_mutex);
    // Also returns when the peer stops, so no caller waits on a stopped actor.
    m_changed.wait(lock, [&] { return m_stopping || (m_actions.empty() && !m_acting); });
}

// Returns all bytes received so far even on timeout, and an empty string if that connection was
// never accepted.
std::string CLoopbackPeer::WaitReceived(size_t size, size_t connection, DWORD timeoutMs) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [&] { return m_connections.size() > connection && m_connections[connection]->received.size() >= size; });
    return m_connections.size() > connection ? m_connections[connection]->received : std::string();
}

std::string CLoopbackPeer::Received(size_t connection) {
    std::lock_guard lock(m_mutex);
    // A copy taken without waiting.
    return m_connections.size() > connection ? m_connections[connection]->received : std::string();
}

}  // namespace visacomtest

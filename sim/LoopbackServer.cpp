/*
 * Serves one TCP client at a time on a worker thread: Start binds and listens, then Run accepts a
 * client, serves it until the connection ends, and reports the disconnect. Other threads act
 * through flags guarded by m_mutex plus the m_wake event, which every blocking wait on the worker
 * includes; Interrupted resets that event and reads the flags. Stop joins the thread.
 * DropConnection blocks until AcknowledgeDrop clears its flag. WSAEventSelect makes the sockets
 * non-blocking, so recv, send and accept return WSAEWOULDBLOCK and the worker waits on events or
 * select.
 */
#include "LoopbackServer.h"
#include <ws2tcpip.h>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include "WinsockError.h"

namespace qvsim {

namespace {

// How often a send blocked by a full socket buffer looks for a stop or drop request.
constexpr std::chrono::milliseconds kSendPollInterval{50};

}  // namespace

LoopbackServer::LoopbackServer(IMessageHandler& handler, std::size_t messageCapacity)
    : m_handler(handler), m_messageCapacity(messageCapacity) {}

LoopbackServer::~LoopbackServer() { Stop(); }

unsigned short LoopbackServer::Start(unsigned short port) {
    // A joinable thread means running; Stop joins it, so Start can run again after Stop.
    if (m_thread.joinable()) throw std::logic_error("the server is already running");
    Socket listener(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!listener) ThrowLastWinsockError("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    address.sin_port = ::htons(port);
    // Either step can be the one that finds the port taken.
    const std::string listening = "cannot listen on 127.0.0.1:" + std::to_string(port);
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        ThrowLastWinsockError(listening);
    if (::listen(listener.Get(), SOMAXCONN) != 0) ThrowLastWinsockError(listening);
    // With port 0 the system chose the port, and getsockname reads it back for the return value.
    int length = sizeof(address);
    if (::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ThrowLastWinsockError("getsockname");
    // This also makes the listener non-blocking, so accept in AcceptNext returns at once when no
    // client waits.
    if (::WSAEventSelect(listener.Get(), m_acceptReady.Get(), FD_ACCEPT) != 0) ThrowLastWinsockError("WSAEventSelect");

    // Kept only after every step succeeded; on a throw the local listener closes and the server
    // stays stopped.
    m_listener = std::move(listener);
    // Cleared before the thread starts, so flags left from an earlier run cannot end this one.
    m_stopRequested = false;
    m_dropRequested = false;
    ::WSAResetEvent(m_wake.Get());
    m_thread = std::thread(&LoopbackServer::Run, this);
    return ::ntohs(address.sin_port);
}

void LoopbackServer::Stop() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    ::WSASetEvent(m_wake.Get());
    // The listener closes only after the join, because the worker uses it until it returns.
    m_thread.join();
    m_listener.Close();
}

void LoopbackServer::DropConnection() {
    std::unique_lock lock(m_mutex);
    // With no live worker, nothing would ever acknowledge the drop, so the wait below would never
    // end.
    if (!m_thread.joinable() || m_stopRequested) return;
    m_dropRequested = true;
    ::WSASetEvent(m_wake.Get());
    // Releases the mutex while waiting; AcknowledgeDrop clears the flag and notifies.
    m_dropDone.wait(lock, [this] { return !m_dropRequested; });
}

void LoopbackServer::Run() {
    for (;;) {
        Socket client = AcceptNext();
        if (!client) return;
        m_handler.OnConnected();
        const std::string unterminated = Serve(client);
        client.Close();
        m_handler.OnDisconnected(unterminated);
        // Acknowledged only after the close and OnDisconnected, so DropConnection returns once the
        // handler has seen the disconnect.
        AcknowledgeDrop();
    }
}

Socket LoopbackServer::AcceptNext() {
    for (;;) {
        // Checked before each accept, so a stop is noticed even while clients keep arriving.
        if (Interrupted()) {
            // With no connection there is nothing to drop.
            AcknowledgeDrop();
            std::lock_guard lock(m_mutex);
            if (m_stopRequested) return {};
        }
        // The accepted socket inherits the listener's non-blocking event selection; it gets its own.
        Socket client(::accept(m_listener.Get(), nullptr, nullptr));
        // When the client's event selection fails, the client socket closes as it leaves scope,
        // and the loop waits for another.
        if (client && ::WSAEventSelect(client.Get(), m_clientReady.Get(), FD_READ | FD_CLOSE) == 0) return client;
        // Selecting again re-arms the notice. Wine can report a connection that the last accept
        // already took, and an accept that finds none does not re-arm it, so the next client
        // would go unnoticed.
        ::WSAEventSelect(m_listener.Get(), m_acceptReady.Get(), FD_ACCEPT);
        const std::array events{m_wake.Get(), m_acceptReady.Get()};
        ::WSAWaitForMultipleEvents(static_cast<DWORD>(events.size()), events.data(), FALSE, WSA_INFINITE, FALSE);
        ::WSAResetEvent(m_acceptReady.Get());
    }
}

std::string LoopbackServer::Serve(const Socket& client) {
    MessageSplitter splitter(m_messageCapacity);
    // Each pass handles one batch of arrived bytes, until ServeArrived says the connection ends.
    while (ServeArrived(client, splitter)) {
    }
    // This includes messages that were split off but not run because a response ended the
    // connection.
    return std::string(splitter.Rest());
}

bool LoopbackServer::ServeArrived(const Socket& client, MessageSplitter& splitter) {
    const Intake intake = ReceiveAvailable(client, splitter);
    // Messages that arrived before the peer closed still run.
    while (const std::optional<MessageSplitter::Piece> piece = splitter.Next()) {
        if (piece->tooLong) {
            m_handler.OnMessageTooLong();
            continue;
        }
        // A failed delivery ends the connection; later pieces stay in the splitter and reach the
        // handler only through Rest.
        if (!Deliver(client, m_handler.OnMessage(piece->message))) return false;
    }
    // Run only after the pieces are handled, because Compact invalidates the message views.
    splitter.Compact();
    if (intake == Intake::Closed) return false;
    // A client that keeps sending must not keep a stop or drop waiting.
    if (intake == Intake::Full) return !Interrupted();
    // Re-armed before each wait, as in AcceptNext: a read that finds nothing may not re-arm it.
    ::WSAEventSelect(client.Get(), m_clientReady.Get(), FD_READ | FD_CLOSE);
    const std::array events{m_wake.Get(), m_clientReady.Get()};
    ::WSAWaitForMultipleEvents(static_cast<DWORD>(events.size()), events.data(), FALSE, WSA_INFINITE, FALSE);
    // Woken by a stop or drop rather than by data: the connection ends.
    if (Interrupted()) return false;
    ::WSAResetEvent(m_clientReady.Get());
    return true;
}

LoopbackServer::Intake LoopbackServer::ReceiveAvailable(const Socket& client, MessageSplitter& splitter) const {
    std::array<char, 16384> chunk;
    // Bounded also while a message too long is dropped, when nothing is held.
    for (std::size_t taken = 0; taken < m_messageCapacity;) {
        const int count = ::recv(client.Get(), chunk.data(), static_cast<int>(chunk.size()), 0);
        if (count > 0) {
            splitter.Append(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
            taken += static_cast<std::size_t>(count);
            continue;
        }
        // A count of 0 is the peer's orderly close; any error other than WSAEWOULDBLOCK also
        // counts as closed.
        const bool open = count == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK;
        return open ? Intake::Drained : Intake::Closed;
    }
    return Intake::Full;
}

bool LoopbackServer::Deliver(const Socket& client, const Response& response) {
    // The delay comes first and can be cut short by a stop or drop.
    if (response.delay.count() > 0 && !SleepUnlessInterrupted(response.delay)) return false;
    // The drop happens after the delay and before any byte is sent.
    if (response.dropConnection) return false;
    // A restFrom at or beyond the end means a single send; an empty response sends nothing and
    // keeps the connection.
    if (response.restFrom >= response.bytes.size()) return response.bytes.empty() || SendAll(client, response.bytes);
    const std::string_view bytes(response.bytes);
    // For "1.5\n" with restFrom 2: "1." is sent, restDelay passes, then "5\n".
    return SendAll(client, bytes.substr(0, response.restFrom)) && SleepUnlessInterrupted(response.restDelay) &&
           SendAll(client, bytes.substr(response.restFrom));
}

bool LoopbackServer::SleepUnlessInterrupted(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    for (;;) {
        // Recomputed on each pass because the wait can end early without an interruption.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A zero or negative duration returns at once.
        if (left.count() <= 0) return true;
        const WSAEVENT wake = m_wake.Get();
        ::WSAWaitForMultipleEvents(1, &wake, FALSE, static_cast<DWORD>(left.count()), FALSE);
        if (Interrupted()) return false;
    }
}

bool LoopbackServer::SendAll(const Socket& client, std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int count = ::send(client.Get(), bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        // Any other error means the peer has gone.
        if (::WSAGetLastError() != WSAEWOULDBLOCK) return false;
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(client.Get(), &writable);
        // 0 seconds and 50000 microseconds, so a stop or drop waits at most about one interval
        // during a blocked send.
        timeval wait{0, static_cast<long>(std::chrono::microseconds(kSendPollInterval).count())};
        ::select(0, nullptr, &writable, nullptr, &wait);
        if (Interrupted()) return false;
    }
    return true;
}

bool LoopbackServer::Interrupted() {
    ::WSAResetEvent(m_wake.Get());
    std::lock_guard lock(m_mutex);
    return m_stopRequested || m_dropRequested;
}

void LoopbackServer::AcknowledgeDrop() {
    std::lock_guard lock(m_mutex);
    if (!m_dropRequested) return;
    m_dropRequested = false;
    // DropConnection waits on this in another thread.
    m_dropDone.notify_all();
}

}  // namespace qvsim

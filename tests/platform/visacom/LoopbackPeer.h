#pragma once
// A TCP peer on 127.0.0.1 at an ephemeral port for the stand-in's sessions to connect to. It
// accepts any number of connections, records what each receives, and carries out queued sends
// and closes in order on a thread of its own, so that a session can be blocked in a read while
// the reply arrives piece by piece.
#include <winsock2.h>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace visacomtest {

class CLoopbackPeer {
public:
    CLoopbackPeer();
    CLoopbackPeer(const CLoopbackPeer&) = delete;
    CLoopbackPeer& operator=(const CLoopbackPeer&) = delete;
    ~CLoopbackPeer();

    unsigned short Port() const noexcept { return m_port; }
    // "TCPIP<board>::127.0.0.1::<port>::SOCKET"
    std::wstring Resource(unsigned board = 0) const;

    // Sends bytes on a connection (numbered in the order they were accepted) after a pause.
    void Send(std::string bytes, DWORD pauseMs = 0, size_t connection = 0);
    // Sends without a break for the duration, as fast as the connection takes the bytes, and ends
    // early when the connection fails.
    void Stream(DWORD durationMs, size_t connection = 0);
    // Closes the peer's side of a connection after a pause; the session sees the end of the stream.
    void Close(DWORD pauseMs = 0, size_t connection = 0);
    // Waits until every queued send and close was carried out.
    void WaitIdle();

    // Waits until at least size bytes arrived on the connection, or timeoutMs passed, and returns
    // all bytes received on it.
    std::string WaitReceived(size_t size, size_t connection = 0, DWORD timeoutMs = 5000);
    std::string Received(size_t connection = 0);

private:
    struct CConnection {
        SOCKET socket = INVALID_SOCKET;
        std::string received;
        std::thread reader;
    };
    struct CAction {
        std::string bytes;
        DWORD pauseMs;
        size_t connection;
        bool close;
        DWORD streamMs;
    };

    void AcceptLoop();
    void ReadLoop(CConnection& connection);
    void ActionLoop();
    static void StreamFor(SOCKET socket, DWORD durationMs);
    CConnection* WaitForConnection(size_t index);

    WSADATA m_wsa{};
    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::vector<std::unique_ptr<CConnection>> m_connections;
    std::deque<CAction> m_actions;
    bool m_acting = false;
    std::thread m_acceptor;
    std::thread m_actor;
};

}  // namespace visacomtest

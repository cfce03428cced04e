#pragma once
// A TCP server on 127.0.0.1 that serves one client at a time on a thread of its own: it splits
// what arrives into messages at line feeds, hands each to the handler and delivers the handler's
// response. A message longer than the server's message capacity is dropped and reported to the
// handler instead. A further client waits in the backlog until the current one has gone.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include "IMessageHandler.h"
#include "MessageSplitter.h"
#include "Socket.h"
#include "WinsockLibrary.h"
#include "WsaEvent.h"

namespace qvsim {

class LoopbackServer {
public:
    // messageCapacity: the longest message handed on, its line feed included.
    LoopbackServer(IMessageHandler& handler, std::size_t messageCapacity);
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer();

    // Listens on the port (0: one the system picks) and returns it. Throws std::system_error when
    // the port cannot be had, std::logic_error while already running.
    unsigned short Start(unsigned short port);
    // Closes the connection and the listening socket; returns once the thread has ended.
    void Stop();
    // Closes the current connection, if any, and returns once it is closed.
    void DropConnection();

private:
    void Run();
    Socket AcceptNext();
    // Serves the client until the connection is to end; returns the bytes not handed on.
    std::string Serve(const Socket& client);
    enum class Intake { Drained, Full, Closed };
    // Runs the messages that have arrived, then waits for more; false when the connection is to end.
    bool ServeArrived(const Socket& client, MessageSplitter& splitter);
    // Appends what has arrived until nothing more is waiting (Drained), a message capacity's worth
    // was taken (Full: more may be waiting), or the peer has closed the connection.
    Intake ReceiveAvailable(const Socket& client, MessageSplitter& splitter) const;
    // False when the connection is to end: the peer closed it, or a stop or drop was asked for.
    bool Deliver(const Socket& client, const Response& response);
    // False when a stop or drop was asked for before the time was up.
    bool SleepUnlessInterrupted(std::chrono::milliseconds duration);
    // False when the peer has gone or a stop or drop was asked for before all was sent.
    bool SendAll(const Socket& client, std::string_view bytes);
    // Clears the wake-up event, then tells whether a stop or a drop is waiting.
    bool Interrupted();
    void AcknowledgeDrop();

    WinsockLibrary m_winsock;
    IMessageHandler& m_handler;
    const std::size_t m_messageCapacity;
    WsaEvent m_wake;
    WsaEvent m_acceptReady;
    WsaEvent m_clientReady;
    Socket m_listener;
    std::thread m_thread;

    std::mutex m_mutex;
    std::condition_variable m_dropDone;
    bool m_stopRequested = false;
    bool m_dropRequested = false;
};

}  // namespace qvsim

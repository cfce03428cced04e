/*
 * Connects a non-blocking TCP socket to the first resolved address that accepts, then carries
 * reads, writes and input discards over it, each bounded by a deadline taken from the caller's
 * timeout in milliseconds. Every wait goes through WaitFor, which turns the time left into a
 * select() timeout; a negative timeout waits without limit. Received bytes collect in m_pending,
 * which Read checks for the termination character and the count before it asks ReceiveMore for
 * more. The constructor and destructor move the session count of the process-wide control, so only
 * connections whose constructor finished are counted.
 */
#include "SocketConnection.h"
#include <ws2tcpip.h>
#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include "SimControl.h"
#include "VisaComStatus.h"

namespace visacom {
namespace {

// end is a tick count in milliseconds and means nothing when unlimited is set.
struct CDeadline {
    ULONGLONG end;
    bool unlimited;
};

// For example, a timeout of 2000 at tick 10000 gives end 12000; any negative timeout gives no
// deadline.
CDeadline DeadlineAfter(long timeout) noexcept {
    if (timeout < 0) return {0, true};
    return {::GetTickCount64() + static_cast<ULONGLONG>(timeout), false};
}

// select() on one socket for the rest of the time: > 0 ready, 0 time over, < 0 failure.
int WaitFor(SOCKET socket, bool forWrite, ULONGLONG end, bool unlimited) noexcept {
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    // A zero timeval, kept when the deadline has already passed, makes select() poll once and
    // return at once.
    timeval rest{};
    if (!unlimited) {
        ULONGLONG now = ::GetTickCount64();
        ULONGLONG remaining = end > now ? end - now : 0;
        // For example, 2500 ms left gives tv_sec 2 and tv_usec 500000.
        rest.tv_sec = static_cast<long>(remaining / 1000);
        rest.tv_usec = static_cast<long>((remaining % 1000) * 1000);
    }
    // Winsock ignores the first argument. The socket goes into the read or the write set according
    // to direction, and also into the except set, where Winsock reports a failed non-blocking
    // connect. A null timeout blocks until the socket is ready.
    return ::select(0, forWrite ? nullptr : &ready, forWrite ? &ready : nullptr, &failed, unlimited ? nullptr : &rest);
}

std::wstring Endpoint(const CSocketResource& resource) {
    return std::wstring(resource.host.begin(), resource.host.end()) + L":" + std::to_wstring(resource.port);
}

std::wstring WinsockError(int error) { return L"Winsock error " + std::to_wstring(error); }

// Lets unique_ptr free the getaddrinfo list on every way out of Connect, the throws included.
struct CAddressListDeleter {
    void operator()(addrinfo* list) const noexcept { ::freeaddrinfo(list); }
};

}  // namespace

CSocketConnection::CSocketConnection(const CSocketResource& resource, long openTimeout) {
    Connect(resource, openTimeout);
    Control().SessionOpened();
}

CSocketConnection::~CSocketConnection() { Control().SessionClosed(); }

void CSocketConnection::Connect(const CSocketResource& resource, long openTimeout) {
    // AF_UNSPEC lets resolution return both IPv4 and IPv6 addresses, which are tried in list
    // order.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(resource.port);
    // getaddrinfo returns its error code directly rather than through WSAGetLastError.
    if (int error = ::getaddrinfo(resource.host.c_str(), port.c_str(), &hints, &found); error != 0)
        ThrowVisaError(VSIM_E_CONNECT, L"The host of " + Endpoint(resource) + L" could not be found (" +
                                           WinsockError(error) + L")");
    std::unique_ptr<addrinfo, CAddressListDeleter> addresses(found);

    // One deadline spans all addresses, so a host with several addresses still gets the open
    // timeout only once in total.
    const CDeadline deadline = DeadlineAfter(openTimeout);
    int lastError = 0;
    for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
        // Reset closes the socket of the previous failed address before it takes the new one.
        m_socket.Reset(::socket(address->ai_family, address->ai_socktype, address->ai_protocol));
        if (m_socket.Get() == INVALID_SOCKET) {
            lastError = ::WSAGetLastError();
            continue;
        }
        // Non-blocking throughout: every wait goes through select() with the caller's timeout.
        u_long nonBlocking = 1;
        ::ioctlsocket(m_socket.Get(), FIONBIO, &nonBlocking);
        // Instrument messages are small and answered one by one; they must not wait for more.
        BOOL noDelay = TRUE;
        ::setsockopt(m_socket.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);

        // A non-blocking connect seldom completes at once; WSAEWOULDBLOCK means it is still in
        // progress.
        if (::connect(m_socket.Get(), address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0) return;
        lastError = ::WSAGetLastError();
        // Any other error moves on to the next address and keeps the error for the final message.
        if (lastError != WSAEWOULDBLOCK) continue;
        int ready = WaitFor(m_socket.Get(), true, deadline.end, deadline.unlimited);
        // A timeout ends the whole open at this point, and later addresses are not tried; the
        // socket member is closed as the throw unwinds the constructor.
        if (ready == 0)
            ThrowVisaError(VSIM_E_TMO, L"Connecting to " + Endpoint(resource) + L" took longer than the open timeout of " +
                                           std::to_wstring(openTimeout) + L" ms");
        int error = 0;
        int size = sizeof error;
        // A select() failure, or a nonzero SO_ERROR on a socket that became writable, is taken as
        // this address's error; SO_ERROR 0 means the connection is up.
        if (ready < 0)
            error = ::WSAGetLastError();
        else if (::getsockopt(m_socket.Get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
            error = ::WSAGetLastError();
        if (error == 0) return;
        lastError = error;
    }
    // Closes the last attempt's socket before throwing; lastError still holds 0 only if no address
    // was tried.
    m_socket.Reset(INVALID_SOCKET);
    ThrowVisaError(VSIM_E_CONNECT, L"Could not connect to " + Endpoint(resource) + L" (" + WinsockError(lastError) + L")");
}

bool CSocketConnection::WaitReadable(ULONGLONG deadline, bool unlimited) const {
    int ready = WaitFor(m_socket.Get(), false, deadline, unlimited);
    // A select() failure is an I/O error, while running out of time returns false and lets the
    // caller raise the timeout.
    if (ready < 0) ThrowVisaError(VSIM_E_IO, L"Waiting for data failed (" + WinsockError(::WSAGetLastError()) + L")");
    return ready > 0;
}

bool CSocketConnection::WaitWritable(ULONGLONG deadline, bool unlimited) const {
    int ready = WaitFor(m_socket.Get(), true, deadline, unlimited);
    if (ready < 0) ThrowVisaError(VSIM_E_IO, L"Waiting to send failed (" + WinsockError(::WSAGetLastError()) + L")");
    return ready > 0;
}

// For example, with count 10, termination character LF and pending bytes "ab\ncd", the read
// returns "ab\n" with VSIM_S_TERM_CHAR and keeps "cd" for the next read.
HRESULT CSocketConnection::Read(size_t count, long timeout, std::optional<BYTE> termChar, std::vector<BYTE>& data) {
    const CDeadline deadline = DeadlineAfter(timeout);
    size_t scanned = 0;
    for (;;) {
        // Only the first count pending bytes are searched, so a termination character behind the
        // count is left for a later read.
        const size_t limit = std::min(m_pending.size(), count);
        if (termChar) {
            auto end = m_pending.begin() + static_cast<std::ptrdiff_t>(limit);
            auto found = std::find(m_pending.begin() + static_cast<std::ptrdiff_t>(scanned), end, *termChar);
            if (found != end) {
                data.assign(m_pending.begin(), found + 1);
                m_pending.erase(m_pending.begin(), found + 1);
                return VSIM_S_TERM_CHAR;
            }
            // scanned remembers how far the search has gone, so after each ReceiveMore only the
            // new bytes are searched.
            scanned = limit;
        }
        // For example, count 4 with pending "abcdef" and no termination character returns "abcd"
        // with VSIM_S_MAX_COUNT and keeps "ef". A termination character at exactly the count-th
        // byte is found by the search above first, so the read reports VSIM_S_TERM_CHAR.
        if (m_pending.size() >= count) {
            auto end = m_pending.begin() + static_cast<std::ptrdiff_t>(count);
            data.assign(m_pending.begin(), end);
            m_pending.erase(m_pending.begin(), end);
            return VSIM_S_MAX_COUNT;
        }
        try {
            // Each call adds at least one byte or throws, so the loop always ends.
            ReceiveMore(deadline.end, deadline.unlimited);
        } catch (...) {
            // Everything pending is short of the count and holds no termination character looked
            // for, so all of it came to this read: VISA hands such bytes to the failed read and
            // never to a later one.
            m_pending.clear();
            throw;
        }
    }
}

void CSocketConnection::ReceiveMore(ULONGLONG deadline, bool unlimited) {
    for (;;) {
        // The receive is tried first and waited for only when nothing has arrived yet: a reply
        // that is already there costs one call.
        char chunk[16384];
        // A return of 0 from recv means the peer closed the stream in order.
        int received = ::recv(m_socket.Get(), chunk, sizeof chunk, 0);
        if (received == 0) ThrowVisaError(VSIM_E_CONN_LOST, L"The peer closed the connection");
        if (received > 0) {
            // Up to 16384 bytes are taken at once; whatever lies beyond what this read needs stays
            // pending for the next read.
            m_pending.insert(m_pending.end(), chunk, chunk + received);
            return;
        }
        int error = ::WSAGetLastError();
        if (error != WSAEWOULDBLOCK) ThrowVisaError(VSIM_E_IO, L"The read failed (" + WinsockError(error) + L")");
        // Once select() reports the socket readable, the loop tries recv again.
        if (!WaitReadable(deadline, unlimited))
            ThrowVisaError(VSIM_E_TMO, L"Timeout expired before the read operation completed");
    }
}

// A size of 0 sends nothing and returns at once.
void CSocketConnection::Write(const BYTE* data, size_t size, long timeout) {
    const CDeadline deadline = DeadlineAfter(timeout);
    size_t sent = 0;
    while (sent < size) {
        // Sent at once while the socket takes it; waited for only when its send buffer is full.
        const int part = static_cast<int>(std::min<size_t>(size - sent, INT_MAX));
        int written = ::send(m_socket.Get(), reinterpret_cast<const char*>(data + sent), part, 0);
        if (written < 0) {
            int error = ::WSAGetLastError();
            if (error != WSAEWOULDBLOCK) ThrowVisaError(VSIM_E_IO, L"The write failed (" + WinsockError(error) + L")");
            // The deadline spans the whole write, not each part of it.
            if (!WaitWritable(deadline.end, deadline.unlimited))
                ThrowVisaError(VSIM_E_TMO, L"Timeout expired before the write operation completed");
            continue;
        }
        sent += static_cast<size_t>(written);
    }
}

void CSocketConnection::DiscardInput(long timeout) {
    const CDeadline deadline = DeadlineAfter(timeout);
    m_pending.clear();
    // FIONREAD gives the bytes waiting when the call begins; those are always dropped, whatever
    // the timeout.
    u_long waiting = 0;
    ::ioctlsocket(m_socket.Get(), FIONREAD, &waiting);
    size_t dropped = 0;
    // The loop ends when recv returns 0, fails or would block, that is when nothing more is
    // waiting; with an unlimited timeout only that ends it.
    char chunk[16384];
    // Whatever has arrived is read and dropped; a closed or failed connection shows at the next read.
    for (int received; (received = ::recv(m_socket.Get(), chunk, sizeof chunk, 0)) > 0;) {
        dropped += static_cast<size_t>(received);
        // For example, with 1000 bytes waiting and a timeout of 0, the call returns after the
        // first 1000 bytes are dropped, even if more have arrived since.
        if (dropped >= waiting && !deadline.unlimited && ::GetTickCount64() >= deadline.end) return;
    }
}

}  // namespace visacom

#pragma once
// The TCP connection of one socket session: connect within the open timeout, reads that end only
// at the termination character or after count bytes, writes of exactly the bytes given, and
// dropping of pending input. Timeouts are in milliseconds, -1 waiting without limit. Failures are
// raised as CVisaError.
//
// Bytes received behind the end of a read (past its count or its termination character) are kept
// for the next read. A read that fails, by its timeout or otherwise, takes all it received with it,
// bytes kept from an earlier read included, as VISA does: none of them answers a later read.
#include <winsock2.h>
#include <optional>
#include <vector>
#include "SocketResource.h"
#include "WinsockScope.h"

namespace visacom {

class CSocketConnection {
public:
    CSocketConnection(const CSocketResource& resource, long openTimeout);
    CSocketConnection(const CSocketConnection&) = delete;
    CSocketConnection& operator=(const CSocketConnection&) = delete;
    ~CSocketConnection();

    // VSIM_S_TERM_CHAR when termChar ended the data (it is included), else VSIM_S_MAX_COUNT.
    HRESULT Read(size_t count, long timeout, std::optional<BYTE> termChar, std::vector<BYTE>& data);
    void Write(const BYTE* data, size_t size, long timeout);
    // Drops the bytes kept from earlier reads and those that have arrived meanwhile. Bytes that
    // keep arriving are dropped until the timeout has run out and no longer, once those that had
    // arrived when the call began are gone.
    void DiscardInput(long timeout);

private:
    class CSocketHandle {
    public:
        CSocketHandle() noexcept = default;
        CSocketHandle(const CSocketHandle&) = delete;
        CSocketHandle& operator=(const CSocketHandle&) = delete;
        ~CSocketHandle() { Reset(INVALID_SOCKET); }
        void Reset(SOCKET socket) noexcept {
            if (m_socket != INVALID_SOCKET) ::closesocket(m_socket);
            m_socket = socket;
        }
        SOCKET Get() const noexcept { return m_socket; }

    private:
        SOCKET m_socket = INVALID_SOCKET;
    };

    void Connect(const CSocketResource& resource, long openTimeout);
    // Adds the next bytes that arrive to those pending.
    void ReceiveMore(ULONGLONG deadline, bool unlimited);
    // Waits until a receive can go on; false when the timeout ran out.
    bool WaitReadable(ULONGLONG deadline, bool unlimited) const;
    bool WaitWritable(ULONGLONG deadline, bool unlimited) const;

    CWinsockScope m_winsock;
    CSocketHandle m_socket;
    std::vector<BYTE> m_pending;
};

}  // namespace visacom

/*
 * Creates a Winsock event, throwing on failure so that an object always holds a valid handle, and
 * closes it when destroyed; it cannot be copied.
 */
#pragma once
// Owns one manual-reset Winsock event object.
#include <winsock2.h>
#include "WinsockError.h"

namespace qvsim {

class WsaEvent {
public:
    WsaEvent() : m_handle(::WSACreateEvent()) {
        if (m_handle == WSA_INVALID_EVENT) ThrowLastWinsockError("WSACreateEvent");
    }
    WsaEvent(const WsaEvent&) = delete;
    WsaEvent& operator=(const WsaEvent&) = delete;
    ~WsaEvent() { ::WSACloseEvent(m_handle); }

    WSAEVENT Get() const noexcept { return m_handle; }

private:
    WSAEVENT m_handle;
};

}  // namespace qvsim

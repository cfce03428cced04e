#pragma once
// Applies a per-call timeout to a session for the guard's scope. A timeout of -1 or more is set
// for the call when the session's timeout can be read, and the value read is set back when the
// guard ends, whatever the call's outcome; anything below -1 keeps the session's timeout. Neither
// step fails the call: a timeout that cannot be set leaves the call under the session's own.
#include <windows.h>
#include "io/IIoSession.h"
#include "io/KeptErrorInfo.h"

// The timeout argument that keeps the session's timeout.
inline constexpr long KeepSessionTimeout = -2;

class CTimeoutGuard {
public:
    CTimeoutGuard(IIoSession& session, long timeout) noexcept : m_session(session) {
        if (timeout < -1) return;
        try {
            long current = KeepSessionTimeout;
            if (FAILED(m_session.GetTimeout(&current))) return;
            m_savedTimeout = current;
            m_session.SetTimeout(timeout);
        } catch (...) {
            // A failure to report is a failure to change the timeout; the call keeps the session's.
        }
    }
    CTimeoutGuard(const CTimeoutGuard&) = delete;
    CTimeoutGuard& operator=(const CTimeoutGuard&) = delete;
    ~CTimeoutGuard() {
        if (m_savedTimeout == KeepSessionTimeout) return;
        // The call's own error information, a timeout's for one, is what its caller sees.
        CKeptErrorInfo kept;
        try {
            m_session.SetTimeout(m_savedTimeout);
        } catch (...) {
            // Restoring must not replace the call's own outcome.
        }
    }

private:
    long m_savedTimeout = KeepSessionTimeout;
    IIoSession& m_session;
};

#pragma once
// The sessions of the library: handles, data pointers, locks and last errors, and the per-thread
// errors of handle 0. One process-wide object, safe for any thread.
#include <windows.h>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include "IviCSession.h"

namespace ivicsession {

constexpr ViStatus InvalidSession = IVICSESSION_ERROR_INVALID_SESSION;
constexpr ViStatus CannotRecover = static_cast<ViStatus>(0xBFFA0000UL);
constexpr ViStatus NullPointer = static_cast<ViStatus>(0xBFFA0058UL);
constexpr ViStatus OutOfMemory = static_cast<ViStatus>(0xBFFA0056UL);

struct ErrorRecord {
    ViStatus code = 0;
    std::string description;
};

class CSessionStore {
public:
    static CSessionStore& Instance() noexcept;

    ViStatus New(ViSession& vi);
    ViStatus Dispose(ViSession vi);
    ViStatus SetDataPtr(ViSession vi, ViAddr data);
    ViStatus GetDataPtr(ViSession vi, ViAddr& data);
    ViStatus Lock(ViSession vi);
    ViStatus Unlock(ViSession vi);
    ViStatus SetError(ViSession vi, ViStatus code, std::string_view description);
    // The error of the session, or of the calling thread for handle 0.
    ViStatus GetError(ViSession vi, ErrorRecord& error);
    ViStatus ClearError(ViSession vi);

    // Forgets the handle-0 error of a thread that ends.
    void ThreadEnded(DWORD threadId) noexcept;
    long LiveSessions();

private:
    // A lock that one thread holds at a time, as often as it takes it; waiting ends when the
    // owner releases it fully or the session is disposed.
    struct Session {
        ViAddr data = nullptr;
        ErrorRecord error;
        DWORD owner = 0;
        unsigned long depth = 0;
        bool disposed = false;
        std::condition_variable released;
    };

    CSessionStore() = default;
    std::shared_ptr<Session> Find(ViSession vi) const;

    mutable std::mutex m_mutex;
    std::map<ViSession, std::shared_ptr<Session>> m_sessions;
    std::map<DWORD, ErrorRecord> m_threadErrors;
    ViSession m_lastHandle = 0;
};

}  // namespace ivicsession

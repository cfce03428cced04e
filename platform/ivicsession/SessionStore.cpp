/*
 * Keeps every live session in a map keyed by handle, plus per-thread errors for handle 0, all
 * under one mutex. Sessions are held by shared_ptr, so a thread waiting in Lock keeps its session
 * after Dispose erases it. Dispose marks the session disposed and wakes every waiter, and those
 * waiters then return InvalidSession. The lock is recursive per thread through owner and depth,
 * and the released condition variable wakes waiters when it is freed.
 */
#include "SessionStore.h"

#include <limits>
#include <utility>

namespace ivicsession {

CSessionStore& CSessionStore::Instance() noexcept {
    static CSessionStore store;
    return store;
}

// The caller must already hold m_mutex; the result is a shared reference that stays valid after
// erasure.
std::shared_ptr<CSessionStore::Session> CSessionStore::Find(ViSession vi) const {
    const auto found = m_sessions.find(vi);
    return found == m_sessions.end() ? nullptr : found->second;
}

ViStatus CSessionStore::New(ViSession& vi) {
    // The allocation happens before the lock is taken, which keeps it out of the critical section.
    auto session = std::make_shared<Session>();
    std::lock_guard lock(m_mutex);
    // Handles are never reused, so a stale one can never reach a newer session.
    if (m_lastHandle == std::numeric_limits<ViSession>::max()) return CannotRecover;
    // Inserting before the increment means a throwing emplace leaves m_lastHandle and vi
    // unchanged.
    m_sessions.emplace(m_lastHandle + 1, std::move(session));
    vi = ++m_lastHandle;
    return VI_SUCCESS;
}

ViStatus CSessionStore::Dispose(ViSession vi) {
    std::lock_guard lock(m_mutex);
    const auto found = m_sessions.find(vi);
    if (found == m_sessions.end()) return InvalidSession;
    found->second->disposed = true;
    found->second->released.notify_all();
    m_sessions.erase(found);
    return VI_SUCCESS;
}

ViStatus CSessionStore::SetDataPtr(ViSession vi, ViAddr data) {
    std::lock_guard lock(m_mutex);
    const auto session = Find(vi);
    if (!session) return InvalidSession;
    session->data = data;
    return VI_SUCCESS;
}

ViStatus CSessionStore::GetDataPtr(ViSession vi, ViAddr& data) {
    std::lock_guard lock(m_mutex);
    const auto session = Find(vi);
    if (!session) return InvalidSession;
    data = session->data;
    return VI_SUCCESS;
}

ViStatus CSessionStore::Lock(ViSession vi) {
    std::unique_lock lock(m_mutex);
    const auto session = Find(vi);
    if (!session) return InvalidSession;
    const DWORD self = ::GetCurrentThreadId();
    // Waits until the lock is free, already held by this thread (a recursive level), or the
    // session is disposed.
    session->released.wait(lock, [&] { return session->disposed || session->depth == 0 || session->owner == self; });
    // The session was found before the wait, but Dispose may have run while this thread waited.
    if (session->disposed) return InvalidSession;
    session->owner = self;
    ++session->depth;
    return VI_SUCCESS;
}

ViStatus CSessionStore::Unlock(ViSession vi) {
    std::lock_guard lock(m_mutex);
    const auto session = Find(vi);
    if (!session) return InvalidSession;
    // Only the holder can release the lock.
    if (session->depth == 0 || session->owner != ::GetCurrentThreadId()) return CannotRecover;
    // Only the last level frees the owner, and it wakes one waiter, which rechecks its condition.
    if (--session->depth == 0) {
        session->owner = 0;
        session->released.notify_one();
    }
    return VI_SUCCESS;
}

ViStatus CSessionStore::SetError(ViSession vi, ViStatus code, std::string_view description) {
    ErrorRecord error{code, std::string(description)};
    std::lock_guard lock(m_mutex);
    // Handle 0 never fails; its error belongs to the calling thread.
    if (vi == 0) {
        m_threadErrors[::GetCurrentThreadId()] = std::move(error);
        return VI_SUCCESS;
    }
    const auto session = Find(vi);
    if (!session) return InvalidSession;
    session->error = std::move(error);
    return VI_SUCCESS;
}

ViStatus CSessionStore::GetError(ViSession vi, ErrorRecord& error) {
    std::lock_guard lock(m_mutex);
    if (vi == 0) {
        const auto found = m_threadErrors.find(::GetCurrentThreadId());
        // A thread with no stored error gets an empty ErrorRecord and success.
        error = found == m_threadErrors.end() ? ErrorRecord{} : found->second;
        return VI_SUCCESS;
    }
    const auto session = Find(vi);
    if (!session) return InvalidSession;
    error = session->error;
    return VI_SUCCESS;
}

ViStatus CSessionStore::ClearError(ViSession vi) {
    std::lock_guard lock(m_mutex);
    if (vi == 0) {
        m_threadErrors.erase(::GetCurrentThreadId());
        return VI_SUCCESS;
    }
    const auto session = Find(vi);
    if (!session) return InvalidSession;
    session->error = ErrorRecord{};
    return VI_SUCCESS;
}

// Called from DllMain on thread detach; the mutex is taken there too.
void CSessionStore::ThreadEnded(DWORD threadId) noexcept {
    std::lock_guard lock(m_mutex);
    m_threadErrors.erase(threadId);
}

// Counts sessions made and not yet disposed, because Dispose erases the map entry.
long CSessionStore::LiveSessions() {
    std::lock_guard lock(m_mutex);
    return static_cast<long>(m_sessions.size());
}

}  // namespace ivicsession

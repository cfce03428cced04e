/*
 * Wraps the session library's lock and unlock, so that each object gives back at most the one
 * level it took.
 */
#include "capi/SessionLock.h"

#include "capi/IviCSessionLibrary.h"

ViStatus CSessionLock::Lock(ViSession vi) noexcept {
    Unlock();
    if (const ViStatus status = IviCSessionLibrary().Lock(vi, nullptr)) return status;
    m_vi = vi;
    m_locked = true;
    return VI_SUCCESS;
}

void CSessionLock::Unlock() noexcept {
    if (!m_locked) return;
    // Cleared first, so a second Unlock gives nothing back.
    m_locked = false;
    IviCSessionLibrary().Unlock(m_vi, nullptr);
}

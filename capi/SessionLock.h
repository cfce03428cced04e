#pragma once
// One level of a C session's lock, held by the object that took it and given back when it goes.
#include "capi/qvstrovi.h"

class CSessionLock {
public:
    CSessionLock() noexcept = default;
    CSessionLock(const CSessionLock&) = delete;
    CSessionLock& operator=(const CSessionLock&) = delete;
    ~CSessionLock() { Unlock(); }

    // Takes one level, waiting while another thread holds the lock; the calling thread's own
    // levels do not make it wait. The session library's status when it could not, such as for a
    // session that is unknown or disposed while this thread waited; nothing is then held.
    ViStatus Lock(ViSession vi) noexcept;
    // Gives the level back, if one is held. A session disposed meanwhile took its lock with it.
    void Unlock() noexcept;

private:
    ViSession m_vi = 0;
    bool m_locked = false;
};

#pragma once
// The first step of every COM member: the locks it holds for its whole call, and the driver it
// runs for. One driver tree is served one call at a time: a channel member takes its driver's lock
// before its own. Close detaches channels only while it holds the driver's lock, so a channel call
// that took the driver's lock while attached uses its driver without a reference of its own; when
// the driver is busy, the call holds a counted reference to it while it waits, so that a
// concurrent Close can neither free nor change what the call uses. The channel's lock is never
// held while waiting for the driver's. A channel that Close has detached takes only its own lock
// and has no driver.
#include <type_traits>
#include <utility>
#include "ComPtr.h"
#include "CriticalSection.h"
#include "core/Driver.h"
#include "core/RepCap.h"

template <class Object>
class CMemberCallLock {
public:
    explicit CMemberCallLock(Object& object) : m_object(object) {
        if constexpr (std::is_base_of_v<CDriver, Object>) {
            m_object.Lock();
            m_root = &m_object;
        } else {
            static_assert(std::is_base_of_v<CRepCap, Object>);
            CDriver* driver = m_object.TryLockRoot(m_driverReference);
            if (!driver && m_driverReference) {
                driver = static_cast<CDriver*>(m_driverReference.Get());
                driver->GetObjectLock().Lock();
            }
            if (driver) m_driverLock = &driver->GetObjectLock();
            m_object.Lock();
            // Close may have detached the channel before the driver's lock was ours; once it is
            // ours, the link holds (it changes only under that lock).
            if (driver && m_object.IsAttachedTo(driver)) m_root = driver;
        }
    }
    CMemberCallLock(const CMemberCallLock&) = delete;
    CMemberCallLock& operator=(const CMemberCallLock&) = delete;
    ~CMemberCallLock() {
        m_object.Unlock();
        if (m_driverLock) m_driverLock->Unlock();
    }

    // The driver whose call-context stack, reporter and trace writer the call uses; null for a
    // detached channel.
    CDriver* GetRootDriver() const noexcept { return m_root; }

private:
    Object& m_object;
    CDriver* m_root = nullptr;
    // Held only by a call that waited for the driver's lock; released after both locks, by member
    // order.
    atl::CComPtr<CNode> m_driverReference;
    atl::CComCriticalSection* m_driverLock = nullptr;
};

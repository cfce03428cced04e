/*
 * Keeps one process-wide table of lock holders for each resource, guarded by a single mutex. Lock
 * waits on a condition variable until CanLock grants the request, and Unlock and ReleaseAll wake
 * every waiter after each change. Each holder counts exclusive and shared levels separately, so
 * locks nest. CheckAccess applies MayAccess to decide whether I/O may proceed.
 */
#include "ResourceLocks.h"
#include <chrono>
#include "VisaComStatus.h"
#include "VisaError.h"

namespace visacom {

// A function-local static is built once, thread-safely, on first call; with the constructor
// private, this is the only instance.
CResourceLocks& CResourceLocks::Instance() noexcept {
    static CResourceLocks instance;
    return instance;
}

// The caller's own levels are skipped, so a session may nest locks of either type over its own;
// another holder at zero levels on both counts blocks nothing.
bool CResourceLocks::CanLock(const CResourceState& state, const void* owner, long type,
                             std::wstring_view requestedKey) const {
    for (const auto& [holder, levels] : state.holders) {
        if (holder == owner) continue;
        if (levels.exclusive > 0) return false;
        if (levels.shared > 0 && (type == ExclusiveLock || requestedKey != state.sharedKey)) return false;
    }
    return true;
}

bool CResourceLocks::MayAccess(const CResourceState& state, const void* owner) {
    auto own = state.holders.find(owner);
    const bool holdsLock = own != state.holders.end() && (own->second.exclusive > 0 || own->second.shared > 0);
    for (const auto& [holder, levels] : state.holders) {
        if (holder == owner) continue;
        if (levels.exclusive > 0) return false;
        // Another session's shared lock admits only an owner that holds some lock itself; matching
        // keys were checked when that lock was granted.
        if (levels.shared > 0 && !holdsLock) return false;
    }
    return true;
}

std::wstring CResourceLocks::Lock(const void* owner, const std::wstring& resource, long type, long timeout,
                                  std::wstring_view requestedKey) {
    if (type != ExclusiveLock && type != SharedLock)
        ThrowVisaError(VSIM_E_INV_ARG, L"Lock type " + std::to_wstring(type) + L" is not supported");
    if (timeout < -1) ThrowVisaError(VSIM_E_INV_ARG, L"The lock timeout " + std::to_wstring(timeout) + L" is invalid");

    std::unique_lock lock(m_mutex);
    // Looked up afresh after each wait: a release may have removed the resource's entry meanwhile.
    auto granted = [&] { return CanLock(m_resources[resource], owner, type, requestedKey); };
    if (timeout < 0)
        m_released.wait(lock, granted);
    else if (!m_released.wait_for(lock, std::chrono::milliseconds(timeout), granted))
        ThrowVisaError(VSIM_E_RSRC_LOCKED, L"Another session holds a lock on the resource");

    // operator[] adds the holder entry if missing; the wait's predicate has already inserted the
    // resource entry.
    CResourceState& state = m_resources[resource];
    CHolder& levels = state.holders[owner];
    if (type == ExclusiveLock) {
        ++levels.exclusive;
        return {};
    }
    bool sharedByAnyone = false;
    for (const auto& [holder, held] : state.holders) sharedByAnyone = sharedByAnyone || held.shared > 0;
    // Example: the first shared lock with an empty key gets the prefix plus the counter, such as
    // ending in 1, and m_nextKey moves to 2; later shared locks, including a second level by the
    // same owner, keep and return that key.
    if (!sharedByAnyone)
        state.sharedKey = requestedKey.empty() ? L"VisaComSim.Lock." + std::to_wstring(m_nextKey++)
                                               : std::wstring(requestedKey);
    ++levels.shared;
    return state.sharedKey;
}

void CResourceLocks::Unlock(const void* owner, const std::wstring& resource) {
    std::lock_guard lock(m_mutex);
    auto found = m_resources.find(resource);
    CHolder* levels = nullptr;
    if (found != m_resources.end()) {
        auto holder = found->second.holders.find(owner);
        if (holder != found->second.holders.end()) levels = &holder->second;
    }
    if (!levels || (levels->exclusive == 0 && levels->shared == 0))
        ThrowVisaError(VSIM_E_SESN_NLOCKED, L"The session holds no lock on the resource");
    if (levels->exclusive > 0)
        --levels->exclusive;
    else
        --levels->shared;
    // Wakes every waiter in Lock so each re-evaluates its own predicate against the new levels.
    m_released.notify_all();
}

void CResourceLocks::ReleaseAll(const void* owner, const std::wstring& resource) noexcept {
    std::lock_guard lock(m_mutex);
    if (auto found = m_resources.find(resource); found != m_resources.end()) {
        // Drops every level the owner holds; the resource entry goes once no holder remains, which
        // also discards its shared key.
        found->second.holders.erase(owner);
        if (found->second.holders.empty()) m_resources.erase(found);
    }
    m_released.notify_all();
}

void CResourceLocks::CheckAccess(const void* owner, const std::wstring& resource) const {
    std::lock_guard lock(m_mutex);
    auto found = m_resources.find(resource);
    // Without an entry nobody holds a lock on the resource, so access is allowed.
    if (found != m_resources.end() && !MayAccess(found->second, owner))
        ThrowVisaError(VSIM_E_RSRC_LOCKED, L"Another session holds a lock on the resource");
}

}  // namespace visacom

#pragma once
// Locks on resources, held by sessions of this process: an exclusive lock keeps every other
// session out; a shared lock lets in the sessions that lock with the same key. A session that
// holds no lock may not do I/O on a resource that another session has locked.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace visacom {

class CResourceLocks {
public:
    static constexpr long ExclusiveLock = 1;
    static constexpr long SharedLock = 2;

    static CResourceLocks& Instance() noexcept;

    // Waits up to timeout ms (-1 without limit) and returns the access key: the shared key for
    // a shared lock (the requested one, or one made up when empty), empty for an exclusive lock.
    std::wstring Lock(const void* owner, const std::wstring& resource, long type, long timeout,
                      std::wstring_view requestedKey);
    // Gives up one level: the exclusive lock first, then the shared one.
    void Unlock(const void* owner, const std::wstring& resource);
    void ReleaseAll(const void* owner, const std::wstring& resource) noexcept;
    // Raises VSIM_E_RSRC_LOCKED when another session's lock keeps this owner out.
    void CheckAccess(const void* owner, const std::wstring& resource) const;

private:
    struct CHolder {
        int exclusive = 0;
        int shared = 0;
    };
    struct CResourceState {
        std::map<const void*, CHolder> holders;
        std::wstring sharedKey;
    };

    CResourceLocks() = default;
    bool CanLock(const CResourceState& state, const void* owner, long type, std::wstring_view requestedKey) const;
    static bool MayAccess(const CResourceState& state, const void* owner);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::map<std::wstring, CResourceState> m_resources;
    unsigned long m_nextKey = 1;
};

}  // namespace visacom

#pragma once
// The process-wide state behind the test controls: the call log, the injected failures of class
// creations and members, the block read limit, and the counts of live objects and connected
// sessions.
#include <windows.h>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace visacom {

class CSimControl {
public:
    static CSimControl& Instance() noexcept;

    // The log keeps the latest calls, at most LogCapacity of them and LogCharacterCapacity
    // characters in all (line ends not counted); its text starts with a line counting the older
    // ones dropped, once there are any. A line is bounded by the capacity of its data arguments
    // (see LoggedArgumentCapacity), so the newest is always kept.
    static constexpr std::size_t LogCapacity = 10000;
    static constexpr std::size_t LogCharacterCapacity = 4 * 1024 * 1024;
    void Log(std::wstring line);
    std::wstring LogText() const;
    void ClearLog() noexcept;

    // S_OK when the creation or member runs normally, else the failure to return.
    HRESULT CreationFailure(REFCLSID clsid) const noexcept;
    void SetCreationFailure(REFCLSID clsid, HRESULT hr);
    HRESULT MemberFailure(std::wstring_view member) const noexcept;
    void SetMemberFailure(std::wstring_view member, HRESULT hr);

    // The most elements a block read hands back, fewer than asked for when lower; negative for
    // no limit.
    LONG BlockReadLimit() const noexcept { return m_blockReadLimit; }
    void SetBlockReadLimit(LONG elements) noexcept { m_blockReadLimit = elements; }

    void Reset() noexcept;

    void ObjectCreated() noexcept { ::InterlockedIncrement(&m_liveObjects); }
    void ObjectDestroyed() noexcept { ::InterlockedDecrement(&m_liveObjects); }
    LONG LiveObjects() const noexcept { return m_liveObjects; }
    void SessionOpened() noexcept { ::InterlockedIncrement(&m_openSessions); }
    void SessionClosed() noexcept { ::InterlockedDecrement(&m_openSessions); }
    LONG OpenSessions() const noexcept { return m_openSessions; }

private:
    CSimControl() = default;
    // Under m_mutex.
    void ClearLogLocked() noexcept;

    mutable std::mutex m_mutex;
    std::deque<std::wstring> m_log;
    std::size_t m_logCharacters = 0;
    std::size_t m_droppedLogLines = 0;
    std::vector<std::pair<CLSID, HRESULT>> m_creationFailures;
    std::map<std::wstring, HRESULT, std::less<>> m_memberFailures;
    volatile LONG m_liveObjects = 0;
    volatile LONG m_openSessions = 0;
    std::atomic<LONG> m_blockReadLimit = -1;
};

inline CSimControl& Control() noexcept { return CSimControl::Instance(); }

}  // namespace visacom

/*
 * Holds one process-wide instance in which the call log, the injected failures and the block read
 * limit sit behind one mutex, while the live object and session counts change through interlocked
 * calls and are read without it. Log trims from the front, so the newest lines are the ones kept.
 * Reset returns everything the mutex guards to its starting state and leaves both live counts as
 * they are.
 */
#include "SimControl.h"
#include <algorithm>

namespace visacom {

// A function-local static is built on the first call, and C++ makes that first construction
// thread-safe, so callers on any thread share one object.
CSimControl& CSimControl::Instance() noexcept {
    static CSimControl instance;
    return instance;
}

// The line is taken by value so that it can be moved into the deque without a second copy.
void CSimControl::Log(std::wstring line) {
    // The room a long line was built in and then cut back from goes back before the line is kept;
    // the usual slack of a growing string stays.
    if (line.capacity() - line.size() > std::max<std::size_t>(256, line.size())) line.shrink_to_fit();
    // The shrink happens before the lock, so reallocating a long line does not hold up other
    // threads.
    std::lock_guard lock(m_mutex);
    m_logCharacters += line.size();
    m_log.push_back(std::move(line));
    // The oldest lines go first while either cap is exceeded; the size > 1 test keeps the newest
    // line even when it alone passes the character cap. For example, with 10000 lines held, one
    // more line drops exactly one line and counts it.
    while (m_log.size() > LogCapacity || (m_logCharacters > LogCharacterCapacity && m_log.size() > 1)) {
        m_logCharacters -= m_log.front().size();
        m_log.pop_front();
        ++m_droppedLogLines;
    }
}

std::wstring CSimControl::LogText() const {
    std::lock_guard lock(m_mutex);
    std::wstring text;
    // The count covers every line dropped since the last clear or reset, so it keeps growing
    // across many trims.
    if (m_droppedLogLines > 0) text = L"(" + std::to_wstring(m_droppedLogLines) + L" earlier calls dropped)\n";
    for (const std::wstring& line : m_log) {
        text += line;
        text += L'\n';
    }
    return text;
}

void CSimControl::ClearLog() noexcept {
    std::lock_guard lock(m_mutex);
    ClearLogLocked();
}

void CSimControl::ClearLogLocked() noexcept {
    m_log.clear();
    m_logCharacters = 0;
    m_droppedLogLines = 0;
}

HRESULT CSimControl::CreationFailure(REFCLSID clsid) const noexcept {
    std::lock_guard lock(m_mutex);
    for (const auto& [failing, hr] : m_creationFailures) {
        if (IsEqualCLSID(failing, clsid)) return hr;
    }
    return S_OK;
}

// At most one entry per class is kept, because any earlier entry is erased first; a success
// HRESULT only removes the entry, so CreationFailure answers S_OK again.
void CSimControl::SetCreationFailure(REFCLSID clsid, HRESULT hr) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_creationFailures, [&](const auto& entry) { return IsEqualCLSID(entry.first, clsid); });
    if (FAILED(hr)) m_creationFailures.emplace_back(clsid, hr);
}

HRESULT CSimControl::MemberFailure(std::wstring_view member) const noexcept {
    std::lock_guard lock(m_mutex);
    auto found = m_memberFailures.find(member);
    return found == m_memberFailures.end() ? S_OK : found->second;
}

// A failing HRESULT sets or replaces the entry for the member; any success value removes it, and
// removing a member that has no entry is harmless.
void CSimControl::SetMemberFailure(std::wstring_view member, HRESULT hr) {
    std::lock_guard lock(m_mutex);
    if (FAILED(hr))
        m_memberFailures.insert_or_assign(std::wstring(member), hr);
    else if (auto found = m_memberFailures.find(member); found != m_memberFailures.end())
        m_memberFailures.erase(found);
}

void CSimControl::Reset() noexcept {
    std::lock_guard lock(m_mutex);
    ClearLogLocked();
    m_creationFailures.clear();
    m_memberFailures.clear();
    // -1 restores the state with no limit, since any negative value means unlimited.
    m_blockReadLimit = -1;
}

}  // namespace visacom

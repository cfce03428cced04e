/*
 * Loads visacomsim.dll from the path the registry gives for the global resource manager class,
 * falling back to the bare file name, and binds each exported control by name. Each wrapper calls
 * the bound function when it was found. Otherwise it answers E_UNEXPECTED, or -1 for the counts.
 * Log pulls the whole call log into a buffer that grows until it fits, then splits it into lines.
 */
#include "VisaComControl.h"
#include <string>
#include "VisaCom.h"

namespace visacom {
namespace {

// The InprocServer32 path of the global resource manager class, or empty.
std::wstring RegisteredModulePath() {
    wchar_t clsid[64];
    // A braced GUID needs 39 characters with its NUL, so 64 is enough; a zero return means it did
    // not fit and yields the empty path.
    if (::StringFromGUID2(CLSID_GlobalResourceManager, clsid, 64) == 0) return {};
    const std::wstring key = std::wstring(L"CLSID\\") + clsid + L"\\InprocServer32";
    wchar_t path[MAX_PATH];
    // RegGetValueW takes the buffer size in bytes, not characters, hence sizeof rather than
    // MAX_PATH.
    DWORD size = sizeof path;
    if (::RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &size) != ERROR_SUCCESS)
        return {};
    return path;
}

}  // namespace

CVisaComControl::CVisaComControl() {
    const std::wstring path = RegisteredModulePath();
    // An empty path, whether the class is unregistered or the lookup failed, loads by file name
    // through the loader's search order. A null module makes Find give null for every control.
    m_module = ::LoadLibraryW(path.empty() ? L"visacomsim.dll" : path.c_str());
    m_failCreation = Find<decltype(m_failCreation)>("VisaComSimFailCreation");
    m_failMember = Find<decltype(m_failMember)>("VisaComSimFailMember");
    m_getLog = Find<decltype(m_getLog)>("VisaComSimGetLog");
    m_clearLog = Find<decltype(m_clearLog)>("VisaComSimClearLog");
    m_limitBlockReads = Find<decltype(m_limitBlockReads)>("VisaComSimLimitBlockReads");
    m_reset = Find<decltype(m_reset)>("VisaComSimReset");
    m_liveObjects = Find<decltype(m_liveObjects)>("VisaComSimLiveObjects");
    m_openSessions = Find<decltype(m_openSessions)>("VisaComSimOpenSessions");
}

CVisaComControl::~CVisaComControl() {
    if (m_module) ::FreeLibrary(m_module);
}

bool CVisaComControl::IsLoaded() const noexcept {
    return m_failCreation && m_failMember && m_getLog && m_clearLog && m_limitBlockReads && m_reset &&
           m_liveObjects && m_openSessions;
}

HRESULT CVisaComControl::FailCreation(REFCLSID clsid, HRESULT hr) const noexcept {
    return m_failCreation ? m_failCreation(&clsid, hr) : E_UNEXPECTED;
}

HRESULT CVisaComControl::FailMember(std::wstring_view member, HRESULT hr) const {
    return m_failMember ? m_failMember(std::wstring(member).c_str(), hr) : E_UNEXPECTED;
}

std::vector<std::wstring> CVisaComControl::Log() const {
    std::vector<std::wstring> lines;
    if (!m_getLog) return lines;
    std::wstring text;
    UINT32 length = 0;
    // The log may grow between asking for its length and copying it.
    while (m_getLog(text.data(), static_cast<UINT32>(text.size()), &length) ==
           HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER))
        text.resize(length + 1);
    // Trims the buffer to the reported character count, dropping the slot that held the NUL; for
    // example "A\nB\n" gives length 4.
    text.resize(length);
    // Splits at each '\n' that ends a line: "A\nB\n" yields "A" and then "B", and start lands on
    // the size, ending the loop.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

HRESULT CVisaComControl::ClearLog() const noexcept { return m_clearLog ? m_clearLog() : E_UNEXPECTED; }

HRESULT CVisaComControl::LimitBlockReads(LONG elements) const noexcept {
    return m_limitBlockReads ? m_limitBlockReads(elements) : E_UNEXPECTED;
}

HRESULT CVisaComControl::Reset() const noexcept { return m_reset ? m_reset() : E_UNEXPECTED; }

LONG CVisaComControl::LiveObjects() const noexcept { return m_liveObjects ? m_liveObjects() : -1; }

LONG CVisaComControl::OpenSessions() const noexcept { return m_openSessions ? m_openSessions() : -1; }

}  // namespace visacom

#pragma once
// The test controls of visacomsim.dll, reached in the very module instance that COM uses: the DLL
// is loaded from the path registered for the global resource manager class (or by its name when
// that class is not registered) and its controls are found with GetProcAddress.
#include <windows.h>
#include <string>
#include <string_view>
#include <vector>
#include "VisaComControlApi.h"

namespace visacom {

class CVisaComControl {
public:
    CVisaComControl();
    CVisaComControl(const CVisaComControl&) = delete;
    CVisaComControl& operator=(const CVisaComControl&) = delete;
    ~CVisaComControl();

    // False when the DLL or one of its controls could not be found; every control then fails
    // with E_UNEXPECTED (the counts give -1).
    bool IsLoaded() const noexcept;

    HRESULT FailCreation(REFCLSID clsid, HRESULT hr) const noexcept;
    HRESULT FailMember(std::wstring_view member, HRESULT hr) const;
    // The log's lines without their line ends.
    std::vector<std::wstring> Log() const;
    HRESULT ClearLog() const noexcept;
    HRESULT LimitBlockReads(LONG elements) const noexcept;
    HRESULT Reset() const noexcept;
    LONG LiveObjects() const noexcept;
    LONG OpenSessions() const noexcept;

private:
    template <class Function>
    Function Find(const char* name) const noexcept {
        return m_module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(m_module, name)))
                        : nullptr;
    }

    HMODULE m_module = nullptr;
    decltype(&VisaComSimFailCreation) m_failCreation = nullptr;
    decltype(&VisaComSimFailMember) m_failMember = nullptr;
    decltype(&VisaComSimGetLog) m_getLog = nullptr;
    decltype(&VisaComSimClearLog) m_clearLog = nullptr;
    decltype(&VisaComSimLimitBlockReads) m_limitBlockReads = nullptr;
    decltype(&VisaComSimReset) m_reset = nullptr;
    decltype(&VisaComSimLiveObjects) m_liveObjects = nullptr;
    decltype(&VisaComSimOpenSessions) m_openSessions = nullptr;
};

}  // namespace visacom

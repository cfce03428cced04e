// The test controls of visacomsim.dll (see VisaComControlApi.h).
#include "VisaComControlApi.h"
#include <algorithm>
#include <string>
#include "ComException.h"
#include "SimControl.h"

using visacom::Control;

// Records that creating the class clsid must fail with hr. A null clsid returns E_POINTER before
// the control is touched, and ComGuard turns an exception from the control into the returned
// HRESULT.
HRESULT WINAPI VisaComSimFailCreation(const CLSID* clsid, HRESULT hr) {
    if (!clsid) return E_POINTER;
    return atl::ComGuard([&] {
        Control().SetCreationFailure(*clsid, hr);
        return S_OK;
    });
}

// Records that the member with this name must fail with hr. It is the same name that RunMember
// logs and looks up through MemberFailure.
HRESULT WINAPI VisaComSimFailMember(const wchar_t* member, HRESULT hr) {
    if (!member) return E_POINTER;
    return atl::ComGuard([&] {
        Control().SetMemberFailure(member, hr);
        return S_OK;
    });
}

// Two-call pattern: length is set to the log's size in characters without the terminator, so the
// caller learns it even when the buffer is too small. A 10-character log needs capacity 11.
HRESULT WINAPI VisaComSimGetLog(wchar_t* buffer, UINT32 capacity, UINT32* length) {
    if (!length) return E_POINTER;
    return atl::ComGuard([&] {
        const std::wstring text = Control().LogText();
        *length = static_cast<UINT32>(text.size());
        // The terminator needs its own slot, so capacity 10 for a 10-character log is refused with
        // ERROR_INSUFFICIENT_BUFFER.
        if (!buffer || capacity <= text.size()) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
        return S_OK;
    });
}

HRESULT WINAPI VisaComSimClearLog() {
    Control().ClearLog();
    return S_OK;
}

HRESULT WINAPI VisaComSimReset() {
    Control().Reset();
    return S_OK;
}

LONG WINAPI VisaComSimLiveObjects() { return Control().LiveObjects(); }

LONG WINAPI VisaComSimOpenSessions() { return Control().OpenSessions(); }

// MoveInBlock treats a negative limit as no limit, so passing -1 lifts it again.
HRESULT WINAPI VisaComSimLimitBlockReads(LONG elements) {
    Control().SetBlockReadLimit(elements);
    return S_OK;
}

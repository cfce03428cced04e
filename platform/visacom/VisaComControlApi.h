#pragma once
// Test controls exported by visacomsim.dll. Tests reach them with GetProcAddress on the module
// that COM loaded (see VisaComControl.h); the names are undecorated.
//
// VisaComSimFailCreation  creation of the class fails with hr (a success code restores it)
// VisaComSimFailMember    the member named as in the interface's vtable ("Open", "Read",
//                         "get_ResourceName", "put_Timeout", "putref_IO", ...) fails with hr, with
//                         error information, after it was logged (a success code restores it)
// VisaComSimGetLog        the call log, one line per call ("Create GlobalResourceManager",
//                         "Open TCPIP0::127.0.0.1::5025::SOCKET 0 2000 \"\"", "Read 4096", ...),
//                         each line ended by '\n'; length gets the count of characters without the
//                         final NUL; a buffer too small gives ERROR_INSUFFICIENT_BUFFER and length
// VisaComSimClearLog      empties the log
// VisaComSimLimitBlockReads  block reads of registers (MoveIn8/16/32) hand back at most this
//                         many elements, fewer than asked for when lower (negative: no limit)
// VisaComSimReset         empties the log and removes every failure and limit set above
// VisaComSimLiveObjects   the count of live objects of the stand-in (resource managers, sessions,
//                         FormattedIO488 objects), class factories not counted
// VisaComSimOpenSessions  the count of sessions that are connected (opened and not closed)
#include <windows.h>

extern "C" {
HRESULT WINAPI VisaComSimFailCreation(const CLSID* clsid, HRESULT hr);
HRESULT WINAPI VisaComSimFailMember(const wchar_t* member, HRESULT hr);
HRESULT WINAPI VisaComSimGetLog(wchar_t* buffer, UINT32 capacity, UINT32* length);
HRESULT WINAPI VisaComSimClearLog();
HRESULT WINAPI VisaComSimLimitBlockReads(LONG elements);
HRESULT WINAPI VisaComSimReset();
LONG WINAPI VisaComSimLiveObjects();
LONG WINAPI VisaComSimOpenSessions();
}

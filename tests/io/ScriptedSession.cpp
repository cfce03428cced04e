/*
 * Implements the scripted session's device-level operations. Most of them forward straight to the
 * fake device, and the few a test never scripts answer E_NOTIMPL. The timeout is held in the
 * session, not in the device. SetTimeout logs every change as text, and GetTimeout hands back the
 * stored value unless getTimeoutFailure holds a failure code. The raw-buffer write notes the
 * timeout in force just before it forwards. Together these let a test check the order in which
 * timeout changes and writes happened.
 */
#include "ScriptedSession.h"

// Operations no test scripts return E_NOTIMPL, so a code path that reaches them gets a failure
// result and never a made-up value.
HRESULT CScriptedSession::ReadStatusBte(short*) { return E_NOTIMPL; }
HRESULT CScriptedSession::Clear() { return E_NOTIMPL; }

HRESULT CScriptedSession::SetTimeout(long milliseconds) {
    // The change is logged on every call, including a repeat of the value already set, so
    // timeoutCalls shows each call in order.
    timeoutCalls.push_back("SetTimeout " + std::to_string(milliseconds));
    timeout = milliseconds;
    return S_OK;
}

HRESULT CScriptedSession::GetTimeout(long* milliseconds) {
    // A failure placed in getTimeoutFailure is returned before the out-parameter is written, so
    // the caller's variable keeps what it held.
    if (FAILED(getTimeoutFailure)) return getTimeoutFailure;
    *milliseconds = timeout;
    return S_OK;
}

HRESULT CScriptedSession::SetTerminationCharacter(char) { return E_NOTIMPL; }
HRESULT CScriptedSession::GetTerminationCharacter(char* character) { return device.GetTerminationCharacter(character); }

HRESULT CScriptedSession::SetTerminationCharacterEnabled(bool enabled) {
    return device.SetTerminationCharacterEnabled(enabled);
}

HRESULT CScriptedSession::GetTerminationCharacterEnabled(bool* enabled) {
    return device.GetTerminationCharacterEnabled(enabled);
}

HRESULT CScriptedSession::Lock(int, long, const std::string&, std::string&) { return E_NOTIMPL; }
HRESULT CScriptedSession::Unlock() { return E_NOTIMPL; }

HRESULT CScriptedSession::SetSendEndEnabled(bool enabled) { return device.SetSendEndEnabled(enabled); }
HRESULT CScriptedSession::GetSendEndEnabled(bool* enabled) { return device.GetSendEndEnabled(enabled); }
HRESULT CScriptedSession::GetMessageEndMarked(bool* marked) { return device.GetMessageEndMarked(marked); }

HRESULT CScriptedSession::LowLevelReadNoPoll(SAFEARRAY** data, long count, long callTimeout) {
    return device.LowLevelReadNoPoll(data, count, callTimeout);
}

HRESULT CScriptedSession::LowLevelReadNoPoll(void* buffer, long count, long* actual, long callTimeout) {
    return device.LowLevelReadNoPoll(buffer, count, actual, callTimeout);
}

HRESULT CScriptedSession::LowLevelReadStringNoPoll(BSTR* text, long count, long callTimeout) {
    return device.LowLevelReadStringNoPoll(text, count, callTimeout);
}

HRESULT CScriptedSession::LowLevelReadStringNoPoll(std::string& text, long count, long callTimeout) {
    return device.LowLevelReadStringNoPoll(text, count, callTimeout);
}

HRESULT CScriptedSession::LowLevelWriteNoPoll(SAFEARRAY* data, long count, long* written, long callTimeout) {
    return device.LowLevelWriteNoPoll(data, count, written, callTimeout);
}

HRESULT CScriptedSession::LowLevelWriteNoPoll(const void* buffer, long count, long* written, long callTimeout) {
    // Only this overload logs the timeout. The SAFEARRAY and string writes forward without adding
    // an entry to timeoutsAtWrite.
    timeoutsAtWrite.push_back(timeout);
    return device.LowLevelWriteNoPoll(buffer, count, written, callTimeout);
}

HRESULT CScriptedSession::LowLevelWriteStringNoPoll(BSTR text, long* written, long callTimeout) {
    return device.LowLevelWriteStringNoPoll(text, written, callTimeout);
}

HRESULT CScriptedSession::LowLevelWriteStringNoPoll(const std::string& text, long* written, long callTimeout) {
    return device.LowLevelWriteStringNoPoll(text, written, callTimeout);
}

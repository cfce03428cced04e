/*
 * Implements the scripted device's calls. Reads log "Read n" or "ReadString n", note their timeout
 * and pass the count to TakeReply, which decides how much of the front reply they get and which
 * status they return. Writes log "Write n" and keep the accepted bytes with the END setting in
 * force. The termination-character and END setters log first and change their field only after the
 * injected failure is checked.
 */
#include "FakeLowLevelIo.h"
#include <algorithm>
#include <cstring>

// Because the call is logged before the failure check, a refused switch still shows in Calls()
// while the setting keeps its old value.
HRESULT CFakeLowLevelIo::SetTerminationCharacterEnabled(bool enabled) {
    m_calls.push_back(enabled ? "SetTermChar 1" : "SetTermChar 0");
    if (FAILED(setTermCharFailure)) return setTermCharFailure;
    terminationCharacterEnabled = enabled;
    return S_OK;
}

HRESULT CFakeLowLevelIo::GetTerminationCharacterEnabled(bool* pEnabled) {
    m_calls.push_back("GetTermChar");
    *pEnabled = terminationCharacterEnabled;
    return S_OK;
}

HRESULT CFakeLowLevelIo::GetTerminationCharacter(char* pCharacter) {
    *pCharacter = '\n';
    return S_OK;
}

// Logged before the failure check for the same reason: the restore test expects "SetSendEnd 0" and
// then "SetSendEnd 1" although neither took effect.
HRESULT CFakeLowLevelIo::SetSendEndEnabled(bool enabled) {
    m_calls.push_back(enabled ? "SetSendEnd 1" : "SetSendEnd 0");
    if (FAILED(setSendEndFailure)) return setSendEndFailure;
    sendEndEnabled = enabled;
    return S_OK;
}

HRESULT CFakeLowLevelIo::GetSendEndEnabled(bool* pEnabled) {
    m_calls.push_back("GetSendEnd");
    *pEnabled = sendEndEnabled;
    return S_OK;
}

// An enabled termination character counts as a marked end even when endMarked is false. That is
// how a socket with the termination character on reports that a line feed can end a read.
HRESULT CFakeLowLevelIo::GetMessageEndMarked(bool* pMarked) {
    if (FAILED(messageEndFailure)) return messageEndFailure;
    *pMarked = endMarked || terminationCharacterEnabled;
    return S_OK;
}

HRESULT CFakeLowLevelIo::LowLevelRead(SAFEARRAY**, long, long) { return E_NOTIMPL; }
HRESULT CFakeLowLevelIo::LowLevelRead(void*, long, long*, long) { return E_NOTIMPL; }
HRESULT CFakeLowLevelIo::LowLevelReadNoPoll(SAFEARRAY**, long, long) { return E_NOTIMPL; }

// Copies what TakeReply gave, which never exceeds count. pActual reports a queued claimedCount
// instead when one was set. On a failure nothing is copied and pActual becomes 0.
HRESULT CFakeLowLevelIo::LowLevelReadNoPoll(void* pBuf, long count, long* pActual, long timeout) {
    m_calls.push_back("Read " + std::to_string(count));
    NoteTimeout(timeout);
    std::string bytes;
    long claimed = -1;
    HRESULT hr = TakeReply(count, bytes, claimed);
    std::memcpy(pBuf, bytes.data(), bytes.size());
    if (pActual) *pActual = claimed >= 0 ? claimed : static_cast<long>(bytes.size());
    return hr;
}

HRESULT CFakeLowLevelIo::LowLevelReadString(BSTR*, long, long) { return E_NOTIMPL; }
HRESULT CFakeLowLevelIo::LowLevelReadString(std::string&, long, long) { return E_NOTIMPL; }

// The BSTR is allocated even when the read failed, and is then empty; the read's status is what
// the caller gets.
HRESULT CFakeLowLevelIo::LowLevelReadStringNoPoll(BSTR* pbstrBuf, long count, long timeout) {
    m_calls.push_back("ReadString " + std::to_string(count));
    NoteTimeout(timeout);
    std::string bytes;
    long claimed = -1;
    HRESULT hr = TakeReply(count, bytes, claimed);
    std::wstring wide(bytes.begin(), bytes.end());
    *pbstrBuf = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return hr;
}

HRESULT CFakeLowLevelIo::LowLevelReadStringNoPoll(std::string&, long, long) { return E_NOTIMPL; }
HRESULT CFakeLowLevelIo::LowLevelWrite(SAFEARRAY*, long, long*, long) { return E_NOTIMPL; }
HRESULT CFakeLowLevelIo::LowLevelWrite(const void*, long, long*, long) { return E_NOTIMPL; }
HRESULT CFakeLowLevelIo::LowLevelWriteNoPoll(SAFEARRAY*, long, long*, long) { return E_NOTIMPL; }

// An injected failure returns before anything is recorded. Otherwise only the first writeLimit
// bytes are kept and reported, so a limit of 3 on "*RST\n" records three bytes and sets *pWritten
// to 3.
HRESULT CFakeLowLevelIo::LowLevelWriteNoPoll(const void* pBuf, long count, long* pWritten, long timeout) {
    m_calls.push_back("Write " + std::to_string(count));
    NoteTimeout(timeout);
    if (FAILED(writeFailure)) return writeFailure;
    long accepted = writeLimit >= 0 ? std::min(count, writeLimit) : count;
    m_writes.push_back({std::string(static_cast<const char*>(pBuf), static_cast<std::size_t>(accepted)),
                        sendEndEnabled});
    if (pWritten) *pWritten = accepted;
    return S_OK;
}

HRESULT CFakeLowLevelIo::LowLevelWriteString(BSTR, long*, long) { return E_NOTIMPL; }
HRESULT CFakeLowLevelIo::LowLevelWriteString(const std::string&, long*, long) { return E_NOTIMPL; }
HRESULT CFakeLowLevelIo::LowLevelWriteStringNoPoll(BSTR, long*, long) { return E_NOTIMPL; }
HRESULT CFakeLowLevelIo::LowLevelWriteStringNoPoll(const std::string&, long*, long) { return E_NOTIMPL; }

// Example with the termination character on and END marked: front reply "1.5\n2.5\n" and count 10
// give length 8, cut to 4 at the line feed. The read takes "1.5\n" and returns S_OK, and "2.5\n"
// stays at the front.
HRESULT CFakeLowLevelIo::TakeReply(long count, std::string& bytes, long& claimed) {
    // An empty queue answers as a timeout, which is what a test sees when a read finds nothing
    // scripted.
    if (m_replies.empty()) return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    Reply& reply = m_replies.front();
    // The read that meets a queued failure consumes it, so the next read goes on to the reply
    // behind it.
    if (FAILED(reply.status)) {
        HRESULT failure = reply.status;
        m_replies.pop_front();
        return failure;
    }
    std::size_t length = std::min(reply.bytes.size(), static_cast<std::size_t>(count));
    bool stoppedAtTermChar = false;
    if (terminationCharacterEnabled) {
        std::size_t lineFeed = reply.bytes.find('\n');
        // A line feed at or beyond the count does not shorten the read; the count ends it first.
        if (lineFeed != std::string::npos && lineFeed < length) {
            length = lineFeed + 1;
            stoppedAtTermChar = true;
        }
    }
    // Without END only the count ends a read the line feed did not: one that asks for more waits.
    const bool endsAtCount = !endMarked && !stoppedAtTermChar;
    // Example on a socket: front part "12" with count 5 gives length 2, below 5, so the part is
    // dropped and the read times out.
    if (endsAtCount && length < static_cast<std::size_t>(count)) {
        m_replies.pop_front();
        return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    }
    bytes = reply.bytes.substr(0, length);
    reply.bytes.erase(0, length);
    // The claimed count comes from the reply on every read of it, so each piece of an overcount
    // reply claims the same number.
    claimed = reply.claimedCount;
    if (reply.bytes.empty()) {
        // When the reply is used up, a line feed gives S_OK and a read ended by its count without
        // END gives S_IO_CONTINUE. Otherwise the queued status applies: S_OK from QueueReply or
        // S_IO_CONTINUE from QueuePart.
        HRESULT status = stoppedAtTermChar ? S_OK : endsAtCount ? S_IO_CONTINUE : reply.status;
        m_replies.pop_front();
        return status;
    }
    return stoppedAtTermChar ? S_OK : S_IO_CONTINUE;
}

// The flag is never set back, so one call with any timeout other than -2 makes OnlyKeptTimeout
// false for the rest of the test.
void CFakeLowLevelIo::NoteTimeout(long timeout) {
    if (timeout != -2) m_onlyKeptTimeout = false;
}

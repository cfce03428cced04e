#pragma once
// A scripted message device for buffer tests. Replies are queued whole; a device read takes up to
// the count asked for from the front reply and, while the termination character (a line feed) is
// enabled, stops behind it. It answers S_OK when the reply or a line feed ended the read, the
// continue code when the count did, and a queued failure as it is. Every write is recorded with
// the END setting in force. With nothing queued a read times out.
//
// Without END (endMarked false) the device is a socket: nothing but an enabled termination
// character ends a read before its count, so a read asking for more than the front reply holds
// times out. As with VISA, the bytes it received go with the failed read: the front reply is gone
// and none of it answers a later read.
#include <deque>
#include <string>
#include <vector>
#include "io/IIoBuffer.h"
#include "io/ILowLevelIo.h"

class CFakeLowLevelIo : public ILowLevelIo {
public:
    struct Write {
        std::string bytes;
        bool end;
        bool operator==(const Write&) const = default;
    };

    // A reply ended by END.
    void QueueReply(std::string bytes) { m_replies.push_back({std::move(bytes), S_OK, -1}); }
    // Part of a reply whose rest never comes unless queued behind it.
    void QueuePart(std::string bytes) { m_replies.push_back({std::move(bytes), S_IO_CONTINUE, -1}); }
    void QueueReadFailure(HRESULT failure) { m_replies.push_back({{}, failure, -1}); }
    // A read that delivers the bytes but claims to have delivered claimedCount.
    void QueueOvercount(std::string bytes, long claimedCount) {
        m_replies.push_back({std::move(bytes), S_OK, claimedCount});
    }

    std::size_t PendingReplies() const { return m_replies.size(); }
    const std::vector<Write>& Writes() const { return m_writes; }
    // "Read n", "ReadString n", "Write n", "GetTermChar", "SetTermChar 0|1", "GetSendEnd",
    // "SetSendEnd 0|1", in call order.
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    bool OnlyKeptTimeout() const { return m_onlyKeptTimeout; }

    bool terminationCharacterEnabled = true;
    bool endMarked = true;
    bool sendEndEnabled = true;
    // The device accepts at most this many bytes of a write (a short send); -1 takes all.
    long writeLimit = -1;
    HRESULT writeFailure = S_OK;
    HRESULT setSendEndFailure = S_OK;
    HRESULT setTermCharFailure = S_OK;
    HRESULT messageEndFailure = S_OK;

    HRESULT SetTerminationCharacterEnabled(bool enabled) override;
    HRESULT GetTerminationCharacterEnabled(bool* pEnabled) override;
    // Not recorded among the calls, as the buffer asks it only to tell where a reply ended.
    HRESULT GetTerminationCharacter(char* pCharacter) override;
    HRESULT SetSendEndEnabled(bool enabled) override;
    HRESULT GetSendEndEnabled(bool* pEnabled) override;
    // Not recorded among the calls: the buffer asks it as it likes.
    HRESULT GetMessageEndMarked(bool* pMarked) override;
    HRESULT LowLevelRead(SAFEARRAY** ppsaBuf, long count, long timeout) override;
    HRESULT LowLevelRead(void* pBuf, long count, long* pActual, long timeout) override;
    HRESULT LowLevelReadNoPoll(SAFEARRAY** ppsaBuf, long count, long timeout) override;
    HRESULT LowLevelReadNoPoll(void* pBuf, long count, long* pActual, long timeout) override;
    HRESULT LowLevelReadString(BSTR* pbstrBuf, long count, long timeout) override;
    HRESULT LowLevelReadString(std::string& text, long count, long timeout) override;
    HRESULT LowLevelReadStringNoPoll(BSTR* pbstrBuf, long count, long timeout) override;
    HRESULT LowLevelReadStringNoPoll(std::string& text, long count, long timeout) override;
    HRESULT LowLevelWrite(SAFEARRAY* psaBuf, long count, long* pWritten, long timeout) override;
    HRESULT LowLevelWrite(const void* pBuf, long count, long* pWritten, long timeout) override;
    HRESULT LowLevelWriteNoPoll(SAFEARRAY* psaBuf, long count, long* pWritten, long timeout) override;
    HRESULT LowLevelWriteNoPoll(const void* pBuf, long count, long* pWritten, long timeout) override;
    HRESULT LowLevelWriteString(BSTR bstrBuf, long* pWritten, long timeout) override;
    HRESULT LowLevelWriteString(const std::string& text, long* pWritten, long timeout) override;
    HRESULT LowLevelWriteStringNoPoll(BSTR bstrBuf, long* pWritten, long timeout) override;
    HRESULT LowLevelWriteStringNoPoll(const std::string& text, long* pWritten, long timeout) override;

private:
    struct Reply {
        std::string bytes;
        HRESULT status;
        long claimedCount;
    };

    HRESULT TakeReply(long count, std::string& bytes, long& claimed);
    void NoteTimeout(long timeout);

    std::deque<Reply> m_replies;
    std::vector<Write> m_writes;
    std::vector<std::string> m_calls;
    bool m_onlyKeptTimeout = true;
};

#include "io/InstrBuffer.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include "ComBSTR.h"
#include "ComException.h"
#include "ComSafeArray.h"
#include "core/AnsiText.h"
#include "formattedio/CheckSafeArray.h"

namespace {

// The buffer's device calls keep the session's current timeout.
constexpr long KeepTimeout = -2;
constexpr long DiscardChunk = 1000;
// The read storage keeps the last byte handed out in front of a device read of the full capacity.
constexpr std::size_t ReadAheadRoom = 1;

// Sizes are counted in size_t so that a capacity near LONG_MAX plus the terminator cannot overflow.
std::unique_ptr<char[]> AllocateZeroed(long capacity, std::size_t extra = 0) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[static_cast<std::size_t>(capacity) + extra]());
}

// The result of a command that went out after settling the read side before it failed: the
// command's own failure, else the settling's, else the command's result.
HRESULT OwnFailureFirst(HRESULT own, HRESULT settled) {
    return FAILED(own) || SUCCEEDED(settled) ? own : settled;
}

template <class... Args>
std::string FormatText(const char* format, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

CInstrBuffer::CInstrBuffer(ILowLevelIo& lowLevelIo, IErrorReporter& errorReporter,
                           std::string_view readTerminator, std::string_view writeTerminator,
                           long readCapacity, long writeCapacity)
    : m_lowLevelIo(&lowLevelIo),
      m_errorReporter(&errorReporter),
      m_readCapacity(readCapacity),
      m_writeCapacity(writeCapacity),
      m_writeTerminator(writeTerminator),
      m_readTerminator(readTerminator) {
    if (readCapacity < 1 || writeCapacity < 1) atl::ThrowHResult(E_INVALIDARG);
    m_readStorage = AllocateZeroed(m_readCapacity, ReadAheadRoom);
    m_writeStorage = AllocateZeroed(m_writeCapacity, m_writeTerminator.size());
    if (!m_readStorage || !m_writeStorage) atl::ThrowHResult(E_OUTOFMEMORY);
}

HRESULT CInstrBuffer::ReadChar(char* pChar) {
    return Read(pChar, 1, nullptr, false);
}

HRESULT CInstrBuffer::Read(BSTR* pbstrBuf, long count, bool flush) {
    if (!pbstrBuf) return m_errorReporter->ReportNullPointer("pbstrBuf", "");
    *pbstrBuf = nullptr;
    if (count < 0) return RefuseNegativeCount(count);
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<std::size_t>(count) + 1]);
    if (!bytes) return m_errorReporter->ReportOutOfMemory("Could not allocate BSTR memory for Read.");
    long actual = 0;
    HRESULT hr = Read(bytes.get(), count, &actual, flush);
    if (FAILED(hr)) return hr;
    // The bytes as received: no code-page conversion.
    BSTR text = ::SysAllocStringByteLen(bytes.get(), static_cast<UINT>(actual));
    if (!text) return m_errorReporter->ReportOutOfMemory("Could not allocate BSTR memory for Read.");
    *pbstrBuf = text;
    return hr;
}

HRESULT CInstrBuffer::Read(SAFEARRAY** ppsaBuf, long count, bool flush) {
    if (!ppsaBuf) return m_errorReporter->ReportNullPointer("ppsaBuf", "");
    *ppsaBuf = nullptr;
    if (count < 0) return RefuseNegativeCount(count);
    atl::CComSafeArray array(::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count)));
    if (!array.Get()) {
        return m_errorReporter->ReportOutOfMemory("Could not allocate SAFEARRAY memory for Read.");
    }
    long actual = 0;
    HRESULT hr;
    {
        atl::CSafeArrayDataAccess access(array.Get());
        if (FAILED(access.Result())) return access.Result();
        hr = Read(static_cast<char*>(access.Data()), count, &actual, flush);
    }
    if (FAILED(hr)) return hr;
    if (actual < count) {
        SAFEARRAYBOUND bound{static_cast<ULONG>(actual), 0};
        HRESULT hrRedim = ::SafeArrayRedim(array.Get(), &bound);
        if (FAILED(hrRedim)) return hrRedim;
    }
    *ppsaBuf = array.Detach();
    return hr;
}

HRESULT CInstrBuffer::Read(BYTE* pBuf, long count, long* pActual, bool flush) {
    return Read(reinterpret_cast<char*>(pBuf), count, pActual, flush);
}

HRESULT CInstrBuffer::Read(char* pBuf, long count, long* pActual, bool flush) {
    if (!pBuf) return m_errorReporter->ReportNullPointer("pBuf", "");
    if (count < 0) return RefuseNegativeCount(count);
    EndMark marked;
    SettleUnmarkedReplyEnd(marked);
    HRESULT hr = S_OK;
    // A message whose data was all taken while its terminator stayed held (a raw read stops short of
    // it) ends here: the device has nothing more of it.
    if (count >= 1 && m_readAvailable == 0 && !ConsumeEndedReadTerminator()) hr = FillReadBuffer(count, marked);
    long delivered = 0;
    while (SUCCEEDED(hr)) {
        delivered += TakeFromReadBuffer(pBuf + delivered, count - delivered);
        if (delivered == count || m_messageEnded) break;
        hr = FillReadBuffer(count - delivered, marked);
        if (SUCCEEDED(hr) && m_readAvailable == 0) {
            ConsumeEndedReadTerminator();
            break;
        }
    }
    if (pActual) *pActual = delivered;
    if (FAILED(hr)) return hr;
    if (flush) return FlushRead();
    // The status of the last byte handed out must not depend on where a device read stopped: when
    // it took the last byte held and the message goes on, one more device read tells whether
    // anything but the terminator follows. A failure of it changes nothing, and the next read meets
    // it at the device again. Where nothing marks the message's end, that read would wait for bytes
    // nobody asked for, and could tell nothing.
    if (delivered > 0 && m_readAvailable == 0 && !m_messageEnded && DeviceMarksMessageEnd(marked)) {
        bool overcount = false;
        ReadBehindHeldBytes(m_readCapacity, overcount, marked);
    }
    return m_readAvailable > 0 || !m_messageEnded ? S_IO_CONTINUE : S_OK;
}

HRESULT CInstrBuffer::UnreadChar() {
    // The character pushed back is the last one handed out, not the terminator passed behind it.
    m_readPosition -= m_passedTerminator;
    m_readCount += m_passedTerminator;
    m_passedTerminator = 0;
    if (m_readPosition <= 0) {
        return m_errorReporter->ReportOutOfMemory(
            "Can't push character back into read buffer.  Buffer has not been read from.");
    }
    --m_readPosition;
    ++m_readCount;
    ++m_readAvailable;
    return S_OK;
}

HRESULT CInstrBuffer::ReadRaw(void* pBuf, long count, long* pActual, bool flush) {
    if (!pBuf) return m_errorReporter->ReportNullPointer("pBuf", "");
    if (count < 0) return RefuseNegativeCount(count);
    EndMark markedBefore;
    SettleUnmarkedReplyEnd(markedBefore);
    bool termCharEnabled = false;
    HRESULT hr = SwitchTerminationCharacterOff(termCharEnabled);
    if (FAILED(hr)) return hr;

    char* destination = static_cast<char*>(pBuf);
    // The rest of a message that has ended is all in the buffer: the device has nothing more of it.
    const bool heldMessageEnd = m_messageEnded && m_readCount > 0;
    long delivered = CopyFromReadBuffer(destination, count);
    bool deviceOvercount = false;
    EndMark marked;
    if (delivered < count && !heldMessageEnd) {
        hr = ReadDeviceInto(destination, count, delivered, deviceOvercount, false, marked);
    } else {
        hr = m_readCount > 0 || !m_messageEnded ? S_IO_CONTINUE : S_OK;
    }
    if (pActual) *pActual = delivered;

    const bool flushNow = flush && SUCCEEDED(hr) && !deviceOvercount;
    if (!termCharEnabled) {
        if (deviceOvercount) return ReportReadCopyFailure();
        return flushNow ? FlushRead() : hr;
    }
    // Where END marks a message's end, the flush runs with the character still off, so that no line
    // feed inside the data stops it. Where only the character can mark it (a socket), it is switched
    // on first, so that the flush ends where the reply ends.
    const bool flushFirst = flushNow && DeviceMarksMessageEnd(marked);
    const HRESULT flushedFirst = flushFirst ? FlushRead() : S_OK;
    const HRESULT restored = m_lowLevelIo->SetTerminationCharacterEnabled(true);
    if (deviceOvercount) return ReportReadCopyFailure();
    if (FAILED(hr)) return hr;
    if (FAILED(flushedFirst)) return flushedFirst;
    // The result is the first failure, else the switch's: a continue code is not passed on.
    if (FAILED(restored) || !flushNow || flushFirst) return restored;
    const HRESULT flushed = FlushRead();
    return FAILED(flushed) ? flushed : restored;
}

HRESULT CInstrBuffer::ReadBlockPayload(void* pBuf, long count, long* pActual) {
    if (!pBuf) return m_errorReporter->ReportNullPointer("pBuf", "");
    if (count < 0) return RefuseNegativeCount(count);
    EndMark markedBefore;
    SettleUnmarkedReplyEnd(markedBefore);
    bool termCharEnabled = false;
    HRESULT hr = SwitchTerminationCharacterOff(termCharEnabled);
    if (FAILED(hr)) return hr;
    if (termCharEnabled) ContinuePastTerminatorStop(count);

    char* destination = static_cast<char*>(pBuf);
    long delivered = CopyFromReadBuffer(destination, count);
    hr = m_readCount > 0 || !m_messageEnded ? S_IO_CONTINUE : S_OK;
    bool deviceOvercount = false;
    if (delivered < count && hr == S_IO_CONTINUE) {
        EndMark marked;
        hr = ReadDeviceInto(destination, count, delivered, deviceOvercount, true, marked);
    }
    if (pActual) *pActual = delivered;

    if (termCharEnabled) {
        const HRESULT hrRestore = m_lowLevelIo->SetTerminationCharacterEnabled(true);
        if (SUCCEEDED(hr) && FAILED(hrRestore)) hr = hrRestore;
    }
    if (deviceOvercount) return ReportReadCopyFailure();
    return hr;
}

// Reads on from the device behind the delivered bytes until count bytes came, the message ended, a
// read brought nothing or failed: a device read may bring fewer bytes than asked for while the
// message goes on. Data of a length known beforehand (a block's payload) ends where its header
// says, not where the reply does, whatever its last byte.
HRESULT CInstrBuffer::ReadDeviceInto(char* destination, long count, long& delivered, bool& overcount,
                                     bool knownLength, EndMark& marked) {
    HRESULT hr = S_IO_CONTINUE;
    while (delivered < count && hr == S_IO_CONTINUE) {
        const long wanted = count - delivered;
        long fromDevice = 0;
        hr = m_lowLevelIo->LowLevelReadNoPoll(destination + delivered, wanted, &fromDevice, KeepTimeout);
        if (FAILED(hr)) break;
        if (fromDevice < 0 || fromDevice > wanted) {
            overcount = true;
            break;
        }
        if (knownLength) {
            if (fromDevice > 0) m_unmarkedReplyEndTaken = false;
        } else {
            NoteUnmarkedReplyEnd(destination + delivered, fromDevice, hr, marked);
        }
        delivered += fromDevice;
        m_messageEnded = hr != S_IO_CONTINUE;
        if (fromDevice == 0) break;
    }
    return hr;
}

HRESULT CInstrBuffer::WriteChar(char c, bool flush) {
    return CopyToWriteBuffer(&c, 1, nullptr, flush);
}

HRESULT CInstrBuffer::Write(BSTR bstrText, long* pWritten, bool flush) {
    std::string text;
    try {
        text = WideToAnsi({bstrText ? bstrText : L"", ::SysStringLen(bstrText)});
    } catch (...) {
        return m_errorReporter->ReportOutOfMemory(
            "Failed copying data from user buffer to formatted I/O write buffer.");
    }
    return CopyToWriteBuffer(text.data(), static_cast<long>(text.size()), pWritten, flush);
}

HRESULT CInstrBuffer::Write(SAFEARRAY* psaBuf, long count, long* pWritten, bool flush) {
    HRESULT hr = CheckSafeArray(psaBuf, VT_UI1, m_errorReporter);
    if (FAILED(hr)) return hr;
    if (count < 0) return RefuseNegativeCount(count);
    LONG upperBound = -1;
    hr = ::SafeArrayGetUBound(psaBuf, 1, &upperBound);
    if (FAILED(hr)) return hr;
    if (count > upperBound + 1) {
        return m_errorReporter->ReportInvalidValue(
            "count", count, "%d", "The count exceeds the number of elements of the SAFEARRAY.");
    }
    atl::CSafeArrayDataAccess access(psaBuf);
    if (FAILED(access.Result())) return access.Result();
    return CopyToWriteBuffer(static_cast<const char*>(access.Data()), count, pWritten, flush);
}

HRESULT CInstrBuffer::Write(const char* text, long* pWritten, bool flush) {
    if (!text) return m_errorReporter->ReportNullPointer("pBuf", "");
    std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(LONG_MAX)) {
        return m_errorReporter->ReportInvalidValue("pBuf", "<Unknown Value>",
                                                   "The text is longer than a write can carry.");
    }
    return CopyToWriteBuffer(text, static_cast<long>(length), pWritten, flush);
}

HRESULT CInstrBuffer::Write(const char* pBuf, long count, long* pWritten, bool flush) {
    if (!pBuf) return m_errorReporter->ReportNullPointer("pBuf", "");
    return CopyToWriteBuffer(pBuf, count, pWritten, flush);
}

// Where nothing marks the message's end, its rest cannot be told from the next reply: only what is
// held is dropped, and the device is not waited on. A rest that may still be there keeps the
// message open, so that a flush that can see its end drops it.
HRESULT CInstrBuffer::FlushRead() {
    EndMark marked;
    SettleUnmarkedReplyEnd(marked);
    HRESULT hr = S_OK;
    bool restAtDevice = false;
    if (!m_messageEnded) {
        if (DeviceMarksMessageEnd(marked)) {
            do {
                atl::CComBSTR discarded;
                hr = m_lowLevelIo->LowLevelReadStringNoPoll(&discarded, DiscardChunk, KeepTimeout);
            } while (hr == S_IO_CONTINUE);
        } else {
            restAtDevice = !m_unmarkedReplyEndTaken;
        }
    }
    ForgetMessage();
    m_messageEnded = !restAtDevice;
    return hr;
}

HRESULT CInstrBuffer::FlushReadBeforeCommand() {
    HRESULT hr = FlushRead();
    // A flush leaves the message open only where nothing marks its end and its rest is still at the
    // instrument: a reply's rest ends with the termination character.
    if (FAILED(hr) || m_messageEnded) return hr;
    const int terminator = TerminationCharacter();
    while (terminator != NoCharacter) {
        char byte = 0;
        long received = 0;
        hr = m_lowLevelIo->LowLevelReadNoPoll(&byte, 1, &received, KeepTimeout);
        if (FAILED(hr) || received != 1 || byte == terminator) break;
    }
    ForgetMessage();
    return FAILED(hr) ? hr : S_OK;
}

void CInstrBuffer::ForgetMessage() {
    m_readCount = 0;
    m_readAvailable = 0;
    m_readPosition = 0;
    m_passedTerminator = 0;
    m_messageEnded = true;
    m_unmarkedReplyEndTaken = false;
    m_terminationCharacter.reset();
}

void CInstrBuffer::EndMessage() {
    if (m_messageEnded) return;
    m_messageEnded = true;
    m_unmarkedReplyEndTaken = false;
    m_terminationCharacter.reset();
}

HRESULT CInstrBuffer::FlushWrite(bool sendEnd) {
    HRESULT readFlushed = S_OK;
    const HRESULT hr = SendCommandPart(sendEnd, readFlushed);
    return OwnFailureFirst(hr, readFlushed);
}

// The read side is settled before any part of a command goes out, and the part goes out whatever
// that met, since the read side is settled either way: its first failure is kept in readFlushed,
// apart from the send's result, so that a command longer than the buffer is never cut short by it.
HRESULT CInstrBuffer::SendCommandPart(bool sendEnd, HRESULT& readFlushed) {
    if (m_writeCount == 0) return S_OK;
    const HRESULT settled = FlushReadBeforeCommand();
    if (SUCCEEDED(readFlushed)) readFlushed = settled;
    return SendWaiting(sendEnd);
}

HRESULT CInstrBuffer::SendWaiting(bool sendEnd) {
    long sendCount = m_writeCount;
    bool endSwitchedOff = false;
    if (sendEnd) {
        // Appended behind the waiting bytes without counting it, so a failed send keeps only those.
        if (!m_writeTerminator.empty() && !WriteStorageEndsWithTerminator()) {
            std::memcpy(m_writeStorage.get() + m_writeCount, m_writeTerminator.data(),
                        m_writeTerminator.size());
            sendCount += static_cast<long>(m_writeTerminator.size());
        }
    } else {
        bool endEnabled = false;
        HRESULT hr = m_lowLevelIo->GetSendEndEnabled(&endEnabled);
        if (FAILED(hr)) return hr;
        if (endEnabled) {
            hr = m_lowLevelIo->SetSendEndEnabled(false);
            if (FAILED(hr)) {
                m_lowLevelIo->SetSendEndEnabled(true);
                return hr;
            }
            endSwitchedOff = true;
        }
    }

    long sent = 0;
    HRESULT hr = m_lowLevelIo->LowLevelWriteNoPoll(m_writeStorage.get(), sendCount, &sent, KeepTimeout);
    bool shortSend = false;
    if (SUCCEEDED(hr)) {
        shortSend = sent < sendCount;
        m_writeCount = 0;
    }
    if (endSwitchedOff) {
        HRESULT hrRestore = m_lowLevelIo->SetSendEndEnabled(true);
        if (SUCCEEDED(hr) && !shortSend) hr = hrRestore;
    }
    if (shortSend) {
        return m_errorReporter->ReportIoError(
            FormatText("Flush of formatted I/O write buffer only successfully sent %d of %d bytes to "
                       "the device.",
                       static_cast<int>(sent), static_cast<int>(sendCount))
                .c_str());
    }
    return hr;
}

HRESULT CInstrBuffer::SetBufferSize(int which, long size) {
    bool readSide = which == 0 || which == 2;
    bool writeSide = which == 1 || which == 2;
    if (!readSide && !writeSide) return S_OK;
    if (size < 1) {
        return m_errorReporter->ReportInvalidValue("size", size, "%d",
                                                   "A buffer size must be at least 1 byte.");
    }
    HRESULT hr = S_OK;
    if (readSide) {
        hr = FlushRead();
        if (SUCCEEDED(hr)) hr = AllocateReadBuffer(size);
    }
    if (writeSide && SUCCEEDED(hr)) {
        hr = FlushWrite(true);
        if (SUCCEEDED(hr)) hr = AllocateWriteBuffer(size);
    }
    return hr;
}

HRESULT CInstrBuffer::GetReadBufferSize(long* pSize) {
    if (!pSize) return E_POINTER;
    *pSize = m_readCapacity;
    return S_OK;
}

HRESULT CInstrBuffer::GetWriteBufferSize(long* pSize) {
    if (!pSize) return E_POINTER;
    *pSize = m_writeCapacity;
    return S_OK;
}

bool CInstrBuffer::GetInstrumentBigEndian() {
    return m_instrumentBigEndian;
}

void CInstrBuffer::SetInstrumentBigEndian(bool bigEndian) {
    m_instrumentBigEndian = bigEndian;
}

// The reply reader peeks after every byte: the common path calls nothing, so that it needs no frame.
HRESULT CInstrBuffer::PeekBuffered(const char** data, long* count, bool* endsMessage) {
    if (!data || !count || !endsMessage) return E_POINTER;
    if (m_unmarkedReplyEndTaken) return PeekBufferedOnceSettled(data, count, endsMessage);
    return ShowHeld(data, count, endsMessage);
}

HRESULT CInstrBuffer::PeekBufferedOnceSettled(const char** data, long* count, bool* endsMessage) {
    EndMark marked;
    EndUnmarkedReplyOnceMarked(marked);
    return ShowHeld(data, count, endsMessage);
}

HRESULT CInstrBuffer::ShowHeld(const char** data, long* count, bool* endsMessage) const {
    *data = m_readStorage ? m_readStorage.get() + m_readPosition : nullptr;
    *count = m_readStorage ? m_readAvailable : 0;
    *endsMessage = m_messageEnded;
    return S_OK;
}

HRESULT CInstrBuffer::ConsumeBuffered(long count) {
    if (count < 0 || count > m_readAvailable) return E_INVALIDARG;
    if (count > 0) TakeFromReadBuffer(nullptr, count);
    return S_OK;
}

void CInstrBuffer::SetReadTerminator(std::string_view terminator) {
    m_readTerminator.assign(terminator);
}

HRESULT CInstrBuffer::SetWriteTerminator(std::string_view terminator) {
    m_writeTerminator.assign(terminator);
    std::unique_ptr<char[]> storage = AllocateZeroed(m_writeCapacity, m_writeTerminator.size());
    if (!storage) {
        m_writeStorage.reset();
        m_writeCount = 0;
        return m_errorReporter->ReportOutOfMemory(
            FormatText("Couldn't allocate formatted I/O write buffer with a capacity of %d bytes.",
                       static_cast<int>(m_writeCapacity))
                .c_str());
    }
    if (m_writeStorage) std::memcpy(storage.get(), m_writeStorage.get(), m_writeCount);
    m_writeStorage = std::move(storage);
    return S_OK;
}

// A device that cannot say is taken to mark nothing: asking only for the bytes wanted never waits
// for bytes that were not sent.
bool CInstrBuffer::AskMessageEndMarked() {
    bool marked = false;
    return SUCCEEDED(m_lowLevelIo->GetMessageEndMarked(&marked)) && marked;
}

// With the termination character on, a device read would have ended on it: where nothing marked the
// end, a read whose last byte is the character took what would be the whole rest of the reply. A
// character that cannot be asked is taken to end nothing.
int CInstrBuffer::AskTerminationCharacter() {
    char character = 0;
    if (FAILED(m_lowLevelIo->GetTerminationCharacter(&character))) return NoCharacter;
    m_terminationCharacter = character;
    return character;
}

// Once something marks a message's end, a reply's end taken while nothing did ends the message: the
// device has nothing more of that reply, and waiting there would wait for the next one. The bytes
// held were received as data and stay so.
void CInstrBuffer::EndUnmarkedReplyOnceMarked(EndMark& marked) {
    if (m_messageEnded || !DeviceMarksMessageEnd(marked)) return;
    m_messageEnded = true;
    m_unmarkedReplyEndTaken = false;
}

// Binary data may hold the termination character; it must not end a device read.
HRESULT CInstrBuffer::SwitchTerminationCharacterOff(bool& wasEnabled) {
    wasEnabled = false;
    HRESULT hr = m_lowLevelIo->GetTerminationCharacterEnabled(&wasEnabled);
    if (FAILED(hr) || !wasEnabled) return hr;
    return m_lowLevelIo->SetTerminationCharacterEnabled(false);
}

// With the termination character on, a message that ended at the read terminator ended where a
// device read stopped, which may be a line feed inside the payload. A payload that reaches that far
// takes the terminator as data (also one passed over right behind the header) and goes on at the
// device, where the reply's own terminator is still to come.
void CInstrBuffer::ContinuePastTerminatorStop(long payloadCount) {
    if (!m_messageEnded || payloadCount == 0) return;
    m_readPosition -= m_passedTerminator;
    m_readCount += m_passedTerminator;
    m_passedTerminator = 0;
    if (m_readCount > 0 && payloadCount >= m_readCount && HeldBytesEndWithTerminator()) {
        m_readAvailable = m_readCount;
        m_messageEnded = false;
    }
}

// One device read of up to the read capacity, or of only the bytes wanted where nothing would end a
// larger read early; a failure leaves the counts as they were.
HRESULT CInstrBuffer::FillReadBuffer(long wanted, EndMark& marked) {
    if (!m_readStorage) return ReportNoReadStorage();
    // Asked only where a smaller read could differ; the answer then also serves the note below.
    const long asked = wanted < m_readCapacity && !DeviceMarksMessageEnd(marked) ? wanted : m_readCapacity;
    long received = 0;
    HRESULT hr = m_lowLevelIo->LowLevelReadNoPoll(m_readStorage.get(), asked, &received, KeepTimeout);
    if (FAILED(hr)) return hr;
    if (received < 0 || received > asked) return ReportReadCopyFailure();
    NoteUnmarkedReplyEnd(m_readStorage.get(), received, hr, marked);
    HoldDeviceRead(0, received, hr);
    return hr;
}

void CInstrBuffer::HoldDeviceRead(long position, long received, HRESULT hr) {
    m_readPosition = position;
    m_passedTerminator = 0;
    m_readCount = received;
    m_messageEnded = hr != S_IO_CONTINUE;
    m_readAvailable = m_readCount;
    if (m_messageEnded && HeldBytesEndWithTerminator()) {
        m_readAvailable -= static_cast<long>(m_readTerminator.size());
    }
}

// The held bytes move to the front of the storage behind the last byte handed out, which stays so
// that it can still be pushed back, and one device read fills the room behind them (or brings the
// one byte wanted next, where nothing marks the message's end). A failure leaves the held bytes as
// they were, only moved.
HRESULT CInstrBuffer::ReadOnBehindHeld() {
    EndMark marked;
    SettleUnmarkedReplyEnd(marked);
    bool overcount = false;
    // The reader wants one more character; where nothing would end a larger read early, only that.
    const HRESULT hr = ReadBehindHeldBytes(DeviceMarksMessageEnd(marked) ? m_readCapacity : 1, overcount, marked);
    return overcount ? ReportReadCopyFailure() : hr;
}

HRESULT CInstrBuffer::ReadBehindHeldBytes(long mostWanted, bool& overcount, EndMark& marked) {
    const long kept = std::min(m_readPosition, 1L);
    // A device read is never larger than the capacity; the storage's extra byte holds the kept one.
    const long room = std::min(m_readCapacity - m_readCount, mostWanted);
    if (m_messageEnded || !m_readStorage || room < 1) return S_FALSE;
    char* const storage = m_readStorage.get();
    std::memmove(storage, storage + m_readPosition - kept, static_cast<std::size_t>(kept + m_readCount));
    m_readPosition = kept;
    long received = 0;
    const HRESULT hr = m_lowLevelIo->LowLevelReadNoPoll(storage + kept + m_readCount, room, &received, KeepTimeout);
    if (FAILED(hr)) return hr;
    if (received < 0 || received > room) {
        overcount = true;
        return E_FAIL;
    }
    NoteUnmarkedReplyEnd(storage + kept + m_readCount, received, hr, marked);
    HoldDeviceRead(kept, m_readCount + received, hr);
    ConsumeEndedReadTerminator();
    return received > 0 || m_messageEnded ? S_OK : S_FALSE;
}

// Hands out available bytes; the held-back terminator goes with the last of them.
long CInstrBuffer::TakeFromReadBuffer(char* destination, long wanted) {
    long taken = std::min(wanted, m_readAvailable);
    if (taken > 0 && destination) {
        std::memcpy(destination, m_readStorage.get() + m_readPosition, static_cast<std::size_t>(taken));
    }
    m_readPosition += taken;
    if (taken > 0) m_passedTerminator = 0;
    m_readCount -= taken;
    m_readAvailable -= taken;
    ConsumeEndedReadTerminator();
    return taken;
}

bool CInstrBuffer::ConsumeEndedReadTerminator() {
    long length = static_cast<long>(m_readTerminator.size());
    if (m_messageEnded && m_readAvailable == 0 && length > 0 && m_readCount == length &&
        std::memcmp(m_readStorage.get() + m_readPosition, m_readTerminator.data(), m_readTerminator.size()) == 0) {
        m_readPosition += length;
        m_readCount = 0;
        m_passedTerminator = length;
        return true;
    }
    return false;
}

// Raw reads take the held-back terminator bytes as data.
long CInstrBuffer::CopyFromReadBuffer(char* destination, long wanted) {
    long taken = std::min(wanted, m_readCount);
    if (taken > 0) std::memcpy(destination, m_readStorage.get() + m_readPosition, static_cast<std::size_t>(taken));
    m_readPosition += taken;
    m_passedTerminator = 0;
    m_readCount -= taken;
    m_readAvailable = std::max(m_readAvailable - taken, 0L);
    return taken;
}

HRESULT CInstrBuffer::CopyToWriteBuffer(const char* source, long count, long* pWritten, bool flush) {
    if (count < 0) return RefuseNegativeCount(count);
    if (count > 0 && !m_writeStorage) {
        return m_errorReporter->ReportOutOfMemory(
            FormatText("Couldn't allocate formatted I/O write buffer with a capacity of %d bytes.",
                       static_cast<int>(m_writeCapacity))
                .c_str());
    }
    HRESULT hr = S_OK;
    HRESULT readFlushed = S_OK;
    long taken = 0;
    while (taken < count) {
        if (m_writeCount == m_writeCapacity) {
            // A full buffer goes out only when more bytes follow it, as part of a longer message (no
            // terminator, no END): the last bytes of a message stay for the flush that ends it.
            hr = SendCommandPart(false, readFlushed);
            if (FAILED(hr)) break;
        }
        long part = std::min(count - taken, m_writeCapacity - m_writeCount);
        std::memcpy(m_writeStorage.get() + m_writeCount, source + taken, static_cast<std::size_t>(part));
        m_writeCount += part;
        taken += part;
    }
    if (flush) {
        // The final flush still sends what is left, but never hides an earlier failure.
        HRESULT flushed = SendCommandPart(true, readFlushed);
        if (SUCCEEDED(hr)) hr = flushed;
    }
    if (SUCCEEDED(hr) && pWritten) *pWritten = taken;
    return OwnFailureFirst(hr, readFlushed);
}

HRESULT CInstrBuffer::AllocateReadBuffer(long size) {
    m_readStorage.reset();
    m_readCapacity = size;
    m_readCount = 0;
    m_readAvailable = 0;
    m_readPosition = 0;
    m_passedTerminator = 0;
    // Whether the message ended stays as the flush before left it: a rest it could not drop is
    // still at the device.
    m_readStorage = AllocateZeroed(size, ReadAheadRoom);
    return m_readStorage ? S_OK : ReportNoReadStorage();
}

// Out of line, so that its text does not weigh on the fill, which a read a byte at a time makes for
// every byte.
HRESULT CInstrBuffer::ReportNoReadStorage() {
    return m_errorReporter->ReportOutOfMemory(
        FormatText("Couldn't allocate formatted I/O read buffer with a capacity of %d bytes.",
                   static_cast<int>(m_readCapacity))
            .c_str());
}

HRESULT CInstrBuffer::AllocateWriteBuffer(long size) {
    m_writeStorage.reset();
    m_writeCapacity = size;
    m_writeCount = 0;
    m_writeStorage = AllocateZeroed(size, m_writeTerminator.size());
    if (!m_writeStorage) {
        return m_errorReporter->ReportOutOfMemory(
            FormatText("Couldn't allocate formatted I/O write buffer with a capacity of %d bytes.",
                       static_cast<int>(size))
                .c_str());
    }
    return S_OK;
}

bool CInstrBuffer::HeldBytesEndWithTerminator() const {
    std::size_t length = m_readTerminator.size();
    return length > 0 && static_cast<std::size_t>(m_readCount) >= length &&
           std::memcmp(m_readStorage.get() + m_readPosition + m_readCount - length, m_readTerminator.data(),
                       length) == 0;
}

bool CInstrBuffer::WriteStorageEndsWithTerminator() const {
    std::size_t length = m_writeTerminator.size();
    return static_cast<std::size_t>(m_writeCount) >= length &&
           std::memcmp(m_writeStorage.get() + m_writeCount - length, m_writeTerminator.data(), length) == 0;
}

HRESULT CInstrBuffer::RefuseNegativeCount(long count) {
    return m_errorReporter->ReportInvalidValue("count", count, "%d", "A count must not be negative.");
}

// The device claimed more bytes than it was given room for: nothing of it is handed on.
HRESULT CInstrBuffer::ReportReadCopyFailure() {
    return m_errorReporter->ReportOutOfMemory(
        "Failed copying data from formatted I/O read buffer to user buffer.");
}

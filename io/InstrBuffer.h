#pragma once
// A session's read and write buffers over its unbuffered message I/O. Reads are served from the
// read storage and reach the device only when nothing is left; writes collect until a byte finds
// the storage full or a flush, so that a command and its write terminator leave in one device
// write, and the last bytes of a message always go with its terminator and END. The read
// terminator that ends a received message is held back and never delivered. A read that takes
// the last byte held while the message goes on reads on from the device, so that its status tells
// whether the message ended with that byte however the device's reads divided the message. Where
// nothing marks a message's end (a socket with the termination character off), a device read ends
// only at its count or at the timeout: there the buffer asks for no byte its caller does not want.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include "core/IErrorReporter.h"
#include "io/IIoBuffer.h"
#include "io/ILowLevelIo.h"

class CInstrBuffer : public IIoBuffer {
public:
    static constexpr long DefaultCapacity = 4096;

    // Raises E_INVALIDARG for a capacity below 1 and E_OUTOFMEMORY when the storage cannot be
    // allocated. Neither the device nor the reporter is owned.
    CInstrBuffer(ILowLevelIo& lowLevelIo, IErrorReporter& errorReporter,
                 std::string_view readTerminator, std::string_view writeTerminator,
                 long readCapacity = DefaultCapacity, long writeCapacity = DefaultCapacity);

    HRESULT ReadChar(char* pChar) override;
    HRESULT Read(BSTR* pbstrBuf, long count, bool flush) override;
    HRESULT Read(SAFEARRAY** ppsaBuf, long count, bool flush) override;
    HRESULT Read(BYTE* pBuf, long count, long* pActual, bool flush) override;
    HRESULT Read(char* pBuf, long count, long* pActual, bool flush) override;
    HRESULT UnreadChar() override;
    HRESULT ReadRaw(void* pBuf, long count, long* pActual, bool flush) override;
    HRESULT WriteChar(char c, bool flush) override;
    HRESULT Write(BSTR bstrText, long* pWritten, bool flush) override;
    HRESULT Write(SAFEARRAY* psaBuf, long count, long* pWritten, bool flush) override;
    HRESULT Write(const char* text, long* pWritten, bool flush) override;
    HRESULT Write(const char* pBuf, long count, long* pWritten, bool flush) override;
    HRESULT FlushRead() override;
    // Before a command goes out: what the instrument sends from then on answers it, so nothing
    // received before it may, nor the rest of an earlier reply still at the instrument. Where nothing
    // marks a message's end, that rest is read up to its termination character a byte a read, so
    // that no read asks beyond it.
    HRESULT FlushReadBeforeCommand();
    HRESULT FlushWrite(bool sendEnd) override;
    HRESULT SetBufferSize(int which, long size) override;
    HRESULT GetReadBufferSize(long* pSize) override;
    HRESULT GetWriteBufferSize(long* pSize) override;
    bool GetInstrumentBigEndian() override;
    void SetInstrumentBigEndian(bool bigEndian) override;
    HRESULT PeekBuffered(const char** data, long* count, bool* endsMessage) override;
    HRESULT ConsumeBuffered(long count) override;
    HRESULT ReadOnBehindHeld() override;
    HRESULT ReadBlockPayload(void* pBuf, long count, long* pActual) override;

    virtual ~CInstrBuffer() = default;

    // The bytes of the current message still held from the read position on, a held-back read
    // terminator included: what a raw read takes before it asks the device.
    long HeldBytes() const noexcept { return m_readCount; }

    // Takes effect with the next message received.
    void SetReadTerminator(std::string_view terminator);
    // The session's termination character changed: it is asked again when next needed.
    void ForgetTerminationCharacter() noexcept { m_terminationCharacter.reset(); }
    // Drops what is held of the current message and takes it as ended, without asking the device:
    // after a device clear the instrument holds nothing more of it.
    void ForgetMessage();
    // Takes the current message as ended without asking the device: a read past the buffer took
    // whatever of it was still there. What is held stays, received as data.
    void EndMessage();
    // Regrows the write storage so that the new terminator fits behind a full buffer; the
    // waiting bytes are kept, and dropped only when the new storage cannot be allocated.
    HRESULT SetWriteTerminator(std::string_view terminator);

private:
    // Whether the device marks a message's end, asked at most once for one operation: nothing within
    // it switches the termination character, but for a raw read, which asks anew once it has.
    using EndMark = std::optional<bool>;

    // Not a character: a received byte never equals it.
    static constexpr int NoCharacter = 0x100;

    HRESULT FillReadBuffer(long wanted, EndMark& marked);
    // The checks below run for every byte of a message read a byte at a time, so their common path
    // is inline; the device is asked out of line, once.
    bool DeviceMarksMessageEnd(EndMark& marked) {
        if (!marked) marked = AskMessageEndMarked();
        return *marked;
    }
    bool AskMessageEndMarked();
    int TerminationCharacter() {
        return m_terminationCharacter ? *m_terminationCharacter : AskTerminationCharacter();
    }
    int AskTerminationCharacter();
    // Takes a device read of received bytes, placed from position on, as what the buffer holds.
    void HoldDeviceRead(long position, long received, HRESULT hr);
    // Notes whether a device read of count bytes that did not end the message took a reply's end
    // unseen. A read that delivered nothing leaves the device where it was.
    void NoteUnmarkedReplyEnd(const char* received, long count, HRESULT hr, EndMark& marked) {
        if (count == 0) return;
        m_unmarkedReplyEndTaken =
            hr == S_IO_CONTINUE && !DeviceMarksMessageEnd(marked) && received[count - 1] == TerminationCharacter();
    }
    void SettleUnmarkedReplyEnd(EndMark& marked) {
        if (m_unmarkedReplyEndTaken) EndUnmarkedReplyOnceMarked(marked);
    }
    void EndUnmarkedReplyOnceMarked(EndMark& marked);
    [[gnu::noinline]] HRESULT PeekBufferedOnceSettled(const char** data, long* count, bool* endsMessage);
    HRESULT ShowHeld(const char** data, long* count, bool* endsMessage) const;
    // ReadOnBehindHeld of at most mostWanted bytes, without reporting a device that claims more
    // bytes than it had room for: overcount tells, and nothing of that read is held.
    HRESULT ReadBehindHeldBytes(long mostWanted, bool& overcount, EndMark& marked);
    HRESULT SwitchTerminationCharacterOff(bool& wasEnabled);
    HRESULT ReadDeviceInto(char* destination, long count, long& delivered, bool& overcount, bool knownLength,
                           EndMark& marked);
    void ContinuePastTerminatorStop(long payloadCount);
    long TakeFromReadBuffer(char* destination, long wanted);
    // Whether a held-back terminator was passed.
    bool ConsumeEndedReadTerminator();
    long CopyFromReadBuffer(char* destination, long wanted);
    HRESULT CopyToWriteBuffer(const char* source, long count, long* pWritten, bool flush);
    HRESULT SendCommandPart(bool sendEnd, HRESULT& readFlushed);
    HRESULT SendWaiting(bool sendEnd);
    HRESULT AllocateReadBuffer(long size);
    HRESULT AllocateWriteBuffer(long size);
    bool HeldBytesEndWithTerminator() const;
    bool WriteStorageEndsWithTerminator() const;
    HRESULT RefuseNegativeCount(long count);
    HRESULT ReportReadCopyFailure();
    [[gnu::noinline]] HRESULT ReportNoReadStorage();

    ILowLevelIo* m_lowLevelIo;
    IErrorReporter* m_errorReporter;
    std::unique_ptr<char[]> m_readStorage;
    std::unique_ptr<char[]> m_writeStorage;
    long m_readCapacity = 0;
    long m_writeCapacity = 0;
    long m_readCount = 0;
    long m_readAvailable = 0;
    long m_writeCount = 0;
    long m_readPosition = 0;
    // Terminator bytes passed over behind the last byte handed out; a push-back steps over them.
    long m_passedTerminator = 0;
    bool m_messageEnded = true;
    // The last device read of an open message ended with the termination character while nothing
    // marked a message's end: where the character marks a reply's end, the reply ended there unseen,
    // and nothing of it is left at the device. The message counts as ended from the first operation
    // that finds its end marked.
    bool m_unmarkedReplyEndTaken = false;
    // The session's termination character, asked once until the read side is flushed or forgotten
    // (every command flushes it): a message read a byte at a time where nothing marks its end would
    // otherwise ask it for every byte.
    std::optional<char> m_terminationCharacter;
    std::string m_writeTerminator;
    std::string m_readTerminator;
    bool m_instrumentBigEndian = true;
};

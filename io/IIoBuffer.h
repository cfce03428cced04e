#pragma once
// The byte source and sink between a session's message traffic (and the formatted I/O engine)
// and the instrument: the session's instrument buffer, or a string writer that builds commands.
//
// Reads return S_IO_CONTINUE while the current message has more bytes, in the buffer or still at
// the device, and S_OK once the message is complete.
//
// No reference counting and no virtual destructor: the owner deletes the concrete object.
#include <windows.h>
#include <oaidl.h>

// A success: the message goes on. Low-level device reads answer it too when the count ended them.
inline constexpr HRESULT S_IO_CONTINUE = 0x00040102;

class IIoBuffer {
public:
    virtual HRESULT ReadChar(char* pChar) = 0;
    virtual HRESULT Read(BSTR* pbstrBuf, long count, bool flush) = 0;
    virtual HRESULT Read(SAFEARRAY** ppsaBuf, long count, bool flush) = 0;
    virtual HRESULT Read(BYTE* pBuf, long count, long* pActual, bool flush) = 0;
    virtual HRESULT Read(char* pBuf, long count, long* pActual, bool flush) = 0;
    virtual HRESULT UnreadChar() = 0;
    // Bytes as they arrived: the termination character does not end the read.
    virtual HRESULT ReadRaw(void* pBuf, long count, long* pActual, bool flush) = 0;
    virtual HRESULT WriteChar(char c, bool flush) = 0;
    virtual HRESULT Write(BSTR bstrText, long* pWritten, bool flush) = 0;
    virtual HRESULT Write(SAFEARRAY* psaBuf, long count, long* pWritten, bool flush) = 0;
    virtual HRESULT Write(const char* text, long* pWritten, bool flush) = 0;
    virtual HRESULT Write(const char* pBuf, long count, long* pWritten, bool flush) = 0;
    virtual HRESULT FlushRead() = 0;
    virtual HRESULT FlushWrite(bool sendEnd) = 0;
    // which: 0 read side, 1 write side, 2 both.
    virtual HRESULT SetBufferSize(int which, long size) = 0;
    virtual HRESULT GetReadBufferSize(long* pSize) = 0;
    virtual HRESULT GetWriteBufferSize(long* pSize) = 0;
    // Whether multi-byte binary elements travel big-endian (byte-swapped on this platform).
    virtual bool GetInstrumentBigEndian() = 0;
    virtual void SetInstrumentBigEndian(bool bigEndian) = 0;

    // The formatted read's fast path, beside ReadChar: the bytes of the current message that the
    // source already holds and can hand out without a device read (count 0 when none), and whether
    // the message ends with them (the read terminator held back); ConsumeBuffered then takes count
    // of them as read. Sources without such bytes answer E_NOTIMPL and are read through ReadChar.
    virtual HRESULT PeekBuffered(const char** data, long* count, bool* endsMessage) {
        (void)data, (void)count, (void)endsMessage;
        return E_NOTIMPL;
    }
    virtual HRESULT ConsumeBuffered(long count) {
        (void)count;
        return E_NOTIMPL;
    }
    // Reads on from the device while the message goes on, behind the bytes still held, so that
    // PeekBuffered then shows them followed by what arrived: a number cut by the end of the storage
    // comes whole into view, or, where nothing marks the message's end, one more byte of it. S_FALSE
    // when nothing was read: the message ended, or the held bytes leave no room. Sources without it
    // answer E_NOTIMPL.
    virtual HRESULT ReadOnBehindHeld() { return E_NOTIMPL; }

    // Characters of a format's literal text, as count calls of WriteChar with flush false write
    // them, stopping at the first failure; sinks that can take them at once do so in one step.
    virtual HRESULT WriteChars(const char* text, long count) {
        for (long i = 0; i < count; ++i) {
            const HRESULT hr = WriteChar(text[i], false);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

    // The payload of a definite-length block whose header was just read: count bytes as they
    // arrived, read as ReadRaw reads them, but to the announced count: a message end where a device
    // read stopped at the termination character may lie inside the payload, so only an end the
    // device signalled otherwise (END) cuts it short. S_IO_CONTINUE while the reply goes on, S_OK
    // once it ended. Sources without a termination character read it with ReadRaw.
    virtual HRESULT ReadBlockPayload(void* pBuf, long count, long* pActual) {
        return ReadRaw(pBuf, count, pActual, false);
    }

protected:
    ~IIoBuffer() = default;
};

#pragma once
// A session-like byte sink for the write tests: it keeps every byte written and the places where
// a flush with END was asked for (a write with flush set, or FlushWrite), answers the byte order
// it is given (a session's buffer starts big-endian), and can be told to take only so many bytes
// in all (a short write) or to fail its n-th write call. Reads are not part of the write side.
#include <string>
#include <vector>
#include "io/IIoBuffer.h"

class CRecordingSink : public IIoBuffer {
public:
    std::string bytes;
    // Byte offsets at which a flush with END was asked for.
    std::vector<std::size_t> flushes;
    // Every call made on the sink.
    int calls = 0;
    bool bigEndian = true;
    // Bytes the sink takes in all before it writes short; -1 takes everything.
    long capacity = -1;
    // The write call (counted from 1) that fails with failure; 0 fails none.
    int failingWrite = 0;
    HRESULT failure = E_FAIL;

    HRESULT ReadChar(char*) override { return Unexpected(); }
    HRESULT Read(BSTR*, long, bool) override { return Unexpected(); }
    HRESULT Read(SAFEARRAY**, long, bool) override { return Unexpected(); }
    HRESULT Read(BYTE*, long, long*, bool) override { return Unexpected(); }
    HRESULT Read(char*, long, long*, bool) override { return Unexpected(); }
    HRESULT UnreadChar() override { return Unexpected(); }
    HRESULT ReadRaw(void*, long, long*, bool) override { return Unexpected(); }
    HRESULT WriteChar(char c, bool flush) override { return Take(&c, 1, nullptr, flush); }
    HRESULT Write(BSTR, long*, bool) override { return Unexpected(); }
    HRESULT Write(SAFEARRAY*, long, long*, bool) override { return Unexpected(); }
    HRESULT Write(const char* text, long* pWritten, bool flush) override {
        return Take(text, static_cast<long>(std::char_traits<char>::length(text)), pWritten, flush);
    }
    HRESULT Write(const char* pBuf, long count, long* pWritten, bool flush) override {
        return Take(pBuf, count, pWritten, flush);
    }
    HRESULT FlushRead() override { return Unexpected(); }
    HRESULT FlushWrite(bool sendEnd) override {
        ++calls;
        if (sendEnd) flushes.push_back(bytes.size());
        return S_OK;
    }
    HRESULT SetBufferSize(int, long) override { return Unexpected(); }
    HRESULT GetReadBufferSize(long*) override { return Unexpected(); }
    HRESULT GetWriteBufferSize(long*) override { return Unexpected(); }
    bool GetInstrumentBigEndian() override {
        ++calls;
        return bigEndian;
    }
    void SetInstrumentBigEndian(bool value) override {
        ++calls;
        bigEndian = value;
    }

    // Calls that the write side should never make.
    int unexpectedCalls = 0;

private:
    HRESULT Unexpected() {
        ++calls;
        ++unexpectedCalls;
        return E_NOTIMPL;
    }

    HRESULT Take(const char* data, long count, long* pWritten, bool flush) {
        ++calls;
        if (++m_writes == failingWrite) return failure;
        long taken = count;
        if (capacity >= 0) {
            const long room = capacity - static_cast<long>(bytes.size());
            taken = taken < room ? taken : (room > 0 ? room : 0);
        }
        bytes.append(data, static_cast<std::size_t>(taken));
        if (pWritten) *pWritten = taken;
        if (flush) flushes.push_back(bytes.size());
        return S_OK;
    }

    int m_writes = 0;
};

#pragma once
// The byte sink that builds command strings: the formatted write walker writes into it exactly as
// into a session's buffer, so a command formatted into a string reads as it would on the wire,
// enum keywords included. Every byte written is appended to the target string (NUL bytes too);
// reads are refused with E_NOTIMPL, flushes do nothing, and multi-byte binary elements are kept
// as they lie in memory (no instrument byte order). Made on the stack for one formatting call;
// the target stays the caller's. A target that cannot grow raises std::bad_alloc.
#include <string>
#include "io/IIoBuffer.h"

namespace CFormattedIo {

class CCStringWriter final : public IIoBuffer {
public:
    explicit CCStringWriter(std::string& target) noexcept : m_target(&target) {}

    HRESULT ReadChar(char* pChar) override;
    HRESULT Read(BSTR* pbstrBuf, long count, bool flush) override;
    HRESULT Read(SAFEARRAY** ppsaBuf, long count, bool flush) override;
    HRESULT Read(BYTE* pBuf, long count, long* pActual, bool flush) override;
    HRESULT Read(char* pBuf, long count, long* pActual, bool flush) override;
    HRESULT UnreadChar() override;
    HRESULT ReadRaw(void* pBuf, long count, long* pActual, bool flush) override;
    HRESULT WriteChar(char c, bool flush) override;
    HRESULT WriteChars(const char* text, long count) override;
    // The text in the thread's ANSI code page; a null BSTR appends nothing.
    HRESULT Write(BSTR bstrText, long* pWritten, bool flush) override;
    // count bytes of the array's data, whatever its element type; E_INVALIDARG when the array
    // holds fewer bytes than count.
    HRESULT Write(SAFEARRAY* psaBuf, long count, long* pWritten, bool flush) override;
    // E_INVALIDARG for a null text.
    HRESULT Write(const char* text, long* pWritten, bool flush) override;
    // A negative count appends nothing and is handed back as the written count; E_INVALIDARG for
    // null bytes with a positive count.
    HRESULT Write(const char* pBuf, long count, long* pWritten, bool flush) override;
    HRESULT FlushRead() override;
    HRESULT FlushWrite(bool sendEnd) override;
    HRESULT SetBufferSize(int which, long size) override;
    HRESULT GetReadBufferSize(long* pSize) override;
    HRESULT GetWriteBufferSize(long* pSize) override;
    bool GetInstrumentBigEndian() override;
    void SetInstrumentBigEndian(bool bigEndian) override;

private:
    std::string* m_target;
};

}  // namespace CFormattedIo

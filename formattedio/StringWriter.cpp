/*
 * Implements an IIoBuffer sink that appends every write to the string m_target points to. Each
 * write overload (char, counted text, NUL-terminated text, BSTR, SAFEARRAY) funnels into the
 * counted-character Write. Read-side methods and buffer-size queries return E_NOTIMPL. Flushing
 * has nothing to do, and the byte order reads as little-endian.
 */
#include "formattedio/StringWriter.h"

#include <cstring>
#include "ComSafeArray.h"
#include "formattedio/BstrAnsiText.h"

namespace CFormattedIo {

namespace {

// The bytes an array's data holds over all its dimensions; false when the array cannot tell.
bool SafeArrayByteSize(SAFEARRAY* array, ULONGLONG& bytes) {
    // Zero dimensions means the size cannot be told.
    const UINT dimensions = ::SafeArrayGetDim(array);
    if (dimensions == 0) return false;
    bytes = ::SafeArrayGetElemsize(array);
    for (UINT dimension = 1; dimension <= dimensions; ++dimension) {
        LONG lower = 0;
        LONG upper = 0;
        if (FAILED(::SafeArrayGetLBound(array, dimension, &lower)) ||
            FAILED(::SafeArrayGetUBound(array, dimension, &upper))) {
            return false;
        }
        // Bounds are widened before subtracting so extreme LONG bounds cannot overflow. An empty
        // dimension makes the total 0. Example: one-byte elements with bounds 0..3 and 1..2 hold
        // 1*4*2 = 8 bytes.
        bytes *= upper >= lower ? static_cast<ULONGLONG>(static_cast<LONGLONG>(upper) - lower + 1) : 0;
    }
    return true;
}

}  // namespace

HRESULT CCStringWriter::ReadChar(char*) { return E_NOTIMPL; }
HRESULT CCStringWriter::Read(BSTR*, long, bool) { return E_NOTIMPL; }
HRESULT CCStringWriter::Read(SAFEARRAY**, long, bool) { return E_NOTIMPL; }
HRESULT CCStringWriter::Read(BYTE*, long, long*, bool) { return E_NOTIMPL; }
HRESULT CCStringWriter::Read(char*, long, long*, bool) { return E_NOTIMPL; }
HRESULT CCStringWriter::UnreadChar() { return E_NOTIMPL; }
HRESULT CCStringWriter::ReadRaw(void*, long, long*, bool) { return E_NOTIMPL; }

// These overloads pass no pWritten pointer, so the count is not reported.
HRESULT CCStringWriter::WriteChar(char c, bool flush) { return Write(&c, 1, nullptr, flush); }
HRESULT CCStringWriter::WriteChars(const char* text, long count) { return Write(text, count, nullptr, false); }

HRESULT CCStringWriter::Write(BSTR bstrText, long* pWritten, bool flush) {
    // The BSTR is converted to narrow text, and that text's length becomes the count.
    const CBstrAnsiText text(bstrText);
    return Write(text.View().data(), static_cast<long>(text.View().size()), pWritten, flush);
}

HRESULT CCStringWriter::Write(SAFEARRAY* psaBuf, long count, long* pWritten, bool flush) {
    atl::CSafeArrayDataAccess lock;
    void* data = nullptr;
    HRESULT hr = lock.Lock(psaBuf, &data);
    if (FAILED(hr)) return hr;
    // The count is checked against the array so that a caller's slip cannot read past its data.
    ULONGLONG bytes = 0;
    // A positive count larger than the data is refused: an 8-byte array with count 12 gives
    // E_INVALIDARG. A count of zero or less skips the check.
    if (count > 0 && (!SafeArrayByteSize(psaBuf, bytes) || static_cast<ULONGLONG>(count) > bytes)) {
        return E_INVALIDARG;
    }
    hr = Write(static_cast<const char*>(data), count, pWritten, flush);
    const HRESULT unlocked = lock.Unlock();
    // A write failure takes precedence over an unlock failure.
    if (FAILED(hr)) return hr;
    if (FAILED(unlocked) || !flush) return unlocked;
    return FlushWrite(true);
}

HRESULT CCStringWriter::Write(const char* text, long* pWritten, bool flush) {
    // The length comes from strlen, so the terminating NUL is not written.
    if (!text) return E_INVALIDARG;
    return Write(text, static_cast<long>(std::strlen(text)), pWritten, flush);
}

HRESULT CCStringWriter::Write(const char* pBuf, long count, long* pWritten, bool flush) {
    // A count of zero or less appends nothing and accepts a null buffer. pWritten still receives
    // the count as passed.
    if (count > 0) {
        if (!pBuf) return E_INVALIDARG;
        m_target->append(pBuf, static_cast<std::size_t>(count));
    }
    if (pWritten) *pWritten = count;
    return flush ? FlushWrite(true) : S_OK;
}

HRESULT CCStringWriter::FlushRead() { return E_NOTIMPL; }
// Nothing is buffered, so there is nothing to flush.
HRESULT CCStringWriter::FlushWrite(bool) { return S_OK; }
HRESULT CCStringWriter::SetBufferSize(int, long) { return E_NOTIMPL; }
HRESULT CCStringWriter::GetReadBufferSize(long*) { return E_NOTIMPL; }
HRESULT CCStringWriter::GetWriteBufferSize(long*) { return E_NOTIMPL; }
// Always reports little-endian, and the setter ignores its argument.
bool CCStringWriter::GetInstrumentBigEndian() { return false; }
void CCStringWriter::SetInstrumentBigEndian(bool) {}

}  // namespace CFormattedIo

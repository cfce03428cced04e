// The session's typed writes of number lists and binary blocks, per element type and from a
// SAFEARRAY, with and without a command written first.
#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include "ComSafeArray.h"
#include "formattedio/ByteOrder.h"
#include "formattedio/CheckSafeArray.h"
#include "io/IoSession.h"
#include "io/TimeoutGuard.h"

namespace {

// The largest byte count that the one length-digit count of a definite block can state.
constexpr long long LargestBlockLength = 999999999;
// Elements reversed per buffer write of a big-endian block.
constexpr long SwapChunkElements = 1024;

}  // namespace

// The elements as WriteNumberNoPoll writes them, the separator between them, all in the write
// buffer; the timeout applies once around the whole list.
template <class T>
HRESULT CIoSession::WriteNumberListNoPoll(const T* values, long count, const std::string& separator, bool flush,
                                          long timeout) {
    // Checked in this order: connection, a negative count, then a null array that has elements; a
    // null values with count 0 passes and writes nothing.
    if (!IsOpen()) return NotConnected();
    if (count < 0) {
        // Without an error reporter the bare HRESULT comes back instead of a reported error; the
        // same fallback recurs in the checks below.
        return m_errorReporter ? m_errorReporter->ReportInvalidValue("count", count, "%d", "A count must not be negative.")
                               : E_INVALIDARG;
    }
    if (!values && count > 0) return m_errorReporter ? m_errorReporter->ReportNullPointer("pValues", "") : E_POINTER;
    // One guard covers the whole list: the element and separator writes pass KeepSessionTimeout
    // rather than timeout.
    CTimeoutGuard guard(*this, timeout);
    HRESULT hr = S_OK;
    // The separator goes before each element but the first, so {1, 2, 3} with "," takes five
    // unflushed writes: 1 , 2 , 3. The first failing write stops the loop, and its status is
    // returned.
    for (long index = 0; index < count && SUCCEEDED(hr); ++index) {
        if (index > 0) hr = WriteStringNoPoll(separator, false, KeepSessionTimeout);
        if (SUCCEEDED(hr)) hr = WriteNumberNoPoll(values[index], false, KeepSessionTimeout);
    }
    // Nothing is flushed after a failure. With count 0 and flush, only the flush happens, so
    // whatever the write buffer already held is sent.
    if (FAILED(hr) || !flush) return hr;
    return m_buffer->FlushWrite(true);
}

// "#", the number of digits of the byte count, the byte count, the data; big-endian elements are
// reversed in bounded chunks, and the last of them always ends the message (terminator and END),
// bytes too, as single-byte elements follow the same byte-order rule.
template <class T>
HRESULT CIoSession::WriteBlockNoPoll(const T* data, long count, bool flush, long timeout) {
    if (!IsOpen()) return NotConnected();
    // Computed in 64 bits so the product cannot wrap: 200,000,000 doubles give 1,600,000,000
    // bytes, which is above the nine-digit limit and is refused rather than written with a wrong
    // header.
    const long long byteCount = static_cast<long long>(count) * static_cast<long long>(sizeof(T));
    if (count < 0 || byteCount > LargestBlockLength) {
        return m_errorReporter ? m_errorReporter->ReportInvalidValue("count", count, "%d",
                                                                     "The block length does not fit its header.")
                               : E_INVALIDARG;
    }
    if (!data && count > 0) return m_errorReporter ? m_errorReporter->ReportNullPointer("pData", "") : E_POINTER;
    CTimeoutGuard guard(*this, timeout);
    // At most nine digits, so the digit count is one character.
    char header[2 + 9];
    char* const digits = header + 2;
    // For 5 shorts byteCount is 10, to_chars writes "10", header[1] becomes '2' and the four
    // characters "#210" are written; an empty block gives "#10".
    char* const digitsEnd = std::to_chars(digits, header + sizeof header, byteCount).ptr;
    header[0] = '#';
    header[1] = static_cast<char>('0' + (digitsEnd - digits));
    // The header goes out unflushed, so the data follows it in the same message.
    HRESULT hr = m_buffer->Write(header, static_cast<long>(digitsEnd - header), nullptr, false);
    if (FAILED(hr)) return hr;

    // Reports how many data bytes went out, with the header not counted; without a reporter the
    // result is E_FAIL.
    auto shortWrite = [&](long long sent) {
        char text[120];
        std::snprintf(text, sizeof text, "Binary block write only successfully sent %d of %d data bytes to the device.",
                      static_cast<int>(sent), static_cast<int>(byteCount));
        return m_errorReporter ? m_errorReporter->ReportIoError(text) : E_FAIL;
    };
    // When the data is already in the instrument's byte order, it goes out in one write straight
    // from the caller's array, and the message ends only when flush is set.
    if (!m_buffer->GetInstrumentBigEndian()) {
        long written = 0;
        hr = m_buffer->Write(reinterpret_cast<const char*>(data), static_cast<long>(byteCount), &written, flush);
        if (FAILED(hr)) return hr;
        return written < byteCount ? shortWrite(written) : hr;
    }
    // An empty big-endian block is the header alone, flushed only on request, unlike the nonempty
    // case below.
    if (count == 0) return flush ? m_buffer->FlushWrite(true) : hr;
    // A fixed buffer on the stack: the caller's data is const and is not reversed in place, so
    // each chunk is copied here first.
    T chunk[SwapChunkElements];
    long long sent = 0;
    for (long first = 0; first < count && SUCCEEDED(hr); first += SwapChunkElements) {
        const long elements = std::min(SwapChunkElements, count - first);
        std::memcpy(chunk, data + first, static_cast<std::size_t>(elements) * sizeof(T));
        ReverseElementBytes(chunk, static_cast<std::size_t>(elements));
        const long bytes = elements * static_cast<long>(sizeof(T));
        long written = 0;
        // Only the chunk that reaches count passes true: for 2500 elements the chunks are 1024,
        // 1024 and 452, and only the third ends the message, whatever flush says.
        hr = m_buffer->Write(reinterpret_cast<const char*>(chunk), bytes, &written, first + elements == count);
        if (FAILED(hr)) return hr;
        // sent holds the bytes of the earlier, full chunks, so the report counts those plus the
        // part of this one.
        if (written < bytes) return shortWrite(sent + written);
        sent += written;
    }
    return hr;
}

// Checked as any one-dimensional, zero-based array, then written by its element type.
template <class Writer>
HRESULT CIoSession::WriteSafeArray(SAFEARRAY* values, Writer&& write) {
    // The array is checked before the connection, so a bad array is reported even on a closed
    // session.
    HRESULT hr = CheckSafeArray(values, VT_NULL, m_errorReporter);
    if (FAILED(hr)) return hr;
    if (!IsOpen()) return NotConnected();
    VARTYPE type = VT_EMPTY;
    hr = ::SafeArrayGetVartype(values, &type);
    if (FAILED(hr)) return hr;
    atl::CSafeArrayDataAccess access;
    void* data = nullptr;
    hr = access.Lock(values, &data);
    if (FAILED(hr)) return hr;
    // With the lower bound zero, the count is the upper bound plus one; an empty array has upper
    // bound -1 and gives count 0.
    LONG upper = -1;
    hr = ::SafeArrayGetUBound(values, 1, &upper);
    if (SUCCEEDED(hr)) {
        const long count = upper + 1;
        // Each case hands the writer a pointer of the matching C++ type, so a generic lambda picks
        // the typed overload. Any other element type, BSTR included, is refused while the array is
        // locked.
        switch (type) {
        case VT_UI1:
            hr = write(static_cast<const BYTE*>(data), count);
            break;
        case VT_I2:
            hr = write(static_cast<const short*>(data), count);
            break;
        case VT_I4:
            hr = write(static_cast<const long*>(data), count);
            break;
        case VT_R4:
            hr = write(static_cast<const float*>(data), count);
            break;
        case VT_R8:
            hr = write(static_cast<const double*>(data), count);
            break;
        default:
            hr = m_errorReporter ? m_errorReporter->ReportInvalidValue("pszValues", "<Unknown Array Type>",
                                                                       "Unknown type of array passed to WriteList function.")
                                 : E_INVALIDARG;
            break;
        }
    }
    // The unlock runs after every outcome of a successful lock. The first failure wins, and the
    // unlock's status is returned only when the write succeeded.
    const HRESULT unlocked = access.Unlock();
    return FAILED(hr) ? hr : unlocked;
}

// For each element type this defines lists and blocks, with or without a leading command, each as
// NoPoll and as a form that passes the flush flag and the result to PollAfterFlush. The command
// goes out unflushed, so it and the data share one message.
#define QV_TYPED_WRITES(T)                                                                                       \
    HRESULT CIoSession::WriteListNoPoll(const T* values, long count, const std::string& separator, bool flush,    \
                                        long timeout) {                                                          \
        return WriteNumberListNoPoll(values, count, separator, flush, timeout);                                   \
    }                                                                                                            \
    HRESULT CIoSession::WriteList(const T* values, long count, const std::string& separator, bool flush,          \
                                  long timeout) {                                                                \
        return PollAfterFlush(flush, WriteListNoPoll(values, count, separator, flush, timeout));                  \
    }                                                                                                            \
    HRESULT CIoSession::WriteListNoPoll(const std::string& command, const T* values, long count,                  \
                                        const std::string& separator, bool flush, long timeout) {                \
        const HRESULT hr = WriteStringNoPoll(command, false, timeout);                                            \
        return FAILED(hr) ? hr : WriteListNoPoll(values, count, separator, flush, timeout);                       \
    }                                                                                                            \
    HRESULT CIoSession::WriteList(const std::string& command, const T* values, long count,                        \
                                  const std::string& separator, bool flush, long timeout) {                      \
        const HRESULT hr = WriteStringNoPoll(command, false, timeout);                                            \
        return FAILED(hr) ? hr : WriteList(values, count, separator, flush, timeout);                             \
    }                                                                                                            \
    HRESULT CIoSession::WriteBinaryBlockNoPoll(const T* data, long count, bool flush, long timeout) {             \
        return WriteBlockNoPoll(data, count, flush, timeout);                                                     \
    }                                                                                                            \
    HRESULT CIoSession::WriteBinaryBlock(const T* data, long count, bool flush, long timeout) {                   \
        return PollAfterFlush(flush, WriteBinaryBlockNoPoll(data, count, flush, timeout));                        \
    }                                                                                                            \
    HRESULT CIoSession::WriteBinaryBlockNoPoll(const std::string& command, const T* data, long count, bool flush, \
                                               long timeout) {                                                   \
        const HRESULT hr = WriteStringNoPoll(command, false, timeout);                                            \
        return FAILED(hr) ? hr : WriteBinaryBlockNoPoll(data, count, flush, timeout);                             \
    }                                                                                                            \
    HRESULT CIoSession::WriteBinaryBlock(const std::string& command, const T* data, long count, bool flush,       \
                                         long timeout) {                                                         \
        return PollAfterFlush(flush, WriteBinaryBlockNoPoll(command, data, count, flush, timeout));               \
    }
// These five types match the element types that WriteSafeArray accepts.
QV_TYPED_WRITES(BYTE)
QV_TYPED_WRITES(short)
QV_TYPED_WRITES(long)
QV_TYPED_WRITES(float)
QV_TYPED_WRITES(double)
#undef QV_TYPED_WRITES

HRESULT CIoSession::WriteListNoPoll(SAFEARRAY* values, const std::string& separator, bool flush, long timeout) {
    // The array stays locked while the list is written, and count comes from its upper bound.
    return WriteSafeArray(values, [&](const auto* data, long count) {
        return WriteListNoPoll(data, count, separator, flush, timeout);
    });
}

HRESULT CIoSession::WriteList(SAFEARRAY* values, const std::string& separator, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteListNoPoll(values, separator, flush, timeout));
}

HRESULT CIoSession::WriteListNoPoll(const std::string& command, SAFEARRAY* values, const std::string& separator,
                                    bool flush, long timeout) {
    // The array is checked before the command is written, so a bad array leaves nothing in the
    // write buffer; WriteSafeArray checks it again.
    HRESULT hr = CheckSafeArray(values, VT_NULL, m_errorReporter);
    if (SUCCEEDED(hr)) hr = WriteStringNoPoll(command, false, timeout);
    return FAILED(hr) ? hr : WriteListNoPoll(values, separator, flush, timeout);
}

HRESULT CIoSession::WriteList(const std::string& command, SAFEARRAY* values, const std::string& separator,
                              bool flush, long timeout) {
    // Same order as above, but it ends in the polled list write, which calls PollAfterFlush
    // itself.
    HRESULT hr = CheckSafeArray(values, VT_NULL, m_errorReporter);
    if (SUCCEEDED(hr)) hr = WriteStringNoPoll(command, false, timeout);
    return FAILED(hr) ? hr : WriteList(values, separator, flush, timeout);
}

HRESULT CIoSession::WriteBinaryBlockNoPoll(SAFEARRAY* data, bool flush, long timeout) {
    // Each element type gets its own block: a short array of n elements becomes a block of 2n
    // bytes, byte-reversed when the instrument is big-endian.
    return WriteSafeArray(data, [&](const auto* elements, long count) {
        return WriteBinaryBlockNoPoll(elements, count, flush, timeout);
    });
}

HRESULT CIoSession::WriteBinaryBlock(SAFEARRAY* data, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteBinaryBlockNoPoll(data, flush, timeout));
}

HRESULT CIoSession::WriteBinaryBlockNoPoll(const std::string& command, SAFEARRAY* data, bool flush, long timeout) {
    // As for lists, the array is checked before the command, so a bad array sends nothing.
    HRESULT hr = CheckSafeArray(data, VT_NULL, m_errorReporter);
    if (SUCCEEDED(hr)) hr = WriteStringNoPoll(command, false, timeout);
    return FAILED(hr) ? hr : WriteBinaryBlockNoPoll(data, flush, timeout);
}

// The poll follows the whole command-and-block write, once.
HRESULT CIoSession::WriteBinaryBlock(const std::string& command, SAFEARRAY* data, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteBinaryBlockNoPoll(command, data, flush, timeout));
}

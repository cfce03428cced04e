// The session's typed reads and queries: one number, lists of numbers and strings into the
// caller's array or into a new SAFEARRAY, and IEEE 488.2 definite-length blocks. They read with
// the formatted engine's number token reader and list separator steps.
#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>
#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "core/AnsiText.h"
#include "formattedio/ByteOrder.h"
#include "formattedio/ListRead.h"
#include "formattedio/NumberRead.h"
#include "formattedio/NumberText.h"
#include "formattedio/ReplyReader.h"
#include "formattedio/TokenRead.h"
#include "io/IoSession.h"
#include "io/TimeoutGuard.h"

namespace {

// The most characters one number of a typed read may take.
constexpr int NumberWidth = 100;
// Elements of a new list array per step of its growth.
template <class T>
constexpr long ListChunk = 4096 / static_cast<long>(sizeof(T));
constexpr long StringListChunk = 512;
// The most bytes of a block dropped, or collected into a new array, per raw read.
constexpr long BlockPiece = 1000;
constexpr long BlockChunk = 64 * 1024;
constexpr char HeaderNotFound[] = "Binary block header not found.";

// The element codes of the SAFEARRAY forms.
enum ElementCode { CodeByte = 0, CodeShort = 1, CodeLong = 2, CodeFloat = 4, CodeDouble = 5, CodeString = 6 };

template <class T>
constexpr VARTYPE ArrayType() {
    if constexpr (std::is_same_v<T, BYTE>) return VT_UI1;
    else if constexpr (std::is_same_v<T, short>) return VT_I2;
    else if constexpr (std::is_same_v<T, long>) return VT_I4;
    else if constexpr (std::is_same_v<T, float>) return VT_R4;
    else return VT_R8;
}

template <class T>
constexpr const char* TypeName() {
    if constexpr (std::is_same_v<T, BYTE>) return "a BYTE";
    else if constexpr (std::is_same_v<T, short>) return "a short";
    else if constexpr (std::is_same_v<T, long>) return "a long";
    else return "a single-precision float";
}

// Integers within their type (compared as doubles); floats within the float range or small
// enough to become 0, never among the values that only a denormal float could hold; a NaN passes.
template <class T>
bool InRange(double value) {
    if (std::isnan(value)) return true;
    if constexpr (std::is_same_v<T, double>) {
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        const double magnitude = std::fabs(value);
        if (magnitude > 3.4028234663852886e38) return false;
        return !(magnitude > 2.2250738585072014e-308 && magnitude < 1.1754943508222875e-38);
    } else {
        return value >= static_cast<double>(std::numeric_limits<T>::min()) &&
               value <= static_cast<double>(std::numeric_limits<T>::max());
    }
}

// Integers by truncation toward zero, floats rounded to single precision.
template <class T>
T Narrow(double value) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(value);
    } else {
        return std::isnan(value) ? T{} : static_cast<T>(value);
    }
}

// A new one-dimensional, zero-based array of the elements.
template <class T>
HRESULT MakeArray(VARTYPE type, const std::vector<T>& elements, SAFEARRAY*& array) {
    array = ::SafeArrayCreateVector(type, 0, static_cast<ULONG>(elements.size()));
    if (!array) return E_OUTOFMEMORY;
    if (elements.empty()) return S_OK;
    atl::CSafeArrayDataAccess access;
    void* data = nullptr;
    HRESULT hr = access.Lock(array, &data);
    if (SUCCEEDED(hr)) {
        std::memcpy(data, elements.data(), elements.size() * sizeof(T));
        hr = access.Unlock();
    }
    if (FAILED(hr)) {
        ::SafeArrayDestroy(array);
        array = nullptr;
    }
    return hr;
}

// Strings of a list bound for a new array; whatever was not handed to the array is freed.
class CCollectedTexts {
public:
    CCollectedTexts() = default;
    CCollectedTexts(const CCollectedTexts&) = delete;
    CCollectedTexts& operator=(const CCollectedTexts&) = delete;
    ~CCollectedTexts() {
        for (BSTR text : texts) ::SysFreeString(text);
    }

    HRESULT MakeArray(SAFEARRAY*& array) {
        array = ::SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
        if (!array) return E_OUTOFMEMORY;
        if (texts.empty()) return S_OK;
        atl::CSafeArrayDataAccess access;
        void* data = nullptr;
        HRESULT hr = access.Lock(array, &data);
        if (SUCCEEDED(hr)) {
            std::memcpy(data, texts.data(), texts.size() * sizeof(BSTR));
            texts.clear();
            hr = access.Unlock();
        }
        if (FAILED(hr)) {
            ::SafeArrayDestroy(array);
            array = nullptr;
        }
        return hr;
    }

    std::vector<BSTR> texts;
};

// The separator step behind a number of the session's number lists: white space that is no
// separator is passed over, and the first separator continues the list; any other character ends
// it, consumed. Behind a white-space separator, more white space and one separator that is no
// white space belong to the same separation ("1 , 2" with the separators ", " is two numbers),
// and any other character starts the next number. more tells whether another number follows;
// the result is the status of the last read.
HRESULT NextListedNumber(CReplyReader& reader, const std::string& separators, bool& more) {
    more = false;
    for (;;) {
        char c = 0;
        const HRESULT hr = reader.Next(c);
        if (FAILED(hr)) return hr;
        if (hr == S_REPLY_ENDED) return S_OK;
        if (hr != S_IO_CONTINUE) return hr;
        if (IsReplySpace(c) && separators.find(c) == std::string::npos) continue;
        return ContinueAfter(reader, separators, c, more);
    }
}

}  // namespace

template <class T>
HRESULT CIoSession::CheckNumberRange(double value) {
    if (InRange<T>(value)) return S_OK;
    std::string number;
    FormatPrintfReal("%e", value, number);
    const std::string text =
        "Overflow or underflow reading value of '" + number + "' into " + TypeName<T>() + ".";
    return m_errorReporter->ReportIoError(text.c_str());
}

// One number; the out value is left as it was when the number does not fit T.
template <class T>
HRESULT CIoSession::ReadNumberValueNoPoll(T* value, bool flush, long timeout) {
    if (!IsOpen()) return NotConnected();
    if (!value) return m_errorReporter->ReportNullPointer("pValue", "");
    CTimeoutGuard guard(*this, timeout);
    double number = 0;
    HRESULT hr = ReadNumberToken(*m_buffer, "%e", NumberWidth, &number);
    if (FAILED(hr)) return hr;
    if (flush) {
        hr = m_buffer->FlushRead();
        if (FAILED(hr)) return hr;
    }
    hr = CheckNumberRange<T>(number);
    if (FAILED(hr)) return hr;
    *value = Narrow<T>(number);
    return S_OK;
}

// Numbers and their separators up to maxCount elements. more: the separator behind the last
// element was read and another element may follow. The rest of the reply stays unread.
template <class T>
HRESULT CIoSession::ReadListElements(T* values, long maxCount, long& stored, const std::string& separators,
                                       bool& more) {
    CReplyReader reader(*m_buffer);
    more = true;
    while (more && stored < maxCount) {
        double number = 0;
        HRESULT hr = ReadDecimalToken(reader, NumberWidth, &number);
        if (FAILED(hr)) return hr;
        const HRESULT range = CheckNumberRange<T>(number);
        if (FAILED(range)) return range;
        values[stored++] = Narrow<T>(number);
        more = false;
        if (hr != S_IO_CONTINUE) break;
        hr = NextListedNumber(reader, separators, more);
        if (FAILED(hr)) return hr;
    }
    return reader.Sync();
}

template <class T>
HRESULT CIoSession::ReadElementsIntoNoPoll(T* values, long maxCount, long* count, const std::string& separators,
                                           long timeout) {
    if (!IsOpen()) return NotConnected();
    if (!count) return m_errorReporter->ReportNullPointer("pCount", "");
    CTimeoutGuard guard(*this, timeout);
    if (maxCount < 1) {
        *count = 0;
        return m_buffer->FlushRead();
    }
    if (!values) return m_errorReporter->ReportNullPointer("pValues", "");
    long stored = 0;
    bool more = false;
    const HRESULT hr = ReadListElements(values, maxCount, stored, separators, more);
    if (FAILED(hr)) return hr;
    *count = stored;
    return m_buffer->FlushRead();
}

// Texts between separators; empty ones are skipped. The element that ends the list loses a read
// terminator at its end.
HRESULT CIoSession::ReadListElements(BSTR* values, long maxCount, long& stored, const std::string& separators,
                                       bool& more) {
    CReplyReader reader(*m_buffer);
    const CStopRule stop(separators);
    more = true;
    while (more && stored < maxCount) {
        std::string text;
        char ended = 0;
        HRESULT hr = ReadToken(reader, -1, nullptr, stop, KeepFollowing, TokenTarget{nullptr, &text}, &ended);
        if (FAILED(hr)) return hr;
        // A separator always stops the text, so a text that ended at one was stopped by it.
        const bool stopped = ended != 0 && separators.find(ended) != std::string::npos;
        more = hr == S_IO_CONTINUE && stopped;
        if (more) {
            hr = ContinueAfter(reader, separators, ended, more);
            if (FAILED(hr)) return hr;
        }
        if (text.empty()) continue;
        const std::string& terminator = m_readTerminator;
        if ((!more || stored + 1 == maxCount) && !terminator.empty() && text.size() >= terminator.size() &&
            text.compare(text.size() - terminator.size(), terminator.size(), terminator) == 0) {
            text.erase(text.size() - terminator.size());
        }
        atl::CComBSTR converted(AnsiToWide(text));
        ::SysFreeString(values[stored]);
        values[stored++] = converted.Detach();
    }
    return reader.Sync();
}

// The whole list, one chunk of elements after the other while each came back full and the list
// goes on; the rest of the reply is discarded once, at the end.
template <class T>
HRESULT CIoSession::ReadListIntoArray(SAFEARRAY*& array, const std::string& separators) {
    if constexpr (std::is_same_v<T, BSTR>) {
        CCollectedTexts collected;
        long stored = 0;
        bool more = true;
        while (more) {
            const long capacity = stored + StringListChunk;
            collected.texts.resize(static_cast<std::size_t>(capacity), nullptr);
            const HRESULT hr = ReadListElements(collected.texts.data(), capacity, stored, separators, more);
            collected.texts.resize(static_cast<std::size_t>(stored));
            if (FAILED(hr)) return hr;
            if (stored < capacity) more = false;
        }
        const HRESULT hr = m_buffer->FlushRead();
        if (FAILED(hr)) return hr;
        return collected.MakeArray(array);
    } else {
        std::vector<T> values;
        long stored = 0;
        bool more = true;
        while (more) {
            const long capacity = stored + ListChunk<T>;
            values.resize(static_cast<std::size_t>(capacity));
            const HRESULT hr = ReadListElements(values.data(), capacity, stored, separators, more);
            if (FAILED(hr)) return hr;
            if (stored < capacity) more = false;
        }
        values.resize(static_cast<std::size_t>(stored));
        const HRESULT hr = m_buffer->FlushRead();
        if (FAILED(hr)) return hr;
        return MakeArray(ArrayType<T>(), values, array);
    }
}

HRESULT CIoSession::ReadListIntoSafeArrayNoPoll(SAFEARRAY** values, int elementCode, const std::string& separators,
                                                long timeout) {
    if (!IsOpen()) return NotConnected();
    if (!values) return m_errorReporter->ReportNullPointer("ppsaData", "");
    if (*values) {
        const HRESULT hr = ::SafeArrayDestroy(*values);
        if (FAILED(hr)) return hr;
        *values = nullptr;
    }
    CTimeoutGuard guard(*this, timeout);
    SAFEARRAY* array = nullptr;
    HRESULT hr;
    switch (elementCode) {
    case CodeByte:
        hr = ReadListIntoArray<BYTE>(array, separators);
        break;
    case CodeShort:
        hr = ReadListIntoArray<short>(array, separators);
        break;
    case CodeLong:
        hr = ReadListIntoArray<long>(array, separators);
        break;
    case CodeFloat:
        hr = ReadListIntoArray<float>(array, separators);
        break;
    case CodeDouble:
        hr = ReadListIntoArray<double>(array, separators);
        break;
    case CodeString:
        hr = ReadListIntoArray<BSTR>(array, separators);
        break;
    default:
        return m_errorReporter->ReportInvalidValue("eType", static_cast<long>(elementCode), "%d", "");
    }
    if (FAILED(hr)) return hr;
    *values = array;
    return hr;
}

// "#", one digit n from 1 to 9 and n decimal digits. With seekHeader whatever comes before the
// "#" is passed over. A header that the reply ends inside is refused without a further read, and
// so is any length character that is not a digit: a sign would make the count negative.
HRESULT CIoSession::ReadBinaryBlockHeader(bool seekHeader, long& byteCount) {
    byteCount = 0;
    char c = 0;
    HRESULT hr;
    if (seekHeader) {
        do {
            c = 0;
            hr = m_buffer->ReadChar(&c);
            if (FAILED(hr)) return hr;
        } while (c != '#');
    } else {
        hr = m_buffer->ReadChar(&c);
        if (FAILED(hr)) return hr;
        if (c != '#') return m_errorReporter->ReportUnexpectedResponse(HeaderNotFound);
    }
    if (hr != S_IO_CONTINUE) return m_errorReporter->ReportUnexpectedResponse(HeaderNotFound);
    c = 0;
    hr = m_buffer->ReadChar(&c);
    if (FAILED(hr)) return hr;
    if (c < '1' || c > '9') return m_errorReporter->ReportUnexpectedResponse(HeaderNotFound);
    const int digits = c - '0';
    long length = 0;
    for (int i = 0; i < digits; ++i) {
        if (hr != S_IO_CONTINUE) return m_errorReporter->ReportUnexpectedResponse(HeaderNotFound);
        c = 0;
        long actual = 0;
        hr = m_buffer->Read(&c, 1, &actual, false);
        if (FAILED(hr)) return hr;
        if (actual != 1 || c < '0' || c > '9') return m_errorReporter->ReportUnexpectedResponse(HeaderNotFound);
        length = length * 10 + (c - '0');
    }
    byteCount = length;
    return hr;
}

// With flush the rest of the payload is read and dropped, and then the one byte of terminator
// behind it: raw while the buffer holds it, else through the buffered read, whose device read
// stops at the terminator and leaves the buffer at the end of the reply (a raw device read of
// one byte would leave it waiting for a message end that has already gone by).
HRESULT CIoSession::DropBlockRest(long rest) {
    HRESULT hr = S_OK;
    char scratch[BlockPiece];
    while (rest > 0) {
        const long piece = std::min(rest, BlockPiece);
        long got = 0;
        hr = m_buffer->ReadBlockPayload(scratch, piece, &got);
        if (FAILED(hr)) return hr;
        if (got < piece) return hr;
        rest -= got;
    }
    long actual = 0;
    return m_buffer->HeldBytes() > 0 ? m_buffer->ReadRaw(scratch, 1, &actual, false)
                                     : m_buffer->Read(scratch, 1, &actual, false);
}

template <class T>
HRESULT CIoSession::ReadBinaryBlockPayload(T* data, long maxCount, long byteCount, long* count, bool flush) {
    const long long room = static_cast<long long>(std::max(maxCount, 0L)) * static_cast<long long>(sizeof(T));
    const long wanted = static_cast<long>(std::min<long long>(room, byteCount));
    long got = 0;
    HRESULT hr = m_buffer->ReadBlockPayload(data, wanted, &got);
    if (FAILED(hr)) return hr;
    const long elements = got / static_cast<long>(sizeof(T));
    if (m_buffer->GetInstrumentBigEndian()) {
        ReverseElementBytes(data, static_cast<std::size_t>(elements));
        hr = S_OK;
    }
    *count = elements;
    if (flush) hr = DropBlockRest(byteCount - got);
    return hr;
}

template <class T>
HRESULT CIoSession::ReadBlockNoPoll(T* data, long maxCount, long* count, bool seekHeader, bool flush,
                                    long timeout) {
    if (!IsOpen()) return NotConnected();
    if (!count) return m_errorReporter->ReportNullPointer("pCount", "");
    if (!data && maxCount > 0) return m_errorReporter->ReportNullPointer("pData", "");
    CTimeoutGuard guard(*this, timeout);
    long byteCount = 0;
    const HRESULT hr = ReadBinaryBlockHeader(seekHeader, byteCount);
    if (FAILED(hr)) return hr;
    return ReadBinaryBlockPayload(data, maxCount, byteCount, count, flush);
}

// The payload collected as it arrives, never sized by the count that the header announces.
template <class T>
HRESULT CIoSession::ReadBlockIntoArray(long byteCount, bool flush, SAFEARRAY*& array) {
    std::vector<char> bytes;
    long total = 0;
    HRESULT hr = S_OK;
    while (total < byteCount) {
        const long part = std::min(byteCount - total, BlockChunk);
        bytes.resize(static_cast<std::size_t>(total + part));
        long got = 0;
        hr = m_buffer->ReadBlockPayload(bytes.data() + total, part, &got);
        if (FAILED(hr)) return hr;
        total += got;
        bytes.resize(static_cast<std::size_t>(total));
        if (got < part) break;
    }
    std::vector<T> values(bytes.size() / sizeof(T));
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    if (m_buffer->GetInstrumentBigEndian()) {
        ReverseElementBytes(values.data(), values.size());
        hr = S_OK;
    }
    if (flush) {
        hr = DropBlockRest(byteCount - total);
        if (FAILED(hr)) return hr;
    }
    const HRESULT made = MakeArray(ArrayType<T>(), values, array);
    return FAILED(made) ? made : hr;
}

HRESULT CIoSession::ReadBlockIntoSafeArrayNoPoll(SAFEARRAY** data, int elementCode, bool seekHeader, bool flush,
                                                 long timeout) {
    if (!IsOpen()) return NotConnected();
    if (!data) return m_errorReporter->ReportNullPointer("ppsaData", "");
    if (*data) {
        const HRESULT hr = ::SafeArrayDestroy(*data);
        if (FAILED(hr)) return hr;
        *data = nullptr;
    }
    if (elementCode != CodeByte && elementCode != CodeShort && elementCode != CodeLong && elementCode != CodeFloat &&
        elementCode != CodeDouble) {
        return m_errorReporter->ReportInvalidValue("eType", static_cast<long>(elementCode), "%d", "");
    }
    CTimeoutGuard guard(*this, timeout);
    long byteCount = 0;
    HRESULT hr = ReadBinaryBlockHeader(seekHeader, byteCount);
    if (FAILED(hr)) return hr;
    SAFEARRAY* array = nullptr;
    switch (elementCode) {
    case CodeByte:
        hr = ReadBlockIntoArray<BYTE>(byteCount, flush, array);
        break;
    case CodeShort:
        hr = ReadBlockIntoArray<short>(byteCount, flush, array);
        break;
    case CodeLong:
        hr = ReadBlockIntoArray<long>(byteCount, flush, array);
        break;
    case CodeFloat:
        hr = ReadBlockIntoArray<float>(byteCount, flush, array);
        break;
    default:
        hr = ReadBlockIntoArray<double>(byteCount, flush, array);
        break;
    }
    if (FAILED(hr)) return hr;
    *data = array;
    return hr;
}

// The typed families. The polled block reads of float and double always poll; the other block
// and number reads poll when they flush, the list reads always.
#define QV_TYPED_READS(T, BLOCK_POLL)                                                                              \
    HRESULT CIoSession::ReadNumberNoPoll(T* value, bool flush, long timeout) {                                    \
        return ReadNumberValueNoPoll(value, flush, timeout);                                                      \
    }                                                                                                            \
    HRESULT CIoSession::ReadNumber(T* value, bool flush, long timeout) {                                          \
        return PollAfterFlush(flush, ReadNumberNoPoll(value, flush, timeout));                                    \
    }                                                                                                            \
    HRESULT CIoSession::QueryNumberNoPoll(const std::string& command, T* value, bool flush, long timeout) {       \
        const HRESULT hr = WriteQueryNoPoll(command, timeout);                                                    \
        return FAILED(hr) ? hr : ReadNumberNoPoll(value, flush, timeout);                                         \
    }                                                                                                            \
    HRESULT CIoSession::QueryNumber(const std::string& command, T* value, bool flush, long timeout) {             \
        return PollAfterFlush(flush, QueryNumberNoPoll(command, value, flush, timeout));                          \
    }                                                                                                            \
    HRESULT CIoSession::ReadListNoPoll(T* values, long maxCount, long* count, const std::string& separators,      \
                                       long timeout) {                                                           \
        return ReadElementsIntoNoPoll(values, maxCount, count, separators, timeout);                             \
    }                                                                                                            \
    HRESULT CIoSession::ReadList(T* values, long maxCount, long* count, const std::string& separators,            \
                                 long timeout) {                                                                 \
        return PollAfter(ReadListNoPoll(values, maxCount, count, separators, timeout));                           \
    }                                                                                                            \
    HRESULT CIoSession::QueryListNoPoll(const std::string& command, T* values, long maxCount, long* count,        \
                                        const std::string& separators, long timeout) {                           \
        const HRESULT hr = WriteQueryNoPoll(command, timeout);                                                    \
        return FAILED(hr) ? hr : ReadListNoPoll(values, maxCount, count, separators, timeout);                    \
    }                                                                                                            \
    HRESULT CIoSession::QueryList(const std::string& command, T* values, long maxCount, long* count,              \
                                  const std::string& separators, long timeout) {                                 \
        return PollAfter(QueryListNoPoll(command, values, maxCount, count, separators, timeout));                 \
    }                                                                                                            \
    HRESULT CIoSession::ReadBinaryBlockNoPoll(T* data, long maxCount, long* count, bool seekHeader, bool flush,   \
                                              long timeout) {                                                    \
        return ReadBlockNoPoll(data, maxCount, count, seekHeader, flush, timeout);                                \
    }                                                                                                            \
    HRESULT CIoSession::ReadBinaryBlock(T* data, long maxCount, long* count, bool seekHeader, bool flush,         \
                                        long timeout) {                                                          \
        return PollAfterFlush(BLOCK_POLL || flush,                                                                \
                              ReadBinaryBlockNoPoll(data, maxCount, count, seekHeader, flush, timeout));          \
    }
QV_TYPED_READS(BYTE, false)
QV_TYPED_READS(short, false)
QV_TYPED_READS(long, false)
QV_TYPED_READS(float, true)
QV_TYPED_READS(double, true)
#undef QV_TYPED_READS

HRESULT CIoSession::ReadListNoPoll(SAFEARRAY** values, int elementCode, const std::string& separators, long timeout) {
    return ReadListIntoSafeArrayNoPoll(values, elementCode, separators, timeout);
}

HRESULT CIoSession::ReadList(SAFEARRAY** values, int elementCode, const std::string& separators, long timeout) {
    return PollAfter(ReadListNoPoll(values, elementCode, separators, timeout));
}

HRESULT CIoSession::ReadListNoPoll(BSTR* values, long maxCount, long* count, const std::string& separators,
                                   long timeout) {
    return ReadElementsIntoNoPoll(values, maxCount, count, separators, timeout);
}

HRESULT CIoSession::ReadList(BSTR* values, long maxCount, long* count, const std::string& separators, long timeout) {
    return PollAfter(ReadListNoPoll(values, maxCount, count, separators, timeout));
}

HRESULT CIoSession::QueryListNoPoll(const std::string& command, SAFEARRAY** values, int elementCode,
                                    const std::string& separators, long timeout) {
    const HRESULT hr = WriteQueryNoPoll(command, timeout);
    return FAILED(hr) ? hr : ReadListNoPoll(values, elementCode, separators, timeout);
}

HRESULT CIoSession::QueryList(const std::string& command, SAFEARRAY** values, int elementCode,
                              const std::string& separators, long timeout) {
    return PollAfter(QueryListNoPoll(command, values, elementCode, separators, timeout));
}

HRESULT CIoSession::QueryListNoPoll(const std::string& command, BSTR* values, long maxCount, long* count,
                                    const std::string& separators, long timeout) {
    const HRESULT hr = WriteQueryNoPoll(command, timeout);
    return FAILED(hr) ? hr : ReadListNoPoll(values, maxCount, count, separators, timeout);
}

HRESULT CIoSession::QueryList(const std::string& command, BSTR* values, long maxCount, long* count,
                              const std::string& separators, long timeout) {
    return PollAfter(QueryListNoPoll(command, values, maxCount, count, separators, timeout));
}

HRESULT CIoSession::ReadBinaryBlockNoPoll(SAFEARRAY** data, int elementCode, bool seekHeader, bool flush,
                                          long timeout) {
    return ReadBlockIntoSafeArrayNoPoll(data, elementCode, seekHeader, flush, timeout);
}

HRESULT CIoSession::ReadBinaryBlock(SAFEARRAY** data, int elementCode, bool seekHeader, bool flush, long timeout) {
    return PollAfterFlush(flush, ReadBinaryBlockNoPoll(data, elementCode, seekHeader, flush, timeout));
}

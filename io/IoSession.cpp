/*
 * Gives a session its buffered, formatted and raw instrument I/O calls, all resting on one
 * CInstrBuffer that Initialize builds over the session itself as the buffer's unbuffered device.
 * Most calls check that the session is open, hold a CTimeoutGuard for the given timeout while they
 * run, and hand the work to the buffer. The polling forms then ask the error poller, and only on
 * success; the NoPoll forms return the buffer's status as it is. A query settles the read side
 * first, then writes the command flushed, then reads the reply, so that only what answers this
 * command is read. The terminators are kept in the session as well as in the buffer, so a buffer
 * built by a later Initialize starts with them; the byte order lives only in the buffer.
 */
#include "io/IoSession.h"
#include <cstring>
#include <new>
#include <type_traits>
#include "ComBSTR.h"
#include "ComException.h"
#include "core/AnsiText.h"
#include "formattedio/FormattedRead.h"
#include "formattedio/FormattedWrite.h"
#include "formattedio/NumberText.h"
#include "io/IIoBuffer.h"
#include "io/TimeoutGuard.h"

namespace {

// The HRESULT of the not-connected message (0x0C).
constexpr HRESULT NotConnectedCode = static_cast<HRESULT>(0x8004701DL);

}  // namespace

// Only the reporter is kept here. No buffer, poller or format context exists until Initialize
// succeeds, but NotConnected can already report through this reporter.
CIoSession::CIoSession(IErrorReporter* errorReporter) : m_errorReporter(errorReporter) {}

CIoSession::~CIoSession() = default;

// The first parameter is not used. A failure after the null check leaves the session with no
// buffer, poller or context, and the earlier reporter is kept.
HRESULT CIoSession::Initialize(const std::string&, IInstrErrorPoller* errorPoller, IErrorReporter* errorReporter,
                               IEnumFormatter* formatContext) {
    // A null argument returns before anything is touched, so an open session stays open with its
    // old buffer and waiting output.
    if (!errorPoller || !errorReporter || !formatContext) return E_POINTER;
    const std::string readTerminator = m_readTerminator;
    const std::string writeTerminator = m_writeTerminator;
    // Any earlier buffer is destroyed before the new one is built, so output still waiting in it
    // is dropped rather than sent, and its held input is lost.
    m_buffer.reset();
    m_errorPoller = nullptr;
    m_formatContext = nullptr;
    try {
        // The session itself is passed as the device, so each device read and write of the buffer
        // comes back to this object. Both storages take the default capacity of 4096, so the
        // capacity check cannot fail here, and either exception means the storage could not be
        // allocated.
        m_buffer = std::make_unique<CInstrBuffer>(*this, *errorReporter, readTerminator, writeTerminator);
    } catch (const atl::HResultError&) {
        return errorReporter->ReportOutOfMemory("Failed to create the formatted I/O read and write buffers.");
    } catch (const std::bad_alloc&) {
        return errorReporter->ReportOutOfMemory("Failed to create the formatted I/O read and write buffers.");
    }
    // These are set only once the buffer exists, so a failed Initialize leaves the poller and
    // context null and the old reporter in place.
    m_errorPoller = errorPoller;
    m_errorReporter = errorReporter;
    m_formatContext = formatContext;
    return S_OK;
}

// Waiting output is discarded, not sent. The reporter stays: a closed session still reports.
HRESULT CIoSession::Close() {
    m_buffer.reset();
    m_errorPoller = nullptr;
    m_formatContext = nullptr;
    return S_OK;
}

std::string CIoSession::GetReadTerminator() { return m_readTerminator; }

// Stored in the session so that a buffer built by a later Initialize starts with it. The live
// buffer applies it from the next received message on.
void CIoSession::SetReadTerminator(const std::string& terminator) {
    m_readTerminator = terminator;
    if (m_buffer) m_buffer->SetReadTerminator(terminator);
}

std::string CIoSession::GetWriteTerminator() { return m_writeTerminator; }

// The buffer reports a failed regrowth itself and then refuses writes until the next open.
void CIoSession::SetWriteTerminator(const std::string& terminator) {
    m_writeTerminator = terminator;
    if (m_buffer) m_buffer->SetWriteTerminator(terminator);
}

// With no buffer this answers big-endian, the buffer's default. A setting made while closed is
// lost, and each Initialize builds a new buffer that starts big-endian again.
bool CIoSession::GetInstrumentBigEndian() { return m_buffer ? m_buffer->GetInstrumentBigEndian() : true; }

void CIoSession::SetInstrumentBigEndian(bool bigEndian) {
    if (m_buffer) m_buffer->SetInstrumentBigEndian(bigEndian);
}

// The buffer-size calls take no timeout guard and only check that the session is open before they
// use m_buffer.
HRESULT CIoSession::SetBufferSize(int which, long size) {
    if (!IsOpen()) return NotConnected();
    return m_buffer->SetBufferSize(which, size);
}

HRESULT CIoSession::GetReadBufferSize(long* size) {
    if (!IsOpen()) return NotConnected();
    return m_buffer->GetReadBufferSize(size);
}

HRESULT CIoSession::GetWriteBufferSize(long* size) {
    if (!IsOpen()) return NotConnected();
    return m_buffer->GetWriteBufferSize(size);
}

// The guard is held until return, so the timeout given here covers the whole flush, including the
// device writes the buffer makes through this session.
HRESULT CIoSession::FlushWrite(bool sendEnd, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return m_buffer->FlushWrite(sendEnd);
}

HRESULT CIoSession::FlushRead(long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return m_buffer->FlushRead();
}

// Both calls only change what the buffer takes as the current message and never ask the device;
// with no buffer they do nothing.
void CIoSession::ForgetReceivedMessage() {
    if (m_buffer) m_buffer->ForgetMessage();
}

void CIoSession::EndReceivedMessage() {
    if (m_buffer) m_buffer->EndMessage();
}

// Where nothing marks a message's end, the buffer reads the rest of an earlier reply from the
// device a byte at a time, so this flush can take device reads and needs the timeout guard.
HRESULT CIoSession::FlushReadBeforeQuery(long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return m_buffer->FlushReadBeforeCommand();
}

void CIoSession::TerminationCharacterChanged() {
    if (m_buffer) m_buffer->ForgetTerminationCharacter();
}

HRESULT CIoSession::PollInstrumentErrors() {
    if (!IsOpen()) return NotConnected();
    return m_errorPoller->PollInstrumentErrors();
}

// The command is written without a poll, and the poll runs once after the whole reply is read, so
// nothing is polled between the command and its answer.
HRESULT CIoSession::QueryString(const std::string& command, BSTR* reply, long timeout) {
    HRESULT hr = WriteQueryNoPoll(command, timeout);
    if (FAILED(hr)) return hr;
    return ReadString(reply, timeout);
}

HRESULT CIoSession::QueryString(const std::string& command, std::string& reply, long timeout) {
    HRESULT hr = WriteQueryNoPoll(command, timeout);
    if (FAILED(hr)) return hr;
    return ReadString(reply, timeout);
}

HRESULT CIoSession::QueryStringNoPoll(const std::string& command, BSTR* reply, long timeout) {
    HRESULT hr = WriteQueryNoPoll(command, timeout);
    if (FAILED(hr)) return hr;
    return ReadStringNoPoll(reply, timeout);
}

HRESULT CIoSession::QueryStringNoPoll(const std::string& command, std::string& reply, long timeout) {
    HRESULT hr = WriteQueryNoPoll(command, timeout);
    if (FAILED(hr)) return hr;
    return ReadStringNoPoll(reply, timeout);
}

// A poll follows only a flushed write, so the pieces of one command written unflushed are not
// polled until the last one is flushed.
HRESULT CIoSession::Write(SAFEARRAY* data, long count, long* written, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteNoPoll(data, count, written, flush, timeout));
}

HRESULT CIoSession::Write(const BYTE* data, long count, long* written, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteNoPoll(data, count, written, flush, timeout));
}

HRESULT CIoSession::Write(BYTE value, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteNoPoll(value, flush, timeout));
}

HRESULT CIoSession::WriteNoPoll(SAFEARRAY* data, long count, long* written, bool flush, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return m_buffer->Write(data, count, written, flush);
}

HRESULT CIoSession::WriteNoPoll(const BYTE* data, long count, long* written, bool flush, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return m_buffer->Write(reinterpret_cast<const char*>(data), count, written, flush);
}

// A single byte goes through the array form with a count of 1, and the count written is not asked
// for.
HRESULT CIoSession::WriteNoPoll(BYTE value, bool flush, long timeout) {
    return WriteNoPoll(&value, 1, nullptr, flush, timeout);
}

HRESULT CIoSession::WriteString(const char* text, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteStringNoPoll(text, flush, timeout));
}

HRESULT CIoSession::WriteString(BSTR text, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteStringNoPoll(text, flush, timeout));
}

HRESULT CIoSession::WriteString(const std::string& text, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteStringNoPoll(text, flush, timeout));
}

// Input left over from an earlier exchange must not answer this query. The read side is settled
// before the command is written: a query whose settling failed is not sent, so that no reply to it
// is left unread to answer the next one.
HRESULT CIoSession::WriteQueryNoPoll(const std::string& command, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    const HRESULT hr = m_buffer->FlushReadBeforeCommand();
    if (FAILED(hr)) return hr;
    // Written flushed, so the command and the write terminator leave together in one device write.
    // The count written is not asked for.
    return m_buffer->Write(command.data(), static_cast<long>(command.size()), nullptr, true);
}

HRESULT CIoSession::WriteStringNoPoll(const char* text, bool flush, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return m_buffer->Write(text, nullptr, flush);
}

HRESULT CIoSession::WriteStringNoPoll(BSTR text, bool flush, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return m_buffer->Write(text, nullptr, flush);
}

HRESULT CIoSession::WriteStringNoPoll(const std::string& text, bool flush, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return m_buffer->Write(text.data(), static_cast<long>(text.size()), nullptr, flush);
}

// As with writes, these reads poll only when flush is asked.
HRESULT CIoSession::Read(SAFEARRAY** data, long count, bool flush, long timeout) {
    return PollAfterFlush(flush, ReadNoPoll(data, count, flush, timeout));
}

HRESULT CIoSession::Read(BYTE* buffer, long count, long* actual, bool flush, long timeout) {
    return PollAfterFlush(flush, ReadNoPoll(buffer, count, actual, flush, timeout));
}

// The single-character read always polls, although the read beneath it passes flush as false.
HRESULT CIoSession::Read(char* character, long timeout) { return PollAfter(ReadNoPoll(character, timeout)); }

HRESULT CIoSession::ReadNoPoll(SAFEARRAY** data, long count, bool flush, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return m_buffer->Read(data, count, flush);
}

HRESULT CIoSession::ReadNoPoll(BYTE* buffer, long count, long* actual, bool flush, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return m_buffer->Read(buffer, count, actual, flush);
}

// A one-byte read with no flush; the count read is not asked for.
HRESULT CIoSession::ReadNoPoll(char* character, long timeout) {
    return ReadNoPoll(reinterpret_cast<BYTE*>(character), 1, nullptr, false, timeout);
}

HRESULT CIoSession::ReadString(BSTR* text, long timeout) { return PollAfter(ReadStringNoPoll(text, timeout)); }

HRESULT CIoSession::ReadString(std::string& text, long timeout) { return PollAfter(ReadStringNoPoll(text, timeout)); }

HRESULT CIoSession::ReadStringNoPoll(BSTR* text, long timeout) {
    if (!IsOpen()) return NotConnected();
    // Reported with the parameter's name. When this check passes, *text is set to null before
    // reading, so a failed read leaves no stale string behind.
    if (!text) return m_errorReporter->ReportNullPointer("pbstrResult", "");
    *text = nullptr;
    std::string narrow;
    HRESULT hr = ReadStringNoPoll(narrow, timeout);
    if (FAILED(hr)) return hr;
    *text = atl::CComBSTR(AnsiToWide(narrow)).Detach();
    return hr;
}

// The whole rest of the reply, without its read terminator, which the buffer holds back.
HRESULT CIoSession::ReadStringNoPoll(std::string& text, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    text.clear();
    // The chunk matches the read buffer's capacity, so one Read can take all the buffer holds. It
    // is kept between calls and allocated again only when that capacity changes.
    long capacity = 0;
    HRESULT hr = m_buffer->GetReadBufferSize(&capacity);
    if (FAILED(hr)) return hr;
    if (!m_replyChunk || m_replyChunkSize != capacity) {
        m_replyChunk.reset(new (std::nothrow) char[static_cast<std::size_t>(capacity)]);
        // After a failed allocation the size goes back to 0, so the next call tries to allocate
        // again instead of using a null chunk.
        m_replyChunkSize = m_replyChunk ? capacity : 0;
        if (!m_replyChunk) return m_errorReporter->ReportOutOfMemory("Couldn't allocate temporary buffer.");
    }
    char* const chunk = m_replyChunk.get();
    do {
        long actual = 0;
        // Each Read returns S_IO_CONTINUE while the message goes on. A read that takes the last
        // held byte reads on from the device, so the loop stops exactly at the message's end,
        // however the device divided it.
        hr = m_buffer->Read(chunk, capacity, &actual, false);
        if (FAILED(hr)) return hr;
        // Each chunk is cut at its first zero byte: for actual = 5 and the bytes "ab", 0, "cd",
        // only "ab" is appended, although later chunks are still read and appended.
        text.append(chunk, ::strnlen(chunk, static_cast<std::size_t>(actual)));
    } while (hr == S_IO_CONTINUE);
    // Here hr is the success that ended the message, never S_IO_CONTINUE.
    return hr;
}

// No guard: formatting and the flush run under the session's own timeout. The flush sends END; the
// poll runs only when both steps succeeded.
HRESULT CIoSession::Printf(const char* format, CFormatArguments& args) {
    HRESULT hr = PrintfNoPoll(format, args);
    if (SUCCEEDED(hr)) hr = FlushWrite(true, KeepSessionTimeout);
    return PollAfter(hr);
}

HRESULT CIoSession::PrintfNoPoll(const char* format, CFormatArguments& args) {
    if (!IsOpen()) return NotConnected();
    // A null format is treated as empty.
    return FormattedWrite(m_buffer.get(), m_formatContext, format ? format : "", args);
}

// Formatting and the flush take separate guards, each with the same timeout.
HRESULT CIoSession::VPrintf(const std::string& format, CFormatArguments& args, long timeout) {
    HRESULT hr = VPrintfNoPoll(format, args, timeout);
    if (SUCCEEDED(hr)) hr = FlushWrite(true, timeout);
    return PollAfter(hr);
}

HRESULT CIoSession::VPrintfNoPoll(const std::string& format, CFormatArguments& args, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return FormattedWrite(m_buffer.get(), m_formatContext, format, args);
}

// A failed scan returns at once: the rest of the reply stays buffered, and the next query's read
// flush drops it. After a successful scan the rest of the reply is dropped first, and the poll
// follows that flush.
HRESULT CIoSession::Scanf(const char* format, CFormatArguments& args) {
    HRESULT hr = ScanfNoPoll(format, args);
    if (FAILED(hr)) return hr;
    return PollAfter(FlushRead(KeepSessionTimeout));
}

HRESULT CIoSession::ScanfNoPoll(const char* format, CFormatArguments& args) {
    if (!IsOpen()) return NotConnected();
    return FormattedRead(m_buffer.get(), m_formatContext, format ? format : "", args);
}

// The rest of the reply is dropped and the status checked under the call's timeout too.
HRESULT CIoSession::ScanfWithTimeout(const char* format, long timeout, CFormatArguments& args) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return Scanf(format, args);
}

HRESULT CIoSession::ScanfWithTimeoutNoPoll(const char* format, long timeout, CFormatArguments& args) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return ScanfNoPoll(format, args);
}

HRESULT CIoSession::VScanf(const std::string& format, CFormatArguments& args, long timeout) {
    HRESULT hr = VScanfNoPoll(format, args, timeout);
    if (FAILED(hr)) return hr;
    return PollAfter(FlushRead(timeout));
}

HRESULT CIoSession::VScanfNoPoll(const std::string& format, CFormatArguments& args, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return FormattedRead(m_buffer.get(), m_formatContext, format, args);
}

// Null formats become empty ones, and the session timeout is kept.
HRESULT CIoSession::Queryf(const char* writeFormat, const char* readFormat, CFormatArguments& args) {
    return VQueryf(writeFormat ? writeFormat : "", readFormat ? readFormat : "", args, KeepSessionTimeout);
}

HRESULT CIoSession::QueryfNoPoll(const char* writeFormat, const char* readFormat, CFormatArguments& args) {
    return VQueryfNoPoll(writeFormat ? writeFormat : "", readFormat ? readFormat : "", args, KeepSessionTimeout);
}

HRESULT CIoSession::QueryfWithTimeout(const char* writeFormat, const char* readFormat, long timeout,
                                      CFormatArguments& args) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return Queryf(writeFormat, readFormat, args);
}

HRESULT CIoSession::QueryfWithTimeoutNoPoll(const char* writeFormat, const char* readFormat, long timeout,
                                            CFormatArguments& args) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    return QueryfNoPoll(writeFormat, readFormat, args);
}

// The rest of the reply stays buffered: the next query drops it.
HRESULT CIoSession::VQueryf(const std::string& writeFormat, const std::string& readFormat, CFormatArguments& args,
                            long timeout) {
    return PollAfter(VQueryfNoPoll(writeFormat, readFormat, args, timeout));
}

HRESULT CIoSession::VQueryfNoPoll(const std::string& writeFormat, const std::string& readFormat,
                                  CFormatArguments& args, long timeout) {
    if (!IsOpen()) return NotConnected();
    CTimeoutGuard guard(*this, timeout);
    // Input left over from an earlier exchange must not answer this query, as in WriteQueryNoPoll.
    HRESULT hr = m_buffer->FlushReadBeforeCommand();
    if (FAILED(hr)) return hr;
    // The write, the flush and the read go straight to the buffer rather than through the
    // session's own methods, so nothing polls or sets a guard in between.
    hr = FormattedWrite(m_buffer.get(), m_formatContext, writeFormat, args);
    if (FAILED(hr)) return hr;
    // The flush sends END, so the instrument has the whole command before the formatted read asks
    // for the reply.
    hr = m_buffer->FlushWrite(true);
    if (FAILED(hr)) return hr;
    return FormattedRead(m_buffer.get(), m_formatContext, readFormat, args);
}

namespace {

// A value as the instrument reads it: integers with "%d", reals with "%f".
template <class T>
HRESULT NumberText(T value, std::string& text) {
    // Chosen at compile time: float and double go through the real form, and BYTE, short and long
    // through the integer form, so a BYTE is written as its number, not as a character.
    if constexpr (std::is_floating_point_v<T>)
        return FormatPrintfReal("%f", value, text);
    else
        return FormatPrintfInteger("%d", value, text);
}

}  // namespace

// The number's text is written through the std::string form, so exactly its bytes are written,
// counted by size.
template <class T>
HRESULT CIoSession::WriteNumberValueNoPoll(T value, bool flush, long timeout) {
    std::string text;
    HRESULT hr = NumberText(value, text);
    if (FAILED(hr)) return hr;
    return WriteStringNoPoll(text, flush, timeout);
}

// The command goes first, unflushed and without a separator; then the value.
template <class T>
HRESULT CIoSession::WriteCommandNumber(const std::string& command, T value, bool flush, long timeout, bool poll) {
    // The command is always written unflushed and never polls, so the command and its value reach
    // the device together at the value's flush. The command must carry its own separator. Only the
    // value's write follows the poll flag, and even then a poll happens only when flush is asked.
    HRESULT hr = WriteStringNoPoll(command, false, timeout);
    if (FAILED(hr)) return hr;
    return poll ? WriteNumber(value, flush, timeout) : WriteNumberNoPoll(value, flush, timeout);
}

// The ten command forms differ only in the value's type and the poll flag.
HRESULT CIoSession::WriteNumber(const std::string& command, BYTE value, bool flush, long timeout) {
    return WriteCommandNumber(command, value, flush, timeout, true);
}
HRESULT CIoSession::WriteNumber(const std::string& command, short value, bool flush, long timeout) {
    return WriteCommandNumber(command, value, flush, timeout, true);
}
HRESULT CIoSession::WriteNumber(const std::string& command, long value, bool flush, long timeout) {
    return WriteCommandNumber(command, value, flush, timeout, true);
}
HRESULT CIoSession::WriteNumber(const std::string& command, float value, bool flush, long timeout) {
    return WriteCommandNumber(command, value, flush, timeout, true);
}
HRESULT CIoSession::WriteNumber(const std::string& command, double value, bool flush, long timeout) {
    return WriteCommandNumber(command, value, flush, timeout, true);
}
// The polling value forms poll only when the value's write is flushed.
HRESULT CIoSession::WriteNumber(BYTE value, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteNumberNoPoll(value, flush, timeout));
}
HRESULT CIoSession::WriteNumber(short value, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteNumberNoPoll(value, flush, timeout));
}
HRESULT CIoSession::WriteNumber(long value, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteNumberNoPoll(value, flush, timeout));
}
HRESULT CIoSession::WriteNumber(float value, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteNumberNoPoll(value, flush, timeout));
}
HRESULT CIoSession::WriteNumber(double value, bool flush, long timeout) {
    return PollAfterFlush(flush, WriteNumberNoPoll(value, flush, timeout));
}
// Command forms that never poll, whatever flush is.
HRESULT CIoSession::WriteNumberNoPoll(const std::string& command, BYTE value, bool flush, long timeout) {
    return WriteCommandNumber(command, value, flush, timeout, false);
}
HRESULT CIoSession::WriteNumberNoPoll(const std::string& command, short value, bool flush, long timeout) {
    return WriteCommandNumber(command, value, flush, timeout, false);
}
HRESULT CIoSession::WriteNumberNoPoll(const std::string& command, long value, bool flush, long timeout) {
    return WriteCommandNumber(command, value, flush, timeout, false);
}
HRESULT CIoSession::WriteNumberNoPoll(const std::string& command, float value, bool flush, long timeout) {
    return WriteCommandNumber(command, value, flush, timeout, false);
}
HRESULT CIoSession::WriteNumberNoPoll(const std::string& command, double value, bool flush, long timeout) {
    return WriteCommandNumber(command, value, flush, timeout, false);
}
// Value forms that never poll: each only formats the value and writes its text.
HRESULT CIoSession::WriteNumberNoPoll(BYTE value, bool flush, long timeout) {
    return WriteNumberValueNoPoll(value, flush, timeout);
}
HRESULT CIoSession::WriteNumberNoPoll(short value, bool flush, long timeout) {
    return WriteNumberValueNoPoll(value, flush, timeout);
}
HRESULT CIoSession::WriteNumberNoPoll(long value, bool flush, long timeout) {
    return WriteNumberValueNoPoll(value, flush, timeout);
}
HRESULT CIoSession::WriteNumberNoPoll(float value, bool flush, long timeout) {
    return WriteNumberValueNoPoll(value, flush, timeout);
}
HRESULT CIoSession::WriteNumberNoPoll(double value, bool flush, long timeout) {
    return WriteNumberValueNoPoll(value, flush, timeout);
}

// The low-level forms check that the session is open, run their NoPoll form, and poll only when it
// succeeds.
HRESULT CIoSession::LowLevelRead(SAFEARRAY** data, long count, long timeout) {
    if (!IsOpen()) return NotConnected();
    return PollAfter(LowLevelReadNoPoll(data, count, timeout));
}

HRESULT CIoSession::LowLevelRead(void* buffer, long count, long* actual, long timeout) {
    if (!IsOpen()) return NotConnected();
    return PollAfter(LowLevelReadNoPoll(buffer, count, actual, timeout));
}

HRESULT CIoSession::LowLevelReadString(BSTR* text, long count, long timeout) {
    if (!IsOpen()) return NotConnected();
    return PollAfter(LowLevelReadStringNoPoll(text, count, timeout));
}

HRESULT CIoSession::LowLevelReadString(std::string& text, long count, long timeout) {
    if (!IsOpen()) return NotConnected();
    return PollAfter(LowLevelReadStringNoPoll(text, count, timeout));
}

HRESULT CIoSession::LowLevelWrite(SAFEARRAY* data, long count, long* written, long timeout) {
    if (!IsOpen()) return NotConnected();
    return PollAfter(LowLevelWriteNoPoll(data, count, written, timeout));
}

HRESULT CIoSession::LowLevelWrite(const void* buffer, long count, long* written, long timeout) {
    if (!IsOpen()) return NotConnected();
    return PollAfter(LowLevelWriteNoPoll(buffer, count, written, timeout));
}

HRESULT CIoSession::LowLevelWriteString(BSTR text, long* written, long timeout) {
    if (!IsOpen()) return NotConnected();
    return PollAfter(LowLevelWriteStringNoPoll(text, written, timeout));
}

HRESULT CIoSession::LowLevelWriteString(const std::string& text, long* written, long timeout) {
    if (!IsOpen()) return NotConnected();
    return PollAfter(LowLevelWriteStringNoPoll(text, written, timeout));
}

// Opening needs no work of its own here.
HRESULT CIoSession::OnOpen() { return S_OK; }

// With no reporter, which is possible when the session was built without one and never
// initialized, the code comes back without being reported.
HRESULT CIoSession::NotConnected() {
    return m_errorReporter ? m_errorReporter->ReportNotInitialized("") : NotConnectedCode;
}

// Any success counts, the continue code included: the poll's result replaces it.
HRESULT CIoSession::PollAfter(HRESULT hr) { return SUCCEEDED(hr) ? PollInstrumentErrors() : hr; }

// An unflushed call returns its status untouched, S_IO_CONTINUE included, so the caller still
// learns that the message goes on.
HRESULT CIoSession::PollAfterFlush(bool flush, HRESULT hr) { return flush ? PollAfter(hr) : hr; }

/*
 * Declares the base session that turns a derived session's unbuffered message I/O into buffered,
 * formatted instrument I/O: strings, bytes, printf- and scanf-style formats, typed numbers,
 * separated lists and binary blocks. Nearly every operation comes as a polled form and a NoPoll
 * twin, and every one takes its timeout per call, since the session stores no timeout of its own.
 * All buffered work goes through the CInstrBuffer in m_buffer, whose presence alone is the open
 * state. The derived session owns the device and reports device clears, message ends and
 * termination-character changes back through protected notifications.
 */
#pragma once
// The generic part of every I/O session: the formatted-I/O buffer over the session's own
// unbuffered message I/O, the terminators, per-call timeouts, the instrument status check and the
// operations that work on the buffer. The device itself (status byte, clear, timeout, termination
// character, locks and the unbuffered I/O) belongs to the derived session.
//
// The session is open while it has a buffer. Every operation that needs the buffer fails without
// one with the not-connected error, reported through the error reporter the session holds: the
// one given at construction, replaced by the one given to each open and kept after Close.
#include <windows.h>
#include <oaidl.h>
#include <cstdarg>
#include <memory>
#include <string>
#include "core/IEnumFormatter.h"
#include "core/IErrorReporter.h"
#include "core/IInstrErrorPoller.h"
#include "io/IIoSession.h"
#include "io/ILowLevelIo.h"
#include "io/InstrBuffer.h"

// Both interfaces are virtual bases, so a derived session that reaches either interface along
// another inheritance path still holds a single subobject of it, and one override here serves
// every path to it.
class CIoSession : public virtual IIoSession, public virtual ILowLevelIo {
public:
    // The reporter may be null; it is not owned.
    explicit CIoSession(IErrorReporter* errorReporter);
    // Copy construction and assignment are refused outright; the unique_ptr members would already
    // make the implicit copies deleted, and declaring them deleted keeps every derived session
    // uncopyable as well.
    CIoSession(const CIoSession&) = delete;
    CIoSession& operator=(const CIoSession&) = delete;
    // Virtual so that a derived session destroyed through a CIoSession or interface pointer runs
    // its own destructor first; the buffer and the reply work area are then released by their
    // unique_ptr members.
    virtual ~CIoSession();

    // IIoSession: open and close, settings and the buffer.
    HRESULT Initialize(const std::string& resourceName, IInstrErrorPoller* errorPoller, IErrorReporter* errorReporter,
                       IEnumFormatter* formatContext) override;
    HRESULT Close() override;
    // The terminator accessors take and return plain strings with no HRESULT, so they have no way
    // to report the not-connected error. Both terminators are session fields that start as a
    // single newline.
    std::string GetReadTerminator() override;
    void SetReadTerminator(const std::string& terminator) override;
    std::string GetWriteTerminator() override;
    void SetWriteTerminator(const std::string& terminator) override;
    // Without a buffer the flag reads true, the value a new open starts with, and is not kept.
    bool GetInstrumentBigEndian() override;
    void SetInstrumentBigEndian(bool bigEndian) override;
    // One operation for both interfaces that declare it.
    HRESULT SetTerminationCharacterEnabled(bool enabled) override = 0;
    // Declaring these overrides pure makes CIoSession abstract, so only a derived session that
    // supplies the termination-character operations can be constructed.
    HRESULT GetTerminationCharacterEnabled(bool* enabled) override = 0;
    HRESULT GetTerminationCharacter(char* character) override = 0;
    HRESULT SetBufferSize(int which, long size) override;
    HRESULT GetReadBufferSize(long* size) override;
    HRESULT GetWriteBufferSize(long* size) override;
    HRESULT FlushWrite(bool sendEnd, long timeout) override;
    HRESULT FlushRead(long timeout) override;
    HRESULT FlushReadBeforeQuery(long timeout) override;
    // The status check on its own, the same check whose result PollAfter lets replace a successful
    // operation's result in the polled forms.
    HRESULT PollInstrumentErrors() override;

    // IIoSession: plain writes and reads through the buffer.
    HRESULT QueryString(const std::string& command, BSTR* reply, long timeout) override;
    HRESULT QueryString(const std::string& command, std::string& reply, long timeout) override;
    HRESULT QueryStringNoPoll(const std::string& command, BSTR* reply, long timeout) override;
    HRESULT QueryStringNoPoll(const std::string& command, std::string& reply, long timeout) override;
    // The SAFEARRAY forms carry the data in an array with its own bounds, while the BYTE* forms
    // take a raw pointer whose extent the caller states through count.
    HRESULT Write(SAFEARRAY* data, long count, long* written, bool flush, long timeout) override;
    HRESULT Write(const BYTE* data, long count, long* written, bool flush, long timeout) override;
    HRESULT Write(BYTE value, bool flush, long timeout) override;
    HRESULT WriteNoPoll(SAFEARRAY* data, long count, long* written, bool flush, long timeout) override;
    HRESULT WriteNoPoll(const BYTE* data, long count, long* written, bool flush, long timeout) override;
    HRESULT WriteNoPoll(BYTE value, bool flush, long timeout) override;
    // A null text is refused by the buffer as a null pointer.
    HRESULT WriteString(const char* text, bool flush, long timeout) override;
    HRESULT WriteString(BSTR text, bool flush, long timeout) override;
    HRESULT WriteString(const std::string& text, bool flush, long timeout) override;
    HRESULT WriteStringNoPoll(const char* text, bool flush, long timeout) override;
    HRESULT WriteStringNoPoll(BSTR text, bool flush, long timeout) override;
    HRESULT WriteStringNoPoll(const std::string& text, bool flush, long timeout) override;
    // The SAFEARRAY form hands back an array through data rather than filling one. The BYTE* form
    // fills the caller's buffer of count bytes and reports through actual how much it stored.
    HRESULT Read(SAFEARRAY** data, long count, bool flush, long timeout) override;
    HRESULT Read(BYTE* buffer, long count, long* actual, bool flush, long timeout) override;
    // The single-character read takes no flush flag, unlike the array and buffer reads above.
    HRESULT Read(char* character, long timeout) override;
    HRESULT ReadNoPoll(SAFEARRAY** data, long count, bool flush, long timeout) override;
    HRESULT ReadNoPoll(BYTE* buffer, long count, long* actual, bool flush, long timeout) override;
    HRESULT ReadNoPoll(char* character, long timeout) override;
    HRESULT ReadString(BSTR* text, long timeout) override;
    HRESULT ReadString(std::string& text, long timeout) override;
    HRESULT ReadStringNoPoll(BSTR* text, long timeout) override;
    HRESULT ReadStringNoPoll(std::string& text, long timeout) override;

    // IIoSession: formatted operations and typed conversions.
    // The variadic forms of the interface, which build the argument sequence.
    using IIoSession::Printf;
    using IIoSession::PrintfNoPoll;
    using IIoSession::Queryf;
    using IIoSession::QueryfNoPoll;
    using IIoSession::QueryfWithTimeout;
    using IIoSession::QueryfWithTimeoutNoPoll;
    using IIoSession::Scanf;
    using IIoSession::ScanfNoPoll;
    using IIoSession::ScanfWithTimeout;
    using IIoSession::ScanfWithTimeoutNoPoll;
    // Overriding a name hides every base overload of it, which is why the using-declarations above
    // keep the interface's variadic forms callable on a CIoSession. These forms take an argument
    // sequence that is already built and no timeout, while the V forms take std::string formats
    // and an explicit timeout.
    HRESULT Printf(const char* format, CFormatArguments& args) override;
    HRESULT PrintfNoPoll(const char* format, CFormatArguments& args) override;
    HRESULT VPrintf(const std::string& format, CFormatArguments& args, long timeout) override;
    HRESULT VPrintfNoPoll(const std::string& format, CFormatArguments& args, long timeout) override;
    HRESULT Scanf(const char* format, CFormatArguments& args) override;
    HRESULT ScanfNoPoll(const char* format, CFormatArguments& args) override;
    // The timeout sits before args so that the argument sequence stays the last parameter, as it
    // does in every formatted form here.
    HRESULT ScanfWithTimeout(const char* format, long timeout, CFormatArguments& args) override;
    HRESULT ScanfWithTimeoutNoPoll(const char* format, long timeout, CFormatArguments& args) override;
    HRESULT VScanf(const std::string& format, CFormatArguments& args, long timeout) override;
    HRESULT VScanfNoPoll(const std::string& format, CFormatArguments& args, long timeout) override;
    // Both the write format and the read format draw on the one argument sequence.
    HRESULT Queryf(const char* writeFormat, const char* readFormat, CFormatArguments& args) override;
    HRESULT QueryfNoPoll(const char* writeFormat, const char* readFormat, CFormatArguments& args) override;
    HRESULT QueryfWithTimeout(const char* writeFormat, const char* readFormat, long timeout,
                              CFormatArguments& args) override;
    HRESULT QueryfWithTimeoutNoPoll(const char* writeFormat, const char* readFormat, long timeout,
                                    CFormatArguments& args) override;
    HRESULT VQueryf(const std::string& writeFormat, const std::string& readFormat, CFormatArguments& args,
                    long timeout) override;
    HRESULT VQueryfNoPoll(const std::string& writeFormat, const std::string& readFormat, CFormatArguments& args,
                          long timeout) override;
    // One overload per element type (BYTE, short, long, float and double), each with its NoPoll
    // twin below; the narrower types have the smaller ranges that a parsed reply has to fit.
    HRESULT QueryNumber(const std::string& command, BYTE* value, bool flush, long timeout) override;
    HRESULT QueryNumber(const std::string& command, short* value, bool flush, long timeout) override;
    HRESULT QueryNumber(const std::string& command, long* value, bool flush, long timeout) override;
    HRESULT QueryNumber(const std::string& command, float* value, bool flush, long timeout) override;
    HRESULT QueryNumber(const std::string& command, double* value, bool flush, long timeout) override;
    HRESULT QueryNumberNoPoll(const std::string& command, BYTE* value, bool flush, long timeout) override;
    HRESULT QueryNumberNoPoll(const std::string& command, short* value, bool flush, long timeout) override;
    HRESULT QueryNumberNoPoll(const std::string& command, long* value, bool flush, long timeout) override;
    HRESULT QueryNumberNoPoll(const std::string& command, float* value, bool flush, long timeout) override;
    HRESULT QueryNumberNoPoll(const std::string& command, double* value, bool flush, long timeout) override;
    // elementCode selects the element type of the returned array, which the fixed-type overloads
    // take from their pointer type instead; ReadListIntoSafeArrayNoPoll has the same parameter.
    HRESULT QueryList(const std::string& command, SAFEARRAY** values, int elementCode, const std::string& separators,
                      long timeout) override;
    // values must have room for maxCount elements, and count receives how many were stored.
    HRESULT QueryList(const std::string& command, BSTR* values, long maxCount, long* count,
                      const std::string& separators, long timeout) override;
    HRESULT QueryList(const std::string& command, BYTE* values, long maxCount, long* count,
                      const std::string& separators, long timeout) override;
    HRESULT QueryList(const std::string& command, short* values, long maxCount, long* count,
                      const std::string& separators, long timeout) override;
    HRESULT QueryList(const std::string& command, long* values, long maxCount, long* count,
                      const std::string& separators, long timeout) override;
    HRESULT QueryList(const std::string& command, float* values, long maxCount, long* count,
                      const std::string& separators, long timeout) override;
    HRESULT QueryList(const std::string& command, double* values, long maxCount, long* count,
                      const std::string& separators, long timeout) override;
    HRESULT QueryListNoPoll(const std::string& command, SAFEARRAY** values, int elementCode,
                            const std::string& separators, long timeout) override;
    HRESULT QueryListNoPoll(const std::string& command, BSTR* values, long maxCount, long* count,
                            const std::string& separators, long timeout) override;
    HRESULT QueryListNoPoll(const std::string& command, BYTE* values, long maxCount, long* count,
                            const std::string& separators, long timeout) override;
    HRESULT QueryListNoPoll(const std::string& command, short* values, long maxCount, long* count,
                            const std::string& separators, long timeout) override;
    HRESULT QueryListNoPoll(const std::string& command, long* values, long maxCount, long* count,
                            const std::string& separators, long timeout) override;
    HRESULT QueryListNoPoll(const std::string& command, float* values, long maxCount, long* count,
                            const std::string& separators, long timeout) override;
    HRESULT QueryListNoPoll(const std::string& command, double* values, long maxCount, long* count,
                            const std::string& separators, long timeout) override;
    // The command-carrying forms and the value-only forms below have protected counterparts:
    // WriteCommandNumber and WriteNumberValueNoPoll.
    HRESULT WriteNumber(const std::string& command, BYTE value, bool flush, long timeout) override;
    HRESULT WriteNumber(const std::string& command, short value, bool flush, long timeout) override;
    HRESULT WriteNumber(const std::string& command, long value, bool flush, long timeout) override;
    HRESULT WriteNumber(const std::string& command, float value, bool flush, long timeout) override;
    HRESULT WriteNumber(const std::string& command, double value, bool flush, long timeout) override;
    HRESULT WriteNumber(BYTE value, bool flush, long timeout) override;
    HRESULT WriteNumber(short value, bool flush, long timeout) override;
    HRESULT WriteNumber(long value, bool flush, long timeout) override;
    HRESULT WriteNumber(float value, bool flush, long timeout) override;
    HRESULT WriteNumber(double value, bool flush, long timeout) override;
    HRESULT WriteNumberNoPoll(const std::string& command, BYTE value, bool flush, long timeout) override;
    HRESULT WriteNumberNoPoll(const std::string& command, short value, bool flush, long timeout) override;
    HRESULT WriteNumberNoPoll(const std::string& command, long value, bool flush, long timeout) override;
    HRESULT WriteNumberNoPoll(const std::string& command, float value, bool flush, long timeout) override;
    HRESULT WriteNumberNoPoll(const std::string& command, double value, bool flush, long timeout) override;
    HRESULT WriteNumberNoPoll(BYTE value, bool flush, long timeout) override;
    HRESULT WriteNumberNoPoll(short value, bool flush, long timeout) override;
    HRESULT WriteNumberNoPoll(long value, bool flush, long timeout) override;
    HRESULT WriteNumberNoPoll(float value, bool flush, long timeout) override;
    HRESULT WriteNumberNoPoll(double value, bool flush, long timeout) override;
    // The SAFEARRAY forms take no count, because a SAFEARRAY carries its own bounds;
    // WriteSafeArray is the helper that receives such an array together with a writer callable.
    HRESULT WriteList(const std::string& command, SAFEARRAY* values, const std::string& separator, bool flush,
                      long timeout) override;
    HRESULT WriteList(const std::string& command, const BYTE* values, long count, const std::string& separator,
                      bool flush, long timeout) override;
    HRESULT WriteList(const std::string& command, const short* values, long count, const std::string& separator,
                      bool flush, long timeout) override;
    HRESULT WriteList(const std::string& command, const long* values, long count, const std::string& separator,
                      bool flush, long timeout) override;
    HRESULT WriteList(const std::string& command, const float* values, long count, const std::string& separator,
                      bool flush, long timeout) override;
    HRESULT WriteList(const std::string& command, const double* values, long count, const std::string& separator,
                      bool flush, long timeout) override;
    HRESULT WriteList(SAFEARRAY* values, const std::string& separator, bool flush, long timeout) override;
    HRESULT WriteList(const BYTE* values, long count, const std::string& separator, bool flush, long timeout) override;
    HRESULT WriteList(const short* values, long count, const std::string& separator, bool flush, long timeout) override;
    HRESULT WriteList(const long* values, long count, const std::string& separator, bool flush, long timeout) override;
    HRESULT WriteList(const float* values, long count, const std::string& separator, bool flush, long timeout) override;
    HRESULT WriteList(const double* values, long count, const std::string& separator, bool flush,
                      long timeout) override;
    HRESULT WriteListNoPoll(const std::string& command, SAFEARRAY* values, const std::string& separator, bool flush,
                            long timeout) override;
    HRESULT WriteListNoPoll(const std::string& command, const BYTE* values, long count, const std::string& separator,
                            bool flush, long timeout) override;
    HRESULT WriteListNoPoll(const std::string& command, const short* values, long count, const std::string& separator,
                            bool flush, long timeout) override;
    HRESULT WriteListNoPoll(const std::string& command, const long* values, long count, const std::string& separator,
                            bool flush, long timeout) override;
    HRESULT WriteListNoPoll(const std::string& command, const float* values, long count, const std::string& separator,
                            bool flush, long timeout) override;
    HRESULT WriteListNoPoll(const std::string& command, const double* values, long count, const std::string& separator,
                            bool flush, long timeout) override;
    HRESULT WriteListNoPoll(SAFEARRAY* values, const std::string& separator, bool flush, long timeout) override;
    HRESULT WriteListNoPoll(const BYTE* values, long count, const std::string& separator, bool flush,
                            long timeout) override;
    HRESULT WriteListNoPoll(const short* values, long count, const std::string& separator, bool flush,
                            long timeout) override;
    HRESULT WriteListNoPoll(const long* values, long count, const std::string& separator, bool flush,
                            long timeout) override;
    HRESULT WriteListNoPoll(const float* values, long count, const std::string& separator, bool flush,
                            long timeout) override;
    HRESULT WriteListNoPoll(const double* values, long count, const std::string& separator, bool flush,
                            long timeout) override;
    // Blocks take no separator, unlike WriteList. The command-less forms below write the block
    // alone.
    HRESULT WriteBinaryBlock(const std::string& command, SAFEARRAY* data, bool flush, long timeout) override;
    HRESULT WriteBinaryBlock(const std::string& command, const BYTE* data, long count, bool flush,
                             long timeout) override;
    HRESULT WriteBinaryBlock(const std::string& command, const short* data, long count, bool flush,
                             long timeout) override;
    HRESULT WriteBinaryBlock(const std::string& command, const long* data, long count, bool flush,
                             long timeout) override;
    HRESULT WriteBinaryBlock(const std::string& command, const float* data, long count, bool flush,
                             long timeout) override;
    HRESULT WriteBinaryBlock(const std::string& command, const double* data, long count, bool flush,
                             long timeout) override;
    HRESULT WriteBinaryBlock(SAFEARRAY* data, bool flush, long timeout) override;
    HRESULT WriteBinaryBlock(const BYTE* data, long count, bool flush, long timeout) override;
    HRESULT WriteBinaryBlock(const short* data, long count, bool flush, long timeout) override;
    HRESULT WriteBinaryBlock(const long* data, long count, bool flush, long timeout) override;
    HRESULT WriteBinaryBlock(const float* data, long count, bool flush, long timeout) override;
    HRESULT WriteBinaryBlock(const double* data, long count, bool flush, long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const std::string& command, SAFEARRAY* data, bool flush, long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const std::string& command, const BYTE* data, long count, bool flush,
                                   long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const std::string& command, const short* data, long count, bool flush,
                                   long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const std::string& command, const long* data, long count, bool flush,
                                   long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const std::string& command, const float* data, long count, bool flush,
                                   long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const std::string& command, const double* data, long count, bool flush,
                                   long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(SAFEARRAY* data, bool flush, long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const BYTE* data, long count, bool flush, long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const short* data, long count, bool flush, long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const long* data, long count, bool flush, long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const float* data, long count, bool flush, long timeout) override;
    HRESULT WriteBinaryBlockNoPoll(const double* data, long count, bool flush, long timeout) override;
    // A single number per call, with the same five element types as QueryNumber.
    HRESULT ReadNumber(BYTE* value, bool flush, long timeout) override;
    HRESULT ReadNumber(short* value, bool flush, long timeout) override;
    HRESULT ReadNumber(long* value, bool flush, long timeout) override;
    HRESULT ReadNumber(float* value, bool flush, long timeout) override;
    HRESULT ReadNumber(double* value, bool flush, long timeout) override;
    HRESULT ReadNumberNoPoll(BYTE* value, bool flush, long timeout) override;
    HRESULT ReadNumberNoPoll(short* value, bool flush, long timeout) override;
    HRESULT ReadNumberNoPoll(long* value, bool flush, long timeout) override;
    HRESULT ReadNumberNoPoll(float* value, bool flush, long timeout) override;
    HRESULT ReadNumberNoPoll(double* value, bool flush, long timeout) override;
    // Reads take a string of separators where the list writes take a single separator.
    HRESULT ReadList(SAFEARRAY** values, int elementCode, const std::string& separators, long timeout) override;
    HRESULT ReadList(BSTR* values, long maxCount, long* count, const std::string& separators, long timeout) override;
    HRESULT ReadList(BYTE* values, long maxCount, long* count, const std::string& separators, long timeout) override;
    HRESULT ReadList(short* values, long maxCount, long* count, const std::string& separators, long timeout) override;
    HRESULT ReadList(long* values, long maxCount, long* count, const std::string& separators, long timeout) override;
    HRESULT ReadList(float* values, long maxCount, long* count, const std::string& separators, long timeout) override;
    HRESULT ReadList(double* values, long maxCount, long* count, const std::string& separators, long timeout) override;
    HRESULT ReadListNoPoll(SAFEARRAY** values, int elementCode, const std::string& separators, long timeout) override;
    HRESULT ReadListNoPoll(BSTR* values, long maxCount, long* count, const std::string& separators,
                           long timeout) override;
    HRESULT ReadListNoPoll(BYTE* values, long maxCount, long* count, const std::string& separators,
                           long timeout) override;
    HRESULT ReadListNoPoll(short* values, long maxCount, long* count, const std::string& separators,
                           long timeout) override;
    HRESULT ReadListNoPoll(long* values, long maxCount, long* count, const std::string& separators,
                           long timeout) override;
    HRESULT ReadListNoPoll(float* values, long maxCount, long* count, const std::string& separators,
                           long timeout) override;
    HRESULT ReadListNoPoll(double* values, long maxCount, long* count, const std::string& separators,
                           long timeout) override;
    // seekHeader and flush are the same flags that the protected ReadBinaryBlockHeader and
    // ReadBinaryBlockPayload take.
    HRESULT ReadBinaryBlock(SAFEARRAY** data, int elementCode, bool seekHeader, bool flush, long timeout) override;
    HRESULT ReadBinaryBlock(BYTE* data, long maxCount, long* count, bool seekHeader, bool flush, long timeout) override;
    HRESULT ReadBinaryBlock(short* data, long maxCount, long* count, bool seekHeader, bool flush,
                            long timeout) override;
    HRESULT ReadBinaryBlock(long* data, long maxCount, long* count, bool seekHeader, bool flush, long timeout) override;
    HRESULT ReadBinaryBlock(float* data, long maxCount, long* count, bool seekHeader, bool flush,
                            long timeout) override;
    HRESULT ReadBinaryBlock(double* data, long maxCount, long* count, bool seekHeader, bool flush,
                            long timeout) override;
    HRESULT ReadBinaryBlockNoPoll(SAFEARRAY** data, int elementCode, bool seekHeader, bool flush,
                                  long timeout) override;
    HRESULT ReadBinaryBlockNoPoll(BYTE* data, long maxCount, long* count, bool seekHeader, bool flush,
                                  long timeout) override;
    HRESULT ReadBinaryBlockNoPoll(short* data, long maxCount, long* count, bool seekHeader, bool flush,
                                  long timeout) override;
    HRESULT ReadBinaryBlockNoPoll(long* data, long maxCount, long* count, bool seekHeader, bool flush,
                                  long timeout) override;
    HRESULT ReadBinaryBlockNoPoll(float* data, long maxCount, long* count, bool seekHeader, bool flush,
                                  long timeout) override;
    HRESULT ReadBinaryBlockNoPoll(double* data, long maxCount, long* count, bool seekHeader, bool flush,
                                  long timeout) override;

    // ILowLevelIo: the polled twins; the unbuffered I/O itself is the derived session's.
    HRESULT LowLevelRead(SAFEARRAY** data, long count, long timeout) override;
    HRESULT LowLevelRead(void* buffer, long count, long* actual, long timeout) override;
    HRESULT LowLevelReadString(BSTR* text, long count, long timeout) override;
    HRESULT LowLevelReadString(std::string& text, long count, long timeout) override;
    HRESULT LowLevelWrite(SAFEARRAY* data, long count, long* written, long timeout) override;
    HRESULT LowLevelWrite(const void* buffer, long count, long* written, long timeout) override;
    HRESULT LowLevelWriteString(BSTR text, long* written, long timeout) override;
    HRESULT LowLevelWriteString(const std::string& text, long* written, long timeout) override;

protected:
    // Runs after the device was opened; the session's settings for its kind of resource.
    virtual HRESULT OnOpen();

    // The buffer pointer is the only open-or-closed state, so there is no separate flag that must
    // be kept in step with it.
    bool IsOpen() const noexcept { return m_buffer != nullptr; }
    // After a device clear: nothing more of the message being read is at the instrument.
    void ForgetReceivedMessage();
    // After a read past the buffer: the instrument holds nothing more of the message being read.
    void EndReceivedMessage();
    // After the device's termination character was set.
    void TerminationCharacterChanged();
    // The failure of an operation that needs an open session: message 0x0C through the reporter
    // the session holds, else its HRESULT bare.
    HRESULT NotConnected();
    // The NoPoll convention: after a success the status check's result replaces the operation's.
    HRESULT PollAfter(HRESULT hr);
    // One template covers the five element types of the value-only number writes.
    template <class T>
    HRESULT WriteNumberValueNoPoll(T value, bool flush, long timeout);
    // The polling choice arrives as an argument here, so this helper has no separate NoPoll twin.
    template <class T>
    HRESULT WriteCommandNumber(const std::string& command, T value, bool flush, long timeout, bool poll);
    HRESULT PollAfterFlush(bool flush, HRESULT hr);
    // A query's command, sent once input left over from an earlier exchange is dropped.
    HRESULT WriteQueryNoPoll(const std::string& command, long timeout);
    // The typed list and block writes (io/IoSessionTypedWrites.cpp).
    template <class T>
    HRESULT WriteNumberListNoPoll(const T* values, long count, const std::string& separator, bool flush,
                                  long timeout);
    template <class T>
    HRESULT WriteBlockNoPoll(const T* data, long count, bool flush, long timeout);
    // Writer&& is a forwarding reference, so both a lambda temporary and a named callable bind to
    // it without a copy.
    template <class Writer>
    HRESULT WriteSafeArray(SAFEARRAY* values, Writer&& write);
    // The typed reads (io/IoSessionTypedReads.cpp).
    template <class T>
    HRESULT CheckNumberRange(double value);
    template <class T>
    HRESULT ReadNumberValueNoPoll(T* value, bool flush, long timeout);
    template <class T>
    HRESULT ReadListElements(T* values, long maxCount, long& stored, const std::string& separators, bool& more);
    // Into the caller's array: numbers, or texts through the BSTR overload of ReadListElements.
    template <class T>
    HRESULT ReadElementsIntoNoPoll(T* values, long maxCount, long* count, const std::string& separators, long timeout);
    // For T = BSTR, both this overload and the template match equally well, and overload
    // resolution then prefers the non-template, so text lists always come through here.
    HRESULT ReadListElements(BSTR* values, long maxCount, long& stored, const std::string& separators, bool& more);
    template <class T>
    HRESULT ReadListIntoArray(SAFEARRAY*& array, const std::string& separators);
    HRESULT ReadListIntoSafeArrayNoPoll(SAFEARRAY** values, int elementCode, const std::string& separators,
                                        long timeout);
    // byteCount is an out-parameter, read from the block header before any payload is read.
    HRESULT ReadBinaryBlockHeader(bool seekHeader, long& byteCount);
    // rest is the number of block bytes still unread that the caller has no room for; they are
    // dropped so the next read does not begin inside the block.
    HRESULT DropBlockRest(long rest);
    template <class T>
    HRESULT ReadBinaryBlockPayload(T* data, long maxCount, long byteCount, long* count, bool flush);
    template <class T>
    HRESULT ReadBlockNoPoll(T* data, long maxCount, long* count, bool seekHeader, bool flush, long timeout);
    // As with ReadListIntoArray, the array comes back through the caller's own pointer variable.
    template <class T>
    HRESULT ReadBlockIntoArray(long byteCount, bool flush, SAFEARRAY*& array);
    // elementCode selects which ReadBlockIntoArray element type the block's bytes become.
    HRESULT ReadBlockIntoSafeArrayNoPoll(SAFEARRAY** data, int elementCode, bool seekHeader, bool flush,
                                         long timeout);
    // May return null, either when construction and every open passed none or when no open has
    // happened yet and construction passed none.
    IErrorReporter* ErrorReporter() const noexcept { return m_errorReporter; }

private:
    // Stays null until an open supplies a poller.
    IInstrErrorPoller* m_errorPoller = nullptr;
    // Has no default initializer, so the constructor's argument is its first value. Only the
    // reporter passed to an open replaces it, and Close keeps it.
    IErrorReporter* m_errorReporter;
    IEnumFormatter* m_formatContext = nullptr;
    // Owned by the session. While this is null every buffer operation goes to NotConnected.
    std::unique_ptr<CInstrBuffer> m_buffer;
    // The whole-reply read's work area, kept between reads and regrown with the read capacity.
    std::unique_ptr<char[]> m_replyChunk;
    // The size of m_replyChunk. It starts at 0, before any work area has been allocated, and must
    // change together with m_replyChunk whenever that is regrown.
    long m_replyChunkSize = 0;
    // A single newline by default, the same as the write terminator.
    std::string m_readTerminator = "\n";
    std::string m_writeTerminator = "\n";
};

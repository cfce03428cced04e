/*
 * Declares the session interface that the driver's nodes call for every exchange with the
 * instrument: device settings, locking, formatted writes, reads and queries, typed number, list
 * and binary block transfers, and raw byte and string I/O. Each virtual operation returns an
 * HRESULT. The variadic templates only pack their arguments into a CFormatArguments sequence and
 * then call the matching virtual. A formatted query shares one argument cursor between its two
 * formats, so the read format takes the arguments the write format left. Concrete sessions are
 * deleted through their own type, because the destructor is protected.
 */
#pragma once
// The one interface through which every node of the driver talks to the instrument.
//
// Timeouts are per call in milliseconds: -1 and up applies to that call only and the session's
// timeout is set back afterwards; anything below -1 keeps the session's timeout (callers pass -2).
// A "NoPoll" operation does only its I/O; its twin runs the NoPoll operation and, when that
// succeeded, returns the instrument status check instead (some only when they flush).
// Typed families come in the element order BYTE, short, long, float, double. SAFEARRAY forms name
// the element type by a code: 0 BYTE, 1 short, 2 long, 4 float, 5 double, 6 strings (reads only).
// Formats and commands are narrow strings; "args" is the caller's typed argument sequence, which a
// formatted query continues on from its write format to its read format.
#include <windows.h>
#include <oaidl.h>
#include <string>
#include "formattedio/FormatArguments.h"

// Declared only by name: the interface uses these through pointers, so code that calls into them
// includes their own headers.
class IEnumFormatter;
class IErrorReporter;
class IInstrErrorPoller;

// Every member but the variadic templates is pure virtual, so a concrete session must override
// each overload listed here.
class IIoSession {
public:
    // Open and close; the device and its settings.
    virtual HRESULT Initialize(const std::string& resourceName, IInstrErrorPoller* errorPoller,
                               IErrorReporter* errorReporter, IEnumFormatter* formatContext) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT ReadStatusBte(short* statusByte) = 0;
    virtual HRESULT Clear() = 0;
    // Terminators are strings, not single characters, and come back by value, so a caller's copy
    // does not follow a later Set.
    virtual std::string GetReadTerminator() = 0;
    virtual void SetReadTerminator(const std::string& terminator) = 0;
    virtual std::string GetWriteTerminator() = 0;
    virtual void SetWriteTerminator(const std::string& terminator) = 0;
    // The same flag as the IIoBuffer pair; a command built by the string writer keeps its elements
    // in memory order whatever the flag says.
    virtual bool GetInstrumentBigEndian() = 0;
    virtual void SetInstrumentBigEndian(bool bigEndian) = 0;
    // Worked: with a session timeout of 2000, a call given 500 waits 500 and leaves 2000 in place
    // afterwards, while a call given -2 waits 2000.
    virtual HRESULT SetTimeout(long milliseconds) = 0;
    virtual HRESULT GetTimeout(long* milliseconds) = 0;
    // A single char, switched on and off by SetTerminationCharacterEnabled; while it is on, a
    // device read may stop at that byte, which is why block payloads are read to their announced
    // count instead.
    virtual HRESULT SetTerminationCharacter(char character) = 0;
    virtual HRESULT GetTerminationCharacter(char* character) = 0;
    virtual HRESULT SetTerminationCharacterEnabled(bool enabled) = 0;
    virtual HRESULT GetTerminationCharacterEnabled(bool* enabled) = 0;
    // which: 0 read buffer, 1 write buffer, 2 both.
    virtual HRESULT SetBufferSize(int which, long size) = 0;
    virtual HRESULT GetReadBufferSize(long* size) = 0;
    virtual HRESULT GetWriteBufferSize(long* size) = 0;
    // sendEnd is taken as IIoBuffer::FlushWrite takes it; timeout follows the per-call rule.
    virtual HRESULT FlushWrite(bool sendEnd, long timeout) = 0;
    virtual HRESULT FlushRead(long timeout) = 0;
    // Before a command whose reply will be read: drops what earlier exchanges left on the read side,
    // waiting where needed for the rest of an earlier reply. On a failure the command must not be
    // sent, or its reply would stay unread and answer the next query.
    virtual HRESULT FlushReadBeforeQuery(long timeout) = 0;
    // accessKey is a non-const reference and so is written by the call, while requestedKey is only
    // read.
    virtual HRESULT Lock(int accessMode, long timeout, const std::string& requestedKey, std::string& accessKey) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT PollInstrumentErrors() = 0;

    // Formatted write, read and query. Arguments travel as a typed argument sequence
    // (formattedio/FormatArguments.h), never as a C va_list; the variadic forms below build one.
    virtual HRESULT Printf(const char* format, CFormatArguments& args) = 0;
    virtual HRESULT PrintfNoPoll(const char* format, CFormatArguments& args) = 0;
    // The V forms take the format as std::string and the timeout after the arguments; the non-V
    // forms take a C string, with the timeout, where there is one, before the arguments.
    virtual HRESULT VPrintf(const std::string& format, CFormatArguments& args, long timeout) = 0;
    virtual HRESULT VPrintfNoPoll(const std::string& format, CFormatArguments& args, long timeout) = 0;
    // Scanf and ScanfNoPoll take no timeout parameter; the WithTimeout forms put one between the
    // format and the arguments.
    virtual HRESULT Scanf(const char* format, CFormatArguments& args) = 0;
    virtual HRESULT ScanfNoPoll(const char* format, CFormatArguments& args) = 0;
    virtual HRESULT ScanfWithTimeout(const char* format, long timeout, CFormatArguments& args) = 0;
    virtual HRESULT ScanfWithTimeoutNoPoll(const char* format, long timeout, CFormatArguments& args) = 0;
    virtual HRESULT VScanf(const std::string& format, CFormatArguments& args, long timeout) = 0;
    virtual HRESULT VScanfNoPoll(const std::string& format, CFormatArguments& args, long timeout) = 0;
    // Worked: Queryf("CH %d?", "%s", channel, buffer) writes channel through the 32-bit int that
    // "%d" takes, then reads the reply token into buffer, the next argument on the same cursor.
    virtual HRESULT Queryf(const char* writeFormat, const char* readFormat, CFormatArguments& args) = 0;
    virtual HRESULT QueryfNoPoll(const char* writeFormat, const char* readFormat, CFormatArguments& args) = 0;
    virtual HRESULT QueryfWithTimeout(const char* writeFormat, const char* readFormat, long timeout,
                                      CFormatArguments& args) = 0;
    virtual HRESULT QueryfWithTimeoutNoPoll(const char* writeFormat, const char* readFormat, long timeout,
                                            CFormatArguments& args) = 0;
    // Here timeout comes last, after args, as in VPrintf and VScanf.
    virtual HRESULT VQueryf(const std::string& writeFormat, const std::string& readFormat, CFormatArguments& args,
                            long timeout) = 0;
    virtual HRESULT VQueryfNoPoll(const std::string& writeFormat, const std::string& readFormat,
                                  CFormatArguments& args, long timeout) = 0;

    // The arguments are named here, so MakeFormatArguments receives each one as an lvalue. The
    // pack is local and lives until the virtual returns. A class that overrides Printf hides these
    // templates from calls through its own type unless a using-declaration brings them back.
    template <class... A>
    HRESULT Printf(const char* format, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return Printf(format, pack.Cursor());
    }
    // A call whose only argument after the format is a CFormatArguments lvalue matches both this
    // template and the virtual exactly, and overload resolution then prefers the non-template
    // virtual.
    template <class... A>
    HRESULT PrintfNoPoll(const char* format, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return PrintfNoPoll(format, pack.Cursor());
    }
    // With no arguments after the format, the template still applies and builds an empty pack.
    template <class... A>
    HRESULT Scanf(const char* format, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return Scanf(format, pack.Cursor());
    }
    template <class... A>
    HRESULT ScanfNoPoll(const char* format, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return ScanfNoPoll(format, pack.Cursor());
    }
    // timeout sits before the arguments, so the long given there is never taken as a format
    // argument; ScanfWithTimeout(fmt, 500, &v) waits 500 ms for this call only.
    template <class... A>
    HRESULT ScanfWithTimeout(const char* format, long timeout, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return ScanfWithTimeout(format, timeout, pack.Cursor());
    }
    template <class... A>
    HRESULT ScanfWithTimeoutNoPoll(const char* format, long timeout, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return ScanfWithTimeoutNoPoll(format, timeout, pack.Cursor());
    }
    // One pack serves both formats: the arguments of the write format come first, and those the
    // read format stores through follow them.
    template <class... A>
    HRESULT Queryf(const char* writeFormat, const char* readFormat, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return Queryf(writeFormat, readFormat, pack.Cursor());
    }
    template <class... A>
    HRESULT QueryfNoPoll(const char* writeFormat, const char* readFormat, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return QueryfNoPoll(writeFormat, readFormat, pack.Cursor());
    }
    // As Queryf, with the per-call timeout placed between the formats and the arguments.
    template <class... A>
    HRESULT QueryfWithTimeout(const char* writeFormat, const char* readFormat, long timeout, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return QueryfWithTimeout(writeFormat, readFormat, timeout, pack.Cursor());
    }
    template <class... A>
    HRESULT QueryfWithTimeoutNoPoll(const char* writeFormat, const char* readFormat, long timeout, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return QueryfWithTimeoutNoPoll(writeFormat, readFormat, timeout, pack.Cursor());
    }

    // Typed queries: the command, then the reply.
    virtual HRESULT QueryString(const std::string& command, BSTR* reply, long timeout) = 0;
    virtual HRESULT QueryString(const std::string& command, std::string& reply, long timeout) = 0;
    virtual HRESULT QueryStringNoPoll(const std::string& command, BSTR* reply, long timeout) = 0;
    virtual HRESULT QueryStringNoPoll(const std::string& command, std::string& reply, long timeout) = 0;
    // Every QueryNumber overload takes its value through a typed pointer, so the pointer's type
    // alone picks the overload; a nullptr argument matches all five and fails to compile as
    // ambiguous.
    virtual HRESULT QueryNumber(const std::string& command, BYTE* value, bool flush, long timeout) = 0;
    virtual HRESULT QueryNumber(const std::string& command, short* value, bool flush, long timeout) = 0;
    virtual HRESULT QueryNumber(const std::string& command, long* value, bool flush, long timeout) = 0;
    virtual HRESULT QueryNumber(const std::string& command, float* value, bool flush, long timeout) = 0;
    virtual HRESULT QueryNumber(const std::string& command, double* value, bool flush, long timeout) = 0;
    virtual HRESULT QueryNumberNoPoll(const std::string& command, BYTE* value, bool flush, long timeout) = 0;
    virtual HRESULT QueryNumberNoPoll(const std::string& command, short* value, bool flush, long timeout) = 0;
    virtual HRESULT QueryNumberNoPoll(const std::string& command, long* value, bool flush, long timeout) = 0;
    virtual HRESULT QueryNumberNoPoll(const std::string& command, float* value, bool flush, long timeout) = 0;
    virtual HRESULT QueryNumberNoPoll(const std::string& command, double* value, bool flush, long timeout) = 0;
    // elementCode names the element type of the returned array by the codes above: 0 gives BYTE
    // elements, 5 doubles and 6 strings, while 3 is not among them.
    virtual HRESULT QueryList(const std::string& command, SAFEARRAY** values, int elementCode,
                              const std::string& separators, long timeout) = 0;
    // separators is a string here and in ReadList, whereas WriteList takes a single separator
    // string.
    virtual HRESULT QueryList(const std::string& command, BSTR* values, long maxCount, long* count,
                              const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryList(const std::string& command, BYTE* values, long maxCount, long* count,
                              const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryList(const std::string& command, short* values, long maxCount, long* count,
                              const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryList(const std::string& command, long* values, long maxCount, long* count,
                              const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryList(const std::string& command, float* values, long maxCount, long* count,
                              const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryList(const std::string& command, double* values, long maxCount, long* count,
                              const std::string& separators, long timeout) = 0;
    // The NoPoll twins of QueryList take exactly the parameters of their polling forms, in the
    // same order.
    virtual HRESULT QueryListNoPoll(const std::string& command, SAFEARRAY** values, int elementCode,
                                    const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryListNoPoll(const std::string& command, BSTR* values, long maxCount, long* count,
                                    const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryListNoPoll(const std::string& command, BYTE* values, long maxCount, long* count,
                                    const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryListNoPoll(const std::string& command, short* values, long maxCount, long* count,
                                    const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryListNoPoll(const std::string& command, long* values, long maxCount, long* count,
                                    const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryListNoPoll(const std::string& command, float* values, long maxCount, long* count,
                                    const std::string& separators, long timeout) = 0;
    virtual HRESULT QueryListNoPoll(const std::string& command, double* values, long maxCount, long* count,
                                    const std::string& separators, long timeout) = 0;

    // Writes of bytes and text. written may be null.
    virtual HRESULT Write(SAFEARRAY* data, long count, long* written, bool flush, long timeout) = 0;
    virtual HRESULT Write(const BYTE* data, long count, long* written, bool flush, long timeout) = 0;
    // The only Write with three parameters, so Write(65, true, -2) lands here, with the int
    // narrowed to a byte.
    virtual HRESULT Write(BYTE value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNoPoll(SAFEARRAY* data, long count, long* written, bool flush, long timeout) = 0;
    virtual HRESULT WriteNoPoll(const BYTE* data, long count, long* written, bool flush, long timeout) = 0;
    virtual HRESULT WriteNoPoll(BYTE value, bool flush, long timeout) = 0;
    // A nullptr text matches the const char* and BSTR overloads alike and fails to compile as
    // ambiguous; a narrow string literal picks const char*.
    virtual HRESULT WriteString(const char* text, bool flush, long timeout) = 0;
    virtual HRESULT WriteString(BSTR text, bool flush, long timeout) = 0;
    virtual HRESULT WriteString(const std::string& text, bool flush, long timeout) = 0;
    virtual HRESULT WriteStringNoPoll(const char* text, bool flush, long timeout) = 0;
    virtual HRESULT WriteStringNoPoll(BSTR text, bool flush, long timeout) = 0;
    virtual HRESULT WriteStringNoPoll(const std::string& text, bool flush, long timeout) = 0;

    // Typed writes: with a command written first (nothing added after it), then without.
    virtual HRESULT WriteNumber(const std::string& command, BYTE value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumber(const std::string& command, short value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumber(const std::string& command, long value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumber(const std::string& command, float value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumber(const std::string& command, double value, bool flush, long timeout) = 0;
    // A bare int literal converts equally well to BYTE, short, long, float and double, so
    // WriteNumber(5, true, -2) is ambiguous; 5L picks long, 2.5 double and 2.5f float.
    virtual HRESULT WriteNumber(BYTE value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumber(short value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumber(long value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumber(float value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumber(double value, bool flush, long timeout) = 0;
    // The NoPoll forms repeat the ten overloads above one for one.
    virtual HRESULT WriteNumberNoPoll(const std::string& command, BYTE value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumberNoPoll(const std::string& command, short value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumberNoPoll(const std::string& command, long value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumberNoPoll(const std::string& command, float value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumberNoPoll(const std::string& command, double value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumberNoPoll(BYTE value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumberNoPoll(short value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumberNoPoll(long value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumberNoPoll(float value, bool flush, long timeout) = 0;
    virtual HRESULT WriteNumberNoPoll(double value, bool flush, long timeout) = 0;
    // Each overload takes one separator string for the whole list, and the pointer forms also take
    // a count of elements.
    virtual HRESULT WriteList(const std::string& command, SAFEARRAY* values, const std::string& separator, bool flush,
                              long timeout) = 0;
    virtual HRESULT WriteList(const std::string& command, const BYTE* values, long count, const std::string& separator,
                              bool flush, long timeout) = 0;
    virtual HRESULT WriteList(const std::string& command, const short* values, long count, const std::string& separator,
                              bool flush, long timeout) = 0;
    virtual HRESULT WriteList(const std::string& command, const long* values, long count, const std::string& separator,
                              bool flush, long timeout) = 0;
    virtual HRESULT WriteList(const std::string& command, const float* values, long count, const std::string& separator,
                              bool flush, long timeout) = 0;
    virtual HRESULT WriteList(const std::string& command, const double* values, long count,
                              const std::string& separator, bool flush, long timeout) = 0;
    // The forms without a command write only the list; the SAFEARRAY form takes no count, so the
    // array itself has to supply it.
    virtual HRESULT WriteList(SAFEARRAY* values, const std::string& separator, bool flush, long timeout) = 0;
    virtual HRESULT WriteList(const BYTE* values, long count, const std::string& separator, bool flush,
                              long timeout) = 0;
    virtual HRESULT WriteList(const short* values, long count, const std::string& separator, bool flush,
                              long timeout) = 0;
    virtual HRESULT WriteList(const long* values, long count, const std::string& separator, bool flush,
                              long timeout) = 0;
    virtual HRESULT WriteList(const float* values, long count, const std::string& separator, bool flush,
                              long timeout) = 0;
    virtual HRESULT WriteList(const double* values, long count, const std::string& separator, bool flush,
                              long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const std::string& command, SAFEARRAY* values, const std::string& separator,
                                    bool flush, long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const std::string& command, const BYTE* values, long count,
                                    const std::string& separator, bool flush, long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const std::string& command, const short* values, long count,
                                    const std::string& separator, bool flush, long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const std::string& command, const long* values, long count,
                                    const std::string& separator, bool flush, long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const std::string& command, const float* values, long count,
                                    const std::string& separator, bool flush, long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const std::string& command, const double* values, long count,
                                    const std::string& separator, bool flush, long timeout) = 0;
    virtual HRESULT WriteListNoPoll(SAFEARRAY* values, const std::string& separator, bool flush, long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const BYTE* values, long count, const std::string& separator, bool flush,
                                    long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const short* values, long count, const std::string& separator, bool flush,
                                    long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const long* values, long count, const std::string& separator, bool flush,
                                    long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const float* values, long count, const std::string& separator, bool flush,
                                    long timeout) = 0;
    virtual HRESULT WriteListNoPoll(const double* values, long count, const std::string& separator, bool flush,
                                    long timeout) = 0;
    // No separator here, unlike WriteList; the short, long, float and double forms carry
    // multi-byte elements, whose order the instrument byte-order flag governs.
    virtual HRESULT WriteBinaryBlock(const std::string& command, SAFEARRAY* data, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlock(const std::string& command, const BYTE* data, long count, bool flush,
                                     long timeout) = 0;
    virtual HRESULT WriteBinaryBlock(const std::string& command, const short* data, long count, bool flush,
                                     long timeout) = 0;
    virtual HRESULT WriteBinaryBlock(const std::string& command, const long* data, long count, bool flush,
                                     long timeout) = 0;
    virtual HRESULT WriteBinaryBlock(const std::string& command, const float* data, long count, bool flush,
                                     long timeout) = 0;
    virtual HRESULT WriteBinaryBlock(const std::string& command, const double* data, long count, bool flush,
                                     long timeout) = 0;
    // The forms without a command write the block alone; a nullptr data argument matches all five
    // typed pointer forms and is ambiguous.
    virtual HRESULT WriteBinaryBlock(SAFEARRAY* data, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlock(const BYTE* data, long count, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlock(const short* data, long count, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlock(const long* data, long count, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlock(const float* data, long count, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlock(const double* data, long count, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const std::string& command, SAFEARRAY* data, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const std::string& command, const BYTE* data, long count, bool flush,
                                           long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const std::string& command, const short* data, long count, bool flush,
                                           long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const std::string& command, const long* data, long count, bool flush,
                                           long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const std::string& command, const float* data, long count, bool flush,
                                           long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const std::string& command, const double* data, long count, bool flush,
                                           long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(SAFEARRAY* data, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const BYTE* data, long count, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const short* data, long count, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const long* data, long count, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const float* data, long count, bool flush, long timeout) = 0;
    virtual HRESULT WriteBinaryBlockNoPoll(const double* data, long count, bool flush, long timeout) = 0;

    // Reads. actual may be null.
    virtual HRESULT Read(SAFEARRAY** data, long count, bool flush, long timeout) = 0;
    virtual HRESULT Read(BYTE* buffer, long count, long* actual, bool flush, long timeout) = 0;
    virtual HRESULT Read(char* character, long timeout) = 0;
    virtual HRESULT ReadNoPoll(SAFEARRAY** data, long count, bool flush, long timeout) = 0;
    virtual HRESULT ReadNoPoll(BYTE* buffer, long count, long* actual, bool flush, long timeout) = 0;
    virtual HRESULT ReadNoPoll(char* character, long timeout) = 0;
    // ReadString fills a BSTR or a std::string according to the overload chosen, and, unlike
    // ReadNumber, takes no flush parameter.
    virtual HRESULT ReadString(BSTR* text, long timeout) = 0;
    virtual HRESULT ReadString(std::string& text, long timeout) = 0;
    virtual HRESULT ReadStringNoPoll(BSTR* text, long timeout) = 0;
    virtual HRESULT ReadStringNoPoll(std::string& text, long timeout) = 0;
    // flush is given per call, as in the typed queries, and the value pointer's type picks the
    // overload.
    virtual HRESULT ReadNumber(BYTE* value, bool flush, long timeout) = 0;
    virtual HRESULT ReadNumber(short* value, bool flush, long timeout) = 0;
    virtual HRESULT ReadNumber(long* value, bool flush, long timeout) = 0;
    virtual HRESULT ReadNumber(float* value, bool flush, long timeout) = 0;
    virtual HRESULT ReadNumber(double* value, bool flush, long timeout) = 0;
    virtual HRESULT ReadNumberNoPoll(BYTE* value, bool flush, long timeout) = 0;
    virtual HRESULT ReadNumberNoPoll(short* value, bool flush, long timeout) = 0;
    virtual HRESULT ReadNumberNoPoll(long* value, bool flush, long timeout) = 0;
    virtual HRESULT ReadNumberNoPoll(float* value, bool flush, long timeout) = 0;
    virtual HRESULT ReadNumberNoPoll(double* value, bool flush, long timeout) = 0;
    // elementCode is read as in QueryList, strings (6) included, since this is a read.
    virtual HRESULT ReadList(SAFEARRAY** values, int elementCode, const std::string& separators, long timeout) = 0;
    virtual HRESULT ReadList(BSTR* values, long maxCount, long* count, const std::string& separators, long timeout) = 0;
    virtual HRESULT ReadList(BYTE* values, long maxCount, long* count, const std::string& separators, long timeout) = 0;
    virtual HRESULT ReadList(short* values, long maxCount, long* count, const std::string& separators,
                             long timeout) = 0;
    virtual HRESULT ReadList(long* values, long maxCount, long* count, const std::string& separators, long timeout) = 0;
    virtual HRESULT ReadList(float* values, long maxCount, long* count, const std::string& separators,
                             long timeout) = 0;
    virtual HRESULT ReadList(double* values, long maxCount, long* count, const std::string& separators,
                             long timeout) = 0;
    virtual HRESULT ReadListNoPoll(SAFEARRAY** values, int elementCode, const std::string& separators,
                                   long timeout) = 0;
    virtual HRESULT ReadListNoPoll(BSTR* values, long maxCount, long* count, const std::string& separators,
                                   long timeout) = 0;
    virtual HRESULT ReadListNoPoll(BYTE* values, long maxCount, long* count, const std::string& separators,
                                   long timeout) = 0;
    virtual HRESULT ReadListNoPoll(short* values, long maxCount, long* count, const std::string& separators,
                                   long timeout) = 0;
    virtual HRESULT ReadListNoPoll(long* values, long maxCount, long* count, const std::string& separators,
                                   long timeout) = 0;
    virtual HRESULT ReadListNoPoll(float* values, long maxCount, long* count, const std::string& separators,
                                   long timeout) = 0;
    virtual HRESULT ReadListNoPoll(double* values, long maxCount, long* count, const std::string& separators,
                                   long timeout) = 0;
    // seekHeader and flush are given per call; the SAFEARRAY form names its element type by code,
    // and the pointer forms by the pointer's type, with maxCount and an out count.
    virtual HRESULT ReadBinaryBlock(SAFEARRAY** data, int elementCode, bool seekHeader, bool flush, long timeout) = 0;
    virtual HRESULT ReadBinaryBlock(BYTE* data, long maxCount, long* count, bool seekHeader, bool flush,
                                    long timeout) = 0;
    virtual HRESULT ReadBinaryBlock(short* data, long maxCount, long* count, bool seekHeader, bool flush,
                                    long timeout) = 0;
    virtual HRESULT ReadBinaryBlock(long* data, long maxCount, long* count, bool seekHeader, bool flush,
                                    long timeout) = 0;
    virtual HRESULT ReadBinaryBlock(float* data, long maxCount, long* count, bool seekHeader, bool flush,
                                    long timeout) = 0;
    virtual HRESULT ReadBinaryBlock(double* data, long maxCount, long* count, bool seekHeader, bool flush,
                                    long timeout) = 0;
    // The NoPoll binary block reads mirror the six forms above, parameter for parameter.
    virtual HRESULT ReadBinaryBlockNoPoll(SAFEARRAY** data, int elementCode, bool seekHeader, bool flush,
                                          long timeout) = 0;
    virtual HRESULT ReadBinaryBlockNoPoll(BYTE* data, long maxCount, long* count, bool seekHeader, bool flush,
                                          long timeout) = 0;
    virtual HRESULT ReadBinaryBlockNoPoll(short* data, long maxCount, long* count, bool seekHeader, bool flush,
                                          long timeout) = 0;
    virtual HRESULT ReadBinaryBlockNoPoll(long* data, long maxCount, long* count, bool seekHeader, bool flush,
                                          long timeout) = 0;
    virtual HRESULT ReadBinaryBlockNoPoll(float* data, long maxCount, long* count, bool seekHeader, bool flush,
                                          long timeout) = 0;
    virtual HRESULT ReadBinaryBlockNoPoll(double* data, long maxCount, long* count, bool seekHeader, bool flush,
                                          long timeout) = 0;

protected:
    // Protected and not virtual: code outside a derived class cannot delete a session through
    // IIoSession*, so the owner deletes it through its concrete type.
    ~IIoSession() = default;
};

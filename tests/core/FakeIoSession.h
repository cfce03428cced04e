/*
 * Declares the session as a class whose state is all public fields, so a test can preload replies,
 * input and failures and then read back calls, sent and lastArray directly. Only a few overrides
 * are defined out of line with real behaviour. Most inline overrides log just their bare name,
 * take nothing from their arguments and leave every output parameter unwritten. Overloads share
 * one log name and failure key, while each NoPoll variant logs under its own name.
 */
#pragma once
// An I/O session for node tests: records each operation it is asked for, in order, and plays a
// small instrument. Written text collects until a flush sends it as one message; a sent message
// with a '?' queues the next scripted reply as one line of input, which the reads take. Any
// operation can be made to fail by name.
#include <windows.h>
#include <oaidl.h>
#include <cstdarg>
#include <deque>
#include <map>
#include <string>
#include <vector>
#include "io/IIoSession.h"

namespace coretest {

// A test fills replies, input, failures or statusByte before driving the code under test, then
// checks calls, sent, pending and lastArray. Three getters return stored or fixed values without
// logging. Every other override logs through Record, and QueryfWithTimeout does so only once its
// arguments are present.
class FakeIoSession : public IIoSession {
public:
    // One entry per logged call in call order, as "Name" or "Name(details)". Inline overrides log
    // only the bare name, so their overloads cannot be told apart here.
    std::vector<std::string> calls;
    // Each message Send delivered, in order, with no write terminator appended.
    std::vector<std::string> sent;
    // Text written but not yet sent. Writes and VPrintf add to it before any send, while queries
    // overwrite it and discard what was there.
    std::string pending;
    // Lines the reads take from the front, separated by '\n'. Being public, it can also be filled
    // directly to supply input that needs no query.
    std::string input;
    // Scripted answers in order. The front one moves into input only when a message containing '?'
    // is sent, so one entry is needed per expected query.
    std::deque<std::string> replies;
    // Maps a logged name to the HRESULT its calls return. The call is still logged, and one key
    // covers every overload with that name; each NoPoll variant has its own key.
    std::map<std::string, HRESULT> failures;
    // Its only effect on reading is that an empty value makes ReadLine keep each line's newline.
    std::string readTerminator = "\n";
    // Stored and returned only; sent messages never include it.
    std::string writeTerminator = "\n";
    // Value that ReadStatusBte hands out on success.
    short statusByte = 0;
    // Starts at 2000 and changes only through a successful SetTimeout.
    long sessionTimeout = 2000;
    // Last array passed to WriteList(SAFEARRAY*, ...) or WriteBinaryBlock(command, SAFEARRAY*,
    // ...). It is neither copied nor freed here, and the other list and block overloads leave it
    // alone.
    SAFEARRAY* lastArray = nullptr;

    // The address and the three collaborators are ignored and not logged; the result is S_OK or
    // the failure set for Initialize.
    HRESULT Initialize(const std::string&, IInstrErrorPoller*, IErrorReporter*, IEnumFormatter*) override {
        return Record("Initialize");
    }
    // Leaves all state, pending and input included, as it is.
    HRESULT Close() override { return Record("Close"); }
    HRESULT ReadStatusBte(short* statusByte) override;
    // Only logged: pending, input and replies are not reset.
    HRESULT Clear() override { return Record("Clear"); }
    std::string GetReadTerminator() override;
    void SetReadTerminator(const std::string& terminator) override;
    std::string GetWriteTerminator() override;
    void SetWriteTerminator(const std::string& terminator) override;
    bool GetInstrumentBigEndian() override;
    void SetInstrumentBigEndian(bool bigEndian) override;
    HRESULT SetTimeout(long milliseconds) override;
    HRESULT GetTimeout(long* milliseconds) override;
    // The termination-character calls only log. The getters leave their output unwritten and the
    // setters keep nothing.
    HRESULT SetTerminationCharacter(char) override { return Record("SetTerminationCharacter"); }
    HRESULT GetTerminationCharacter(char*) override { return Record("GetTerminationCharacter"); }
    HRESULT SetTerminationCharacterEnabled(bool) override { return Record("SetTerminationCharacterEnabled"); }
    HRESULT GetTerminationCharacterEnabled(bool*) override { return Record("GetTerminationCharacterEnabled"); }
    HRESULT SetBufferSize(int which, long size) override;
    // These getters never write their output, so the caller keeps whatever value it passed in.
    HRESULT GetReadBufferSize(long*) override { return Record("GetReadBufferSize"); }
    HRESULT GetWriteBufferSize(long*) override { return Record("GetWriteBufferSize"); }
    HRESULT FlushWrite(bool sendEnd, long timeout) override;
    HRESULT FlushRead(long timeout) override;
    HRESULT FlushReadBeforeQuery(long timeout) override;
    // No lock state is kept and the output string is untouched, so Unlock succeeds whether or not
    // Lock came first.
    HRESULT Lock(int, long, const std::string&, std::string&) override { return Record("Lock"); }
    HRESULT Unlock() override { return Record("Unlock"); }
    // Only logged; it sends no query and consumes no input.
    HRESULT PollInstrumentErrors() override { return Record("PollInstrumentErrors"); }
    // The char* printf and scanf forms only log. Unlike VPrintf and VScanf, they take no argument
    // from CFormatArguments and write or read nothing.
    HRESULT Printf(const char*, CFormatArguments&) override { return Record("Printf"); }
    HRESULT PrintfNoPoll(const char*, CFormatArguments&) override { return Record("PrintfNoPoll"); }
    HRESULT VPrintf(const std::string& format, CFormatArguments& args, long timeout) override;
    HRESULT VPrintfNoPoll(const std::string& format, CFormatArguments& args, long timeout) override;
    HRESULT Scanf(const char*, CFormatArguments&) override { return Record("Scanf"); }
    HRESULT ScanfNoPoll(const char*, CFormatArguments&) override { return Record("ScanfNoPoll"); }
    HRESULT ScanfWithTimeout(const char*, long, CFormatArguments&) override { return Record("ScanfWithTimeout"); }
    HRESULT ScanfWithTimeoutNoPoll(const char*, long, CFormatArguments&) override {
        return Record("ScanfWithTimeoutNoPoll");
    }
    HRESULT VScanf(const std::string& format, CFormatArguments& args, long timeout) override;
    // Unlike VScanf, it neither reads input nor fills the argument pointers.
    HRESULT VScanfNoPoll(const std::string&, CFormatArguments&, long) override { return Record("VScanfNoPoll"); }
    // Reads the reply of the error queue only: "%d,%$Ct", a number, a comma and the text.
    HRESULT Queryf(const char* writeFormat, const char* readFormat, CFormatArguments& args) override;
    // The NoPoll and V forms of Queryf only log. They take no arguments and send nothing, so a
    // scripted reply stays in replies.
    HRESULT QueryfNoPoll(const char*, const char*, CFormatArguments&) override { return Record("QueryfNoPoll"); }
    // args must hold an int* maximum length followed by a std::string* for the reply.
    HRESULT QueryfWithTimeout(const char* writeFormat, const char* readFormat, long timeout,
                              CFormatArguments& args) override;
    HRESULT QueryfWithTimeoutNoPoll(const char*, const char*, long, CFormatArguments&) override {
        return Record("QueryfWithTimeoutNoPoll");
    }
    HRESULT VQueryf(const std::string&, const std::string&, CFormatArguments&, long) override {
        return Record("VQueryf");
    }
    HRESULT VQueryfNoPoll(const std::string&, const std::string&, CFormatArguments&, long) override {
        return Record("VQueryfNoPoll");
    }
    // The BSTR overload only logs, sending nothing and leaving its output unwritten, yet it shares
    // the QueryString failure key with the std::string overload.
    HRESULT QueryString(const std::string&, BSTR*, long) override { return Record("QueryString"); }
    HRESULT QueryString(const std::string& command, std::string& reply, long timeout) override;
    // Neither NoPoll overload sends the command or reads a reply.
    HRESULT QueryStringNoPoll(const std::string&, BSTR*, long) override { return Record("QueryStringNoPoll"); }
    HRESULT QueryStringNoPoll(const std::string&, std::string&, long) override { return Record("QueryStringNoPoll"); }
    // Each typed QueryNumber sends its command and parses one reply line into its type; all five
    // share one log name and failure key.
    HRESULT QueryNumber(const std::string& command, BYTE* value, bool flush, long timeout) override;
    HRESULT QueryNumber(const std::string& command, short* value, bool flush, long timeout) override;
    HRESULT QueryNumber(const std::string& command, long* value, bool flush, long timeout) override;
    HRESULT QueryNumber(const std::string& command, float* value, bool flush, long timeout) override;
    HRESULT QueryNumber(const std::string& command, double* value, bool flush, long timeout) override;
    // The NoPoll forms only log. No command is sent, so no reply is queued, and the output stays
    // unwritten.
    HRESULT QueryNumberNoPoll(const std::string&, BYTE*, bool, long) override { return Record("QueryNumberNoPoll"); }
    HRESULT QueryNumberNoPoll(const std::string&, short*, bool, long) override { return Record("QueryNumberNoPoll"); }
    HRESULT QueryNumberNoPoll(const std::string&, long*, bool, long) override { return Record("QueryNumberNoPoll"); }
    HRESULT QueryNumberNoPoll(const std::string&, float*, bool, long) override { return Record("QueryNumberNoPoll"); }
    HRESULT QueryNumberNoPoll(const std::string&, double*, bool, long) override { return Record("QueryNumberNoPoll"); }
    // Every QueryList and QueryListNoPoll overload only logs. The SAFEARRAY** output stays unset,
    // and the typed buffers and count outputs are not written.
    HRESULT QueryList(const std::string&, SAFEARRAY**, int, const std::string&, long) override {
        return Record("QueryList");
    }
    HRESULT QueryList(const std::string&, BSTR*, long, long*, const std::string&, long) override {
        return Record("QueryList");
    }
    HRESULT QueryList(const std::string&, BYTE*, long, long*, const std::string&, long) override {
        return Record("QueryList");
    }
    HRESULT QueryList(const std::string&, short*, long, long*, const std::string&, long) override {
        return Record("QueryList");
    }
    HRESULT QueryList(const std::string&, long*, long, long*, const std::string&, long) override {
        return Record("QueryList");
    }
    HRESULT QueryList(const std::string&, float*, long, long*, const std::string&, long) override {
        return Record("QueryList");
    }
    HRESULT QueryList(const std::string&, double*, long, long*, const std::string&, long) override {
        return Record("QueryList");
    }
    HRESULT QueryListNoPoll(const std::string&, SAFEARRAY**, int, const std::string&, long) override {
        return Record("QueryListNoPoll");
    }
    HRESULT QueryListNoPoll(const std::string&, BSTR*, long, long*, const std::string&, long) override {
        return Record("QueryListNoPoll");
    }
    HRESULT QueryListNoPoll(const std::string&, BYTE*, long, long*, const std::string&, long) override {
        return Record("QueryListNoPoll");
    }
    HRESULT QueryListNoPoll(const std::string&, short*, long, long*, const std::string&, long) override {
        return Record("QueryListNoPoll");
    }
    HRESULT QueryListNoPoll(const std::string&, long*, long, long*, const std::string&, long) override {
        return Record("QueryListNoPoll");
    }
    HRESULT QueryListNoPoll(const std::string&, float*, long, long*, const std::string&, long) override {
        return Record("QueryListNoPoll");
    }
    HRESULT QueryListNoPoll(const std::string&, double*, long, long*, const std::string&, long) override {
        return Record("QueryListNoPoll");
    }
    // Raw writes only log, so their data never reaches pending or sent and shows up only in calls.
    HRESULT Write(SAFEARRAY*, long, long*, bool, long) override { return Record("Write"); }
    HRESULT Write(const BYTE*, long, long*, bool, long) override { return Record("Write"); }
    HRESULT Write(BYTE, bool, long) override { return Record("Write"); }
    HRESULT WriteNoPoll(SAFEARRAY*, long, long*, bool, long) override { return Record("WriteNoPoll"); }
    HRESULT WriteNoPoll(const BYTE*, long, long*, bool, long) override { return Record("WriteNoPoll"); }
    HRESULT WriteNoPoll(BYTE, bool, long) override { return Record("WriteNoPoll"); }
    // Forwards to the std::string overload, so a char* write logs the same detailed entry and
    // buffers its text the same way.
    HRESULT WriteString(const char* text, bool flush, long timeout) override {
        return WriteString(std::string(text), flush, timeout);
    }
    // The BSTR form only logs and adds nothing to pending.
    HRESULT WriteString(BSTR, bool, long) override { return Record("WriteString"); }
    HRESULT WriteString(const std::string& text, bool flush, long timeout) override;
    // Same forwarding for the NoPoll variant, logged under WriteStringNoPoll with details.
    HRESULT WriteStringNoPoll(const char* text, bool flush, long timeout) override {
        return WriteStringNoPoll(std::string(text), flush, timeout);
    }
    HRESULT WriteStringNoPoll(BSTR, bool, long) override { return Record("WriteStringNoPoll"); }
    HRESULT WriteStringNoPoll(const std::string& text, bool flush, long timeout) override;
    // These command-prefixed overloads log the bare name and keep neither command nor value. The
    // plain typed overloads below log "type:value" instead.
    HRESULT WriteNumber(const std::string&, BYTE, bool, long) override { return Record("WriteNumber"); }
    HRESULT WriteNumber(const std::string&, short, bool, long) override { return Record("WriteNumber"); }
    HRESULT WriteNumber(const std::string&, long, bool, long) override { return Record("WriteNumber"); }
    HRESULT WriteNumber(const std::string&, float, bool, long) override { return Record("WriteNumber"); }
    HRESULT WriteNumber(const std::string&, double, bool, long) override { return Record("WriteNumber"); }
    HRESULT WriteNumber(BYTE value, bool flush, long timeout) override;
    HRESULT WriteNumber(short value, bool flush, long timeout) override;
    HRESULT WriteNumber(long value, bool flush, long timeout) override;
    HRESULT WriteNumber(float value, bool flush, long timeout) override;
    HRESULT WriteNumber(double value, bool flush, long timeout) override;
    // NoPoll number writes, with or without a command, only log.
    HRESULT WriteNumberNoPoll(const std::string&, BYTE, bool, long) override { return Record("WriteNumberNoPoll"); }
    HRESULT WriteNumberNoPoll(const std::string&, short, bool, long) override { return Record("WriteNumberNoPoll"); }
    HRESULT WriteNumberNoPoll(const std::string&, long, bool, long) override { return Record("WriteNumberNoPoll"); }
    HRESULT WriteNumberNoPoll(const std::string&, float, bool, long) override { return Record("WriteNumberNoPoll"); }
    HRESULT WriteNumberNoPoll(const std::string&, double, bool, long) override { return Record("WriteNumberNoPoll"); }
    HRESULT WriteNumberNoPoll(BYTE, bool, long) override { return Record("WriteNumberNoPoll"); }
    HRESULT WriteNumberNoPoll(short, bool, long) override { return Record("WriteNumberNoPoll"); }
    HRESULT WriteNumberNoPoll(long, bool, long) override { return Record("WriteNumberNoPoll"); }
    HRESULT WriteNumberNoPoll(float, bool, long) override { return Record("WriteNumberNoPoll"); }
    HRESULT WriteNumberNoPoll(double, bool, long) override { return Record("WriteNumberNoPoll"); }
    // These WriteList overloads, and the pointer ones after WriteList(SAFEARRAY*, ...), only log
    // and leave lastArray unchanged.
    HRESULT WriteList(const std::string&, SAFEARRAY*, const std::string&, bool, long) override {
        return Record("WriteList");
    }
    HRESULT WriteList(const std::string&, const BYTE*, long, const std::string&, bool, long) override {
        return Record("WriteList");
    }
    HRESULT WriteList(const std::string&, const short*, long, const std::string&, bool, long) override {
        return Record("WriteList");
    }
    HRESULT WriteList(const std::string&, const long*, long, const std::string&, bool, long) override {
        return Record("WriteList");
    }
    HRESULT WriteList(const std::string&, const float*, long, const std::string&, bool, long) override {
        return Record("WriteList");
    }
    HRESULT WriteList(const std::string&, const double*, long, const std::string&, bool, long) override {
        return Record("WriteList");
    }
    // The only WriteList overload that keeps its array, in lastArray.
    HRESULT WriteList(SAFEARRAY* values, const std::string& separator, bool flush, long timeout) override;
    HRESULT WriteList(const BYTE*, long, const std::string&, bool, long) override { return Record("WriteList"); }
    HRESULT WriteList(const short*, long, const std::string&, bool, long) override { return Record("WriteList"); }
    HRESULT WriteList(const long*, long, const std::string&, bool, long) override { return Record("WriteList"); }
    HRESULT WriteList(const float*, long, const std::string&, bool, long) override { return Record("WriteList"); }
    HRESULT WriteList(const double*, long, const std::string&, bool, long) override { return Record("WriteList"); }
    // Every WriteListNoPoll overload only logs, the SAFEARRAY* ones included, so none of them sets
    // lastArray.
    HRESULT WriteListNoPoll(const std::string&, SAFEARRAY*, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    HRESULT WriteListNoPoll(const std::string&, const BYTE*, long, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    HRESULT WriteListNoPoll(const std::string&, const short*, long, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    HRESULT WriteListNoPoll(const std::string&, const long*, long, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    HRESULT WriteListNoPoll(const std::string&, const float*, long, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    HRESULT WriteListNoPoll(const std::string&, const double*, long, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    HRESULT WriteListNoPoll(SAFEARRAY*, const std::string&, bool, long) override { return Record("WriteListNoPoll"); }
    HRESULT WriteListNoPoll(const BYTE*, long, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    HRESULT WriteListNoPoll(const short*, long, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    HRESULT WriteListNoPoll(const long*, long, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    HRESULT WriteListNoPoll(const float*, long, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    HRESULT WriteListNoPoll(const double*, long, const std::string&, bool, long) override {
        return Record("WriteListNoPoll");
    }
    // The only WriteBinaryBlock overload that sets lastArray; it logs the command as details.
    HRESULT WriteBinaryBlock(const std::string& command, SAFEARRAY* data, bool flush, long timeout) override;
    // The other WriteBinaryBlock and WriteBinaryBlockNoPoll overloads log only the bare name.
    HRESULT WriteBinaryBlock(const std::string&, const BYTE*, long, bool, long) override {
        return Record("WriteBinaryBlock");
    }
    HRESULT WriteBinaryBlock(const std::string&, const short*, long, bool, long) override {
        return Record("WriteBinaryBlock");
    }
    HRESULT WriteBinaryBlock(const std::string&, const long*, long, bool, long) override {
        return Record("WriteBinaryBlock");
    }
    HRESULT WriteBinaryBlock(const std::string&, const float*, long, bool, long) override {
        return Record("WriteBinaryBlock");
    }
    HRESULT WriteBinaryBlock(const std::string&, const double*, long, bool, long) override {
        return Record("WriteBinaryBlock");
    }
    HRESULT WriteBinaryBlock(SAFEARRAY*, bool, long) override { return Record("WriteBinaryBlock"); }
    HRESULT WriteBinaryBlock(const BYTE*, long, bool, long) override { return Record("WriteBinaryBlock"); }
    HRESULT WriteBinaryBlock(const short*, long, bool, long) override { return Record("WriteBinaryBlock"); }
    HRESULT WriteBinaryBlock(const long*, long, bool, long) override { return Record("WriteBinaryBlock"); }
    HRESULT WriteBinaryBlock(const float*, long, bool, long) override { return Record("WriteBinaryBlock"); }
    HRESULT WriteBinaryBlock(const double*, long, bool, long) override { return Record("WriteBinaryBlock"); }
    HRESULT WriteBinaryBlockNoPoll(const std::string&, SAFEARRAY*, bool, long) override {
        return Record("WriteBinaryBlockNoPoll");
    }
    HRESULT WriteBinaryBlockNoPoll(const std::string&, const BYTE*, long, bool, long) override {
        return Record("WriteBinaryBlockNoPoll");
    }
    HRESULT WriteBinaryBlockNoPoll(const std::string&, const short*, long, bool, long) override {
        return Record("WriteBinaryBlockNoPoll");
    }
    HRESULT WriteBinaryBlockNoPoll(const std::string&, const long*, long, bool, long) override {
        return Record("WriteBinaryBlockNoPoll");
    }
    HRESULT WriteBinaryBlockNoPoll(const std::string&, const float*, long, bool, long) override {
        return Record("WriteBinaryBlockNoPoll");
    }
    HRESULT WriteBinaryBlockNoPoll(const std::string&, const double*, long, bool, long) override {
        return Record("WriteBinaryBlockNoPoll");
    }
    HRESULT WriteBinaryBlockNoPoll(SAFEARRAY*, bool, long) override { return Record("WriteBinaryBlockNoPoll"); }
    HRESULT WriteBinaryBlockNoPoll(const BYTE*, long, bool, long) override { return Record("WriteBinaryBlockNoPoll"); }
    HRESULT WriteBinaryBlockNoPoll(const short*, long, bool, long) override { return Record("WriteBinaryBlockNoPoll"); }
    HRESULT WriteBinaryBlockNoPoll(const long*, long, bool, long) override { return Record("WriteBinaryBlockNoPoll"); }
    HRESULT WriteBinaryBlockNoPoll(const float*, long, bool, long) override { return Record("WriteBinaryBlockNoPoll"); }
    HRESULT WriteBinaryBlockNoPoll(const double*, long, bool, long) override {
        return Record("WriteBinaryBlockNoPoll");
    }
    // Raw reads only log. They take nothing from input and leave their buffers and counts
    // unwritten, so a waiting line stays for the next string or number read.
    HRESULT Read(SAFEARRAY**, long, bool, long) override { return Record("Read"); }
    HRESULT Read(BYTE*, long, long*, bool, long) override { return Record("Read"); }
    HRESULT Read(char*, long) override { return Record("Read"); }
    HRESULT ReadNoPoll(SAFEARRAY**, long, bool, long) override { return Record("ReadNoPoll"); }
    HRESULT ReadNoPoll(BYTE*, long, long*, bool, long) override { return Record("ReadNoPoll"); }
    HRESULT ReadNoPoll(char*, long) override { return Record("ReadNoPoll"); }
    HRESULT ReadString(BSTR* text, long timeout) override;
    HRESULT ReadString(std::string& text, long timeout) override;
    // This BSTR NoPoll read only logs and leaves input untouched, while the std::string overload
    // below reads a line.
    HRESULT ReadStringNoPoll(BSTR*, long) override { return Record("ReadStringNoPoll"); }
    HRESULT ReadStringNoPoll(std::string& text, long timeout) override;
    HRESULT ReadNumber(BYTE* value, bool flush, long timeout) override;
    HRESULT ReadNumber(short* value, bool flush, long timeout) override;
    HRESULT ReadNumber(long* value, bool flush, long timeout) override;
    HRESULT ReadNumber(float* value, bool flush, long timeout) override;
    HRESULT ReadNumber(double* value, bool flush, long timeout) override;
    // NoPoll number reads only log; the value stays unwritten and input keeps its lines.
    HRESULT ReadNumberNoPoll(BYTE*, bool, long) override { return Record("ReadNumberNoPoll"); }
    HRESULT ReadNumberNoPoll(short*, bool, long) override { return Record("ReadNumberNoPoll"); }
    HRESULT ReadNumberNoPoll(long*, bool, long) override { return Record("ReadNumberNoPoll"); }
    HRESULT ReadNumberNoPoll(float*, bool, long) override { return Record("ReadNumberNoPoll"); }
    HRESULT ReadNumberNoPoll(double*, bool, long) override { return Record("ReadNumberNoPoll"); }
    // Returns a placeholder array instead of parsing input; the pointer overloads below only log.
    HRESULT ReadList(SAFEARRAY** values, int elementCode, const std::string& separators, long timeout) override;
    HRESULT ReadList(BSTR*, long, long*, const std::string&, long) override { return Record("ReadList"); }
    HRESULT ReadList(BYTE*, long, long*, const std::string&, long) override { return Record("ReadList"); }
    HRESULT ReadList(short*, long, long*, const std::string&, long) override { return Record("ReadList"); }
    HRESULT ReadList(long*, long, long*, const std::string&, long) override { return Record("ReadList"); }
    HRESULT ReadList(float*, long, long*, const std::string&, long) override { return Record("ReadList"); }
    HRESULT ReadList(double*, long, long*, const std::string&, long) override { return Record("ReadList"); }
    // No ReadListNoPoll overload creates an array, so the SAFEARRAY** output is left unset.
    HRESULT ReadListNoPoll(SAFEARRAY**, int, const std::string&, long) override { return Record("ReadListNoPoll"); }
    HRESULT ReadListNoPoll(BSTR*, long, long*, const std::string&, long) override { return Record("ReadListNoPoll"); }
    HRESULT ReadListNoPoll(BYTE*, long, long*, const std::string&, long) override { return Record("ReadListNoPoll"); }
    HRESULT ReadListNoPoll(short*, long, long*, const std::string&, long) override { return Record("ReadListNoPoll"); }
    HRESULT ReadListNoPoll(long*, long, long*, const std::string&, long) override { return Record("ReadListNoPoll"); }
    HRESULT ReadListNoPoll(float*, long, long*, const std::string&, long) override { return Record("ReadListNoPoll"); }
    HRESULT ReadListNoPoll(double*, long, long*, const std::string&, long) override { return Record("ReadListNoPoll"); }
    // Like ReadList, it returns a one-element placeholder; the pointer and NoPoll overloads below
    // only log.
    HRESULT ReadBinaryBlock(SAFEARRAY** data, int elementCode, bool seekHeader, bool flush, long timeout) override;
    HRESULT ReadBinaryBlock(BYTE*, long, long*, bool, bool, long) override { return Record("ReadBinaryBlock"); }
    HRESULT ReadBinaryBlock(short*, long, long*, bool, bool, long) override { return Record("ReadBinaryBlock"); }
    HRESULT ReadBinaryBlock(long*, long, long*, bool, bool, long) override { return Record("ReadBinaryBlock"); }
    HRESULT ReadBinaryBlock(float*, long, long*, bool, bool, long) override { return Record("ReadBinaryBlock"); }
    HRESULT ReadBinaryBlock(double*, long, long*, bool, bool, long) override { return Record("ReadBinaryBlock"); }
    HRESULT ReadBinaryBlockNoPoll(SAFEARRAY**, int, bool, bool, long) override {
        return Record("ReadBinaryBlockNoPoll");
    }
    HRESULT ReadBinaryBlockNoPoll(BYTE*, long, long*, bool, bool, long) override {
        return Record("ReadBinaryBlockNoPoll");
    }
    HRESULT ReadBinaryBlockNoPoll(short*, long, long*, bool, bool, long) override {
        return Record("ReadBinaryBlockNoPoll");
    }
    HRESULT ReadBinaryBlockNoPoll(long*, long, long*, bool, bool, long) override {
        return Record("ReadBinaryBlockNoPoll");
    }
    HRESULT ReadBinaryBlockNoPoll(float*, long, long*, bool, bool, long) override {
        return Record("ReadBinaryBlockNoPoll");
    }
    HRESULT ReadBinaryBlockNoPoll(double*, long, long*, bool, bool, long) override {
        return Record("ReadBinaryBlockNoPoll");
    }

private:
    // Logs a call and returns the result set for its name. The default empty details log the bare
    // name.
    HRESULT Record(const std::string& name, const std::string& details = std::string());
    // The only place a scripted reply enters input.
    void Send();
    // Together with the flush calls that clear input, the only code that removes lines from input.
    std::string ReadLine();
    // Shared by every numeric read and by Scan, for BYTE, short, int, long, float and double
    // targets.
    template <class T>
    HRESULT ParseNumber(T* value);
    // Changes no session state and only draws arguments from args, which lets it be const.
    std::string Format(const std::string& format, CFormatArguments& args) const;
    // Fills the pointers in args from successive lines of input.
    HRESULT Scan(const std::string& format, CFormatArguments& args);
};

}  // namespace coretest

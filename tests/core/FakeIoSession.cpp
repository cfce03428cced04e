/*
 * Implements the scripted session: most operations first pass through Record, which logs the call
 * and returns any failure set for its name, and they touch session state only when that result is
 * a success. Writes append to pending, and Send moves pending to sent, queuing the next scripted
 * reply into input when the message holds a '?'. Queries replace pending with their command, send
 * it and read the answer straight back. Reads take input one line at a time through ReadLine, and
 * numeric reads and VScanf parse that line with strtod. Format and Scan give the printf- and
 * scanf-style calls a small set of conversions drawn from CFormatArguments.
 */
#include "FakeIoSession.h"
#include <cstdio>
#include <cstdlib>
#include "core/AnsiText.h"

namespace coretest {
namespace {

// Renders a bool as the word true or false for a logged call's details, so a flushing write of
// "abc" with a timeout of 100 logs as WriteString(abc,true,100).
std::string Flag(bool value) { return value ? "true" : "false"; }

// Maps the caller's element code to the VARTYPE used for the placeholder arrays of ReadList and
// ReadBinaryBlock. Only codes 0, 1, 2, 4, 5 and 6 are mapped, and any other code, 3 included,
// falls to VT_EMPTY.
VARTYPE ElementType(int code) {
    switch (code) {
        case 0: return VT_UI1;
        case 1: return VT_I2;
        case 2: return VT_I4;
        case 4: return VT_R4;
        case 5: return VT_R8;
        case 6: return VT_BSTR;
        default: return VT_EMPTY;
    }
}

// Builds the "type:value" detail that WriteNumber logs, using std::to_string. A BYTE 7 logs as
// BYTE:7, and a float 1.5 logs as float:1.500000 because to_string prints six decimals for
// floating types.
template <class T>
std::string Number(const char* type, T value) {
    return std::string(type) + ":" + std::to_string(value);
}

}  // namespace

// Logs the call before looking up failures, so a failing call still appears in calls. The lookup
// is by name alone, so an entry for "QueryNumber" fails all five typed overloads. Details get
// parentheses only when non-empty: SetTimeout with details 500 logs SetTimeout(500).
HRESULT FakeIoSession::Record(const std::string& name, const std::string& details) {
    calls.push_back(details.empty() ? name : name + "(" + details + ")");
    auto failure = failures.find(name);
    return failure == failures.end() ? S_OK : failure->second;
}

// An empty pending buffer sends nothing, so a flush with no written text adds no message and
// queues no reply. A '?' anywhere in the message marks it as a query, and only then does one
// scripted reply move into input with a newline. If replies is empty, the query adds nothing, and
// the next read gets whatever input already holds. Clearing pending afterwards makes the next
// write start a new message.
void FakeIoSession::Send() {
    if (pending.empty()) return;
    sent.push_back(pending);
    if (pending.find('?') != std::string::npos && !replies.empty()) {
        input += replies.front() + "\n";
        replies.pop_front();
    }
    pending.clear();
}

// Takes one line off the front of input. With input "1.5\n2\n" and the default "\n" terminator it
// returns "1.5" and leaves "2\n"; an empty readTerminator returns "1.5\n" instead. With no newline
// it returns the whole remaining input, and empty input gives an empty string.
std::string FakeIoSession::ReadLine() {
    const std::size_t end = input.find('\n');
    const std::size_t length = end == std::string::npos ? input.size() : end;
    std::string line = input.substr(0, readTerminator.empty() && end != std::string::npos ? length + 1 : length);
    input.erase(0, end == std::string::npos ? length : length + 1);
    return line;
}

// Consumes the line even when parsing fails, so the next read does not retry a bad reply. strtod
// skips leading whitespace and stops at the first character it cannot use, so "  42V" stores 42. A
// line with no number returns E_UNEXPECTED and leaves *value unchanged. The double then goes to T
// through static_cast, so "2.7" read into a short stores 2.
template <class T>
HRESULT FakeIoSession::ParseNumber(T* value) {
    const std::string line = ReadLine();
    char* end = nullptr;
    const double number = std::strtod(line.c_str(), &end);
    if (end == line.c_str()) return E_UNEXPECTED;
    *value = static_cast<T>(number);
    return S_OK;
}

// Expands a printf-style format by passing each conversion to snprintf on its own. Each spec runs
// from '%' to the first d, f, g or s after it, flags and width included. Arguments come from args
// in the order the conversions appear, so "VOLT %.3f;%%" with 1.5 gives "VOLT 1.500;%".
std::string FakeIoSession::Format(const std::string& format, CFormatArguments& args) const {
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            text += format[i];
            continue;
        }
        // A doubled percent emits one '%' and skips both characters without taking an argument.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        const std::size_t letter = format.find_first_of("dfgs", i + 1);
        const std::string spec = format.substr(i, letter - i + 1);
        char buffer[128];
        // 'd' takes an int and 's' a C string. The default branch serves 'f' and 'g', which both
        // take a double.
        switch (format[letter]) {
            case 'd': {
                int value = 0;
                args.TakeInteger(value);
                std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
                break;
            }
            case 's': {
                const char* value = "";
                args.TakePointer(value);
                std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
                break;
            }
            default: {
                double value = 0;
                args.TakeReal(value);
                std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
                break;
            }
        }
        text += buffer;
        // Jumps to the conversion letter; the loop's ++i then moves on to the next literal
        // character.
        i = letter;
    }
    return text;
}

// Each conversion reads one whole line of input into the next pointer from args, and literal
// characters in the format are never matched against input. For "%d,%lf" with input "3\n2.5\n" it
// stores int 3 and double 2.5. The first failed conversion stops the scan and leaves later targets
// unwritten.
HRESULT FakeIoSession::Scan(const std::string& format, CFormatArguments& args) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        const std::size_t letter = format.find_first_of("df", i + 1);
        // Only an 'l' directly after '%' selects double, so "%lf" fills a double* while "%f" fills
        // a float*.
        const bool wide = format.compare(i + 1, 1, "l") == 0;
        HRESULT hr = S_OK;
        if (format[letter] == 'd') {
            int* target = nullptr;
            hr = args.TakePointer(target);
            if (SUCCEEDED(hr)) hr = ParseNumber(target);
        } else if (wide) {
            double* target = nullptr;
            hr = args.TakePointer(target);
            if (SUCCEEDED(hr)) hr = ParseNumber(target);
        } else {
            float* target = nullptr;
            hr = args.TakePointer(target);
            if (SUCCEEDED(hr)) hr = ParseNumber(target);
        }
        if (FAILED(hr)) return hr;
        i = letter;
    }
    return S_OK;
}

HRESULT FakeIoSession::ReadStatusBte(short* value) {
    HRESULT hr = Record("ReadStatusBte");
    if (SUCCEEDED(hr)) *value = statusByte;
    return hr;
}

std::string FakeIoSession::GetReadTerminator() { return readTerminator; }

// Record's result is ignored here, so a failure set for SetReadTerminator is logged but the new
// terminator still takes effect. Quoting the value makes an empty terminator show as ''.
void FakeIoSession::SetReadTerminator(const std::string& terminator) {
    Record("SetReadTerminator", "'" + terminator + "'");
    readTerminator = terminator;
}

std::string FakeIoSession::GetWriteTerminator() { return writeTerminator; }

// Stores and logs the terminator only; Send never appends it to a message.
void FakeIoSession::SetWriteTerminator(const std::string& terminator) {
    Record("SetWriteTerminator", "'" + terminator + "'");
    writeTerminator = terminator;
}

// Always reports big-endian, and the setter below only logs the call without keeping the value.
bool FakeIoSession::GetInstrumentBigEndian() { return true; }

void FakeIoSession::SetInstrumentBigEndian(bool) { Record("SetInstrumentBigEndian"); }

// The stored timeout changes only when the call succeeds, and GetTimeout hands it back. The
// per-call timeout arguments of other operations never change it.
HRESULT FakeIoSession::SetTimeout(long milliseconds) {
    HRESULT hr = Record("SetTimeout", std::to_string(milliseconds));
    if (SUCCEEDED(hr)) sessionTimeout = milliseconds;
    return hr;
}

HRESULT FakeIoSession::GetTimeout(long* milliseconds) {
    HRESULT hr = Record("GetTimeout");
    if (SUCCEEDED(hr)) *milliseconds = sessionTimeout;
    return hr;
}

// Logs the buffer selector and size as "which,size", for example SetBufferSize(1,4096), and stores
// nothing.
HRESULT FakeIoSession::SetBufferSize(int which, long size) {
    return Record("SetBufferSize", std::to_string(which) + "," + std::to_string(size));
}

// With sendEnd false the pending text stays buffered. A later flush or sending write then delivers
// it together with anything added in between.
HRESULT FakeIoSession::FlushWrite(bool sendEnd, long callTimeout) {
    HRESULT hr = Record("FlushWrite", Flag(sendEnd) + "," + std::to_string(callTimeout));
    if (SUCCEEDED(hr) && sendEnd) Send();
    return hr;
}

// Throws away every line already in input, including a reply a query has just queued. Replies
// still waiting in the deque are untouched.
HRESULT FakeIoSession::FlushRead(long callTimeout) {
    HRESULT hr = Record("FlushRead", std::to_string(callTimeout));
    if (SUCCEEDED(hr)) input.clear();
    return hr;
}

// Does the same as FlushRead but is logged under its own name, so the two can be failed
// separately.
HRESULT FakeIoSession::FlushReadBeforeQuery(long callTimeout) {
    HRESULT hr = Record("FlushReadBeforeQuery", std::to_string(callTimeout));
    if (SUCCEEDED(hr)) input.clear();
    return hr;
}

// Adds to any text left by earlier unflushed writes and sends it all at once: VPrintfNoPoll of "A"
// then VPrintf of "B" sends one message "AB". Arguments are drawn from args only after the call is
// logged and only if it succeeds.
HRESULT FakeIoSession::VPrintf(const std::string& format, CFormatArguments& args, long callTimeout) {
    HRESULT hr = Record("VPrintf", format + "," + std::to_string(callTimeout));
    if (FAILED(hr)) return hr;
    pending += Format(format, args);
    Send();
    return hr;
}

// Leaves the formatted text in pending, and nothing reaches sent until a later sending call.
HRESULT FakeIoSession::VPrintfNoPoll(const std::string& format, CFormatArguments& args, long callTimeout) {
    HRESULT hr = Record("VPrintfNoPoll", format + "," + std::to_string(callTimeout));
    if (SUCCEEDED(hr)) pending += Format(format, args);
    return hr;
}

// A failure from Scan, such as E_UNEXPECTED for a line with no number, replaces the logged call's
// S_OK.
HRESULT FakeIoSession::VScanf(const std::string& format, CFormatArguments& args, long callTimeout) {
    HRESULT hr = Record("VScanf", format + "," + std::to_string(callTimeout));
    if (SUCCEEDED(hr)) hr = Scan(format, args);
    return hr;
}

// Both output pointers are taken from args before logging, so missing arguments return
// E_INVALIDARG with nothing added to calls. The write format is sent as written, not expanded, and
// it replaces any pending text instead of joining it. The reply line comes back whole: maxLength
// is only logged and readFormat is not applied.
HRESULT FakeIoSession::QueryfWithTimeout(const char* writeFormat, const char* readFormat, long callTimeout,
                                         CFormatArguments& args) {
    int* maxLength = nullptr;
    std::string* reply = nullptr;
    if (FAILED(args.TakePointer(maxLength)) || FAILED(args.TakePointer(reply))) return E_INVALIDARG;
    HRESULT hr = Record("QueryfWithTimeout", std::string(writeFormat) + "," + readFormat + "," +
                                                 std::to_string(callTimeout) + ",max=" + std::to_string(*maxLength));
    if (FAILED(hr)) return hr;
    pending = writeFormat;
    Send();
    *reply = ReadLine();
    return hr;
}

HRESULT FakeIoSession::Queryf(const char* writeFormat, const char* readFormat, CFormatArguments& args) {
    HRESULT hr = Record("Queryf", std::string(writeFormat) + "," + readFormat);
    if (FAILED(hr)) return hr;
    // Checked after logging, so a call with an unsupported read format still shows in calls.
    if (std::string(readFormat) != "%d,%$Ct") return E_NOTIMPL;
    int* code = nullptr;
    std::string* text = nullptr;
    if (FAILED(args.TakePointer(code)) || FAILED(args.TakePointer(text))) return E_INVALIDARG;
    pending = writeFormat;
    Send();
    const std::string line = ReadLine();
    char* end = nullptr;
    const long number = std::strtol(line.c_str(), &end, 10);
    // The number must be followed directly by a comma. "-7,Some text" gives code -7 and text "Some
    // text", while "7 Some text" returns E_UNEXPECTED and writes neither output. With an empty
    // readTerminator the text keeps its trailing newline.
    if (end == line.c_str() || *end != ',') return E_UNEXPECTED;
    *code = static_cast<int>(number);
    *text = end + 1;
    return hr;
}

// Replacing pending with the command drops text from earlier unflushed writes instead of sending
// it. The reply is the next line of input.
HRESULT FakeIoSession::QueryString(const std::string& command, std::string& reply, long callTimeout) {
    HRESULT hr = Record("QueryString", command + "," + std::to_string(callTimeout));
    if (FAILED(hr)) return hr;
    pending = command;
    Send();
    reply = ReadLine();
    return hr;
}

HRESULT FakeIoSession::ReadStringNoPoll(std::string& text, long callTimeout) {
    HRESULT hr = Record("ReadStringNoPoll", std::to_string(callTimeout));
    if (SUCCEEDED(hr)) text = ReadLine();
    return hr;
}

// Text goes into pending even when flush is false. WriteStringNoPoll below behaves the same way
// and differs only in the logged name.
HRESULT FakeIoSession::WriteString(const std::string& text, bool flush, long callTimeout) {
    HRESULT hr = Record("WriteString", text + "," + Flag(flush) + "," + std::to_string(callTimeout));
    if (FAILED(hr)) return hr;
    pending += text;
    if (flush) Send();
    return hr;
}

HRESULT FakeIoSession::WriteStringNoPoll(const std::string& text, bool flush, long callTimeout) {
    HRESULT hr = Record("WriteStringNoPoll", text + "," + Flag(flush) + "," + std::to_string(callTimeout));
    if (FAILED(hr)) return hr;
    pending += text;
    if (flush) Send();
    return hr;
}

// Allocates a new BSTR from the line converted by AnsiToWide, which the caller owns and frees with
// SysFreeString. Both ReadString overloads share one log name and one failure key.
HRESULT FakeIoSession::ReadString(BSTR* text, long callTimeout) {
    HRESULT hr = Record("ReadString", std::to_string(callTimeout));
    if (SUCCEEDED(hr)) *text = ::SysAllocString(AnsiToWide(ReadLine()).c_str());
    return hr;
}

HRESULT FakeIoSession::ReadString(std::string& text, long callTimeout) {
    HRESULT hr = Record("ReadString", std::to_string(callTimeout));
    if (SUCCEEDED(hr)) text = ReadLine();
    return hr;
}

// flush is only logged. The command replaces pending and is sent at once, so the reply queued for
// it is the line ParseNumber reads, and any parse failure is returned. The short, long, float and
// double overloads below work the same way.
HRESULT FakeIoSession::QueryNumber(const std::string& command, BYTE* value, bool flush, long callTimeout) {
    HRESULT hr = Record("QueryNumber", command + "," + Flag(flush) + "," + std::to_string(callTimeout));
    if (FAILED(hr)) return hr;
    pending = command;
    Send();
    return ParseNumber(value);
}

// Parses the next input line without sending anything, so the value must already be in input or
// queued by an earlier query.
HRESULT FakeIoSession::ReadNumber(BYTE* value, bool flush, long callTimeout) {
    HRESULT hr = Record("ReadNumber", "BYTE," + Flag(flush) + "," + std::to_string(callTimeout));
    return FAILED(hr) ? hr : ParseNumber(value);
}

// Only logs the value. Nothing is added to pending, so nothing appears in sent, and the other
// plain typed WriteNumber overloads do the same.
HRESULT FakeIoSession::WriteNumber(BYTE value, bool flush, long callTimeout) {
    return Record("WriteNumber", Number("BYTE", value) + "," + Flag(flush) + "," + std::to_string(callTimeout));
}

HRESULT FakeIoSession::QueryNumber(const std::string& command, short* value, bool flush, long callTimeout) {
    HRESULT hr = Record("QueryNumber", command + "," + Flag(flush) + "," + std::to_string(callTimeout));
    if (FAILED(hr)) return hr;
    pending = command;
    Send();
    return ParseNumber(value);
}

HRESULT FakeIoSession::ReadNumber(short* value, bool flush, long callTimeout) {
    HRESULT hr = Record("ReadNumber", "short," + Flag(flush) + "," + std::to_string(callTimeout));
    return FAILED(hr) ? hr : ParseNumber(value);
}

HRESULT FakeIoSession::WriteNumber(short value, bool flush, long callTimeout) {
    return Record("WriteNumber", Number("short", value) + "," + Flag(flush) + "," + std::to_string(callTimeout));
}

HRESULT FakeIoSession::QueryNumber(const std::string& command, long* value, bool flush, long callTimeout) {
    HRESULT hr = Record("QueryNumber", command + "," + Flag(flush) + "," + std::to_string(callTimeout));
    if (FAILED(hr)) return hr;
    pending = command;
    Send();
    return ParseNumber(value);
}

HRESULT FakeIoSession::ReadNumber(long* value, bool flush, long callTimeout) {
    HRESULT hr = Record("ReadNumber", "long," + Flag(flush) + "," + std::to_string(callTimeout));
    return FAILED(hr) ? hr : ParseNumber(value);
}

HRESULT FakeIoSession::WriteNumber(long value, bool flush, long callTimeout) {
    return Record("WriteNumber", Number("long", value) + "," + Flag(flush) + "," + std::to_string(callTimeout));
}

HRESULT FakeIoSession::QueryNumber(const std::string& command, float* value, bool flush, long callTimeout) {
    HRESULT hr = Record("QueryNumber", command + "," + Flag(flush) + "," + std::to_string(callTimeout));
    if (FAILED(hr)) return hr;
    pending = command;
    Send();
    return ParseNumber(value);
}

HRESULT FakeIoSession::ReadNumber(float* value, bool flush, long callTimeout) {
    HRESULT hr = Record("ReadNumber", "float," + Flag(flush) + "," + std::to_string(callTimeout));
    return FAILED(hr) ? hr : ParseNumber(value);
}

HRESULT FakeIoSession::WriteNumber(float value, bool flush, long callTimeout) {
    return Record("WriteNumber", Number("float", value) + "," + Flag(flush) + "," + std::to_string(callTimeout));
}

HRESULT FakeIoSession::QueryNumber(const std::string& command, double* value, bool flush, long callTimeout) {
    HRESULT hr = Record("QueryNumber", command + "," + Flag(flush) + "," + std::to_string(callTimeout));
    if (FAILED(hr)) return hr;
    pending = command;
    Send();
    return ParseNumber(value);
}

HRESULT FakeIoSession::ReadNumber(double* value, bool flush, long callTimeout) {
    HRESULT hr = Record("ReadNumber", "double," + Flag(flush) + "," + std::to_string(callTimeout));
    return FAILED(hr) ? hr : ParseNumber(value);
}

HRESULT FakeIoSession::WriteNumber(double value, bool flush, long callTimeout) {
    return Record("WriteNumber", Number("double", value) + "," + Flag(flush) + "," + std::to_string(callTimeout));
}

// Ignores input and returns a new one-element, zero-based vector of the mapped type. No reply
// fills its contents.
HRESULT FakeIoSession::ReadList(SAFEARRAY** values, int elementCode, const std::string& separators, long callTimeout) {
    HRESULT hr = Record("ReadList", std::to_string(elementCode) + "," + separators + "," + std::to_string(callTimeout));
    if (SUCCEEDED(hr)) *values = ::SafeArrayCreateVector(ElementType(elementCode), 0, 1);
    return hr;
}

// Returns the same placeholder as ReadList; seekHeader and flush are only logged and no input is
// consumed.
HRESULT FakeIoSession::ReadBinaryBlock(SAFEARRAY** data, int elementCode, bool seekHeader, bool flush,
                                       long callTimeout) {
    HRESULT hr = Record("ReadBinaryBlock", std::to_string(elementCode) + "," + Flag(seekHeader) + "," + Flag(flush) +
                                               "," + std::to_string(callTimeout));
    if (SUCCEEDED(hr)) *data = ::SafeArrayCreateVector(ElementType(elementCode), 0, 1);
    return hr;
}

// lastArray is set before logging, so it holds the array even when the call is made to fail. Only
// the pointer is kept, so the array must still be alive when a test looks through lastArray.
HRESULT FakeIoSession::WriteList(SAFEARRAY* values, const std::string& separator, bool flush, long callTimeout) {
    lastArray = values;
    return Record("WriteList", separator + "," + Flag(flush) + "," + std::to_string(callTimeout));
}

// Like WriteList, it keeps the array pointer even on failure and sends nothing; the command is
// only logged.
HRESULT FakeIoSession::WriteBinaryBlock(const std::string& command, SAFEARRAY* data, bool flush, long callTimeout) {
    lastArray = data;
    return Record("WriteBinaryBlock", command + "," + Flag(flush) + "," + std::to_string(callTimeout));
}

}  // namespace coretest

/*
 * Formats messages from the message table of the module that holds this code and turns them into
 * the calling thread's COM error information. A report runs in two formatting passes: the first
 * reads the raw text only to count its %n inserts, and the second formats it from an array of
 * narrow inserts, any overlong insert shortened first. If either pass fails, a fixed fallback text
 * naming the message and the system's reason is reported through ReportHResult instead.
 * ReportErrorExV appends the extra line and hands the finished text to SetMessageErrorInfo.
 * SetThreadErrorInfo builds the error object with the driver's ProgID as its source.
 */
#include "core/ErrorReporter.h"
#include "AtlModule.h"
#include <cstring>
#include <memory>
#include <vector>
#include "ComException.h"
#include "ComPtr.h"
#include "core/AnsiText.h"

namespace {

// Frees the buffers that FormatMessageA allocates with FORMAT_MESSAGE_ALLOCATE_BUFFER.
struct LocalMemoryFree {
    void operator()(char* buffer) const noexcept { ::LocalFree(buffer); }
};
using LocalText = std::unique_ptr<char, LocalMemoryFree>;

// Frees the ProgID string that ProgIDFromCLSID allocates with the COM task allocator.
struct TaskMemoryFree {
    void operator()(wchar_t* text) const noexcept { ::CoTaskMemFree(text); }
};
using TaskText = std::unique_ptr<wchar_t, TaskMemoryFree>;

// Ends a variable argument list however the report leaves.
class ArgumentListEnd {
public:
    // Holds a reference to the caller's list, so va_end runs on that same list; copying is deleted
    // so that va_end runs exactly once.
    explicit ArgumentListEnd(va_list& arguments) noexcept : m_arguments(arguments) {}
    ~ArgumentListEnd() { va_end(m_arguments); }
    ArgumentListEnd(const ArgumentListEnd&) = delete;
    ArgumentListEnd& operator=(const ArgumentListEnd&) = delete;

private:
    va_list& m_arguments;
};

// The module that carries the message table: the DLL, or the program that links the driver
// statically together with its resources.
HMODULE MessageModule() noexcept {
    // A function-local static lies in the image that contains this code, so its address identifies
    // that module whether the driver is a DLL or linked statically.
    static const char anchor = 0;
    return atl::ModuleOfAddress(&anchor);
}

std::string SystemText(DWORD error) {
    char* buffer = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, error,
        0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    // The buffer is taken into ownership before the length is checked, so it is freed on every
    // path.
    LocalText owner(buffer);
    if (length == 0 || !buffer) return {};
    return std::string(buffer, length);
}

// The highest insert number ("%1" to "%99") that a message text refers to; "%%" and the other
// escapes refer to none.
unsigned InsertCount(std::string_view message) {
    unsigned count = 0;
    // Stopping at size - 1 ignores a '%' in the last position. For "%1 of %12 %%3" the result is
    // 12: "%%" consumes both characters, so the following '3' is not read as an insert. At most
    // two digits are read, so "%123" counts as 12.
    for (std::size_t i = 0; i + 1 < message.size(); ++i) {
        if (message[i] != '%') continue;
        const char next = message[++i];
        if (next < '1' || next > '9') continue;
        unsigned number = static_cast<unsigned>(next - '0');
        if (i + 1 < message.size() && message[i + 1] >= '0' && message[i + 1] <= '9')
            number = number * 10 + static_cast<unsigned>(message[++i] - '0');
        if (number > count) count = number;
    }
    return count;
}

std::string_view TrimWhiteSpace(std::string_view text) {
    constexpr std::string_view whiteSpace = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos) return {};
    // An all-white-space text gives an empty view; "  text\r\n" gives "text".
    return text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);
}

}  // namespace

CErrorReporter::CErrorReporter(REFCLSID driverClsid, ICallContextProvider* callContextProvider)
    : m_driverClsid(driverClsid), m_callContextProvider(callContextProvider) {}

HRESULT CErrorReporter::ReportHResult(HRESULT code, const char* text) {
    return atl::ComGuard([&] {
        SetThreadErrorInfo(GUID_NULL, AnsiToWide(text ? text : ""), 0, nullptr);
        // Passing S_OK as the code still yields a failure, DISP_E_EXCEPTION, because a report must
        // never look like success. A null text becomes an empty description.
        return code == S_OK ? DISP_E_EXCEPTION : code;
    });
}

HRESULT CErrorReporter::ReportError(DWORD messageId, ...) {
    va_list inserts;
    va_start(inserts, messageId);
    // The guard runs va_end even when the report throws, for example E_OUTOFMEMORY or E_FAIL.
    ArgumentListEnd end(inserts);
    return ReportErrorV(messageId, inserts);
}

HRESULT CErrorReporter::ReportErrorV(DWORD messageId, va_list inserts) {
    return ReportErrorExV(messageId, "", inserts);
}

HRESULT CErrorReporter::ReportErrorEx(DWORD messageId, const char* extra, ...) {
    va_list inserts;
    va_start(inserts, extra);
    ArgumentListEnd end(inserts);
    return ReportErrorExV(messageId, extra, inserts);
}

HRESULT CErrorReporter::ReportErrorExV(DWORD messageId, const char* extra, va_list inserts) {
    std::string text;
    const HRESULT hr = FormatMessageText(messageId, inserts, text);
    // A formatting failure has already set the fallback error information through ReportHResult,
    // so its HRESULT is returned unchanged.
    if (FAILED(hr)) return hr;
    if (extra && *extra) text.append("\r\n").append(extra);
    return SetMessageErrorInfo(messageId, text.c_str());
}

HRESULT CErrorReporter::FormatMessageText(DWORD messageId, va_list inserts, std::string& text) {
    text.clear();
    char* buffer = nullptr;
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS |
                                        FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                    MessageModule(), messageId, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    // The error is read immediately, before LocalText or any other call can overwrite it.
    DWORD error = ::GetLastError();
    LocalText message(buffer);
    if (length == 0 || !buffer) return ReportHResult(S_OK, FallbackText(messageId, SystemText(error)).c_str());

    // The system's formatter refuses an insert beyond its own limit, and the message would lose
    // its code; an insert longer than any message needs is shortened first.
    const unsigned count = InsertCount(std::string_view(buffer, length));
    std::vector<std::string> shortened(count);
    std::vector<DWORD_PTR> arguments(count + 1);
    va_list remaining;
    // A copy is used so the caller's list is left untouched. Every insert up to the highest number
    // is read as a const char*, so callers must pass that many narrow strings; a null insert is
    // passed through unchanged.
    va_copy(remaining, inserts);
    ArgumentListEnd end(remaining);
    for (unsigned i = 0; i < count; ++i) {
        const char* insert = va_arg(remaining, const char*);
        if (insert && ShortenInsert(insert, shortened[i])) insert = shortened[i].c_str();
        arguments[i] = reinterpret_cast<DWORD_PTR>(insert);
    }

    // The first pass's buffer is still owned by message and is freed on return; only the pointer
    // is reset for the second pass.
    buffer = nullptr;
    length = ::FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY |
                                  FORMAT_MESSAGE_ALLOCATE_BUFFER,
                              MessageModule(), messageId, 0, reinterpret_cast<LPSTR>(&buffer), 0,
                              reinterpret_cast<va_list*>(arguments.data()));
    error = ::GetLastError();
    LocalText owner(buffer);
    if (length == 0 || !buffer) return ReportHResult(S_OK, FallbackText(messageId, SystemText(error)).c_str());
    text.assign(TrimWhiteSpace(std::string_view(buffer, length)));
    return S_OK;
}

bool CErrorReporter::ShortenInsert(const char* insert, std::string& shortened) {
    // strnlen reads at most 1025 bytes. Because every character takes at least one byte, a byte
    // length within the limit also means a character count within it.
    if (::strnlen(insert, MaxInsertLength + 1) <= MaxInsertLength) return false;
    // Cut in UTF-16, so that no character of a multi-byte code page is split.
    std::wstring wide = AnsiToWide(insert);
    // In a multi-byte code page, bytes can exceed characters: 1500 bytes of two-byte characters
    // are 750 UTF-16 units, and that insert is left as it is.
    if (wide.size() <= MaxInsertLength) return false;
    wide.resize(MaxInsertLength);
    // A high surrogate left at the end would lose its pair and turn into an invalid character, so
    // it is dropped.
    if (IsHighSurrogate(wide.back())) wide.pop_back();
    shortened = WideToAnsi(wide);
    shortened += ShortenedMark;
    return true;
}

std::string CErrorReporter::FallbackText(DWORD messageId, std::string_view reason) {
    std::string text =
        "Internal Error: Unable to retrieve and format error message from message table.\nResource ID = ";
    // The id is printed as a signed int, so an id with the high bit set, such as 0xC0000001,
    // appears as -1073741823.
    text.append(std::to_string(static_cast<int>(messageId))).append("\nLanguage ID = 0\nReason = '");
    // The closing quote always fits; only the reason is cut short.
    const std::size_t room = MaxFallbackLength - text.size() - 1;
    text.append(reason.substr(0, room)).append(1, '\'');
    return text;
}

const CCallContext& CErrorReporter::CurrentCallContext() const {
    const CCallContext* context = m_callContextProvider ? m_callContextProvider->GetCallContext() : nullptr;
    // This throws when there is no provider or when the provider answers null; the member's
    // exception guard turns the exception into its HRESULT.
    if (!context) atl::ThrowHResult(E_FAIL);
    return *context;
}

void CErrorReporter::SetThreadErrorInfo(REFGUID interfaceId, const std::wstring& description, DWORD helpContext,
                                        BSTR helpFile) const noexcept {
    atl::CComPtr<ICreateErrorInfo> creator;
    // If no error object can be created, the thread's current error information is left unchanged;
    // the function is noexcept and has no result to return.
    if (FAILED(::CreateErrorInfo(&creator))) return;
    creator->SetGUID(interfaceId);
    wchar_t* progId = nullptr;
    if (SUCCEEDED(::ProgIDFromCLSID(m_driverClsid, &progId))) {
        TaskText owner(progId);
        creator->SetSource(progId);
    }
    if (helpContext != 0) {
        creator->SetHelpContext(helpContext);
        creator->SetHelpFile(helpFile);
    }
    creator->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    atl::CComPtr<IErrorInfo> info;
    // SetErrorInfo replaces any error object the thread already holds.
    if (SUCCEEDED(creator.QueryInterface(&info))) ::SetErrorInfo(0, info);
}

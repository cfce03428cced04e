/*
 * Implements the trace writer's file handling and XML output. StartTracing collects the listeners
 * and, when a trace is requested, closes any earlier file and opens a new one through
 * OpenTraceFile. OpenTraceFile names the file (from TraceName or a time stamp), writes the XML
 * declaration and an optional style-sheet instruction, and opens the root element. OpenElement,
 * WriteAttribute and CloseElement then build indented XML on a stack of open elements; each start
 * tag stays unfinished until a child or the close decides between ">" and "/>". AfterRecord saves
 * on the save interval, which can set the Stopped state on size, and performs a close asked for by
 * SetCloseAfterCall.
 */
#include "core/TraceWriter.h"
#include <memory>
#include <string_view>
#include "core/QuorvelStroviModule.h"
#include "core/TraceXmlText.h"
#include "formattedio/NumberText.h"

namespace {

// The Windows path limit; each buffer below has one more char so a full-length path still has its
// terminator.
constexpr std::size_t MaxPath = 260;

// The id of the current process through GetProcessId, looked up once; 0 when the system lacks it.
DWORD CurrentProcessId() noexcept {
    using GetProcessIdFunction = DWORD(WINAPI*)(HANDLE);
    // The lookup runs once, on the first call, since a function-local static is initialised only
    // once. A missing module or export leaves a null pointer and so the 0 result.
    static const GetProcessIdFunction getProcessId = [] {
        HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        FARPROC address = kernel ? ::GetProcAddress(kernel, "GetProcessId") : nullptr;
        return reinterpret_cast<GetProcessIdFunction>(reinterpret_cast<void*>(address));
    }();
    return getProcessId ? getProcessId(::GetCurrentProcess()) : 0;
}

// Seconds since 1970, as the save interval counts them.
std::int64_t SecondsNow() noexcept {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100-ns ticks since 1601: 116444736000000000 ticks / 10000000 = 11644473600
    // s, and subtracting the 1601-to-1970 offset gives 0, the 1970 start.
    const auto ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr std::int64_t ticksPerSecond = 10000000;
    constexpr std::int64_t secondsFrom1601To1970 = 11644473600;
    return ticks / ticksPerSecond - secondsFrom1601To1970;
}

bool IsSeparator(char c) noexcept { return c == '\\' || c == '/'; }

std::string_view FileNamePart(std::string_view path) noexcept {
    // The last backslash, slash or colon ends the folder part, so "C:name.xml" gives "name.xml"
    // and "dir.v2\trace" gives "trace".
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// Only the final name counts: "dir.v2\trace" has no extension, so callers append one.
bool HasExtension(std::string_view path) noexcept { return FileNamePart(path).find('.') != std::string_view::npos; }

bool IsBareFileName(std::string_view path) noexcept { return FileNamePart(path).size() == path.size(); }

// Neither rooted ("\x", "/x") nor with a drive ("C:...").
bool IsRelative(std::string_view path) noexcept {
    if (!path.empty() && IsSeparator(path.front())) return false;
    // Any colon in second place counts as a drive, so "C:trace.xml" is used as given and not
    // joined to the current directory.
    return !(path.size() >= 2 && path[1] == ':');
}

std::string Combine(const std::string& folder, std::string_view name) {
    // An empty folder, as when the registry or current-directory lookup found nothing, leaves the
    // name alone and relative.
    if (folder.empty()) return std::string(name);
    std::string path = folder;
    // A backslash is added only when the folder lacks a trailing separator: "C:\a" + "b" and
    // "C:\a\" + "b" both give "C:\a\b".
    if (!IsSeparator(path.back())) path += '\\';
    return path.append(name);
}

std::string CurrentDirectory() {
    char folder[MaxPath + 1] = {};
    const DWORD length = ::GetCurrentDirectoryA(static_cast<DWORD>(sizeof folder), folder);
    // A buffer that is too small makes the call return the size it needs, which is at least the
    // buffer size; that case and a failure (0) both give "".
    return length > 0 && length < sizeof folder ? std::string(folder, length) : std::string();
}

bool IsFolder(const std::string& path) noexcept {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    // A missing path reads as INVALID_FILE_ATTRIBUTES, so it counts as neither folder nor file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path) noexcept {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct RegistryKeyCloser {
    void operator()(HKEY key) const noexcept { ::RegCloseKey(key); }
};
using RegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

// "IviStandardRootDir" of HKLM "SOFTWARE\IVI", unexpanded; "" when missing.
std::string IviStandardRootDir() {
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", 0, KEY_READ, &opened) != ERROR_SUCCESS) return {};
    RegistryKey key(opened);
    char value[MaxPath + 1] = {};
    DWORD type = 0;
    // One char less than the buffer, so a value that fills it still has a zero after it; strnlen
    // then stops at the first zero or at the size returned.
    DWORD size = MaxPath;
    if (::RegQueryValueExA(key.get(), "IviStandardRootDir", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return std::string(value, ::strnlen(value, size));
}

// The CompanyName of the driver module's version resource, in its first listed translation.
std::string CompanyName() {
    HMODULE module = CQuorvelStroviModule::ResourceModule();
    char path[MaxPath + 1] = {};
    if (!::GetModuleFileNameA(module, path, MaxPath)) return {};
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return {};
    std::string data(size, '\0');
    if (!::GetFileVersionInfoA(path, 0, size, data.data())) return {};
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    UINT length = 0;
    // The Translation block is an array of language and code-page pairs; only the first pair is
    // used, and a block shorter than one pair gives "".
    if (!::VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                          &length) ||
        length < sizeof(Translation))
        return {};
    // The block name holds both values as four hex digits each: language 0x0409 with code page
    // 0x04B0 gives "\StringFileInfo\040904B0\CompanyName".
    std::string query = "\\StringFileInfo\\";
    FormatPrintfInteger("%04hX", translations->language, query);
    FormatPrintfInteger("%04hX", translations->codePage, query);
    query += "\\CompanyName";
    char* company = nullptr;
    if (!::VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&company), &length) || !company)
        return {};
    return std::string(company, ::strnlen(company, length));
}

// Where the style sheets are: the IVI components folder of the driver's company, or the shared one.
std::string StyleSheetFolder() {
    // With no registry root this is the relative "Components", which the file-attribute checks
    // resolve against the current directory.
    const std::string components = Combine(IviStandardRootDir(), "Components");
    std::string folder = Combine(components, CompanyName());
    if (!IsFolder(folder)) folder = Combine(components, "Ferncastle");
    return folder;
}

std::string StyleSheetPath(std::string name) {
    // "mine" becomes "mine.xslt", while "mine.xsl" stays as it is.
    if (!HasExtension(name)) name += ".xslt";
    return Combine(StyleSheetFolder(), name);
}

// A blank, the name, the equals sign and the opening quote.
std::string AttributeStart(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 3);
    // Name "id" gives ' id="'; the caller appends the escaped value and the closing quote.
    return text.append(1, ' ').append(name).append("=\"");
}

// Relative names are taken in the current directory.
std::string InCurrentDirectory(const std::string& name) {
    return IsRelative(name) ? Combine(CurrentDirectory(), name) : name;
}

bool IsNameTaken(HRESULT hr) noexcept {
    // CREATE_NEW on an existing name fails with one of these; only these errors make
    // CreateStampedFile try the next number.
    return hr == HRESULT_FROM_WIN32(ERROR_FILE_EXISTS) || hr == HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
}

std::string TwoDigits(int value) {
    // Only the last two decimal digits are kept: 7 gives "07" and 123 gives "23".
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

CTraceWriter::CTraceWriter() : m_processId(CurrentProcessId()) {}

CTraceWriter::~CTraceWriter() {
    if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
}

void CTraceWriter::CancelTraceRequest() noexcept {
    if (!m_traceRequested) return;
    m_traceRequested = false;
    // The file ends here: left open it would be an unfinished document that no later trace reopens.
    CloseTraceFile();
}

HRESULT CTraceWriter::StartTracing(const std::string& identifier) {
    // The identifier is stored even when the listener step fails.
    m_identifier = identifier;
    HRESULT hr = CollectTraceListeners();
    if (FAILED(hr)) return hr;
    if (!m_traceRequested) return S_OK;
    // Only an Open writer refuses; a Stopped one still holds its file, which the next line closes.
    if (m_state == Open) return E_UNEXPECTED;
    // A stopped file still open is finished before the new one starts.
    CloseTraceFile();
    // CloseTraceFile must run first, because CreateTraceFile overwrites m_file without closing it.
    return OpenTraceFile();
}

HRESULT CTraceWriter::OpenTraceFile() {
    // An empty TraceName selects the stamped name. On failure nothing is written and the state
    // stays Closed.
    const HRESULT hr = m_traceName.empty() ? CreateStampedFile() : CreateNamedFile();
    if (FAILED(hr)) return hr;
    m_eventText.clear();
    // With copy false, the declaration and the style-sheet line go only to the file, never to the
    // listeners' record text.
    Write("<?xml version=\"1.0\"?>\r\n", false);
    // The resolved path replaces the setting, so GetTraceTransform then reports the full path and
    // a later open keeps it. A path that has a folder part is used as it stands.
    if (m_traceTransform.empty())
        m_traceTransform = StyleSheetPath("trace.xslt");
    else if (IsBareFileName(m_traceTransform))
        m_traceTransform = StyleSheetPath(m_traceTransform);
    if (IsFile(m_traceTransform))
        Write("<?xml-stylesheet type=\"text/xsl\" href=\"file:\\\\" + AnsiToTraceText(m_traceTransform) + "\"?>\r\n",
              false);
    m_depth = 0;
    m_startTagPending = false;
    m_elements.clear();
    // The root's start tag stays pending at depth 1 until the first record or the close decides
    // how it ends.
    OpenElement("TraceRecords", false);
    m_state = Open;
    return S_OK;
}

HRESULT CTraceWriter::CreateNamedFile() {
    std::string name = m_traceName;
    if (!HasExtension(name)) name += ".xml";
    return CreateTraceFile(InCurrentDirectory(name), CREATE_ALWAYS);
}

HRESULT CTraceWriter::CreateStampedFile() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // The name follows the pattern <identifier>_YYYY-MM-DD_hh-mm-ss and is resolved against the
    // current directory.
    const std::string stem = InCurrentDirectory(m_identifier + '_' + std::to_string(now.wYear) + '-' +
                                                TwoDigits(now.wMonth) + '-' + TwoDigits(now.wDay) + '_' +
                                                TwoDigits(now.wHour) + '-' + TwoDigits(now.wMinute) + '-' +
                                                TwoDigits(now.wSecond));
    // CREATE_NEW claims a name in the same step that finds it free, so that objects and processes
    // starting in the same second never share a file.
    HRESULT hr = CreateTraceFile(stem + ".xml", CREATE_NEW);
    // Tries "<stem>_2.xml" up to "<stem>_1000.xml"; success, or any error other than a taken name,
    // ends the loop at once.
    for (int counter = 2; IsNameTaken(hr) && counter <= StampedNameLimit; ++counter)
        hr = CreateTraceFile(stem + '_' + std::to_string(counter) + ".xml", CREATE_NEW);
    return hr;
}

HRESULT CTraceWriter::CreateTraceFile(const std::string& fileName, DWORD disposition) {
    // FILE_SHARE_READ lets other programs read the trace while it is being written, but refuses
    // other writers.
    HANDLE file = ::CreateFileA(fileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // On failure m_file and m_fileName keep their earlier values.
    if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(::GetLastError());
    m_file = file;
    m_fileName = fileName;
    return S_OK;
}

void CTraceWriter::CloseTraceFile() noexcept {
    if (m_file != INVALID_HANDLE_VALUE) {
        // Ends every open element with copy false, root last. String building can throw inside
        // this noexcept method, so a throw skips the remaining end tags and the handle is still
        // closed.
        try {
            while (!m_elements.empty()) CloseElement(false);
        } catch (...) {
        }
        ::CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
    // The reset runs with or without a file, so the writer is always Closed afterwards, and a
    // Stopped state is cleared.
    m_elements.clear();
    m_depth = 0;
    m_startTagPending = false;
    m_eventText.clear();
    m_state = Closed;
}

void CTraceWriter::Write(std::string_view text, bool copy) {
    if (m_file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(m_file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    if (copy && !m_listeners.empty()) m_eventText.append(text);
}

void CTraceWriter::OpenElement(std::string_view name, bool copy) {
    // A child finishes its parent's pending start tag with ">" and marks the parent as having
    // children, so the parent later ends with an end tag and not "/>"; that ">" follows the
    // parent's own copy flag.
    if (m_startTagPending) {
        Write(">\r\n", m_elements.back().copied);
        m_elements.back().hasChildren = true;
    }
    m_elements.push_back({std::string(name), false, copy});
    Write(std::string(static_cast<std::size_t>(m_depth), '\t') + '<' + std::string(name), copy);
    ++m_depth;
    m_startTagPending = true;
}

template <class Text>
void CTraceWriter::WriteAttributeText(std::string_view name, Text value) {
    // An attribute arriving after the start tag was finished, by a child or a close, is dropped.
    if (!m_startTagPending) return;
    std::string text = AttributeStart(name);
    AppendTraceAttributeValue(value, text);
    // The element's copy flag is used, so attributes reach the listeners exactly when its start
    // tag did.
    Write(text += '"', m_elements.back().copied);
}

void CTraceWriter::WriteAttribute(std::string_view name, std::string_view value) { WriteAttributeText(name, value); }

void CTraceWriter::WriteAttribute(std::string_view name, std::wstring_view value) { WriteAttributeText(name, value); }

void CTraceWriter::CloseElement(bool copy) {
    if (m_elements.empty()) return;
    // From depth 0, OpenElement A writes "<A"; OpenElement B writes ">\r\n" then "\t<B";
    // CloseElement writes "/>\r\n"; CloseElement writes "</A>\r\n" with depth-1 = 0 tabs.
    const Element element = std::move(m_elements.back());
    m_elements.pop_back();
    if (element.hasChildren)
        Write(std::string(static_cast<std::size_t>(m_depth - 1), '\t') + "</" + element.name + ">\r\n", copy);
    else
        Write("/>\r\n", copy);
    m_startTagPending = false;
    --m_depth;
}

void CTraceWriter::AfterRecord(bool written) {
    if (written && m_file != INVALID_HANDLE_VALUE) {
        const std::int64_t now = SecondsNow();
        // Whole minutes since the last save. m_lastSaveTime starts at 0, so the first written
        // record saves. With an interval of 1, 59 s give 0 and no save, while 60 s give 1 and a
        // save; an interval of 0 or less saves after every record.
        if ((now - m_lastSaveTime) / 60 >= m_traceSaveInterval) {
            // A failed save leaves a pending close for the next record.
            if (!Save(now)) return;
        }
    }
    // Also reached for records that were not written or when no file is open, so a close asked for
    // by Close happens then too.
    if (m_closeAfterCall) {
        CloseTraceFile();
        m_closeAfterCall = false;
    }
}

bool CTraceWriter::Save(std::int64_t now) {
    LARGE_INTEGER size{};
    // On failure the last save time is unchanged, so the next written record tries again.
    if (!::FlushFileBuffers(m_file) || !::GetFileSizeEx(m_file, &size)) return false;
    m_lastSaveTime = now;
    // A negative limit never applies.
    const auto limit = static_cast<std::uint64_t>(static_cast<std::int64_t>(m_traceSizeMax));
    // Strictly above: with the default limit of 1000000, a 1000000-byte file goes on and a
    // 1000001-byte file stops the writer. Only the state changes; the file stays open.
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) m_state = Stopped;
    return true;
}

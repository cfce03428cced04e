/*
 * Locates the DLL beside the test executable, runs programs and waits for their exit codes, and
 * reads registry keys and string values for the tests. LoadedDriver ties LoadLibraryW and
 * FreeLibrary to its scope. Function pointers taken through Export are therefore usable only while
 * that object lives.
 */
#include "ServerTestSupport.h"
#include <vector>

namespace servertest {

std::wstring DriverDllPath() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Keeps everything up to and including the last backslash. With no backslash, npos + 1 wraps
    // to 0 and only the file name remains.
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + L"qvstrovi.dll";
}

DWORD RunProgram(const std::wstring& commandLine) {
    // CreateProcessW may write into its command-line buffer, so a writable, null-terminated copy
    // is passed.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return static_cast<DWORD>(-1);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    // Stays -1 if GetExitCodeProcess fails.
    DWORD code = static_cast<DWORD>(-1);
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

std::optional<std::wstring> ReadString(HKEY root, const std::wstring& path, const wchar_t* name) {
    DWORD type = 0;
    DWORD size = 0;
    // The first call only sizes the value and checks its type. Any type other than REG_SZ,
    // REG_EXPAND_SZ included, yields nothing.
    if (::RegGetValueW(root, path.c_str(), name, RRF_RT_ANY, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // size is in bytes and includes the terminator. Trailing nulls are stripped so the result
    // compares equal to plain strings.
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// m_module is null if loading fails. Callers check it through Handle before using Export.
LoadedDriver::LoadedDriver() : m_module(::LoadLibraryW(DriverDllPath().c_str())) {}

LoadedDriver::~LoadedDriver() {
    if (m_module) ::FreeLibrary(m_module);
}

}  // namespace servertest

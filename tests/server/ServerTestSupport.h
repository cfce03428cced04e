#pragma once
// Helpers for tests that load qvstrovi.dll, run programs of the Wine prefix and read the registry.
#include <windows.h>
#include <optional>
#include <string>

namespace servertest {

// Full path of qvstrovi.dll beside the test program.
std::wstring DriverDllPath();

// Runs a command line in the prefix and returns its exit code (or -1 when it could not start).
DWORD RunProgram(const std::wstring& commandLine);

bool KeyExists(HKEY root, const std::wstring& path);
// The string value (an empty name reads the default value), or nothing.
std::optional<std::wstring> ReadString(HKEY root, const std::wstring& path, const wchar_t* name = nullptr);

// LoadLibrary of the driver for the scope.
class LoadedDriver {
public:
    LoadedDriver();
    LoadedDriver(const LoadedDriver&) = delete;
    LoadedDriver& operator=(const LoadedDriver&) = delete;
    ~LoadedDriver();
    template <class Function>
    Function Export(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(m_module, name)));
    }
    HMODULE Handle() const { return m_module; }

private:
    HMODULE m_module;
};

}  // namespace servertest

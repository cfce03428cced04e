// The standalone program, started as a process of its own from beside this test program.
#include <windows.h>
#include <gtest/gtest.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>
#include "SimulatedInstrument.h"
#include "TestClient.h"

namespace simtest {
namespace {

using namespace std::chrono_literals;

// A process start under Wine can take seconds on a loaded machine.
constexpr auto kProcessTimeout = 30s;

// Builds the path to qvsim.exe in the folder of the running test program.
std::wstring ProgramPath() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // If no backslash is found, npos + 1 wraps to 0, which leaves just "qvsim.exe".
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + L"qvsim.exe";
}

// Owns one HANDLE and closes it on destruction unless it is null or INVALID_HANDLE_VALUE.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : m_handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_handle);
    }
    HANDLE Get() const { return m_handle; }
    // Lets an API write a handle into place. It does not close a handle already held, so it should
    // be used only while empty.
    HANDLE* Put() { return &m_handle; }

private:
    HANDLE m_handle;
};

// qvsim.exe with the arguments, its standard output on a pipe; killed at the end of the scope.
class Program {
public:
    // Any failure leaves m_process empty, so Started() reports false.
    explicit Program(const std::wstring& arguments) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        Handle writeEnd;
        // The pipe is created inheritable so the child can receive its write end.
        if (!::CreatePipe(m_output.Put(), writeEnd.Put(), &inherit, 0)) return;
        ::SetHandleInformation(m_output.Get(), HANDLE_FLAG_INHERIT, 0);
        // The path is quoted so a folder with spaces stays one argument.
        std::wstring line = L"\"" + ProgramPath() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd.Get();
        startup.hStdError = writeEnd.Get();
        PROCESS_INFORMATION process{};
        // Handle inheritance must be TRUE here, or the child would not get the write end as its
        // output. writeEnd closes when the constructor returns, leaving the child as the only
        // writer.
        if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
            *m_process.Put() = process.hProcess;
            ::CloseHandle(process.hThread);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // A child still running at the end of the scope is killed. The destructor waits for it to end
    // before the handles close.
    ~Program() {
        if (m_process.Get() != nullptr && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(m_process.Get(), 1);
            ::WaitForSingleObject(m_process.Get(), INFINITE);
        }
    }

    bool Started() const { return m_process.Get() != nullptr; }

    // Checks the pipe every 20 ms and reads one byte at a time, so nothing past the line feed is
    // consumed. The line is returned without its "\n". A pipe error, end of output or the timeout
    // gives nullopt.
    std::optional<std::string> ReadLine() {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + kProcessTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            DWORD available = 0;
            if (!::PeekNamedPipe(m_output.Get(), nullptr, 0, nullptr, &available, nullptr)) return std::nullopt;
            if (available == 0) {
                ::Sleep(20);
                continue;
            }
            char c = 0;
            DWORD read = 0;
            if (!::ReadFile(m_output.Get(), &c, 1, &read, nullptr) || read == 0) return std::nullopt;
            if (c == '\n') return line;
            line += c;
        }
        return std::nullopt;
    }

    // Waits up to kProcessTimeout for the process to end. It gives nullopt if the process is still
    // running.
    std::optional<DWORD> ExitCode() {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kProcessTimeout).count();
        if (::WaitForSingleObject(m_process.Get(), static_cast<DWORD>(wait)) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        ::GetExitCodeProcess(m_process.Get(), &code);
        return code;
    }

private:
    Handle m_process;
    Handle m_output;
};

TEST(ProgramTest, PrintsItsPortAndAnswersAsTheModelGiven) {
    // Port 0 in the arguments still leads to a real port being printed, which the client then
    // uses.
    Program program(L"0 VTX20-A3");
    ASSERT_TRUE(program.Started());
    const std::optional<std::string> line = program.ReadLine();
    ASSERT_TRUE(line.has_value());
    const int port = std::stoi(*line);
    ASSERT_GT(port, 0);
    // Comparing with the parsed number shows the line holds the port and nothing else.
    ASSERT_EQ(*line, std::to_string(port));
    TestClient client(static_cast<unsigned short>(port));
    EXPECT_EQ(client.Query("*IDN?;:SYST:ERR?"), "Quorvel,VTX20-A3,QVS00001,1.0;0,\"No error\"");
}

TEST(ProgramTest, HelpPrintsTheUsage) {
    Program program(L"--help");
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.ReadLine(), "usage: qvsim [PORT] [MODEL]");
    EXPECT_EQ(program.ExitCode(), 0u);
}

TEST(ProgramTest, BadArgumentsEndWithTheUsage) {
    // Out-of-range or non-numeric ports, an unknown or lowercase model, and an extra argument all
    // end with code 2.
    const wchar_t* const cases[] = {L"70000", L"abc", L"-5", L"0 VTX20-A9", L"0 vtx20-a2", L"1 VTX20-A2 x"};
    for (const wchar_t* arguments : cases) {
        Program program(arguments);
        ASSERT_TRUE(program.Started());
        EXPECT_EQ(program.ReadLine(), "usage: qvsim [PORT] [MODEL]");
        EXPECT_EQ(program.ExitCode(), 2u);
    }
}

TEST(ProgramTest, APortInUseEndsTheProgramWithTheReason) {
    // This instrument holds the port so the program's attempt to listen on it fails.
    qvsim::SimulatedInstrument holder;
    const unsigned short port = holder.Start();
    Program program(std::to_wstring(port));
    ASSERT_TRUE(program.Started());
    // The program prints the same reason as the library's error, prefixed with "qvsim: ", and ends
    // with code 1.
    EXPECT_EQ(program.ReadLine(),
              "qvsim: cannot listen on 127.0.0.1:" + std::to_string(port) + ": the port is in use (Winsock error 10048)");
    EXPECT_EQ(program.ExitCode(), 1u);
}

}  // namespace
}  // namespace simtest

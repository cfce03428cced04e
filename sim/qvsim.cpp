// The simulated instrument as a program of its own, for trying the driver by hand.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include "InstrumentModel.h"
#include "SimulatedInstrument.h"

namespace {

constexpr const char* kUsage =
    "usage: qvsim [PORT] [MODEL]\n"
    "Answers as a VTX20 power supply on 127.0.0.1:PORT (default 5025; 0 picks a free port).\n"
    "MODEL is VTX20-A2, VTX20-A3 or VTX20-A4 (default VTX20-A4).\n"
    "Prints the port on a line of its own once it listens, then serves until it is killed\n"
    "(Ctrl+C, or a signal to the process).\n";

// The digit and length checks keep std::stoul from throwing; "70000" passes them but is over 65535
// and rejected, and "" or "+80" are rejected outright.
std::optional<unsigned short> ParsePort(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long value = std::stoul(text);
    if (value > 65535) return std::nullopt;
    return static_cast<unsigned short>(value);
}

// Help asked for goes to stdout; usage after an error goes to stderr.
int Usage(int exitCode) {
    std::fputs(kUsage, exitCode == 0 ? stdout : stderr);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // Bare line feeds, so that scripts on any system read the port as it is.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Defaults for arguments left out; an argument that fails to parse leaves its optional empty.
    std::optional<unsigned short> port = 5025;
    std::optional<qvsim::InstrumentModel> model = qvsim::InstrumentModel::VTX20_A4;
    if (argc > 3) return Usage(2);
    // Help is recognised only as the first argument.
    if (argc > 1 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) return Usage(0);
    if (argc > 1) port = ParsePort(argv[1]);
    if (argc > 2) model = qvsim::ModelFromName(argv[2]);
    if (!port || !model) return Usage(2);
    try {
        qvsim::SimulatedInstrument instrument(*model);
        // Start returns the port actually bound, which differs from the argument when that is 0;
        // the flush lets a script reading the pipe see it at once.
        std::printf("%u\n", instrument.Start(*port));
        std::fflush(stdout);
        // The server serves on its own, so this thread only sleeps until the process is killed.
        for (;;) ::Sleep(INFINITE);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qvsim: %s\n", error.what());
        return 1;
    }
}

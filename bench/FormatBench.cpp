// Command formatting speed: FormatToString of the DC power command formats, and the write
// tokeniser alone, in nanoseconds and heap allocations per call.
//
//     format_bench.exe [rounds]
#include <windows.h>
#include <oleauto.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchHarness.h"
#include "core/IEnumFormatter.h"
#include "formattedio/FormatToString.h"
#include "formattedio/FormatTokenizer.h"

namespace {

// Keywords as the driver's tables give them.
class CBenchEnumFormatter : public IEnumFormatter {
public:
    HRESULT ValueToCommand(const std::string& enumName, long value, std::string& command) override {
        static const std::string flags[] = {"0", "1"};
        static const std::string rises[] = {"SLOW", "FAST"};
        command = (enumName == "VARIANT_BOOL" ? flags : rises)[value ? 1 : 0];
        return S_OK;
    }
    HRESULT CommandToValue(const std::string&, const std::string&, long&) override { return E_NOTIMPL; }
    long GetMaxCommandLength(const std::string&) override { return 4; }
};

CBenchEnumFormatter formatter;
volatile std::size_t keepResult = 0;

// The format as it stands in the source, a line feed written "\n".
std::string Quoted(const char* format) {
    std::string text = "\"";
    for (const char* c = format; *c; ++c) text += *c == '\n' ? std::string("\\n") : std::string(1, *c);
    return text + "\"";
}

// A member body's call: a new command string each time.
template <class... A>
BenchCase Command(const char* format, A... args) {
    return {"FormatToString " + Quoted(format), [=] {
                std::string command;
                if (FAILED(FormatToString(command, &formatter, format, args...))) std::abort();
                keepResult = keepResult + command.size();
            }};
}

// The tokeniser alone, into a piece array whose storage is kept between calls.
BenchCase Tokenize(const char* format) {
    return {"TokenizeWriteFormat " + Quoted(format), [format] {
                static std::vector<FormatItem> items;
                items.clear();
                if (FAILED(TokenizeWriteFormat(format, items))) std::abort();
                keepResult = keepResult + items.size();
            }};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = BenchRounds(argc, argv);
    const std::vector<BenchCase> cases = {
        Command("VOLT %0.15lg,(@%d)", 5.0, 2),
        Command("VOLT %0.15lg,(@%d)", 12.345678901234, 4),
        Command("CURR %0.15lg,(@%d)", 0.0015, 1),
        Command("CURR 0,(@%d);VOLT 0,(@%d)\n", 1, 1),
        Command("CURR %f,(@%d)\n", 2.0, 3),
        Command("OUTP %{VARIANT_BOOL}s,(@%d)", VARIANT_TRUE, 1),
        Command("OUTP:RISE:TIME %{QuorvelStroviOutputRiseEnum}s,(@%d)", 1, 2),
        Command("TRAC:BASE:CHAN %d", 3),
        Command("*RST;*OPC?"),
        Tokenize("VOLT %0.15lg,(@%d)"),
        Tokenize("CURR 0,(@%d);VOLT 0,(@%d)\n"),
        Tokenize("OUTP:RISE:TIME %{QuorvelStroviOutputRiseEnum}s,(@%d)"),
        Tokenize("*RST;*OPC?"),
    };
    std::printf("%d rounds per case; ns per call: median (fastest..slowest round); heap allocations per call\n",
                rounds);
    for (const BenchCase& bench : cases) {
        const BenchFigures figures = MeasureBench(bench, rounds);
        std::printf("%-76s %6.0f ns (%6.0f..%6.0f) %5.2f alloc\n", bench.name.c_str(), figures.medianNs,
                    figures.fastestNs, figures.slowestNs, figures.allocations);
    }
    return 0;
}

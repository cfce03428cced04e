// Command formatting speed: FormatToString of the DC power command formats, and the write
// tokeniser alone, in nanoseconds and heap allocations per call; then commands and real lists
// beside baselines measured in the same run that make the same text: a hand loop of
// std::to_chars and MinGW's snprintf (ratio = our time / the baseline's).
//
//     format_bench.exe [rounds]
#include <windows.h>
#include <oleauto.h>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
    // Any name other than VARIANT_BOOL gets the rise keywords, and any nonzero value picks index
    // 1, so VARIANT_TRUE (-1) gives "1".
    HRESULT ValueToCommand(const std::string& enumName, long value, std::string& command) override {
        static const std::string flags[] = {"0", "1"};
        static const std::string rises[] = {"SLOW", "FAST"};
        command = (enumName == "VARIANT_BOOL" ? flags : rises)[value ? 1 : 0];
        return S_OK;
    }
    // Only writing is measured, so reading back a keyword is never needed.
    HRESULT CommandToValue(const std::string&, const std::string&, long&) override { return E_NOTIMPL; }
    // 4 is the length of the longest keyword these tables give ("SLOW", "FAST").
    long GetMaxCommandLength(const std::string&) override { return 4; }
};

// The one formatter instance that every timed FormatToString call is given by pointer.
CBenchEnumFormatter formatter;
// Each case adds its result length here, so the compiler cannot treat the formatting as unused.
volatile std::size_t keepResult = 0;

// The format as it stands in the source, a line feed written "\n".
std::string Quoted(const char* format) {
    std::string text = "\"";
    // Only the line feed is escaped, so the label stays on one line; every other character is
    // copied as it is.
    for (const char* c = format; *c; ++c) text += *c == '\n' ? std::string("\\n") : std::string(1, *c);
    return text + "\"";
}

// The arguments as the label shows them, each number in its shortest form: ", 5, 2".
template <class... A>
std::string ArgumentText(A... args) {
    // The fold appends ", " and then each argument's to_chars text, so (5, 2) gives ", 5, 2", the
    // double 12.345678901234 prints in its shortest round-trip form, and no arguments give an
    // empty string.
    std::string text;
    char number[32];
    ((text.append(", ").append(number, std::to_chars(number, number + sizeof number, args).ptr)), ...);
    return text;
}

// A member body's call: a new command string each time. The label names the arguments too, as
// one format is timed with several.
template <class... A>
BenchCase Command(const char* format, A... args) {
    // The lambda copies the format pointer and the arguments, so the format must point to storage
    // that outlives the case; here it is always a literal.
    return {"FormatToString " + Quoted(format) + ArgumentText(args...), [=] {
                std::string command;
                if (FAILED(FormatToString(command, &formatter, format, args...))) std::abort();
                keepResult = keepResult + command.size();
            }};
}

// The tokeniser alone, into a piece array whose storage is kept between calls.
BenchCase Tokenize(const char* format) {
    return {"TokenizeWriteFormat " + Quoted(format), [format] {
                // Static and only cleared, so its capacity survives between calls, and after the
                // first call the counted allocations are the tokeniser's own.
                static std::vector<FormatItem> items;
                items.clear();
                if (FAILED(TokenizeWriteFormat(format, items))) std::abort();
                keepResult = keepResult + items.size();
            }};
}

// Writes with no bound; each caller's buffer must hold the text.
char* Put(char* out, const char* text) {
    while (*text) *out++ = *text++;
    return out;
}

// 12 characters hold any 32-bit int, the longest being "-2147483648" at 11.
char* PutInt(char* out, int value) { return std::to_chars(out, out + 12, value).ptr; }

char* PutReal(char* out, double value, std::chars_format form, int precision) {
    // 400 is enough for fixed form with six decimals even for the largest double: a sign, 309
    // digits, a point and 6 decimals make 317 characters.
    return std::to_chars(out, out + 400, value, form, precision).ptr;
}

struct Comparison {
    BenchCase ours;
    BenchCase hand;
    BenchCase printf;  // no call when snprintf has no form of it
};

void Compare(const Comparison& row, int rounds) {
    const BenchFigures ours = MeasureBench(row.ours, rounds);
    const BenchFigures hand = MeasureBench(row.hand, rounds);
    // x and speed are reciprocals: ours at 200 ns against a hand loop at 50 ns prints x4.00 and
    // speed 0.25.
    std::printf("%-56s %9.0f ns %6.2f alloc | hand %9.0f ns x%5.2f (speed %4.2f)", row.ours.name.c_str(),
                ours.medianNs, ours.allocations, hand.medianNs, ours.medianNs / hand.medianNs,
                hand.medianNs / ours.medianNs);
    // An empty std::function tests false, so rows built with {} for the printf case leave out the
    // snprintf column.
    if (row.printf.call) {
        const BenchFigures printf = MeasureBench(row.printf, rounds);
        std::printf(" | snprintf %6.0f ns x%5.2f", printf.medianNs, ours.medianNs / printf.medianNs);
    }
    std::printf("\n");
}

Comparison VoltCommand() {
    const double level = 12.345678901234;
    const int channel = 2;
    return {Command("VOLT %0.15lg,(@%d)", level, channel), {"", [=] {
                char text[64];
                char* end = Put(text, "VOLT ");
                // General form with precision 15 produces the same text as %0.15lg:
                // 12.345678901234 stays "12.345678901234".
                end = PutReal(end, level, std::chars_format::general, 15);
                end = Put(end, ",(@");
                end = PutInt(end, channel);
                end = Put(end, ")");
                const std::string command(text, end);
                keepResult = keepResult + command.size();
            }},
            {"", [=] {
                char text[64];
                // snprintf returns the length of the full text, and the whole command fits in 64
                // bytes, so the length is used directly.
                const int length = std::snprintf(text, sizeof text, "VOLT %0.15lg,(@%d)", level, channel);
                const std::string command(text, static_cast<std::size_t>(length));
                keepResult = keepResult + command.size();
            }}};
}

Comparison CurrentCommand() {
    const double level = 2.0;
    const int channel = 3;
    return {Command("CURR %f,(@%d)\n", level, channel), {"", [=] {
                char text[64];
                char* end = Put(text, "CURR ");
                // Fixed form with six decimals matches %f: 2.0 becomes "2.000000".
                end = PutReal(end, level, std::chars_format::fixed, 6);
                end = Put(end, ",(@");
                end = PutInt(end, channel);
                end = Put(end, ")\n");
                const std::string command(text, end);
                keepResult = keepResult + command.size();
            }},
            {"", [=] {
                char text[64];
                const int length = std::snprintf(text, sizeof text, "CURR %f,(@%d)\n", level, channel);
                const std::string command(text, static_cast<std::size_t>(length));
                keepResult = keepResult + command.size();
            }}};
}

Comparison ConstantCommand() {
    // With nothing to format, the hand baseline only builds the string, so the ratio shows the
    // cost added on top of that.
    return {Command("*RST;*OPC?"), {"", [] {
                const std::string command("*RST;*OPC?");
                keepResult = keepResult + command.size();
            }},
            {"", [] {
                char text[64];
                const int length = std::snprintf(text, sizeof text, "*RST;*OPC?");
                const std::string command(text, static_cast<std::size_t>(length));
                keepResult = keepResult + command.size();
            }}};
}

// "%,<count>lf" against to_chars of each element with a comma between, into one string.
Comparison RealList(int count) {
    // Held by shared_ptr so that copies of the lambdas share one vector and one format string
    // instead of each holding its own.
    auto values = std::make_shared<std::vector<double>>();
    // Signs alternate and magnitudes grow slightly: i = 0 gives 10.0 and i = 1 gives -10.013337.
    for (int i = 0; i < count; ++i) values->push_back((i % 2 ? -1.0 : 1.0) * (1.0 + i * 0.0013337) * 10.0);
    // The count is written into the format, so a count of 10 gives "%,10lf", and the formatter
    // takes that many values from the pointer.
    auto format = std::make_shared<std::string>("%," + std::to_string(count) + "lf");
    return {{"FormatToString \"" + *format + "\"", [=] {
                 std::string command;
                 if (FAILED(FormatToString(command, &formatter, *format, values->data()))) std::abort();
                 keepResult = keepResult + command.size();
             }},
            {"", [=] {
                 std::string command;
                 char number[400];
                 for (std::size_t i = 0; i < values->size(); ++i) {
                     // A comma goes before every element but the first, matching the list
                     // separator that the format asks for.
                     if (i > 0) command += ',';
                     command.append(number, PutReal(number, (*values)[i], std::chars_format::fixed, 6));
                 }
                 keepResult = keepResult + command.size();
             }},
            {}};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = BenchRounds(argc, argv,
                                   "usage: format_bench.exe [rounds]\n"
                                   "  rounds: timed rounds of each case, a whole number from 1 (15 by default)\n");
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

    std::printf("\nbeside baselines: ours, then x = our time / the baseline's, speed = the baseline's time / ours\n");
    // All six rows are built before the loop starts, so the 100000-element vector exists while the
    // smaller rows are measured.
    for (const Comparison& row : {VoltCommand(), CurrentCommand(), ConstantCommand(), RealList(10), RealList(1000),
                                  RealList(100000)}) {
        Compare(row, rounds);
    }
    return 0;
}

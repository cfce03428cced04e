// The compiled-format cache under the driver's own formats: every command format of the member
// bodies and the own implementations written with FormatToString one after the other, and the
// response formats looked up in turn, in nanoseconds and heap allocations per format; beside them,
// in the same run, one format written again and again (every lookup a hit, the cache's best case),
// and the pair of formats that once shared a slot of the cache used alternately. A format compiled
// again shows as allocations and as a ratio well above 1 (ratio = in turn / one format repeated).
//
//     format_cache_bench.exe [rounds]
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BenchHarness.h"
#include "core/IEnumFormatter.h"
#include "formattedio/CompiledFormat.h"
#include "formattedio/FormatToString.h"

namespace {

// Keywords of the right length for every enumeration; the cache does not look at them.
class CBenchEnumFormatter : public IEnumFormatter {
public:
    // The keyword depends only on the value, "ON" for nonzero and "OFF" for zero, whatever
    // enumeration is named.
    HRESULT ValueToCommand(const std::string&, long value, std::string& command) override {
        command = value ? "ON" : "OFF";
        return S_OK;
    }
    HRESULT CommandToValue(const std::string&, const std::string&, long&) override { return E_NOTIMPL; }
    // 4 covers the longest keyword given here ("OFF").
    long GetMaxCommandLength(const std::string&) override { return 4; }
};

CBenchEnumFormatter formatter;
volatile std::size_t keepResult = 0;
// One shared output string, reserved to 256 bytes in main and only cleared between writes, so the
// counted allocations come from formatting and not from growing the result.
std::string command;

using Writer = std::function<HRESULT(const char*)>;

// The driver's command formats, grouped by the values they take.
struct FormatGroup {
    // Every format in one group takes the same argument list, which is the one its write function
    // supplies.
    std::vector<const char*> formats;
    // Formats the given format with the group's fixed arguments into command and returns the
    // HRESULT.
    Writer write;
};

std::vector<FormatGroup> DriverCommandFormats() {
    // Enumeration formats get 1L, a long, while channels get plain ints; each lambda supplies
    // exactly the argument types its group's formats read.
    const Writer realAndChannel = [](const char* f) { return FormatToString(command, &formatter, f, 1.5, 2); };
    const Writer channel = [](const char* f) { return FormatToString(command, &formatter, f, 2); };
    const Writer twoChannels = [](const char* f) { return FormatToString(command, &formatter, f, 2, 3); };
    const Writer enumAndChannel = [](const char* f) { return FormatToString(command, &formatter, f, 1L, 2); };
    const Writer real = [](const char* f) { return FormatToString(command, &formatter, f, 1.5); };
    const Writer enumOnly = [](const char* f) { return FormatToString(command, &formatter, f, 1L); };
    // ":VOLT" fills the %s of "MEAS%s? (@1:%d)\n".
    const Writer textAndChannel = [](const char* f) { return FormatToString(command, &formatter, f, ":VOLT", 3); };
    return {
        {{"VOLT %0.15lg,(@%d)", "VOLT:PROT %0.15lg,(@%d)", "CURR %0.15lg,(@%d)", "CURR:PROT %0.15lg,(@%d)",
          "OUTP:DEL:ON %0.15lg,(@%d)", "OUTP:DEL:OFF %0.15lg,(@%d)", "VOLT:PROT %f,(@%d)\n", "CURR %f,(@%d)\n",
          "OUTP:DEL:ON %f,(@%d)\n", "OUTP:DEL:OFF %f,(@%d)\n"},
         realAndChannel},
        {{"VOLT? (@%d)", "VOLT:PROT? (@%d)", "CURR? (@%d)", "CURR:PROT? (@%d)", "OUTP? (@%d)", "VOLT? MAX,(@%d)",
          "CURR? MAX,(@%d)", "OUTP:DEL:ON? (@%d)", "OUTP:DEL:OFF? (@%d)", "OUTP:RISE:TIME? (@%d)",
          "SYST:CONF:STAR:PRI? (@%d)", "MEAS:ALL? (@%d)", "TRAC:SYNC? (@%d)\n", "MEAS:VOLT? (@%d)\n",
          "MEAS:CURR? (@%d)\n", "MEAS:ALL? (@1:%d)\n", "STAT:OPER:INST:ISUM%d?\n", "STAT:QUES:INST:ISUM%d?\n",
          "TRAC:BASE:CHAN %d"},
         channel},
        {{"VOLT? MIN,(@%d);VOLT? MAX,(@%d)", "CURR? MIN,(@%d);CURR? MAX,(@%d)", "CURR 0,(@%d);VOLT 0,(@%d)\n",
          "TRAC:SYNC? (@%d:%d)\n"},
         twoChannels},
        {{"OUTP %{VARIANT_BOOL}s,(@%d)", "OUTP:RISE:TIME %{QuorvelStroviOutputRiseEnum}s,(@%d)",
          "SYST:CONF:STAR:PRI %{QuorvelStroviOutputPriorityEnum}s,(@%d)",
          "MEAS:%{QuorvelStroviMeasurementTypeEnum}s? (@%d)", "MEAS:%{IviDCPwrMeasurementTypeEnum}s? (@%d)"},
         enumAndChannel},
        {{"OUTP:PROT:WDOG %0.15lg", "TRAC:ABS:VOLT %0.15lg", "TRAC:ABS:CURR %0.15lg", "TRAC:RAT:VOLT %0.15lg",
          "TRAC:RAT:CURR %0.15lg"},
         real},
        {{"OUTP:DEL %{VARIANT_BOOL}s", "TRAC %{VARIANT_BOOL}s", "TRAC:MODE %{QuorvelStroviTrackingModeEnum}s",
          "OUTP:PROT:ISO %{QuorvelStroviOutputProtectionIsolateEnum}s"},
         enumOnly},
        {{"MEAS%s? (@1:%d)\n"}, textAndChannel},
    };
}

// Response formats are compiled with CompileReadFormat only, never used to parse a reply.
const char* const DriverResponseFormats[] = {
    "%lf",
    "%d",
    "%lf;%lf",
    "%,$Sle",
    "%,$Slf",
    "%,$Sd",
    "%d,%$Ct",
    "%#$Cs",
    "%{VARIANT_BOOL}[^\n]",
    "%{QuorvelStroviOutputRiseEnum}[^\n]",
    "%{QuorvelStroviOutputPriorityEnum}[^\n]",
    "%{QuorvelStroviTrackingModeEnum}[^\n]",
    "%{QuorvelStroviOutputProtectionIsolateEnum}[^\n]",
};

void Write(const Writer& write, const char* format) {
    // Clearing keeps the reserved capacity, so a write that fits in 256 bytes does not reallocate.
    command.clear();
    if (FAILED(write(format))) std::abort();
    keepResult = keepResult + command.size();
}

void Report(const BenchCase& bench, const BenchFigures& figures, std::size_t formatsPerCall,
            const BenchFigures* repeated) {
    // The median covers a whole call, so it is divided by the formats written per call: 4800 ns
    // over the 48 command formats is 100 ns per format.
    const double perFormat = figures.medianNs / static_cast<double>(formatsPerCall);
    std::printf("%-58s %7.1f ns/format %6.3f alloc/format", bench.name.c_str(), perFormat,
                figures.allocations / static_cast<double>(formatsPerCall));
    // The repeated case writes one format per call, so its median is already per format: 100 ns
    // against 40 ns prints x2.50.
    if (repeated) std::printf("  x%5.2f", perFormat / repeated->medianNs);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = BenchRounds(argc, argv,
                                   "usage: format_cache_bench.exe [rounds]\n"
                                   "  rounds: timed rounds of each case, a whole number from 1 (15 by default)\n");
    // Reserved before any measurement, so growing the string is never counted in a round.
    command.reserve(256);
    const std::vector<FormatGroup> groups = DriverCommandFormats();
    std::size_t commandFormats = 0;
    for (const FormatGroup& group : groups) commandFormats += group.formats.size();

    // front() and [4] depend on the group order in DriverCommandFormats; they are the
    // real-and-channel group and the real-only group.
    const FormatGroup& realAndChannel = groups.front();
    const BenchCase repeated{"one command format repeated \"VOLT %0.15lg,(@%d)\"",
                             [&] { Write(realAndChannel.write, "VOLT %0.15lg,(@%d)"); }};
    const FormatGroup& realOnly = groups[4];
    // Two writes per call, which is why Report is given 2 formats per call for this case.
    const BenchCase alternate{"\"OUTP:PROT:WDOG %0.15lg\" and \"TRAC:ABS:VOLT %0.15lg\" in turn", [&] {
                                  Write(realOnly.write, "OUTP:PROT:WDOG %0.15lg");
                                  Write(realOnly.write, "TRAC:ABS:VOLT %0.15lg");
                              }};
    const BenchCase inTurn{"the driver's " + std::to_string(commandFormats) + " command formats in turn", [&] {
                               for (const FormatGroup& group : groups)
                                   for (const char* format : group.formats) Write(group.write, format);
                           }};
    const BenchCase readRepeated{"one response format looked up repeated \"%lf\"", [] {
                                     // A fresh pointer each call; the item count is read only so
                                     // the compile result is used.
                                     CompiledFormatPtr compiled;
                                     if (FAILED(CompileReadFormat("%lf", compiled))) std::abort();
                                     keepResult = keepResult + compiled->Items().size();
                                 }};
    // Counted from the array itself (13 entries), so adding a format updates the label and the
    // per-format division.
    constexpr std::size_t responseFormats = sizeof DriverResponseFormats / sizeof DriverResponseFormats[0];
    const BenchCase readInTurn{"the driver's " + std::to_string(responseFormats) + " response formats in turn", [] {
                                   for (const char* format : DriverResponseFormats) {
                                       CompiledFormatPtr compiled;
                                       if (FAILED(CompileReadFormat(format, compiled))) std::abort();
                                       keepResult = keepResult + compiled->Items().size();
                                   }
                               }};

    std::printf("%d rounds per case; median ns and heap allocations per format; x = per format / the same "
                "direction's one format repeated\n",
                rounds);
    // Measured first because the two command-side Reports below divide by its median.
    const BenchFigures repeatedFigures = MeasureBench(repeated, rounds);
    Report(repeated, repeatedFigures, 1, nullptr);
    Report(alternate, MeasureBench(alternate, rounds), 2, &repeatedFigures);
    Report(inTurn, MeasureBench(inTurn, rounds), commandFormats, &repeatedFigures);
    // The read side gets its own one-format baseline, so each ratio compares formats of the same
    // direction.
    const BenchFigures readRepeatedFigures = MeasureBench(readRepeated, rounds);
    Report(readRepeated, readRepeatedFigures, 1, nullptr);
    Report(readInTurn, MeasureBench(readInTurn, rounds), responseFormats, &readRepeatedFigures);
    return 0;
}

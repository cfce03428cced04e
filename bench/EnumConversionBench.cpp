// Keyword conversion speed: the driver's keyword tables found by enum name and member key, then
// a value turned into its keyword or a reply into its value, against a hand-written conversion
// of the same table. Nanoseconds and heap allocations per call, and the ratio to the baseline.
//
//     enum_conversion_bench.exe [rounds]
#include <windows.h>
#include <oleauto.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "BenchHarness.h"
#include "core/TextCase.h"
#include "core/TextTrim.h"
#include "dcpwr/EnumCommandConverterLookup.h"

namespace {

// Every case adds its result here, so the compiler cannot drop the conversion as unused.
volatile long keepResult = 0;

// These live at namespace scope because the timed lambdas hold name and key by reference, so they
// must outlive every BenchCase built from them.
const std::string kRiseName = "QuorvelStroviOutputRiseEnum";
const std::string kRiseKey = "IQuorvelStroviOutputChannel.OutputRise";
const std::string kBoolName = "VARIANT_BOOL";
const std::string kDelayKey = "IQuorvelStroviOutputs.Delay";
const std::string kModel = "VTX20-A4";

// Looked up on every call, so each timed call includes the search by enum name and member key; a
// missing table aborts rather than timing a null.
IEnumCommandConverter& Converter(const std::string& name, const std::string& key) {
    IEnumCommandConverter* converter = GetEnumCommandConverter(name, key);
    if (!converter) std::abort();
    return *converter;
}

// The table lookup and the conversion, as the enum formatter makes them for each specifier.
BenchCase ValueToKeyword(const std::string& name, const std::string& key, long value) {
    // The value is captured by copy while name and key stay references to the constants above.
    return {"ValueToCommand " + name + " " + std::to_string(value), [&name, &key, value] {
                std::string keyword;
                if (!Converter(name, key).ValueToCommand(kModel, value, keyword)) std::abort();
                keepResult = keepResult + static_cast<long>(keyword.size());
            }};
}

BenchCase ReplyToValue(const std::string& name, const std::string& key, const char* reply) {
    // Only the label uses the trimmed reply; the timed call passes the raw reply with its spaces
    // and line ending to CommandToValue.
    return {"CommandToValue " + name + " '" + std::string(TrimWhiteSpace(reply)) + "'", [&name, &key, reply] {
                long value = 0;
                if (!Converter(name, key).CommandToValue(kModel, reply, value)) std::abort();
                keepResult = keepResult + value;
            }};
}

// Baselines: a table of two keywords written out by hand, name and key compared as the lookup
// compares them.
struct HandTable {
    std::string_view name;
    std::string_view key;
    std::string_view keywords[2];  // of the values 0 and 1 (or VARIANT_TRUE)
};

constexpr HandTable kHandRise = {
    "QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", {"SLOW", "FAST"}};
constexpr HandTable kHandDelay = {"VARIANT_BOOL", "IQuorvelStroviOutputs.Delay", {"OFF", "ON"}};

// Each baseline call makes the same two case-insensitive comparisons as the real lookup, so the
// ratio compares equal work.
void CheckNames(const HandTable& table, const std::string& name, const std::string& key) {
    if (!EqualsIgnoringCase(name, table.name) || !EqualsIgnoringCase(key, table.key)) std::abort();
}

BenchCase HandValueToKeyword(const HandTable& table, const std::string& name, const std::string& key, long value) {
    return {"hand: " + std::string(table.name) + " value to keyword", [&table, &name, &key, value] {
                CheckNames(table, name, key);
                std::string keyword;
                // VARIANT_TRUE is -1, so the boolean case selects keywords[1]: kHandDelay with
                // VARIANT_TRUE gives "ON", and any other value aborts.
                switch (value) {
                    case 0: keyword = table.keywords[0]; break;
                    case 1:
                    case -1: keyword = table.keywords[1]; break;
                    default: std::abort();
                }
                keepResult = keepResult + static_cast<long>(keyword.size());
            }};
}

BenchCase HandReplyToValue(const HandTable& table, const std::string& name, const std::string& key, const char* reply) {
    return {"hand: " + std::string(table.name) + " reply to value", [&table, &name, &key, reply] {
                CheckNames(table, name, key);
                // The reply is copied into a std::string before trimming, and the case aborts
                // unless trimming leaves exactly one of the two keywords.
                const std::string copy = reply;
                const std::string_view trimmed = TrimWhiteSpace(copy);
                long value = 0;
                // Keywords are compared case-sensitively, unlike the name and key in CheckNames.
                if (trimmed == table.keywords[0]) {
                    value = 0;
                } else if (trimmed == table.keywords[1]) {
                    value = 1;
                } else {
                    std::abort();
                }
                keepResult = keepResult + value;
            }};
}

}  // namespace

int main(int argc, char** argv) {
    // The default maxArguments of 1 means any second argument ends the program with the usage
    // text.
    const int rounds = BenchRounds(argc, argv,
                                   "usage: enum_conversion_bench.exe [rounds]\n"
                                   "  rounds: timed rounds of each case, a whole number from 1 (15 by default)\n");
    // Each case is paired with a baseline given the same name, key and input, so the ratio
    // compares like with like.
    const struct {
        BenchCase bench;
        BenchCase baseline;
    } cases[] = {
        {ValueToKeyword(kRiseName, kRiseKey, 1), HandValueToKeyword(kHandRise, kRiseName, kRiseKey, 1)},
        {ReplyToValue(kRiseName, kRiseKey, " FAST\r\n"), HandReplyToValue(kHandRise, kRiseName, kRiseKey, " FAST\r\n")},
        {ValueToKeyword(kBoolName, kDelayKey, VARIANT_TRUE),
         HandValueToKeyword(kHandDelay, kBoolName, kDelayKey, VARIANT_TRUE)},
        {ReplyToValue(kBoolName, kDelayKey, "OFF\n"), HandReplyToValue(kHandDelay, kBoolName, kDelayKey, "OFF\n")},
    };
    std::printf(
        "%d rounds per case; ns per call: median (fastest..slowest round); heap allocations per call;\n"
        "ratio of the medians to the hand-written conversion\n",
        rounds);
    // Each case is measured just before its baseline, so both run under similar conditions; a 120
    // ns median against 40 ns prints x3.00.
    for (const auto& c : cases) {
        const BenchFigures figures = MeasureBench(c.bench, rounds);
        const BenchFigures baseline = MeasureBench(c.baseline, rounds);
        std::printf("%-56s %6.0f ns (%6.0f..%6.0f) %5.2f alloc  x%.2f\n", c.bench.name.c_str(), figures.medianNs,
                    figures.fastestNs, figures.slowestNs, figures.allocations, figures.medianNs / baseline.medianNs);
        std::printf("%-56s %6.0f ns (%6.0f..%6.0f) %5.2f alloc\n", c.baseline.name.c_str(), baseline.medianNs,
                    baseline.fastestNs, baseline.slowestNs, baseline.allocations);
    }
    return 0;
}

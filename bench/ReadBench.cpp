// Formatted read speed against a baseline measured in the same run: replies of one or two
// numbers and real lists of 10 to 100,000 elements read with FormattedRead through a session
// buffer, against a bare std::from_chars loop over the same text; IEEE 488.2 blocks of 1 KB to
// 16 MB read into a caller's array, with and without byte swapping, against memcpy of the same
// bytes. The replies come from an in-memory device. Each figure is the median of several timed
// rounds; the ratio is the baseline's time over ours (1 = as fast, 0.5 = half as fast).
//
// Lists read into a new SAFEARRAY ("%,$Slf", "%,$Sf", "%,$Sd", 1k to 1M elements) are measured
// against a from_chars loop that fills a new SAFEARRAY of the same size and type, in alternating
// rounds (the ratio is the median of the rounds' ratios, so a busy machine moves both sides);
// each array read is first checked to hold exactly the baseline's values.
//
// Two cases also count the buffer's calls of the device, reads and property asks, which on a real
// VISA-COM session are COM calls; after the ratio (here with four digits) they print the device
// reads and all device calls of one formatted read, and the calls for each device read:
//   - "socket": a text reply of 180,000 bytes where nothing marks a message's end (a socket with
//     the termination character off). A device read ends only at its count, and one asking for
//     more than the reply holds would wait for the timeout (the device here fails it at once). The
//     read is of a known length, a character set with a width of 179,999 and the line feed behind
//     it: the reply reader takes such text a character at a time, so the buffer reads a byte per
//     device read and never asks beyond the reply. Baseline: memcpy of the same bytes.
//   - "END": a real list of 10,000 elements where END marks the end (as the termination character
//     does on a socket while it is on). Baseline: from_chars over the same text.
//
//     read_bench.exe [rounds [name]]     name: only the cases whose name holds it (letter case counts)
#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

#include "../tests/io/FakeErrorReporter.h"
#include "BenchHarness.h"
#include "formattedio/FormattedRead.h"
#include "formattedio/SafeArrayElements.h"
#include "io/ILowLevelIo.h"
#include "io/InstrBuffer.h"

namespace {

// A device that hands out one reply from memory and counts the calls made of it. Where END marks
// the reply's end, a read takes as many bytes as asked for. Where nothing marks it (a socket with
// the termination character off), a read ends only at its count and always with the continue code;
// one asking for more bytes than the reply has left would wait for them until the timeout, and
// fails at once here instead.
class CMemoryDevice : public ILowLevelIo {
public:
    void Serve(const std::string* reply, bool endMarked = true) {
        m_reply = reply;
        m_position = 0;
        m_endMarked = endMarked;
    }

    struct Calls {
        long reads = 0;
        long all = 0;
    };
    Calls TakeCalls() { return std::exchange(m_calls, Calls{}); }

    HRESULT SetTerminationCharacterEnabled(bool) override { return Counted(S_OK); }
    HRESULT GetTerminationCharacterEnabled(bool* enabled) override {
        *enabled = false;
        return Counted(S_OK);
    }
    HRESULT GetTerminationCharacter(char* character) override {
        *character = '\n';
        return Counted(S_OK);
    }
    HRESULT SetSendEndEnabled(bool) override { return Counted(S_OK); }
    HRESULT GetSendEndEnabled(bool* enabled) override {
        *enabled = true;
        return Counted(S_OK);
    }
    HRESULT GetMessageEndMarked(bool* marked) override {
        *marked = m_endMarked;
        return Counted(S_OK);
    }
    HRESULT LowLevelReadNoPoll(void* buffer, long count, long* actual, long) override {
        *actual = 0;
        const std::size_t taken = Take(count);
        if (taken == TooMany) return CountedRead(ReadTimeout);
        std::memcpy(buffer, m_reply->data() + m_position - taken, taken);
        *actual = static_cast<long>(taken);
        return CountedRead(ReadStatus());
    }
    HRESULT LowLevelRead(SAFEARRAY**, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelRead(void*, long, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelReadNoPoll(SAFEARRAY**, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelReadString(BSTR*, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelReadString(std::string&, long, long) override { return E_NOTIMPL; }
    // What a flush discards of the reply.
    HRESULT LowLevelReadStringNoPoll(BSTR* text, long count, long) override {
        *text = nullptr;
        const std::size_t taken = Take(count);
        if (taken == TooMany) return CountedRead(ReadTimeout);
        *text = ::SysAllocStringLen(nullptr, static_cast<UINT>(taken));
        return CountedRead(ReadStatus());
    }
    HRESULT LowLevelReadStringNoPoll(std::string&, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWrite(SAFEARRAY*, long, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWrite(const void*, long, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteNoPoll(SAFEARRAY*, long, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteNoPoll(const void*, long, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteString(BSTR, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteString(const std::string&, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteStringNoPoll(BSTR, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteStringNoPoll(const std::string&, long*, long) override { return E_NOTIMPL; }

private:
    static constexpr std::size_t TooMany = SIZE_MAX;
    static constexpr HRESULT ReadTimeout = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

    // The bytes a read of count takes from the reply, or TooMany where it would wait for more.
    std::size_t Take(long count) {
        const std::size_t left = m_reply->size() - m_position;
        const std::size_t wanted = static_cast<std::size_t>(count);
        if (!m_endMarked && wanted > left) return TooMany;
        const std::size_t taken = std::min(left, wanted);
        m_position += taken;
        return taken;
    }
    HRESULT ReadStatus() const { return m_position < m_reply->size() || !m_endMarked ? S_IO_CONTINUE : S_OK; }
    HRESULT Counted(HRESULT hr) {
        ++m_calls.all;
        return hr;
    }
    HRESULT CountedRead(HRESULT hr) {
        ++m_calls.reads;
        return Counted(hr);
    }

    const std::string* m_reply = nullptr;
    std::size_t m_position = 0;
    bool m_endMarked = true;
    Calls m_calls;
};

CMemoryDevice device;
CFakeErrorReporter reporter;
CInstrBuffer buffer(device, reporter, "\n", "\n");
volatile double keepResult = 0;

// When not empty, only the cases whose name holds this text run.
std::string caseFilter;

bool Selected(const std::string& name) { return name.find(caseFilter) != std::string::npos; }

// Median nanoseconds of one call, timed by the shared harness.
double MedianNs(std::function<void()> call, int rounds) { return MeasureBench({"", std::move(call)}, rounds).medianNs; }

void Report(const std::string& name, double elements, double oursNs, double baselineNs) {
    std::printf("%-44s %12.0f ns %9.2f ns/element   baseline %12.0f ns   ratio %.2f\n", name.c_str(), oursNs,
                oursNs / elements, baselineNs, baselineNs / oursNs);
}

// Device calls of the case's read counted over a few untimed calls, after the timed ones.
struct CallsPerRead {
    double reads, all;
};

CallsPerRead CountDeviceCalls(const std::function<void()>& call) {
    constexpr int Calls = 4;
    device.TakeCalls();
    for (int i = 0; i < Calls; ++i) call();
    const CMemoryDevice::Calls counted = device.TakeCalls();
    return {static_cast<double>(counted.reads) / Calls, static_cast<double>(counted.all) / Calls};
}

// Report's figures, the ratio with more digits, and the device calls of one formatted read: device
// reads, all device calls, and all calls for each device read.
void ReportWithCalls(const std::string& name, double elements, double oursNs, double baselineNs, CallsPerRead calls) {
    std::printf("%-44s %12.0f ns %9.2f ns/element   baseline %12.0f ns   ratio %.4f   device reads %.0f calls %.0f"
                " (%.2f a device read)\n",
                name.c_str(), oursNs, oursNs / elements, baselineNs, baselineNs / oursNs, calls.reads, calls.all,
                calls.all / calls.reads);
}

[[noreturn]] void Fail(const std::string& name, const char* what) {
    std::printf("%s: %s\n", name.c_str(), what);
    std::abort();
}

// The reals "v,v,...,v" of count elements, each written in full precision.
std::string RealList(int count) {
    std::string text;
    char number[32];
    for (int i = 0; i < count; ++i) {
        const double value = (i % 2 ? -1.0 : 1.0) * (1.0 + i * 0.0013337) * (i % 7 == 0 ? 1e-3 : 1e3);
        const auto end = std::to_chars(number, number + sizeof number, value, std::chars_format::scientific, 12).ptr;
        if (i > 0) text += ',';
        text.append(number, end);
    }
    return text;
}

// The integers "v,v,...,v" of count elements, of up to ten digits with either sign.
std::string IntegerList(int count) {
    std::string text;
    char number[16];
    for (int i = 0; i < count; ++i) {
        const std::int32_t value = static_cast<std::int32_t>((i % 2 ? -1 : 1) * ((i * 2654435761u) % 2147483647u));
        const auto end = std::to_chars(number, number + sizeof number, value).ptr;
        if (i > 0) text += ',';
        text.append(number, end);
    }
    return text;
}

// from_chars over the reply's numbers, each stored, separators passed over. Floats are read as
// doubles and rounded, as the engine reads them.
template <class T>
void ParseAll(const std::string& text, T* values) {
    const char* next = text.data();
    const char* const end = next + text.size();
    for (std::size_t i = 0; next < end; ++i) {
        if constexpr (std::is_same_v<T, float>) {
            double value = 0;
            next = std::from_chars(next, end, value).ptr + 1;
            values[i] = static_cast<float>(value);
        } else {
            next = std::from_chars(next, end, values[i]).ptr + 1;
        }
    }
}

// The case names, also for finding whether the name asked for selects any.
const std::string OneNumberCase = "\"%lf\"";
const std::string TwoNumbersCase = "\"%lf;%lf\"";
constexpr int ListCounts[] = {10, 1000, 100000};
constexpr const char* NewArrayFormats[] = {"%,$Slf", "%,$Sf", "%,$Sd"};
constexpr int NewArrayCounts[] = {1000, 10000, 100000, 1000000};
constexpr long BlockSizes[] = {1L << 10, 64L << 10, 1L << 20, 16L << 20};
constexpr std::size_t SocketTextBytes = 180000;
constexpr int EndListCount = 10000;
const std::string SocketTextCase =
    "socket \"%" + std::to_string(SocketTextBytes - 1) + "[^\\n]%c\" " + std::to_string(SocketTextBytes) + " bytes";
const std::string EndListCase = "END \"%,$Sle\" " + std::to_string(EndListCount) + " elements";

std::string ListCaseName(int count) { return "\"%,$Sle\" " + std::to_string(count) + " elements"; }

std::string NewArrayCaseName(const char* format, int count) {
    std::string name(1, '"');
    return name.append(format).append("\" ").append(std::to_string(count)).append(" elements new array");
}

std::string BlockCaseName(long bytes, bool swap) {
    return "\"%#hb\" " + std::to_string(bytes >> 10) + " KB" + (swap ? " swapped" : "");
}

bool SelectsAnyCase() {
    std::vector<std::string> names{OneNumberCase, TwoNumbersCase, SocketTextCase, EndListCase};
    for (int count : ListCounts) names.push_back(ListCaseName(count));
    for (const char* format : NewArrayFormats) {
        for (int count : NewArrayCounts) names.push_back(NewArrayCaseName(format, count));
    }
    for (long bytes : BlockSizes) {
        for (bool swap : {false, true}) names.push_back(BlockCaseName(bytes, swap));
    }
    return std::any_of(names.begin(), names.end(), Selected);
}

void BenchNumbers(int rounds) {
    const std::string one = "12.345678901234";
    const std::string oneReply = one + "\n";
    if (Selected(OneNumberCase)) {
        Report(OneNumberCase, 1, MedianNs([&] {
                   device.Serve(&oneReply);
                   double value = 0;
                   auto pack = MakeFormatArguments(&value);
                   if (FormattedRead(&buffer, nullptr, "%lf", pack.Cursor()) != S_OK) std::abort();
                   keepResult = keepResult + value;
               }, rounds),
               MedianNs([&] {
                   double value = 0;
                   std::from_chars(one.data(), one.data() + one.size(), value);
                   keepResult = keepResult + value;
               }, rounds));
    }

    const std::string two = "12.3456789;-0.000123456";
    const std::string twoReply = two + "\n";
    if (Selected(TwoNumbersCase)) {
        Report(TwoNumbersCase, 2, MedianNs([&] {
                   device.Serve(&twoReply);
                   double a = 0, b = 0;
                   auto pack = MakeFormatArguments(&a, &b);
                   if (FormattedRead(&buffer, nullptr, "%lf;%lf", pack.Cursor()) != S_OK) std::abort();
                   keepResult = keepResult + a + b;
               }, rounds),
               MedianNs([&] {
                   double values[2];
                   ParseAll(two, values);
                   keepResult = keepResult + values[0] + values[1];
               }, rounds));
    }

    for (int count : ListCounts) {
        if (!Selected(ListCaseName(count))) continue;
        const std::string list = RealList(count);
        const std::string reply = list + "\n";
        std::vector<double> values(static_cast<std::size_t>(count));
        Report(ListCaseName(count), count, MedianNs([&] {
                   device.Serve(&reply);
                   SAFEARRAY* array = nullptr;
                   auto pack = MakeFormatArguments(&array);
                   if (FormattedRead(&buffer, nullptr, "%,$Sle", pack.Cursor()) != S_OK) std::abort();
                   ::SafeArrayDestroy(array);
               }, rounds),
               MedianNs([&] {
                   ParseAll(list, values.data());
                   keepResult = keepResult + values.back();
               }, rounds));
    }
}

// The baseline: a new SAFEARRAY of count elements filled by from_chars over the reply's numbers.
template <class T>
SAFEARRAY* ParseIntoNewArray(const std::string& text, std::size_t count) {
    SAFEARRAY* array = ::SafeArrayCreateVector(ElementVarType<T>(), 0, static_cast<ULONG>(count));
    void* data = nullptr;
    if (!array || FAILED(::SafeArrayAccessData(array, &data))) std::abort();
    ParseAll(text, static_cast<T*>(data));
    ::SafeArrayUnaccessData(array);
    return array;
}

// Whether two arrays hold the same count of elements with the same bits.
bool SameElements(SAFEARRAY* ours, SAFEARRAY* expected, std::size_t count) {
    LONG upper = -1;
    if (!ours || ::SafeArrayGetDim(ours) != 1 || FAILED(::SafeArrayGetUBound(ours, 1, &upper)) ||
        static_cast<std::size_t>(upper + 1) != count || ::SafeArrayGetElemsize(ours) != ::SafeArrayGetElemsize(expected)) {
        return false;
    }
    void* a = nullptr;
    void* b = nullptr;
    ::SafeArrayAccessData(ours, &a);
    ::SafeArrayAccessData(expected, &b);
    const bool same = std::memcmp(a, b, count * ::SafeArrayGetElemsize(ours)) == 0;
    ::SafeArrayUnaccessData(ours);
    ::SafeArrayUnaccessData(expected);
    return same;
}

// One list format read into a new SAFEARRAY, against the baseline.
template <class T>
void BenchNewArrayList(const char* format, std::string (*makeList)(int), int rounds) {
    for (int count : NewArrayCounts) {
        const std::string name = NewArrayCaseName(format, count);
        if (!Selected(name)) continue;
        const std::string list = makeList(count);
        const std::string reply = list + "\n";
        auto ours = [&] {
            device.Serve(&reply);
            SAFEARRAY* array = nullptr;
            auto pack = MakeFormatArguments(&array);
            if (FormattedRead(&buffer, nullptr, format, pack.Cursor()) != S_OK) std::abort();
            return array;
        };
        SAFEARRAY* read = ours();
        SAFEARRAY* expected = ParseIntoNewArray<T>(list, static_cast<std::size_t>(count));
        if (!SameElements(read, expected, static_cast<std::size_t>(count))) {
            std::printf("%s: the array read differs from the baseline's\n", name.c_str());
            std::abort();
        }
        ::SafeArrayDestroy(read);
        ::SafeArrayDestroy(expected);

        const BenchCase oursCase{name, [&] { ::SafeArrayDestroy(ours()); }};
        const BenchCase baselineCase{name, [&] {
            ::SafeArrayDestroy(ParseIntoNewArray<T>(list, static_cast<std::size_t>(count)));
        }};
        std::vector<double> oursNs, baselineNs, ratios;
        for (int round = 0; round < rounds; ++round) {
            oursNs.push_back(MeasureBench(oursCase, 1).medianNs);
            baselineNs.push_back(MeasureBench(baselineCase, 1).medianNs);
            ratios.push_back(baselineNs.back() / oursNs.back());
        }
        for (auto* figures : {&oursNs, &baselineNs, &ratios}) std::sort(figures->begin(), figures->end());
        const std::size_t middle = static_cast<std::size_t>(rounds) / 2;
        std::printf("%-44s %12.0f ns %9.2f ns/element   baseline %12.0f ns %6.2f ns/element   ratio %.2f\n",
                    name.c_str(), oursNs[middle], oursNs[middle] / count, baselineNs[middle],
                    baselineNs[middle] / count, ratios[middle]);
    }
}

void BenchNewArrays(int rounds) {
    BenchNewArrayList<double>(NewArrayFormats[0], RealList, rounds);
    BenchNewArrayList<float>(NewArrayFormats[1], RealList, rounds);
    BenchNewArrayList<std::int32_t>(NewArrayFormats[2], IntegerList, rounds);
}

void BenchBlocks(int rounds) {
    for (long bytes : BlockSizes) {
        if (!Selected(BlockCaseName(bytes, false)) && !Selected(BlockCaseName(bytes, true))) continue;
        const std::string length = std::to_string(bytes);
        const std::string source(static_cast<std::size_t>(bytes), '\x5A');
        std::string reply(1, '#');
        reply.append(std::to_string(length.size())).append(length).append(source).append(1, '\n');
        std::vector<std::int16_t> elements(static_cast<std::size_t>(bytes / 2));
        const double baseline = MedianNs([&] {
            std::memcpy(elements.data(), source.data(), static_cast<std::size_t>(bytes));
            keepResult = keepResult + elements[0];
        }, rounds);
        for (bool swap : {false, true}) {
            if (!Selected(BlockCaseName(bytes, swap))) continue;
            buffer.SetInstrumentBigEndian(swap);
            const double ours = MedianNs([&] {
                device.Serve(&reply);
                int count = static_cast<int>(elements.size());
                auto pack = MakeFormatArguments(&count, elements.data());
                if (FAILED(FormattedRead(&buffer, nullptr, "%#hb", pack.Cursor()))) std::abort();
                if (FAILED(buffer.FlushRead())) std::abort();
                keepResult = keepResult + count;
            }, rounds);
            Report(BlockCaseName(bytes, swap), bytes / 2.0, ours, baseline);
        }
    }
}

// The reads whose device calls are counted; the top of the file tells why each is read as it is.
void BenchDeviceCalls(int rounds) {
    if (Selected(SocketTextCase)) {
        const std::string text = RealList(EndListCount).substr(0, SocketTextBytes - 1);
        if (text.size() != SocketTextBytes - 1) Fail(SocketTextCase, "the list text is too short");
        const std::string reply = text + "\n";
        const std::string format = "%" + std::to_string(text.size()) + "[^\n]%c";
        std::vector<char> read(text.size() + 1);
        char lineFeed = 0;
        // The line feed behind the text is the reply's end, taken unseen: the flush ends the message
        // without asking the device for more, as the next command would.
        auto ours = [&] {
            device.Serve(&reply, false);
            auto pack = MakeFormatArguments(read.data(), &lineFeed);
            if (FormattedRead(&buffer, nullptr, format, pack.Cursor()) != S_IO_CONTINUE) {
                Fail(SocketTextCase, "the read failed (a device read asked beyond the reply?)");
            }
            if (buffer.FlushRead() != S_OK) Fail(SocketTextCase, "the flush after the read failed");
        };
        ours();
        if (text != read.data() || lineFeed != '\n') Fail(SocketTextCase, "the text read differs from the reply");
        const double oursNs = MedianNs(ours, rounds);
        const double baselineNs = MedianNs([&] {
            std::memcpy(read.data(), reply.data(), text.size());
            lineFeed = reply.back();
            keepResult = keepResult + read[0];
        }, rounds);
        ReportWithCalls(SocketTextCase, static_cast<double>(SocketTextBytes), oursNs, baselineNs,
                        CountDeviceCalls(ours));
    }

    if (Selected(EndListCase)) {
        const std::string list = RealList(EndListCount);
        const std::string reply = list + "\n";
        std::vector<double> values(static_cast<std::size_t>(EndListCount));
        auto ours = [&] {
            device.Serve(&reply);
            SAFEARRAY* array = nullptr;
            auto pack = MakeFormatArguments(&array);
            if (FormattedRead(&buffer, nullptr, "%,$Sle", pack.Cursor()) != S_OK) Fail(EndListCase, "the read failed");
            ::SafeArrayDestroy(array);
        };
        const double oursNs = MedianNs(ours, rounds);
        const double baselineNs = MedianNs([&] {
            ParseAll(list, values.data());
            keepResult = keepResult + values.back();
        }, rounds);
        ReportWithCalls(EndListCase, EndListCount, oursNs, baselineNs, CountDeviceCalls(ours));
    }
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* usage =
        "usage: read_bench.exe [rounds [name]]\n"
        "  rounds: timed rounds of each case, a whole number from 1 (15 by default)\n"
        "  name: runs only the cases whose name holds it, letter case counting, such as \"new array\",\n"
        "        \"%,$Sd\", \"KB swapped\", \"socket\" or \"END\"\n";
    const int rounds = BenchRounds(argc, argv, usage, 2);
    if (argc > 2) caseFilter = argv[2];
    if (!SelectsAnyCase()) BenchUsage(usage);
    std::printf("%d rounds per case; medians; ratio = baseline time / formatted read time\n", rounds);
    BenchNumbers(rounds);
    BenchNewArrays(rounds);
    BenchBlocks(rounds);
    BenchDeviceCalls(rounds);
    return 0;
}

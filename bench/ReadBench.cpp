// Formatted read speed against a baseline measured in the same run: replies of one or two
// numbers and real lists of 10 to 100,000 elements read with FormattedRead through a session
// buffer, against a bare std::from_chars loop over the same text; IEEE 488.2 blocks of 1 KB to
// 16 MB read into a caller's array, with and without byte swapping, against memcpy of the same
// bytes. The replies come from an in-memory device. Each figure is the median of several timed
// rounds; the ratio is the baseline's time over ours (1 = as fast, 0.5 = half as fast).
//
//     read_bench.exe [rounds]
#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "../tests/io/FakeErrorReporter.h"
#include "BenchHarness.h"
#include "formattedio/FormattedRead.h"
#include "io/ILowLevelIo.h"
#include "io/InstrBuffer.h"

namespace {

// A device that hands out one reply from memory, as many bytes per read as asked for.
class CMemoryDevice : public ILowLevelIo {
public:
    void Serve(const std::string* reply) {
        m_reply = reply;
        m_position = 0;
    }

    HRESULT SetTerminationCharacterEnabled(bool) override { return S_OK; }
    HRESULT GetTerminationCharacterEnabled(bool* enabled) override {
        *enabled = false;
        return S_OK;
    }
    HRESULT SetSendEndEnabled(bool) override { return S_OK; }
    HRESULT GetSendEndEnabled(bool* enabled) override {
        *enabled = true;
        return S_OK;
    }
    HRESULT LowLevelReadNoPoll(void* buffer, long count, long* actual, long) override {
        const std::size_t left = m_reply->size() - m_position;
        const std::size_t taken = std::min(left, static_cast<std::size_t>(count));
        std::memcpy(buffer, m_reply->data() + m_position, taken);
        m_position += taken;
        *actual = static_cast<long>(taken);
        return m_position < m_reply->size() ? S_IO_CONTINUE : S_OK;
    }
    HRESULT LowLevelRead(SAFEARRAY**, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelRead(void*, long, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelReadNoPoll(SAFEARRAY**, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelReadString(BSTR*, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelReadString(std::string&, long, long) override { return E_NOTIMPL; }
    // What a flush discards of the reply.
    HRESULT LowLevelReadStringNoPoll(BSTR* text, long count, long) override {
        const std::size_t taken = std::min(m_reply->size() - m_position, static_cast<std::size_t>(count));
        *text = ::SysAllocStringLen(nullptr, static_cast<UINT>(taken));
        m_position += taken;
        return m_position < m_reply->size() ? S_IO_CONTINUE : S_OK;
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
    const std::string* m_reply = nullptr;
    std::size_t m_position = 0;
};

CMemoryDevice device;
CFakeErrorReporter reporter;
CInstrBuffer buffer(device, reporter, "\n", "\n");
volatile double keepResult = 0;

// Median nanoseconds of one call, timed by the shared harness.
double MedianNs(std::function<void()> call, int rounds) { return MeasureBench({"", std::move(call)}, rounds).medianNs; }

void Report(const std::string& name, double elements, double oursNs, double baselineNs) {
    std::printf("%-44s %12.0f ns %9.2f ns/element   baseline %12.0f ns   ratio %.2f\n", name.c_str(), oursNs,
                oursNs / elements, baselineNs, baselineNs / oursNs);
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

// from_chars over the reply's numbers, each stored, separators passed over.
void ParseAll(const std::string& text, double* values) {
    const char* next = text.data();
    const char* const end = next + text.size();
    for (std::size_t i = 0; next < end; ++i) {
        next = std::from_chars(next, end, values[i]).ptr + 1;
    }
}

void BenchNumbers(int rounds) {
    const std::string one = "12.345678901234";
    const std::string oneReply = one + "\n";
    Report("\"%lf\"", 1, MedianNs([&] {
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

    const std::string two = "12.3456789;-0.000123456";
    const std::string twoReply = two + "\n";
    Report("\"%lf;%lf\"", 2, MedianNs([&] {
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

    for (int count : {10, 1000, 100000}) {
        const std::string list = RealList(count);
        const std::string reply = list + "\n";
        std::vector<double> values(static_cast<std::size_t>(count));
        Report("\"%,$Sle\" " + std::to_string(count) + " elements", count, MedianNs([&] {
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

void BenchBlocks(int rounds) {
    for (long bytes : {1L << 10, 64L << 10, 1L << 20, 16L << 20}) {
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
            buffer.SetInstrumentBigEndian(swap);
            const double ours = MedianNs([&] {
                device.Serve(&reply);
                int count = static_cast<int>(elements.size());
                auto pack = MakeFormatArguments(&count, elements.data());
                if (FAILED(FormattedRead(&buffer, nullptr, "%#hb", pack.Cursor()))) std::abort();
                if (FAILED(buffer.FlushRead())) std::abort();
                keepResult = keepResult + count;
            }, rounds);
            Report("\"%#hb\" " + std::to_string(bytes >> 10) + " KB" + (swap ? " swapped" : ""), bytes / 2.0, ours,
                   baseline);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = BenchRounds(argc, argv);
    std::printf("%d rounds per case; medians; ratio = baseline time / formatted read time\n", rounds);
    BenchNumbers(rounds);
    BenchBlocks(rounds);
    return 0;
}

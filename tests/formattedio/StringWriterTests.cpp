/*
 * Checks CCStringWriter, an IIoBuffer whose writes append bytes to a std::string it is given and
 * whose reads and buffer-size settings answer E_NOTIMPL. Each append row writes once on a new
 * writer whose target already holds "pre:". This checks that earlier text is kept and that the
 * exact bytes, result and written count come out as expected.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>
#include <functional>
#include <string>
#include <vector>

#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "formattedio/StringWriter.h"
#include "tests/formattedio/WriteTestSupport.h"

namespace {

using CFormattedIo::CCStringWriter;

// Every refused call must leave the target and the out parameters untouched; the index in the
// message names the lambda that failed.
TEST(StringWriterTest, RefusesEveryReadAndTheBufferSettings) {
    std::string target = "kept";
    CCStringWriter writer(target);
    char c = 0;
    BSTR bstr = nullptr;
    SAFEARRAY* array = nullptr;
    BYTE bytes[4] = {};
    char chars[4] = {};
    long count = 0;
    const std::vector<std::function<HRESULT()>> refused = {
        [&] { return writer.ReadChar(&c); },
        [&] { return writer.Read(&bstr, 4, false); },
        [&] { return writer.Read(&array, 4, false); },
        [&] { return writer.Read(bytes, 4, &count, false); },
        [&] { return writer.Read(chars, 4, &count, false); },
        [&] { return writer.UnreadChar(); },
        [&] { return writer.ReadRaw(bytes, 4, &count, false); },
        [&] { return writer.FlushRead(); },
        [&] { return writer.SetBufferSize(2, 100); },
        [&] { return writer.GetReadBufferSize(&count); },
        [&] { return writer.GetWriteBufferSize(&count); },
    };
    for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_EQ(refused[i](), E_NOTIMPL) << "operation " << i;
    EXPECT_EQ(target, "kept");
    EXPECT_EQ(bstr, nullptr);
    EXPECT_EQ(array, nullptr);
}

// The writer reports little-endian and ignores a request for big-endian; FlushWrite with END
// succeeds though there is nothing to send.
TEST(StringWriterTest, KeepsTheMemoryByteOrder) {
    std::string target;
    CCStringWriter writer(target);
    EXPECT_FALSE(writer.GetInstrumentBigEndian());
    writer.SetInstrumentBigEndian(true);
    EXPECT_FALSE(writer.GetInstrumentBigEndian());
    EXPECT_EQ(writer.FlushWrite(true), S_OK);
}

// One write on a writer whose target already holds "pre:".
struct AppendRow {
    const char* what;
    std::function<HRESULT(CCStringWriter&, long&)> write;
    HRESULT result;
    std::string appended;
    // Expected value of the count out parameter, which starts at 0, so rows using WriteChar, which
    // has no count, expect 0.
    long written;
};

// The SAFEARRAY count is in bytes, so 4 takes both shorts in memory order, and 5 on a four-byte
// array is refused with nothing appended. A negative byte count appends nothing but is passed back
// as written, and a null BSTR succeeds with nothing written.
TEST(StringWriterTest, AppendsEveryByteWritten) {
    const std::wstring longText(200, L'w');
    atl::CComBSTR longBstr(longText);
    atl::CComBSTR shortBstr(L"bstr");
    const auto fourBytes = MakeSafeArray<BYTE>(VT_UI1, {'s', 'a', '\0', 'f'});
    const auto twoShorts = MakeSafeArray<SHORT>(VT_I2, {0x4241, 0x4443});
    const std::vector<AppendRow> rows = {
        {"char", [](CCStringWriter& w, long&) { return w.WriteChar('c', false); }, S_OK, "c", 0},
        {"line feed with flush", [](CCStringWriter& w, long&) { return w.WriteChar('\n', true); }, S_OK, "\n", 0},
        {"text", [](CCStringWriter& w, long& n) { return w.Write("text", &n, true); }, S_OK, "text", 4},
        {"null text", [](CCStringWriter& w, long& n) { return w.Write(static_cast<const char*>(nullptr), &n, false); },
         E_INVALIDARG, "", 0},
        {"bytes with a NUL", [](CCStringWriter& w, long& n) { return w.Write("a\0b", 3, &n, false); }, S_OK,
         std::string("a\0b", 3), 3},
        {"negative count", [](CCStringWriter& w, long& n) { return w.Write("abc", -5, &n, false); }, S_OK, "", -5},
        {"null bytes", [](CCStringWriter& w, long& n) { return w.Write(static_cast<const char*>(nullptr), 2, &n, false); }, E_INVALIDARG, "",
         0},
        {"BSTR", [&](CCStringWriter& w, long& n) { return w.Write(shortBstr.Get(), &n, true); }, S_OK, "bstr", 4},
        {"BSTR longer than the stack buffer",
         [&](CCStringWriter& w, long& n) { return w.Write(longBstr.Get(), &n, false); }, S_OK,
         std::string(200, 'w'), 200},
        {"null BSTR", [](CCStringWriter& w, long& n) { return w.Write(static_cast<BSTR>(nullptr), &n, false); }, S_OK,
         "", 0},
        {"SAFEARRAY bytes", [&](CCStringWriter& w, long& n) { return w.Write(fourBytes.Get(), 3, &n, true); }, S_OK,
         std::string("sa\0", 3), 3},
        {"SAFEARRAY of another type", [&](CCStringWriter& w, long& n) { return w.Write(twoShorts.Get(), 4, &n, false); },
         S_OK, "ABCD", 4},
        // A count beyond the array's bytes would read past its data.
        {"SAFEARRAY count beyond the array",
         [&](CCStringWriter& w, long& n) { return w.Write(fourBytes.Get(), 5, &n, false); }, E_INVALIDARG, "", 0},
        {"null SAFEARRAY", [](CCStringWriter& w, long& n) { return w.Write(static_cast<SAFEARRAY*>(nullptr), 1, &n, false); },
         E_INVALIDARG, "", 0},
    };
    // A fresh target and writer for each row keep one row's bytes out of the next.
    for (const AppendRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::string target = "pre:";
        CCStringWriter writer(target);
        long written = 0;
        EXPECT_EQ(row.write(writer, written), row.result);
        EXPECT_EQ(target, "pre:" + row.appended);
        EXPECT_EQ(written, row.written);
    }
}

}  // namespace

// Text results under the IVI-C buffer rule, and caller arrays as SAFEARRAYs.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <cstring>
#include <string>
#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "capi/Int32SafeArray.h"
#include "capi/StringResult.h"

namespace {

// One row gives the text, the size passed, whether the buffer pointer is null, the expected return
// and the expected buffer contents.
struct CopyCase {
    const wchar_t* value;  // null: a null BSTR
    ViInt32 size;
    bool nullBuffer;
    ViInt32 result;
    std::string buffer;  // what the buffer holds afterwards (up to its NUL)
};

TEST(CopyStringResultTest, BufferRule) {
    // From the rows, "abcdef" needs 7 bytes. The return is 0 when the text and its NUL fit (size 7
    // or more, or negative), and 7 otherwise. Size 0 leaves the buffer untouched, size 4 writes
    // "abc" and a NUL, and size 1 writes only the NUL. A null BSTR behaves like an empty one: it
    // needs 1.
    const CopyCase cases[] = {
        {L"abcdef", 0, false, 7, "untouched"},
        {L"abcdef", 4, false, 7, "abc"},
        {L"abcdef", 6, false, 7, "abcde"},  // no room for the NUL: the text is cut
        {L"abcdef", 7, false, 0, "abcdef"},
        {L"abcdef", 100, false, 0, "abcdef"},
        {L"abcdef", -1, false, 0, "abcdef"},  // negative: no limit
        {L"abcdef", 1, false, 7, ""},
        {L"abcdef", 5, true, 7, ""},
        {L"", 0, false, 1, "untouched"},
        {L"", 0, true, 1, ""},
        {nullptr, 0, true, 1, ""},
        {L"", 1, false, 0, ""},
        {nullptr, 1, false, 0, ""},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        atl::CComBSTR value;
        if (c.value) value = atl::CComBSTR(c.value);
        char buffer[128];
        // The marker shows whether a call wrote to the buffer at all.
        std::strcpy(buffer, "untouched");
        EXPECT_EQ(c.result, CopyStringResult(value, c.size, c.nullBuffer ? nullptr : buffer));
        if (!c.nullBuffer) {
            EXPECT_EQ(c.buffer, buffer);
        }
    }
}

TEST(CopyStringResultTest, NothingIsWrittenBeyondTheGivenSize) {
    const atl::CComBSTR value(L"abcdef");
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(7, CopyStringResult(value, 3, buffer));
    // With size 3, "ab" and a NUL fill bytes 0 to 2, and bytes 3 to 7 keep their '#'.
    EXPECT_EQ(0, std::memcmp(buffer, "ab\0#####", sizeof buffer));
}

// A null pointer or a negative count gives a null array. Counts 0, 1 and 3 give a one-dimensional
// VT_I4 array from 0 to count-1, so count 0 has upper bound -1.
TEST(Int32ArrayToSafeArrayTest, ValuesCountsAndNull) {
    EXPECT_EQ(nullptr, Int32ArrayToSafeArray(nullptr, 3));
    const ViInt32 values[] = {1, -2, 2147483647};
    EXPECT_EQ(nullptr, Int32ArrayToSafeArray(values, -1));
    for (const ViInt32 count : {0, 1, 3}) {
        atl::CComSafeArray array(Int32ArrayToSafeArray(values, count));
        ASSERT_NE(nullptr, array.Get());
        VARTYPE type = VT_EMPTY;
        ASSERT_EQ(S_OK, ::SafeArrayGetVartype(array.Get(), &type));
        EXPECT_EQ(VT_I4, type);
        EXPECT_EQ(1u, ::SafeArrayGetDim(array.Get()));
        LONG lower = -1, upper = -2;
        ::SafeArrayGetLBound(array.Get(), 1, &lower);
        ::SafeArrayGetUBound(array.Get(), 1, &upper);
        EXPECT_EQ(0, lower);
        EXPECT_EQ(count - 1, upper);
        atl::CSafeArrayDataAccess data(array.Get());
        // Data is compared only when there is any, since count 0 has nothing to compare.
        if (count > 0) {
            EXPECT_EQ(0, std::memcmp(values, data.Data(), sizeof(ViInt32) * count));
        }
    }
}

}  // namespace

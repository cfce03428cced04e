#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <cstdint>
#include <optional>
#include <string>
#include "formattedio/FormatArguments.h"

namespace {

enum Rise { Slow = 0, Fast = 1 };

template <class T, class A>
std::optional<T> IntegerFrom(A&& argument) {
    auto pack = MakeFormatArguments(static_cast<A&&>(argument));
    T value{};
    if (FAILED(pack.Cursor().TakeInteger(value))) return std::nullopt;
    return value;
}

template <class A>
std::optional<double> RealFrom(A&& argument) {
    auto pack = MakeFormatArguments(static_cast<A&&>(argument));
    double value = 0;
    if (FAILED(pack.Cursor().TakeReal(value))) return std::nullopt;
    return value;
}

// Whether a pointer of type P can be taken from the argument, and whether it is the same address.
template <class P, class A>
std::optional<bool> PointerFrom(A&& argument, const void* expected) {
    auto pack = MakeFormatArguments(static_cast<A&&>(argument));
    P pointer{};
    if (FAILED(pack.Cursor().TakePointer(pointer))) return std::nullopt;
    return static_cast<const void*>(pointer) == expected;
}

TEST(FormatArgumentsTest, IntegersNoWiderThanTheTakeOrAnInt) {
    EXPECT_EQ(IntegerFrom<int>(42), 42);
    EXPECT_EQ(IntegerFrom<int>(short{-7}), -7);
    EXPECT_EQ(IntegerFrom<int>('A'), 65);
    EXPECT_EQ(IntegerFrom<int>(Fast), 1);
    EXPECT_EQ(IntegerFrom<int>(4000000000u), static_cast<int>(4000000000u));
    EXPECT_EQ(IntegerFrom<int>(long{-3}), -3);
    // 8- and 16-bit takes keep the low bits of an int, as the C promotion hands them on.
    EXPECT_EQ(IntegerFrom<std::uint8_t>(0x141), 0x41);
    EXPECT_EQ(IntegerFrom<short>(65537), 1);
    EXPECT_EQ(IntegerFrom<short>(VARIANT_BOOL{VARIANT_TRUE}), -1);
    // 64-bit takes widen by the argument's own signedness.
    EXPECT_EQ(IntegerFrom<std::int64_t>(-1), -1);
    EXPECT_EQ(IntegerFrom<std::int64_t>(0xFFFFFFFFu), 0xFFFFFFFFll);
    EXPECT_EQ(IntegerFrom<std::uint64_t>(~std::uint64_t{0}), ~std::uint64_t{0});
    // Wider than the take, or not an integer: refused.
    EXPECT_EQ(IntegerFrom<int>(std::int64_t{1}), std::nullopt);
    EXPECT_EQ(IntegerFrom<short>(std::int64_t{1}), std::nullopt);
    EXPECT_EQ(IntegerFrom<int>(1.0), std::nullopt);
    EXPECT_EQ(IntegerFrom<int>("1"), std::nullopt);
    EXPECT_EQ(IntegerFrom<int>(nullptr), std::nullopt);
}

TEST(FormatArgumentsTest, RealsAreFloatOrDouble) {
    EXPECT_EQ(RealFrom(12.5), 12.5);
    EXPECT_EQ(RealFrom(0.25f), 0.25);
    EXPECT_EQ(RealFrom(5), std::nullopt);
}

TEST(FormatArgumentsTest, PointersByPointeeTypeAndConstness) {
    char buffer[8] = {};
    const char* text = "abc";
    int number = 0;
    long count = 0;
    short word = 0;
    Rise rise = Slow;
    double real = 0;
    BSTR bstr = ::SysAllocString(L"x");
    BSTR* bstrTarget = &bstr;
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_R8, 0, 1);
    char* strings[] = {buffer};

    // Values to write: a const pointee accepts const and non-const pointers.
    EXPECT_EQ(PointerFrom<const char*>(text, text), true);
    EXPECT_EQ(PointerFrom<const char*>(buffer, buffer), true);
    EXPECT_EQ(PointerFrom<const short*>(&word, &word), true);
    EXPECT_EQ(PointerFrom<const char* const*>(strings, strings), true);
    EXPECT_EQ(PointerFrom<BSTR>(bstr, bstr), true);
    EXPECT_EQ(PointerFrom<SAFEARRAY*>(array, array), true);
    // Targets of a read: integers count by size, whatever their type's name.
    EXPECT_EQ(PointerFrom<int*>(&number, &number), true);
    EXPECT_EQ(PointerFrom<int*>(&count, &count), true);
    EXPECT_EQ(PointerFrom<int*>(&rise, &rise), true);
    EXPECT_EQ(PointerFrom<std::uint8_t*>(reinterpret_cast<signed char*>(buffer), buffer), true);
    EXPECT_EQ(PointerFrom<char*>(buffer, buffer), true);
    EXPECT_EQ(PointerFrom<BSTR*>(bstrTarget, bstrTarget), true);
    // nullptr is a null pointer of any type; a typed null keeps its type.
    EXPECT_EQ(PointerFrom<double*>(nullptr, nullptr), true);
    EXPECT_EQ(PointerFrom<int*>(static_cast<int*>(nullptr), nullptr), true);
    EXPECT_EQ(PointerFrom<double*>(static_cast<int*>(nullptr), nullptr), std::nullopt);
    // Refused: another size or type, a const pointee where a target is wanted, a wide literal
    // where a BSTR is wanted, a value where a pointer is wanted.
    EXPECT_EQ(PointerFrom<int*>(&word, &word), std::nullopt);
    EXPECT_EQ(PointerFrom<float*>(&real, &real), std::nullopt);
    EXPECT_EQ(PointerFrom<char*>(text, text), std::nullopt);
    EXPECT_EQ(PointerFrom<std::uint8_t*>(buffer, buffer), std::nullopt);
    EXPECT_EQ(PointerFrom<BSTR>(L"x", nullptr), std::nullopt);
    EXPECT_EQ(PointerFrom<const char*>(bstr, bstr), std::nullopt);
    EXPECT_EQ(PointerFrom<const char*>(65, nullptr), std::nullopt);

    ::SafeArrayDestroy(array);
    ::SysFreeString(bstr);
}

// Every level of a pointer counts: one level more or less is another type.
TEST(FormatArgumentsTest, PointerDepthsNeverMeet) {
    const char* text = "abc";
    const char* const texts[] = {text};
    int number = 0;
    int* numberPointer = &number;
    BSTR bstr = nullptr;
    SAFEARRAY* array = nullptr;
    EXPECT_EQ(PointerFrom<const char* const*>(text, text), std::nullopt);
    EXPECT_EQ(PointerFrom<const char*>(texts, texts), std::nullopt);
    EXPECT_EQ(PointerFrom<BSTR>(&bstr, &bstr), std::nullopt);
    EXPECT_EQ(PointerFrom<BSTR*>(static_cast<BSTR>(nullptr), nullptr), std::nullopt);
    EXPECT_EQ(PointerFrom<SAFEARRAY*>(&array, &array), std::nullopt);
    EXPECT_EQ(PointerFrom<SAFEARRAY**>(static_cast<SAFEARRAY*>(nullptr), nullptr), std::nullopt);
    EXPECT_EQ(PointerFrom<int*>(&numberPointer, &numberPointer), std::nullopt);
    EXPECT_EQ(PointerFrom<int**>(&number, &number), std::nullopt);
    EXPECT_EQ(PointerFrom<int**>(&numberPointer, &numberPointer), true);
    EXPECT_EQ(PointerFrom<SAFEARRAY**>(&array, &array), true);
}

TEST(FormatArgumentsTest, ObjectsByExactType) {
    const std::string text = "abc";
    auto pack = MakeFormatArguments(text, text);
    const std::string* object = nullptr;
    const char* pointer = nullptr;
    EXPECT_EQ(pack.Cursor().TakePointer(pointer), E_INVALIDARG);
    const std::wstring* wide = nullptr;
    EXPECT_EQ(pack.Cursor().TakeObject(wide), E_INVALIDARG);
    ASSERT_EQ(pack.Cursor().TakeObject(object), S_OK);
    EXPECT_EQ(object, &text);
    EXPECT_EQ(pack.Cursor().Remaining(), 1u);
}

// A query's values and then its targets, from one cursor; nothing is taken past the end.
TEST(FormatArgumentsTest, OneCursorForWriteValuesThenReadTargets) {
    double voltage = 0;
    int channel = 0;
    auto pack = MakeFormatArguments(2, 5.0, &voltage, &channel);
    CFormatArguments& cursor = pack.Cursor();
    int written = 0;
    double level = 0;
    double* voltageTarget = nullptr;
    int* channelTarget = nullptr;
    ASSERT_EQ(cursor.TakeInteger(written), S_OK);
    ASSERT_EQ(cursor.TakeReal(level), S_OK);
    EXPECT_EQ(cursor.TakePointer(channelTarget), E_INVALIDARG);  // refused: the cursor stays
    ASSERT_EQ(cursor.TakePointer(voltageTarget), S_OK);
    ASSERT_EQ(cursor.TakePointer(channelTarget), S_OK);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(level, 5.0);
    EXPECT_EQ(voltageTarget, &voltage);
    EXPECT_EQ(channelTarget, &channel);
    EXPECT_EQ(cursor.Remaining(), 0u);
    EXPECT_EQ(cursor.TakeInteger(written), E_INVALIDARG);
    EXPECT_EQ(cursor.TakePointer(channelTarget), E_INVALIDARG);

    auto none = MakeFormatArguments();
    EXPECT_EQ(none.Cursor().TakeReal(level), E_INVALIDARG);
    CFormatArguments empty;
    EXPECT_EQ(empty.TakeInteger(written), E_INVALIDARG);
}

}  // namespace

// Register and memory I/O of the VISA-COM session on the stand-in's register test resource (and
// its refusals on a socket, which offers no register access): the address space and width tables,
// the offset limit, the order of the checks, the three forms of the block moves and the standing
// refusals.
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include "ComSafeArray.h"
#include "ThreadErrorInfo.h"
#include "VisaComSessionTest.h"
#include "VisaComStatus.h"

namespace {

constexpr char RegisterResource[] = "VXI0::1::INSTR";

// Each expected text is the end of a thread error description, starting with the CR LF that
// separates it from whatever comes before.
const std::string RegisterText = "\r\nThe VISA-COM session does not support register-based operations.";
const std::string SharedText = "\r\nThe VISA-COM session does not support shared memory register-based operations.";
const std::string SixtyFourText = "\r\nThe VISA-COM session does not support 64-bit register-based operations.";
const std::string MoveAsyncText = "\r\nThe VISA-COM session does not support the MoveAsync operation.";
const std::string OffsetText =
    "\r\nAddress space offset is greater than the 32-bit maximum value supported by VISA-COM.";
const std::string SpaceText = "\r\nUnsupported VISA address space.";
const std::string WidthText = "\r\nUnsupported VISA data width.";

// 2147483648, one more than 0x7FFFFFFF, the largest offset TheLargestOffsetIsPassedOn sees passed
// on. Every case using it expects a refusal, as too far unless an earlier check refuses the call
// first.
constexpr ULONGLONG FirstTooFar = 0x80000000ULL;

std::string NullText(const char* method, const char* parameter) {
    return std::string("Null pointer passed for method '") + method + "', parameter '" + parameter + "'.";
}

// Creates a zero-based vector of the given VARTYPE and copies the values in. T must have the size
// of that element type: BYTE for VT_UI1, USHORT for VT_UI2, ULONG for VT_UI4. The tests wrap each
// result in atl::CComSafeArray.
template <class T>
SAFEARRAY* Vector(VARTYPE type, const std::vector<T>& values) {
    SAFEARRAY* array = ::SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
    atl::CSafeArrayDataAccess access(array);
    std::copy(values.begin(), values.end(), static_cast<T*>(access.Data()));
    return array;
}

// Reads only the upper bound and assumes a lower bound of 0, so an upper bound of 3 yields four
// elements; this fits the zero-based arrays the session hands back.
template <class T>
std::vector<T> Elements(SAFEARRAY* array) {
    LONG upper = -1;
    ::SafeArrayGetUBound(array, 1, &upper);
    atl::CSafeArrayDataAccess access(array);
    const T* data = static_cast<const T*>(access.Data());
    return std::vector<T>(data, data + upper + 1);
}

// VT_EMPTY comes back when the type cannot be read.
VARTYPE TypeOf(SAFEARRAY* array) {
    VARTYPE type = VT_EMPTY;
    ::SafeArrayGetVartype(array, &type);
    return type;
}

class VisaComMemoryIoTest : public VisaComSessionTest {
protected:
    // Opens the register resource and clears the log, so each test's Log() holds only its own
    // calls. Nothing is opened when the base SetUp has failed fatally.
    void SetUp() override {
        VisaComSessionTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(S_OK, Open(RegisterResource));
        ASSERT_EQ(S_OK, control.ClearLog());
    }
};

TEST_F(VisaComMemoryIoTest, SingleRegistersRoundTrip) {
    EXPECT_EQ(S_OK, session.Out8(0, 0x10, 0xAB));
    EXPECT_EQ(S_OK, session.Out16(1, 0x20, -2));
    EXPECT_EQ(S_OK, session.Out32(2, 0x7FFFFFFC, -70000));
    BYTE value8 = 0;
    short value16 = 0;
    long value32 = 0;
    EXPECT_EQ(S_OK, session.In8(0, 0x10, &value8));
    EXPECT_EQ(0xAB, value8);
    EXPECT_EQ(S_OK, session.In16(1, 0x20, &value16));
    EXPECT_EQ(-2, value16);
    EXPECT_EQ(S_OK, session.In32(2, 0x7FFFFFFC, &value32));
    EXPECT_EQ(-70000, value32);
    // Space codes 0, 1 and 2 are logged as 1, 2 and 3, with offsets and values in decimal: 0x10 is
    // 16, 0xAB is 171 and 0x7FFFFFFC is 2147483644.
    const std::vector<std::string> expected = {"Out8 1 16 171",         "Out16 2 32 -2", "Out32 3 2147483644 -70000",
                                               "In8 1 16",              "In16 2 32",     "In32 3 2147483644"};
    EXPECT_EQ(expected, Log());
}

TEST_F(VisaComMemoryIoTest, AddressSpaceCodesMapToVisaSpaces) {
    // The expected VISA space for each code: codes 0 to 3 give 1 to 4, codes 4 to 10 give 10 to
    // 16, and code 11 gives 9. Code 12 and negative codes are refused in the refusal cases.
    const short visaSpaces[] = {1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 9};
    for (int code = 0; code < 12; ++code) {
        // Cleared on each pass so Log() holds only that code's Out8.
        ASSERT_EQ(S_OK, control.ClearLog());
        EXPECT_EQ(S_OK, session.Out8(code, 4, 1)) << code;
        EXPECT_EQ(std::vector<std::string>{"Out8 " + std::to_string(visaSpaces[code]) + " 4 1"}, Log()) << code;
    }
}

TEST_F(VisaComMemoryIoTest, TheLargestOffsetIsPassedOn) {
    // 0x7FFFFFFF, logged as 2147483647, is the largest offset passed on; one more is FirstTooFar,
    // which is refused.
    EXPECT_EQ(S_OK, session.Out16(0, 0x7FFFFFFF, 5));
    EXPECT_EQ(std::vector<std::string>{"Out16 1 2147483647 5"}, Log());
}

TEST_F(VisaComMemoryIoTest, MoveMapsSpacesAndWidths) {
    EXPECT_EQ(S_OK, session.Out32(0, 0, 0x01020304));
    // The arguments are source space, offset and width, then destination space, offset and width,
    // then count. Width codes 0, 1 and 2 become 1, 2 and 4, so this Move, with width 2 and
    // destination space 11, is logged as "Move 1 0 4 9 8 4 1".
    EXPECT_EQ(S_OK, session.Move(0, 0, 2, 11, 8, 2, 1));
    long value = 0;
    // Reading space 11 at offset 8 returns the value the Move copied there from space 0, offset 0.
    EXPECT_EQ(S_OK, session.In32(11, 8, &value));
    EXPECT_EQ(0x01020304, value);
    EXPECT_EQ(S_OK, session.Move(0, 0, 0, 1, 0, 0, 4));
    EXPECT_EQ(S_OK, session.Move(0, 0, 1, 1, 0, 1, 2));
    const std::vector<std::string> expected = {"Out32 1 0 16909060", "Move 1 0 4 9 8 4 1", "In32 9 8",
                                               "Move 1 0 1 2 0 1 4", "Move 1 0 2 2 0 2 2"};
    EXPECT_EQ(expected, Log());
}

TEST_F(VisaComMemoryIoTest, BlockMovesInAllThreeForms) {
    // Each direction in its three forms: a plain buffer, an atl::CComSafeArray wrapper and a bare
    // SAFEARRAY. The log prints values in decimal, so 0x1234 is 4660 and 0xDEADBEEF is 3735928559.
    const BYTE bytes[] = {1, 2, 3, 250};
    EXPECT_EQ(S_OK, session.MoveOut8(0, 0x100, 4, bytes));
    atl::CComSafeArray words(Vector<USHORT>(VT_UI2, {0x1234, 0xFFFF}));
    EXPECT_EQ(S_OK, session.MoveOut16(0, 0x200, 2, words));
    atl::CComSafeArray longs(Vector<ULONG>(VT_UI4, {0xDEADBEEF, 7, 8}));
    EXPECT_EQ(S_OK, session.MoveOut32(0, 0x300, 3, longs.Get()));

    SAFEARRAY* raw = nullptr;
    EXPECT_EQ(S_OK, session.MoveIn8(0, 0x100, 4, &raw));
    atl::CComSafeArray received8(raw);
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 250}), Elements<BYTE>(received8.Get()));

    // Starts as a one-byte VT_UI1 array. MoveIn16 replaces its contents, so afterwards the wrapper
    // holds a VT_UI2 array of the two words read.
    atl::CComSafeArray wrapper(Vector<BYTE>(VT_UI1, {9}));
    EXPECT_EQ(S_OK, session.MoveIn16(0, 0x200, 2, wrapper));
    EXPECT_EQ(VT_UI2, TypeOf(wrapper.Get()));
    EXPECT_EQ((std::vector<USHORT>{0x1234, 0xFFFF}), Elements<USHORT>(wrapper.Get()));

    // The plain buffer must hold count elements; MoveIn32 writes the three values straight into
    // it.
    ULONG buffer[3] = {};
    EXPECT_EQ(S_OK, session.MoveIn32(0, 0x300, 3, buffer));
    EXPECT_EQ(0xDEADBEEFu, buffer[0]);
    EXPECT_EQ(7u, buffer[1]);
    EXPECT_EQ(8u, buffer[2]);

    const std::vector<std::string> expected = {
        "MoveOut8 1 256 4 [1,2,3,250]", "MoveOut16 1 512 2 [4660,65535]", "MoveOut32 1 768 3 [3735928559,7,8]",
        "MoveIn8 1 256 4",              "MoveIn16 1 512 2",               "MoveIn32 1 768 3"};
    EXPECT_EQ(expected, Log());
}

TEST_F(VisaComMemoryIoTest, ABufferMoveOfNothingSendsAnEmptyArray) {
    const BYTE none[1] = {};
    EXPECT_EQ(S_OK, session.MoveOut8(0, 0, 0, none));
    EXPECT_EQ(std::vector<std::string>{"MoveOut8 1 0 0 []"}, Log());
}

// VISA-COM handing back fewer elements than asked for: the buffer is not partly filled from
// past the array's end, it is cleared and the move fails.
TEST_F(VisaComMemoryIoTest, ABufferMoveInFailsWhenVisaComReturnsTooFewElements) {
    const USHORT words[] = {1, 2, 3, 4};
    ASSERT_EQ(S_OK, session.MoveOut16(0, 0, 4, words));
    ASSERT_EQ(S_OK, control.LimitBlockReads(2));
    USHORT buffer[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(IoErrorCode, session.MoveIn16(0, 0, 4, buffer));
    EXPECT_TRUE(TakeThreadErrorInfo().description.ends_with(
        "\r\nMoveIn16 function failed to copy data into the user buffer."));
    EXPECT_EQ((std::vector<USHORT>{0, 0, 0, 0, 9}), std::vector<USHORT>(buffer, buffer + 5));

    // More than enough: exactly count elements are copied.
    ASSERT_EQ(S_OK, control.LimitBlockReads(-1));
    USHORT two[3] = {9, 9, 9};
    EXPECT_EQ(S_OK, session.MoveIn16(0, 0, 2, two));
    EXPECT_EQ((std::vector<USHORT>{1, 2, 9}), std::vector<USHORT>(two, two + 3));
}

TEST_F(VisaComMemoryIoTest, SharedMemoryIsAllocatedAndFreed) {
    ULONGLONG offset = 0;
    EXPECT_EQ(S_OK, session.AllocateMemory(16, &offset));
    EXPECT_EQ(0x1000u, offset);
    EXPECT_EQ(S_OK, session.FreeMemory(offset));
    EXPECT_EQ(visacom::VSIM_E_INV_ARG, session.FreeMemory(offset));
    EXPECT_EQ((std::vector<std::string>{"AllocateMemory 16", "FreeMemory 4096", "FreeMemory 4096"}), Log());
}

TEST_F(VisaComMemoryIoTest, ByteOrderAndIncrementSettingsGoToVisaCom) {
    bool bigEndian = false;
    long increment = 0;
    EXPECT_EQ(S_OK, session.SetSourceBigEndian(true));
    EXPECT_EQ(S_OK, session.GetSourceBigEndian(&bigEndian));
    EXPECT_TRUE(bigEndian);
    EXPECT_EQ(S_OK, session.SetDestinationBigEndian(true));
    EXPECT_EQ(S_OK, session.SetDestinationBigEndian(false));
    EXPECT_EQ(S_OK, session.GetDestinationBigEndian(&bigEndian));
    EXPECT_FALSE(bigEndian);
    EXPECT_EQ(S_OK, session.SetSourceIncrement(0));
    EXPECT_EQ(S_OK, session.GetSourceIncrement(&increment));
    EXPECT_EQ(0, increment);
    EXPECT_EQ(S_OK, session.SetDestinationIncrement(4));
    EXPECT_EQ(S_OK, session.GetDestinationIncrement(&increment));
    EXPECT_EQ(4, increment);
    const std::vector<std::string> expected = {
        "put_SourceBigEndian -1",     "get_SourceBigEndian",     "put_DestinationBigEndian -1",
        "put_DestinationBigEndian 0", "get_DestinationBigEndian", "put_SourceIncrement 0",
        "get_SourceIncrement",        "put_DestinationIncrement 4", "get_DestinationIncrement"};
    EXPECT_EQ(expected, Log());
}

// A call the session refuses itself, on the register resource or on a socket: its result, the
// end of its error text; nothing reaches the register interfaces.
struct MemoryRefusalCase {
    const char* name;
    // Chooses Open() on a socket instead of the register resource.
    bool onSocket;
    std::function<HRESULT(CVisaComSession&)> run;
    HRESULT expected;
    std::string textEnd;
    friend void PrintTo(const MemoryRefusalCase& c, std::ostream* os) { *os << c.name; }
};

// Derives from the base fixture, not VisaComMemoryIoTest, because each case opens its own
// resource.
class MemoryRefusalTest : public VisaComSessionTest, public ::testing::WithParamInterface<MemoryRefusalCase> {};

TEST_P(MemoryRefusalTest, NothingIsSent) {
    const MemoryRefusalCase& c = GetParam();
    // The log is cleared after Open so the empty log below proves the refused call reached
    // nothing.
    ASSERT_EQ(S_OK, c.onSocket ? Open() : Open(RegisterResource));
    ASSERT_EQ(S_OK, control.ClearLog());
    EXPECT_EQ(c.expected, c.run(session));
    const std::string description = TakeThreadErrorInfo().description;
    EXPECT_TRUE(description.ends_with(c.textEnd)) << description;
    EXPECT_EQ(std::vector<std::string>{}, Log());
}

// Targets for out parameters and buffers, global so the capture-free lambdas can pass valid
// pointers; their contents are never checked.
BYTE byteValue;
long longValue;
LONGLONG longLongValue;
ULONGLONG offsetValue;
BYTE byteBuffer[4];
ULONG longBuffer[4];
ULONGLONG longLongBuffer[4];

// The cases fix the order of checks. A null pointer or array comes first, even on a socket or with
// an offset too far, except for the 64-bit and MoveAsync calls, which are refused whatever their
// arguments. On a socket, missing register or shared-memory access is reported before offset,
// width or 64-bit checks. On the register resource, offset comes before space and space before
// width, for either end of a Move.
INSTANTIATE_TEST_SUITE_P(
    Refusals, MemoryRefusalTest,
    ::testing::Values(
        // Without register access.
        MemoryRefusalCase{"In8OnASocket", true, [](auto& s) { return s.In8(0, 0, &byteValue); }, IoErrorCode,
                          RegisterText},
        MemoryRefusalCase{"In8NullFirst", true, [](auto& s) { return s.In8(0, 0, nullptr); }, NullPointerCode,
                          NullText("In8", "puVal")},
        MemoryRefusalCase{"Out32OnASocket", true, [](auto& s) { return s.Out32(0, FirstTooFar, 1); }, IoErrorCode,
                          RegisterText},
        MemoryRefusalCase{"MoveOnASocket", true, [](auto& s) { return s.Move(0, 0, 0, 0, 0, 3, 1); }, IoErrorCode,
                          RegisterText},
        MemoryRefusalCase{"In64OnASocket", true, [](auto& s) { return s.In64(0, 0, &longLongValue); }, IoErrorCode,
                          RegisterText},
        MemoryRefusalCase{"MoveAsyncOnASocket", true,
                          [](auto& s) { return s.MoveAsync(0, 0, 0, 0, 0, 0, 1, &longValue); }, IoErrorCode,
                          RegisterText},
        MemoryRefusalCase{"MoveIn8WrapperOnASocket", true,
                          [](auto& s) {
                              // The wrapper starts empty; the refusal comes from the socket's lack
                              // of register access alone.
                              atl::CComSafeArray data;
                              return s.MoveIn8(0, 0, 1, data);
                          },
                          IoErrorCode, RegisterText},
        MemoryRefusalCase{"MoveOut16BufferNullFirst", true,
                          [](auto& s) { return s.MoveOut16(0, 0, 1, static_cast<const USHORT*>(nullptr)); },
                          NullPointerCode, NullText("MoveOut16", "pBuf")},
        MemoryRefusalCase{"GetSourceIncrementOnASocket", true, [](auto& s) { return s.GetSourceIncrement(&longValue); },
                          IoErrorCode, RegisterText},
        MemoryRefusalCase{"AllocateOnASocket", true, [](auto& s) { return s.AllocateMemory(16, &offsetValue); },
                          IoErrorCode, SharedText},
        MemoryRefusalCase{"FreeOnASocket", true, [](auto& s) { return s.FreeMemory(0); }, IoErrorCode, SharedText},
        // The 64-bit operations and MoveAsync, whatever their arguments.
        MemoryRefusalCase{"In64", false, [](auto& s) { return s.In64(0, 0, &longLongValue); }, IoErrorCode,
                          SixtyFourText},
        MemoryRefusalCase{"Out64", false, [](auto& s) { return s.Out64(99, FirstTooFar, 1); }, IoErrorCode,
                          SixtyFourText},
        MemoryRefusalCase{"MoveIn64Wrapper", false,
                          [](auto& s) {
                              // An empty wrapper again; a 64-bit block move on the register
                              // resource is refused before its arguments are looked at.
                              atl::CComSafeArray data;
                              return s.MoveIn64(0, 0, 1, data);
                          },
                          IoErrorCode, SixtyFourText},
        MemoryRefusalCase{"MoveIn64Array", false,
                          [](auto& s) { return s.MoveIn64(0, 0, 1, static_cast<SAFEARRAY**>(nullptr)); },
                          IoErrorCode, SixtyFourText},
        MemoryRefusalCase{"MoveIn64Buffer", false, [](auto& s) { return s.MoveIn64(0, 0, 1, longLongBuffer); },
                          IoErrorCode, SixtyFourText},
        MemoryRefusalCase{"MoveOut64Wrapper", false,
                          [](auto& s) { return s.MoveOut64(0, 0, 1, atl::CComSafeArray()); }, IoErrorCode,
                          SixtyFourText},
        MemoryRefusalCase{"MoveOut64Array", false,
                          [](auto& s) { return s.MoveOut64(0, 0, 1, static_cast<SAFEARRAY*>(nullptr)); },
                          IoErrorCode, SixtyFourText},
        MemoryRefusalCase{"MoveOut64Buffer", false,
                          [](auto& s) { return s.MoveOut64(0, 0, 1, static_cast<const ULONGLONG*>(longLongBuffer)); },
                          IoErrorCode, SixtyFourText},
        MemoryRefusalCase{"MoveAsync", false, [](auto& s) { return s.MoveAsync(0, 0, 0, 0, 0, 0, 1, &longValue); },
                          IoErrorCode, MoveAsyncText},
        // Offsets, spaces and widths, and the order of their checks.
        MemoryRefusalCase{"Out16OffsetTooFar", false, [](auto& s) { return s.Out16(0, FirstTooFar, 1); },
                          IoErrorCode, OffsetText},
        MemoryRefusalCase{"OffsetBeforeSpace", false, [](auto& s) { return s.In8(12, FirstTooFar, &byteValue); },
                          IoErrorCode, OffsetText},
        MemoryRefusalCase{"Space12", false, [](auto& s) { return s.Out8(12, 0, 1); }, IoErrorCode, SpaceText},
        MemoryRefusalCase{"SpaceNegative", false, [](auto& s) { return s.In32(-1, 0, &longValue); }, IoErrorCode,
                          SpaceText},
        MemoryRefusalCase{"MoveDestinationWidth3", false, [](auto& s) { return s.Move(0, 0, 0, 0, 0, 3, 1); },
                          IoErrorCode, WidthText},
        MemoryRefusalCase{"MoveSourceWidthNegative", false, [](auto& s) { return s.Move(0, 0, -1, 0, 0, 0, 1); },
                          IoErrorCode, WidthText},
        MemoryRefusalCase{"MoveOffsetsBeforeSpaces", false,
                          [](auto& s) { return s.Move(12, 0, 3, 12, FirstTooFar, 3, 1); }, IoErrorCode, OffsetText},
        MemoryRefusalCase{"MoveSpacesBeforeWidths", false, [](auto& s) { return s.Move(0, 0, 3, 12, 0, 3, 1); },
                          IoErrorCode, SpaceText},
        MemoryRefusalCase{"AllocateTooMuch", false, [](auto& s) { return s.AllocateMemory(FirstTooFar, &offsetValue); },
                          IoErrorCode, OffsetText},
        MemoryRefusalCase{"FreeTooFar", false, [](auto& s) { return s.FreeMemory(FirstTooFar); }, IoErrorCode,
                          OffsetText},
        // Null pointers and arrays, checked first.
        MemoryRefusalCase{"In16Null", false, [](auto& s) { return s.In16(0, 0, nullptr); }, NullPointerCode,
                          NullText("In16", "psVal")},
        MemoryRefusalCase{"In32Null", false, [](auto& s) { return s.In32(0, FirstTooFar, nullptr); },
                          NullPointerCode, NullText("In32", "plVal")},
        MemoryRefusalCase{"MoveIn8ArrayNull", false,
                          [](auto& s) { return s.MoveIn8(0, 0, 1, static_cast<SAFEARRAY**>(nullptr)); },
                          NullPointerCode, NullText("MoveIn8", "ppsaBuf")},
        MemoryRefusalCase{"MoveIn32BufferNull", false,
                          [](auto& s) { return s.MoveIn32(0, 0, 1, static_cast<ULONG*>(nullptr)); }, NullPointerCode,
                          NullText("MoveIn32", "pBuf")},
        MemoryRefusalCase{"MoveOut8ArrayNull", false,
                          [](auto& s) { return s.MoveOut8(0, 0, 1, static_cast<SAFEARRAY*>(nullptr)); },
                          NullPointerCode, NullText("MoveOut8", "psaBuf")},
        MemoryRefusalCase{"MoveOut32EmptyWrapper", false,
                          [](auto& s) { return s.MoveOut32(0, 0, 1, atl::CComSafeArray()); }, NullPointerCode,
                          NullText("MoveOut32", "psaBuf")},
        MemoryRefusalCase{"GetSourceBigEndianNull", false, [](auto& s) { return s.GetSourceBigEndian(nullptr); },
                          NullPointerCode, NullText("GetSourceBigEndian", "pbBigEndian")},
        MemoryRefusalCase{"GetDestinationBigEndianNull", false,
                          [](auto& s) { return s.GetDestinationBigEndian(nullptr); }, NullPointerCode,
                          NullText("GetDestinationBigEndian", "pbBigEndian")},
        MemoryRefusalCase{"GetSourceIncrementNull", false, [](auto& s) { return s.GetSourceIncrement(nullptr); },
                          NullPointerCode, NullText("GetSourceIncrement", "plIncrement")},
        MemoryRefusalCase{"GetDestinationIncrementNull", false,
                          [](auto& s) { return s.GetDestinationIncrement(nullptr); }, NullPointerCode,
                          NullText("GetDestinationIncrement", "plIncrement")},
        MemoryRefusalCase{"AllocateNull", true, [](auto& s) { return s.AllocateMemory(16, nullptr); },
                          NullPointerCode, NullText("AllocateMemory", "pullOffset")},
        // Counts that do not fit what they describe.
        MemoryRefusalCase{"MoveOutCountBeyondTheArray", false,
                          [](auto& s) {
                              // Two elements but a count of 3; the count is checked against the
                              // array's element count and refused with InvalidValueCode.
                              atl::CComSafeArray data(Vector<BYTE>(VT_UI1, {1, 2}));
                              return s.MoveOut8(0, 0, 3, data.Get());
                          },
                          InvalidValueCode, "\r\nThe count exceeds the number of elements of the SAFEARRAY."},
        MemoryRefusalCase{"MoveInBufferNegativeCount", false, [](auto& s) { return s.MoveIn8(0, 0, -1, byteBuffer); },
                          InvalidValueCode, "\r\nA count must not be negative."},
        MemoryRefusalCase{"MoveOutBufferNegativeCount", false,
                          [](auto& s) { return s.MoveOut32(0, 0, -1, static_cast<const ULONG*>(longBuffer)); },
                          InvalidValueCode, "\r\nA count must not be negative."}),
    [](const auto& info) { return std::string(info.param.name); });

// On the base fixture nothing is open, so the not-connected answer comes before every other check,
// even the standing 64-bit refusal of Out64. Only the last call's error description is checked.
TEST_F(VisaComSessionTest, MemoryOperationsOfAClosedSessionAnswerNotConnected) {
    BYTE value = 0;
    EXPECT_EQ(NotConnectedCode, session.In8(0, 0, &value));
    EXPECT_EQ(NotConnectedCode, session.Out64(0, 0, 1));
    EXPECT_EQ(NotConnectedCode, session.FreeMemory(0));
    EXPECT_EQ(NotConnectedText, TakeThreadErrorInfo().description);
    EXPECT_TRUE(Log().empty());
}

}  // namespace

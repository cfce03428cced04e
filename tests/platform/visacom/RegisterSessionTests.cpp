// Sessions on the register test resources: which names open one, what it answers, registers and
// blocks in memory, shared memory, the block read limit, and what it refuses.
#include "VisaComTestSupport.h"
#include <oleauto.h>
#include <psapi.h>
#include <map>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "MemberCall.h"

namespace visacomtest {
namespace {

using RegisterSessionTest = VisaComTest;
using namespace visacom;

// Returns the session's IRegister view, or a null pointer when the session is null or does not
// offer the interface, so a test can pass Open straight in and check the result with a single
// ASSERT_TRUE.
atl::CComPtr<IRegister> Registers(const atl::CComPtr<IMessage>& session) {
    atl::CComPtr<IRegister> registers;
    if (session) session.QueryInterface(&registers);
    return registers;
}

// Each case opens a register resource, checks what it reports and closes it, so OpenSessions must
// read 1 and then 0 in every round.
TEST_F(RegisterSessionTest, KindsBoardsAndNamesThatOpen) {
    const struct {
        const wchar_t* name;
        short type;
        const wchar_t* interfaceName;
    } cases[] = {{L"VXI0::1::INSTR", 2, L"VXI0"}, {L"pxi2::17::instr", 5, L"PXI2"}, {L"RIO::3::INSTR", 8, L"RIO0"}};
    for (const auto& c : cases) {
        atl::CComPtr<IMessage> session = Open(c.name);
        ASSERT_TRUE(session) << c.name;
        short type = 0;
        EXPECT_EQ(S_OK, session->get_HardwareInterfaceType(&type));
        EXPECT_EQ(c.type, type);
        atl::CComBSTR text;
        EXPECT_EQ(S_OK, session->get_HardwareInterfaceName(&text));
        EXPECT_EQ(c.interfaceName, text.View());
        EXPECT_EQ(S_OK, session->get_ResourceClass(&text));
        EXPECT_EQ(L"INSTR", text.View());
        EXPECT_EQ(S_OK, session->get_ResourceName(&text));
        // The resource name comes back exactly as it was passed, lower case included.
        EXPECT_EQ(c.name, text.View());
        EXPECT_EQ(1, control.OpenSessions());
        EXPECT_EQ(S_OK, session->Close());
        EXPECT_EQ(0, control.OpenSessions());
    }
    atl::CComPtr<IResourceManager> manager = CreateResourceManager();
    ASSERT_TRUE(manager);
    // These are refused as not found: a name without a class, a non-numeric address, a GPIB board,
    // an extra trailing part, a non-numeric board and the MEMACC class.
    for (const wchar_t* name : {L"VXI0::1", L"VXI0::x::INSTR", L"GPIB0::1::INSTR", L"VXI0::1::INSTR::X",
                                L"VXIA::1::INSTR", L"VXI0::1::MEMACC"}) {
        atl::CComPtr<IVisaSession> session;
        // The manager is called directly so the exact HRESULT of each refusal can be compared.
        EXPECT_EQ(VSIM_E_RSRC_NFOUND,
                  manager->Open(atl::CComBSTR(name), 0, 2000, atl::CComBSTR(L""), &session))
            << name;
    }
}

TEST_F(RegisterSessionTest, OffersRegistersSharedMemoryAndEventsButNoAsynchronousMessages) {
    atl::CComPtr<IMessage> session = Open(L"VXI0::1::INSTR");
    ASSERT_TRUE(session);
    const struct {
        const IID* iid;
        HRESULT expected;
    } cases[] = {
        {&IID_IVisaSession, S_OK},    {&IID_IRegister, S_OK},          {&IID_ISharedRegister, S_OK},
        {&IID_IEventManager, S_OK},   {&IID_IAsyncMessage, E_NOINTERFACE},
    };
    for (const auto& c : cases) {
        atl::CComPtr<IUnknown> answer;
        // Each interface is asked for in turn. Only asynchronous messages are refused on a
        // register resource.
        EXPECT_EQ(c.expected, session->QueryInterface(*c.iid, reinterpret_cast<void**>(&answer)));
    }
    SAFEARRAY* data = nullptr;
    // A message Read is refused as an unsupported operation. It still leaves error information
    // whose source is VisaComSim.
    EXPECT_EQ(VSIM_E_NSUP_OPER, session->Read(10, &data));
    EXPECT_EQ(L"VisaComSim", TakeErrorInfo().source);
    atl::CComPtr<IEventManager> events;
    ASSERT_EQ(S_OK, session.QueryInterface(&events));
    // The event interface is offered, but enabling this event on a register session is refused as
    // unsupported.
    EXPECT_EQ(VSIM_E_NSUP_EVENT, events->EnableEvent(0x3FFF200B, 1, 0));
}

TEST_F(RegisterSessionTest, RegistersAndBlocksShareOneLittleEndianMemory) {
    atl::CComPtr<IRegister> registers = Registers(Open(L"VXI0::1::INSTR"));
    ASSERT_TRUE(registers);
    // Memory is little-endian, so writing 0x11223344 at 0x10 stores 0x44, 0x33, 0x22 and 0x11 at
    // 0x10 through 0x13. In8 at 0x10 therefore gives 0x44, and In16 at 0x12 gives 0x1122.
    EXPECT_EQ(S_OK, registers->Out32(1, 0x10, 0x11223344));
    BYTE low = 0;
    short word = 0;
    EXPECT_EQ(S_OK, registers->In8(1, 0x10, &low));
    EXPECT_EQ(0x44, low);
    EXPECT_EQ(S_OK, registers->In16(1, 0x12, &word));
    EXPECT_EQ(0x1122, word);
    // Another space holds other registers, unwritten ones read 0.
    LONG other = -1;
    EXPECT_EQ(S_OK, registers->In32(2, 0x10, &other));
    EXPECT_EQ(0, other);

    SAFEARRAY* raw = nullptr;
    // Three 16-bit elements from 0x10 cover bytes 0x10 to 0x15. The first two words come from the
    // Out32 above and the third was never written, so it reads 0. The block comes back as a VT_UI2
    // array.
    EXPECT_EQ(S_OK, registers->MoveIn16(1, 0x10, 3, &raw));
    atl::CComSafeArray block(raw);
    VARTYPE type = VT_EMPTY;
    ASSERT_EQ(S_OK, ::SafeArrayGetVartype(block.Get(), &type));
    EXPECT_EQ(VT_UI2, type);
    {
        atl::CSafeArrayDataAccess access(block.Get());
        const USHORT* words = static_cast<const USHORT*>(access.Data());
        EXPECT_EQ(0x3344, words[0]);
        EXPECT_EQ(0x1122, words[1]);
        EXPECT_EQ(0, words[2]);
    }
    SAFEARRAY* out = block.Get();
    // Writing the first two words, 0x3344 and 0x1122, to space 2 at offset 0 and reading 32 bits
    // back gives 0x11223344 again. This shows the same byte order in both directions.
    EXPECT_EQ(S_OK, registers->MoveOut16(2, 0, 2, &out));
    EXPECT_EQ(S_OK, registers->In32(2, 0, &other));
    EXPECT_EQ(0x11223344, other);
    // A block of another element type, or a count beyond the array, is refused.
    EXPECT_EQ(VSIM_E_INV_ARG, registers->MoveOut32(2, 0, 1, &out));
    EXPECT_EQ(VSIM_E_INV_ARG, registers->MoveOut16(2, 0, 4, &out));
    // An unknown address space (5) is refused, and so is a negative offset.
    EXPECT_EQ(VSIM_E_INV_ARG, registers->In8(5, 0, &low));
    EXPECT_EQ(VSIM_E_INV_ARG, registers->In8(1, -1, &low));
}

// Whatever the order, overlap and width of writes, each byte reads back the last value written to
// it, and bytes never written read 0, in each address space apart.
TEST_F(RegisterSessionTest, OverlappingAndAdjacentWritesReadBackByteForByte) {
    atl::CComPtr<IRegister> registers = Registers(Open(L"VXI0::1::INSTR"));
    ASSERT_TRUE(registers);
    constexpr LONG size = 48;
    // Shadow copy of the 48 bytes of each space, starting at zero and updated alongside every
    // write, which the final reads are compared against.
    std::map<short, std::vector<BYTE>> expected{{1, std::vector<BYTE>(size)}, {2, std::vector<BYTE>(size)}};
    // Every byte written gets the next value. The blocks below write 87 bytes in all, so no value
    // repeats, and a byte landing from the wrong write would show.
    BYTE next = 1;
    // Fills a VT_UI1 vector with consecutive values, records each one at offset + i in the shadow
    // copy, then writes the block with MoveOut8.
    const auto writeBlock = [&](short space, LONG offset, LONG count) {
        atl::CComSafeArray block(::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count)));
        {
            atl::CSafeArrayDataAccess access(block.Get());
            for (LONG i = 0; i < count; ++i) {
                static_cast<BYTE*>(access.Data())[i] = next;
                expected[space][offset + i] = next++;
            }
        }
        SAFEARRAY* raw = block.Get();
        EXPECT_EQ(S_OK, registers->MoveOut8(space, offset, count, &raw)) << offset;
    };
    writeBlock(1, 10, 4);   // alone
    writeBlock(1, 14, 2);   // right after it
    writeBlock(1, 6, 4);    // right before it
    writeBlock(1, 30, 3);   // apart
    writeBlock(1, 20, 5);   // between, touching neither
    writeBlock(1, 8, 20);   // over the first, into the one between
    writeBlock(1, 12, 2);   // inside
    writeBlock(1, 0, 3);    // apart again
    // This covers bytes 2 to 41. Afterwards only bytes 0 and 1 of the write at 0 survive, and
    // bytes 42 to 47 stay 0.
    writeBlock(1, 2, 40);   // over everything
    writeBlock(2, 9, 3);    // the other space
    writeBlock(2, 12, 1);
    // The low byte 0x11 goes to byte 11, which overwrites the third byte of the block at 9. The
    // high byte 0x22 overwrites the single byte written at 12.
    EXPECT_EQ(S_OK, registers->Out16(2, 11, 0x2211));
    expected[2][11] = 0x11;
    expected[2][12] = 0x22;
    // This covers bytes 7 to 10 and replaces bytes 9 and 10 of the earlier block, but it leaves
    // bytes 11 and 12 from Out16 untouched.
    EXPECT_EQ(S_OK, registers->Out32(2, 7, 0x44332211));
    expected[2][7] = 0x11;
    expected[2][8] = 0x22;
    expected[2][9] = 0x33;
    expected[2][10] = 0x44;
    for (short space : {1, 2}) {
        SAFEARRAY* raw = nullptr;
        // Reading all 48 bytes also checks the bytes that were never written. ToBytes turns the
        // block into a string, which is then compared as a byte vector.
        ASSERT_EQ(S_OK, registers->MoveIn8(space, 0, size, &raw));
        atl::CComSafeArray block(raw);
        const std::string bytes = ToBytes(block.Get());
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.end()), expected[space]) << space;
    }
}

// Register memory grows with the bytes written, not by a map node per byte, and the call's log line
// stays short.
TEST_F(RegisterSessionTest, MemoryGrowsWithTheBytesWritten) {
    atl::CComPtr<IRegister> registers = Registers(Open(L"VXI0::1::INSTR"));
    ASSERT_TRUE(registers);
    // Four million bytes, each holding its index modulo 256.
    constexpr LONG count = 4000000;
    atl::CComSafeArray block(::SafeArrayCreateVector(VT_UI1, 0, count));
    {
        atl::CSafeArrayDataAccess access(block.Get());
        for (LONG i = 0; i < count; ++i) static_cast<BYTE*>(access.Data())[i] = static_cast<BYTE>(i);
    }
    const auto privateBytes = [] {
        // The committed private memory (Wine reports it here, not as the private usage).
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
        return static_cast<LONGLONG>(counters.PagefileUsage);
    };
    const LONGLONG before = privateBytes();
    SAFEARRAY* raw = block.Get();
    ASSERT_EQ(S_OK, registers->MoveOut8(1, 0, count, &raw));
    const LONGLONG grown = privateBytes() - before;
    // Growth must stay below four bytes per byte written, 16,000,000 bytes in all.
    EXPECT_LT(grown, 4LL * count);
    BYTE last = 0;
    // The last offset is 3,999,999, and 3,999,999 modulo 256 is 255, so 0xFF must read back there.
    EXPECT_EQ(S_OK, registers->In8(1, count - 1, &last));
    EXPECT_EQ(static_cast<BYTE>(count - 1), last);
    // Every MoveOut8 line must stay within LoggedArgumentCapacity plus 100 characters and end with
    // the count of elements left out.
    for (const std::wstring& line : control.Log()) {
        if (!line.starts_with(L"MoveOut8")) continue;
        EXPECT_LT(line.size(), LoggedArgumentCapacity + 100);
        EXPECT_TRUE(line.ends_with(L" elements not logged)")) << line.substr(line.size() - 40);
    }
}

TEST_F(RegisterSessionTest, BlockReadsHonourTheLimit) {
    atl::CComPtr<IRegister> registers = Registers(Open(L"VXI0::1::INSTR"));
    ASSERT_TRUE(registers);
    // With the limit at 2, a 5-element MoveIn32 returns only 2 elements, which is an upper bound
    // of 1.
    ASSERT_EQ(S_OK, control.LimitBlockReads(2));
    SAFEARRAY* raw = nullptr;
    EXPECT_EQ(S_OK, registers->MoveIn32(1, 0, 5, &raw));
    atl::CComSafeArray block(raw);
    LONG upper = -1;
    ::SafeArrayGetUBound(block.Get(), 1, &upper);
    EXPECT_EQ(1, upper);
    // Reset lifts the limit, so the same read returns all 5 elements, an upper bound of 4.
    ASSERT_EQ(S_OK, control.Reset());
    EXPECT_EQ(S_OK, registers->MoveIn32(1, 0, 5, &raw));
    atl::CComSafeArray whole(raw);
    ::SafeArrayGetUBound(whole.Get(), 1, &upper);
    EXPECT_EQ(4, upper);
}

TEST_F(RegisterSessionTest, SharedMemoryIsHandedOutInAlignedBlocks) {
    atl::CComPtr<IMessage> session = Open(L"PXI0::1::INSTR");
    atl::CComPtr<ISharedRegister> shared;
    ASSERT_EQ(S_OK, session.QueryInterface(&shared));
    LONG first = 0;
    LONG second = 0;
    // The first block starts at 0x1000. The 3-byte request still takes an 8-byte slot, so the next
    // block starts at 0x1008.
    EXPECT_EQ(S_OK, shared->AllocateMemory(3, &first));
    EXPECT_EQ(S_OK, shared->AllocateMemory(8, &second));
    EXPECT_EQ(0x1000, first);
    EXPECT_EQ(0x1008, second);
    EXPECT_EQ(S_OK, shared->FreeMemory(first));
    // Freeing an address a second time is refused, and so is a zero-byte allocation.
    EXPECT_EQ(VSIM_E_INV_ARG, shared->FreeMemory(first));
    EXPECT_EQ(VSIM_E_INV_ARG, shared->AllocateMemory(0, &first));
}

TEST_F(RegisterSessionTest, AClosedSessionRefusesEverything) {
    atl::CComPtr<IMessage> session = Open(L"VXI0::1::INSTR");
    atl::CComPtr<IRegister> registers = Registers(session);
    ASSERT_TRUE(registers);
    EXPECT_EQ(S_OK, session->Close());
    BYTE value = 0;
    // After Close, the register interface of the same session reports the session closed, and a
    // second Close does as well.
    EXPECT_EQ(VSIM_E_SESSION_CLOSED, registers->In8(1, 0, &value));
    EXPECT_EQ(VSIM_E_SESSION_CLOSED, session->Close());
    session.Release();
    registers.Release();
    // Once both references are released, no object of the server may remain.
    EXPECT_EQ(0, control.LiveObjects());
}

}  // namespace
}  // namespace visacomtest

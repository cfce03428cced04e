// The typed reads and queries of the VISA-COM session against the simulated instrument over a
// real socket: numbers, lists into new arrays, and blocks whose payload holds line feeds and
// outgrows the read buffer, after which the session goes on with ordinary queries.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "VisaComSessionTest.h"

namespace {

class VisaComTypedReadTest : public VisaComSessionTest {
protected:
    void SetUp() override {
        VisaComSessionTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(S_OK, Open());
    }
};

long Elements(SAFEARRAY* array) {
    LONG upper = -1;
    ::SafeArrayGetUBound(array, 1, &upper);
    return upper + 1;
}

TEST_F(VisaComTypedReadTest, QueryNumberReadsTheInstrumentsReply) {
    instrument.SetReply("MEAS:VOLT? (@2)", "+1.25000E+00");
    double level = 0;
    EXPECT_EQ(S_OK, session.QueryNumber("MEAS:VOLT? (@2)", &level, true, -2));
    EXPECT_EQ(1.25, level);
    EXPECT_EQ(1, poller.polls);
    short status = -1;
    EXPECT_EQ(S_OK, session.QueryNumberNoPoll("*ESR?", &status, true, 1000));
    EXPECT_EQ(0, status);
    EXPECT_EQ(instrument.Received(), (std::vector<std::string>{"MEAS:VOLT? (@2)\n", "*ESR?\n"}));
}

TEST_F(VisaComTypedReadTest, QueryListFillsNewArrays) {
    instrument.SetReply("LIST:VOLT?", "1.5,2.5,-3");
    SAFEARRAY* values = nullptr;
    EXPECT_EQ(S_OK, session.QueryListNoPoll("LIST:VOLT?", &values, 5, ",", -2));
    atl::CComSafeArray reals(values);
    ASSERT_EQ(3, Elements(values));
    {
        atl::CSafeArrayDataAccess access(values);
        EXPECT_EQ(-3.0, static_cast<double*>(access.Data())[2]);
    }
    instrument.SetReply("LIST:NAME?", "OUT1,OUT2");
    SAFEARRAY* names = nullptr;
    EXPECT_EQ(S_OK, session.QueryListNoPoll("LIST:NAME?", &names, 6, ",", -2));
    atl::CComSafeArray texts(names);
    ASSERT_EQ(2, Elements(names));
    atl::CSafeArrayDataAccess access(names);
    EXPECT_STREQ(L"OUT2", static_cast<BSTR*>(access.Data())[1]);
}

// 5000 bytes holding line feeds: the first device read stops at the first of them, the rest of
// the payload comes in raw reads, and the terminator behind it ends the reply.
TEST_F(VisaComTypedReadTest, BlockWithLineFeedsInItsPayloadArrivesWhole) {
    std::string payload;
    for (int i = 0; payload.size() < 5000; ++i) payload += i % 7 == 3 ? '\n' : static_cast<char>('a' + i % 26);
    instrument.SetRawReply("DATA?", "#45000" + payload + "\n");
    ASSERT_EQ(S_OK, session.WriteStringNoPoll("DATA?", true, -2));
    SAFEARRAY* data = nullptr;
    EXPECT_EQ(S_OK, session.ReadBinaryBlockNoPoll(&data, 0, false, true, -2));
    atl::CComSafeArray bytes(data);
    ASSERT_EQ(5000, Elements(data));
    {
        atl::CSafeArrayDataAccess access(data);
        EXPECT_EQ(payload, std::string(static_cast<const char*>(access.Data()), 5000));
    }

    instrument.SetIdentity("QUORVEL,VTX20-A3,SN0002,1.02");
    int status = -1;
    EXPECT_EQ(S_OK, session.QueryfWithTimeoutNoPoll("*ESR?\n", "%d", 1000, &status));
    EXPECT_EQ(0, status);
    std::string identity;
    EXPECT_EQ(S_OK, session.QueryStringNoPoll("*IDN?", identity, 1000));
    EXPECT_EQ("QUORVEL,VTX20-A3,SN0002,1.02", identity);
}

TEST_F(VisaComTypedReadTest, BlockIntoTheCallersArraySkipsTheTextBeforeItsHeader) {
    instrument.SetRawReply("CURV?", std::string("CURV #16\x00\x01\n\x00\x7F\xFF\n", 15));
    ASSERT_EQ(S_OK, session.WriteStringNoPoll("CURV?", true, -2));
    short values[3] = {};
    long count = 0;
    EXPECT_EQ(S_OK, session.ReadBinaryBlock(values, 3, &count, true, true, -2));
    EXPECT_EQ(3, count);
    EXPECT_EQ((std::vector<short>{1, 0x0A00, 0x7FFF}), std::vector<short>(values, values + 3));
    EXPECT_EQ(1, poller.polls);
    int status = -1;
    EXPECT_EQ(S_OK, session.QueryfWithTimeoutNoPoll("*ESR?\n", "%d", 1000, &status));
}

}  // namespace

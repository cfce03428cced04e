// The option string of Initialize and its DriverSetup part: which pairs are found, the order in
// which they apply, the flags, model and trace settings they set, the maps they fill, and the
// messages of refused options and items.
#include <gtest/gtest.h>
#include <windows.h>
#include <climits>
#include <string>
#include "ConfigurationTestSupport.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "core/CallContext.h"
#include "core/OptionList.h"

namespace {

using coretest::Entries;
using coretest::Flags;
using coretest::TestDriverObject;

constexpr HRESULT InvalidValue = static_cast<HRESULT>(0x80047010);
constexpr HRESULT BadOptionValue = static_cast<HRESULT>(0x8004704C);
const CCallContext initializeContext(IID_IIviDriver, "IIviDriver", "Initialize");

// The default flags, and the DriverSetup that a configuration store left; inside Initialize.
void PrepareAsAfterTheStore(coretest::TestDriver& driver) {
    driver.PushCallContext(&initializeContext);
    driver.m_cache = true;
    driver.m_rangeCheck = true;
    driver.m_driverSetup = "Store=1";
    driver.m_driverSetupItems.SetAt("store", "1");
}

class OptionStringTest : public ::testing::Test {
protected:
    OptionStringTest() { PrepareAsAfterTheStore(*driver); }
    ~OptionStringTest() override { driver->PopCallContext(); }

    coretest::ComApartment apartment;
    TestDriverObject driver;
};

TEST(OptionListTest, FindsEachNameValueRunFromTheLeft) {
    const struct {
        const char* text;
        const char* pairs;
    } cases[] = {
        {"", ""},
        {"Simulate", ""},
        {"a,b=c", "b=c"},
        {"a=b=c", "a=b"},
        {"a=b,c=d", "a=b,c=d"},
        {"Model=A;Trace=true", "Model=A;Trace"},
        {"  x  =  y z  ,", "x=y z"},
        {"x=1,x=2", "x=2"},
        {"x=1,X=2", "x=1,X=2"},
        {",,=,=a,b=,=c", ""},
        {" =1", "=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        COptionList list;
        EXPECT_EQ(S_OK, ParseOptionList(c.text, list));
        // The walk order is the map's, so compare the pairs sorted by the map itself.
        COptionList expected;
        std::string pairs = c.pairs;
        for (std::size_t start = 0; start < pairs.size();) {
            std::size_t end = pairs.find(',', start);
            if (end == std::string::npos) end = pairs.size();
            const std::string pair = pairs.substr(start, end - start);
            expected.SetAt(pair.substr(0, pair.find('=')), pair.substr(pair.find('=') + 1));
            start = end + 1;
        }
        EXPECT_EQ(Entries(expected), Entries(list));
    }
}

TEST(OptionListTest, LongTextIsSearchedWithoutExhaustingTheStack) {
    COptionList list;
    EXPECT_EQ(S_OK, ParseOptionList(std::string(20000, 'x') + "=" + std::string(20000, 'y'), list));
    EXPECT_EQ(1u, list.GetCount());
    EXPECT_EQ(S_OK, ParseOptionList(std::string(20000, ','), list));
    // A long run without "=": the search fails at each of its characters, and finds what follows.
    COptionList after;
    EXPECT_EQ(S_OK, ParseOptionList(std::string(64000, 'x') + ",a=b", after));
    EXPECT_EQ(1u, after.GetCount());
}

TEST_F(OptionStringTest, OptionStringsSetFlagsModelAndMaps) {
    const struct {
        const char* optionString;
        HRESULT result;
        const char* message;
        const char* flags;  // Cache, InterchangeCheck, QueryInstrumentStatus, RangeCheck, RecordCoercions, Simulate
        const char* options;
        const char* driverSetupItems;
        const char* driverSetup;
        const char* model;
        bool traceRequested;
    } cases[] = {
        {"", S_OK, "", "100100", "", "store=1", "Store=1", "", false},
        // "simulate" (bucket 6) applies before "Simulate" (bucket 15).
        {"Simulate=true, simulate=false", S_OK, "", "100101", "simulate=true", "store=1", "Store=1", "", false},
        // Both in bucket 15: "Cache", inserted later, applies first.
        {"Simulate=true, Cache=false", S_OK, "", "000101", "simulate=true,cache=false", "store=1", "Store=1", "", false},
        {"Simulate = TRUE", S_OK, "", "100101", "simulate=TRUE", "store=1", "Store=1", "", false},
        {"RangeCheck=VI_FALSE, QueryInstrStatus=vi_true, RecordCoercions=1, InterchangeCheck=0", S_OK, "", "101010",
         "interchangecheck=0,rangecheck=VI_FALSE,queryinstrstatus=vi_true,recordcoercions=1", "store=1", "Store=1", "",
         false},
        {"Simulate=yes", BadOptionValue, "QuorvelStrovi: The 'yes' value in the option string is unknown.", "100100", "",
         "store=1", "Store=1", "", false},
        {"Simulate=true, Cache=maybe", BadOptionValue,
         "QuorvelStrovi: The 'maybe' value in the option string is unknown.", "100100", "", "store=1", "Store=1", "",
         false},
        {"Simulate", S_OK, "", "100100", "", "store=1", "Store=1", "", false},
        {"a=b=c", S_OK, "", "100100", "a=b", "store=1", "Store=1", "", false},
        {"Vendor=Acme, Cache=0", S_OK, "", "000100", "vendor=Acme,cache=0", "store=1", "Store=1", "", false},
        // A semicolon does not separate pairs, and "Model" is only a DriverSetup item.
        {"Model=A;Trace=true", S_OK, "", "100100", "model=A;Trace", "store=1", "Store=1", "", false},
        {"DriverSetup=Model=A;Trace=true", S_OK, "", "100100", "", "model=A;Trace", "Model=A;Trace=true", "A;Trace",
         false},
        {" =1", InvalidValue,
         "QuorvelStrovi: Invalid value '0' for method 'ProcessInitOption', parameter 'strNameIn'.", "100100", "",
         "store=1", "Store=1", "", false},
        {"Cache= ", InvalidValue,
         "QuorvelStrovi: Invalid value '0' for method 'ProcessInitOption', parameter 'strValueIn'.", "100100", "",
         "store=1", "Store=1", "", false},
        // The DriverSetup part is found through "DRIVERSETUP " and applied before the options.
        {"Cache=false, driversetup = Model=VTX20-A2, Trace=true", S_OK, "", "000100", "cache=false",
         "model=VTX20-A2,trace=true", " Model=VTX20-A2, Trace=true", "VTX20-A2", true},
        {"dRiVeRsEtUp=Model=VTX20-A3, TraceSizeMax=abc", S_OK, "", "100100", "", "model=VTX20-A3,tracesizemax=abc",
         "Model=VTX20-A3, TraceSizeMax=abc", "VTX20-A3", false},
        // A refused item is listed, and no option of the string applies.
        {"Simulate=true, DriverSetup=TraceArray=on", BadOptionValue,
         "QuorvelStrovi: The 'on' value in the option string is unknown.", "100100", "", "tracearray=on", "TraceArray=on",
         "", false},
        // Something other than white space and "=" after "DRIVERSETUP ": no DriverSetup part.
        {"DriverSetup x=1, Cache=false", S_OK, "", "000100", "cache=false,driversetup x=1", "store=1", "Store=1", "",
         false},
        // Only white space after "DRIVERSETUP ": an empty DriverSetup part.
        {"Cache=false, DriverSetup   ", S_OK, "", "000100", "cache=false", "", "", "", false},
        {"DriverSetup=", S_OK, "", "100100", "", "", "", "", false},
        {"DriverSetup=NumPhases:3, Model=X", S_OK, "", "100100", "", "model=X,numphases=3", "NumPhases:3, Model=X", "X",
         false},
        {"DriverSetup=Trace=VI_TRUE", S_OK, "", "100100", "", "trace=VI_TRUE", "Trace=VI_TRUE", "", true},
        {"DriverSetup=Trace=false", S_OK, "", "100100", "", "trace=false", "Trace=false", "", false},
        {"DriverSetup=Trace=maybe", BadOptionValue, "QuorvelStrovi: The 'maybe' value in the option string is unknown.",
         "100100", "", "trace=maybe", "Trace=maybe", "", false},
        // One name twice: the later value replaces the earlier.
        {"DriverSetup=Trace=true, Trace=false", S_OK, "", "100100", "", "trace=false", "Trace=true, Trace=false", "",
         false},
        // "Trace" (bucket 1) requests a trace before "trace" (bucket 16) takes it back, though no
        // file is open.
        {"DriverSetup=Trace=true, trace=0", S_OK, "", "100100", "", "trace=0", "Trace=true, trace=0", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.optionString);
        TestDriverObject fresh;
        PrepareAsAfterTheStore(*fresh);
        EXPECT_EQ(c.result, fresh->ApplyOptionString(c.optionString));
        EXPECT_EQ(c.message, coretest::TakeErrorDescription());
        EXPECT_EQ(c.flags, Flags(*fresh));
        EXPECT_EQ(c.options, Entries(fresh->m_options));
        EXPECT_EQ(c.driverSetupItems, Entries(fresh->m_driverSetupItems));
        EXPECT_EQ(c.driverSetup, fresh->m_driverSetup);
        EXPECT_EQ(c.model, fresh->m_model);
        EXPECT_EQ(c.traceRequested, fresh->GetTraceWriter()->IsTraceRequested());
        fresh->PopCallContext();
    }
}

TEST_F(OptionStringTest, OptionMapStartsAfreshAndAnEmptyStringKeepsTheOtherSettings) {
    EXPECT_EQ(S_OK, driver->ApplyOptionString("Simulate=true, Other=1"));
    EXPECT_EQ(S_OK, driver->ApplyOptionString("Cache=false"));
    EXPECT_EQ("cache=false", Entries(driver->m_options));
    EXPECT_EQ(S_OK, driver->ApplyOptionString(""));
    EXPECT_EQ("", Entries(driver->m_options));
    EXPECT_EQ("000101", Flags(*driver));
    EXPECT_EQ("Store=1", driver->m_driverSetup);
}

TEST_F(OptionStringTest, FailedOptionKeepsThoseAppliedBeforeIt) {
    // "RangeCheck" (bucket 3) comes first and fails: nothing applies.
    EXPECT_EQ(BadOptionValue, driver->ApplyOptionString("Simulate=1, RangeCheck=no, Cache=0"));
    EXPECT_EQ("QuorvelStrovi: The 'no' value in the option string is unknown.", coretest::TakeErrorDescription());
    EXPECT_EQ("100100", Flags(*driver));
    EXPECT_EQ(BadOptionValue, driver->ApplyOptionString("RangeCheck=0, Simulate=1, Cache=no"));
    coretest::TakeErrorDescription();
    // "RangeCheck" (bucket 3) applies; in bucket 15 "Cache", the newer, fails before "Simulate".
    EXPECT_EQ("100000", Flags(*driver));
    EXPECT_EQ("rangecheck=0", Entries(driver->m_options));
}

TEST_F(OptionStringTest, TraceSettingsComeFromDriverSetup) {
    EXPECT_EQ(S_OK, driver->ApplyDriverSetup("TraceName=run.xml, TraceSizeMax= -12x, TraceArray=VI_TRUE, "
                                             "TraceArraySizeMax=+7, TraceSaveInterval=99999999999, "
                                             "TraceTransform=my.xslt"));
    const CTraceWriter& writer = *driver->GetTraceWriter();
    EXPECT_EQ("run.xml", writer.GetTraceName());
    EXPECT_EQ(-12, writer.GetTraceSizeMax());
    EXPECT_TRUE(writer.IsTraceArray());
    EXPECT_EQ(7, writer.GetTraceArraySizeMax());
    EXPECT_EQ(LONG_MAX, writer.GetTraceSaveInterval());
    EXPECT_EQ("my.xslt", writer.GetTraceTransform());
    EXPECT_FALSE(writer.IsTraceRequested());

    const struct {
        const char* value;
        long number;
    } numbers[] = {
        {"abc", 0}, {"", 0}, {"-", 0}, {"+", 0}, {"\t42 kB", 42}, {"-2147483648", LONG_MIN},
        {"-99999999999", LONG_MIN}, {"2147483647", LONG_MAX}, {"0x10", 0}, {"007", 7},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.value);
        EXPECT_EQ(S_OK, driver->ProcessDriverSetupOption("TRACESIZEMAX", n.value));
        EXPECT_EQ(n.number, writer.GetTraceSizeMax());
    }
    EXPECT_EQ(S_OK, driver->ProcessDriverSetupOption(" TraceArray ", "False"));
    EXPECT_FALSE(writer.IsTraceArray());
    EXPECT_EQ(BadOptionValue, driver->ProcessDriverSetupOption("tracearray", "yes"));
    EXPECT_EQ("QuorvelStrovi: The 'yes' value in the option string is unknown.", coretest::TakeErrorDescription());
    EXPECT_EQ("yes", driver->GetDriverSetupOption("TraceArray"));
}

TEST_F(OptionStringTest, TraceRequestSurvivesUntilTraceFalseTakesItBack) {
    EXPECT_EQ(S_OK, driver->ApplyOptionString("DriverSetup=Trace=true"));
    EXPECT_TRUE(driver->GetTraceWriter()->IsTraceRequested());
    // A later option string without Trace keeps the request.
    EXPECT_EQ(S_OK, driver->ApplyOptionString("DriverSetup=Model=VTX20-A2"));
    EXPECT_TRUE(driver->GetTraceWriter()->IsTraceRequested());
    // No file is open, as after a traced Close: false takes the request back all the same.
    EXPECT_EQ(S_OK, driver->ApplyOptionString("Simulate=true, DriverSetup=Trace=false"));
    EXPECT_EQ("", coretest::TakeErrorDescription());
    EXPECT_FALSE(driver->GetTraceWriter()->IsTraceRequested());
    EXPECT_EQ(CTraceWriter::Closed, driver->GetTraceWriter()->GetState());
    EXPECT_EQ("100101", Flags(*driver));
    EXPECT_EQ("trace=false", Entries(driver->m_driverSetupItems));
}

TEST_F(OptionStringTest, UnknownNamesAreKeptWithoutEffect) {
    EXPECT_EQ(S_OK, driver->ProcessInitOption(" Speed ", " Fast "));
    EXPECT_EQ("Fast", driver->GetInitOption("SPEED"));
    EXPECT_EQ(S_OK, driver->ProcessDriverSetupOption("NumPhases", "3"));
    EXPECT_EQ("3", driver->GetDriverSetupOption("numphases"));
    EXPECT_EQ("100100", Flags(*driver));
    EXPECT_EQ("", coretest::TakeErrorDescription());
}

}  // namespace

// The members of IQuorvelStroviOutputsTracking against a scripted instrument: the message each
// sends, the reply it reads, its result, out-value and error text, and the command stacks left
// empty on every path. The synchronisation methods check the caller's channel array (its shape,
// its length, and for the setting each channel) before anything is read from it or sent; in
// simulation the settings come from the driver's cache and the methods reach no instrument.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <string>
#include <vector>
#include "ComSafeArray.h"
#include "DcPwrTestDriver.h"
#include "MemberCaseTable.h"
#include "QuorvelStroviLib.h"

namespace {

using namespace dcpwrtest;

using Tracking = IQuorvelStroviOutputsTracking;
using Call = MemberCall<Tracking>;
using TrackingCase = DriverMemberCase<Tracking>;

// This is the same not-connected value and text that the outputs tests check.
constexpr HRESULT NotConnected = static_cast<HRESULT>(0x8004701DL);
const char NotConnectedText[] = "QuorvelStrovi: A connection to the instrument has not been established.";

// The member pointer is taken with the COM calling convention spelled out, so Value is deduced
// from the getter's out-parameter.
template <class Value>
Call Get(HRESULT (STDMETHODCALLTYPE Tracking::*getter)(Value*)) {
    return GetValue<Tracking, Value>(getter);
}

// Value is deduced from both the setter and the value. A literal whose type differs therefore
// needs the type named, as in Put<VARIANT_BOOL>(..., 1) and Put<LONG>(..., 3).
template <class Value>
Call Put(HRESULT (STDMETHODCALLTYPE Tracking::*setter)(Value), Value value) {
    return DoAction<Tracking>([setter, value](Tracking& t) { return (t.*setter)(value); });
}

// Unlike Array in the outputs tests, this takes the text even when the array is null. A null array
// prints as (null), which is what the simulated QueryTrackBase case expects.
const Call TrackBase = [](Tracking& t, std::string& out) {
    SAFEARRAY* values = nullptr;
    const HRESULT hr = t.QueryTrackBase(&values);
    out = TakeArrayText<double>(values);
    return hr;
};

const Call AnchorBase = DoAction<Tracking>([](Tracking& t) { return t.SetBaseAncher(); });

// Builds the two-line text of a refused channel list: the invalid-value text for argument Channel,
// a CR LF, then the reason. For example, a five-entry query gives Invalid("5", "QueryTrackSync",
// QueryLength).
std::string Invalid(const char* value, const char* method, const std::string& reason) {
    return InvalidValueText(value, method, "Channel") + "\r\n" + reason;
}

// Replies are parsed before printing. +5.000000E+00,+1.250000E+00 prints as 5,1.25, RAT reads 0
// and ABS reads 1, and a put of -1/3 is written with 15 significant digits.
const TrackingCase Members[] = {
    {"QueryTrackBase", "VTX20-A4", Mode::Instrument, {"+5.000000E+00,+1.250000E+00"}, TrackBase, S_OK,
     {"TRAC:BASE?\n"}, "5,1.25", ""},
    {"QueryTrackBase one value", "VTX20-A2", Mode::Instrument, {"3"}, TrackBase, S_OK, {"TRAC:BASE?\n"}, "3", ""},
    {"SetBaseAncher", "VTX20-A4", Mode::Instrument, {}, AnchorBase, S_OK, {"TRAC:BASE:ANCH\n"}, "", ""},
    // The switch writes ON and OFF, and reads either form.
    {"put_Enabled true", "VTX20-A4", Mode::Instrument, {}, Put(&Tracking::put_Enabled, VARIANT_TRUE), S_OK,
     {"TRAC ON\n"}, "", ""},
    {"put_Enabled 1", "VTX20-A4", Mode::Instrument, {}, Put<VARIANT_BOOL>(&Tracking::put_Enabled, 1), S_OK,
     {"TRAC ON\n"}, "", ""},
    {"put_Enabled false", "VTX20-A4", Mode::Instrument, {}, Put(&Tracking::put_Enabled, VARIANT_FALSE), S_OK,
     {"TRAC OFF\n"}, "", ""},
    {"get_Enabled ON", "VTX20-A4", Mode::Instrument, {"ON"}, Get(&Tracking::get_Enabled), S_OK, {"TRAC?\n"}, "-1",
     ""},
    {"get_Enabled 0", "VTX20-A4", Mode::Instrument, {"0"}, Get(&Tracking::get_Enabled), S_OK, {"TRAC?\n"}, "0", ""},
    {"put_AbsoluteCurrent", "VTX20-A4", Mode::Instrument, {}, Put(&Tracking::put_AbsoluteCurrent, 0.125), S_OK,
     {"TRAC:ABS:CURR 0.125\n"}, "", ""},
    {"get_AbsoluteCurrent", "VTX20-A4", Mode::Instrument, {"+1.500000E-01"}, Get(&Tracking::get_AbsoluteCurrent),
     S_OK, {"TRAC:ABS:CURR?\n"}, "0.15", ""},
    {"put_AbsoluteVoltage", "VTX20-A4", Mode::Instrument, {}, Put(&Tracking::put_AbsoluteVoltage, -1.0 / 3), S_OK,
     {"TRAC:ABS:VOLT -0.333333333333333\n"}, "", ""},
    {"get_AbsoluteVoltage", "VTX20-A4", Mode::Instrument, {"2.5"}, Get(&Tracking::get_AbsoluteVoltage), S_OK,
     {"TRAC:ABS:VOLT?\n"}, "2.5", ""},
    {"put_BaseChannel", "VTX20-A4", Mode::Instrument, {}, Put<LONG>(&Tracking::put_BaseChannel, 3), S_OK,
     {"TRAC:BASE:CHAN 3\n"}, "", ""},
    {"get_BaseChannel", "VTX20-A4", Mode::Instrument, {"2"}, Get(&Tracking::get_BaseChannel), S_OK,
     {"TRAC:BASE:CHAN?\n"}, "2", ""},
    {"put_TrackingMode ratio", "VTX20-A4", Mode::Instrument, {},
     Put(&Tracking::put_TrackingMode, QuorvelStroviTrackingModeRatio), S_OK, {"TRAC:MODE RAT\n"}, "", ""},
    {"put_TrackingMode absolute", "VTX20-A4", Mode::Instrument, {},
     Put(&Tracking::put_TrackingMode, QuorvelStroviTrackingModeAbsolute), S_OK, {"TRAC:MODE ABS\n"}, "", ""},
    {"get_TrackingMode RAT", "VTX20-A4", Mode::Instrument, {"RAT"}, Get(&Tracking::get_TrackingMode), S_OK,
     {"TRAC:MODE?\n"}, "0", ""},
    {"get_TrackingMode ABS", "VTX20-A4", Mode::Instrument, {"ABS"}, Get(&Tracking::get_TrackingMode), S_OK,
     {"TRAC:MODE?\n"}, "1", ""},
    {"put_RatioCurrent", "VTX20-A4", Mode::Instrument, {}, Put(&Tracking::put_RatioCurrent, 0.5), S_OK,
     {"TRAC:RAT:CURR 0.5\n"}, "", ""},
    {"get_RatioCurrent", "VTX20-A4", Mode::Instrument, {"0.75"}, Get(&Tracking::get_RatioCurrent), S_OK,
     {"TRAC:RAT:CURR?\n"}, "0.75", ""},
    {"put_RatioVoltage", "VTX20-A4", Mode::Instrument, {}, Put(&Tracking::put_RatioVoltage, 2.5), S_OK,
     {"TRAC:RAT:VOLT 2.5\n"}, "", ""},
    {"get_RatioVoltage", "VTX20-A4", Mode::Instrument, {"+2.000000E+00"}, Get(&Tracking::get_RatioVoltage), S_OK,
     {"TRAC:RAT:VOLT?\n"}, "2", ""},
    // Values without a keyword fail in the formatting, before any I/O; replies without one in the read.
    {"put_TrackingMode 7", "VTX20-A4", Mode::Instrument, {},
     Put(&Tracking::put_TrackingMode, static_cast<QuorvelStroviTrackingModeEnum>(7)), InvalidValue, {}, "",
     InvalidValueText("7", "put_TrackingMode", "nVal")},
    {"put_Enabled 2", "VTX20-A4", Mode::Instrument, {}, Put<VARIANT_BOOL>(&Tracking::put_Enabled, 2), InvalidValue,
     {}, "", InvalidValueText("2", "put_Enabled", "nVal")},
    {"get_TrackingMode unexpected reply", "VTX20-A4", Mode::Instrument, {"REL"}, Get(&Tracking::get_TrackingMode),
     UnexpectedResponse, {"TRAC:MODE?\n"}, "0", UnexpectedValueText("REL", "QuorvelStroviTrackingModeEnum")},
    {"get_Enabled unexpected reply", "VTX20-A4", Mode::Instrument, {"2"}, Get(&Tracking::get_Enabled),
     UnexpectedResponse, {"TRAC?\n"}, "0", UnexpectedValueText("2", "VARIANT_BOOL")},
    {"get_BaseChannel null", "VTX20-A4", Mode::Instrument, {},
     DoAction<Tracking>([](Tracking& t) { return t.get_BaseChannel(nullptr); }), NullPointer, {}, "",
     NullPointerText("get_BaseChannel", "val")},
    {"QueryTrackBase null", "VTX20-A4", Mode::Instrument, {},
     DoAction<Tracking>([](Tracking& t) { return t.QueryTrackBase(nullptr); }), NullPointer, {}, "",
     NullPointerText("QueryTrackBase", "val")},
    // In simulation the settings answer their defaults and the methods reach no instrument.
    {"simulated get_Enabled", "VTX20-A3", Mode::Simulation, {}, Get(&Tracking::get_Enabled), S_OK, {}, "-1", ""},
    {"simulated get_TrackingMode", "VTX20-A3", Mode::Simulation, {}, Get(&Tracking::get_TrackingMode), S_OK, {}, "1",
     ""},
    {"simulated get_BaseChannel", "VTX20-A3", Mode::Simulation, {}, Get(&Tracking::get_BaseChannel), S_OK, {}, "0",
     ""},
    {"simulated get_AbsoluteCurrent", "VTX20-A3", Mode::Simulation, {}, Get(&Tracking::get_AbsoluteCurrent), S_OK, {},
     "0", ""},
    {"simulated get_RatioVoltage", "VTX20-A3", Mode::Simulation, {}, Get(&Tracking::get_RatioVoltage), S_OK, {}, "0",
     ""},
    {"simulated put_TrackingMode 7", "VTX20-A3", Mode::Simulation, {},
     Put(&Tracking::put_TrackingMode, static_cast<QuorvelStroviTrackingModeEnum>(7)), S_OK, {}, "", ""},
    {"simulated QueryTrackBase", "VTX20-A3", Mode::Simulation, {}, TrackBase, NotConnected, {}, "(null)",
     NotConnectedText},
    {"simulated SetBaseAncher", "VTX20-A3", Mode::Simulation, {}, AnchorBase, NotConnected, {}, "", NotConnectedText},
};

// This suite covers the plain members. The channel-list methods have a separate suite further
// down.
class TrackingMemberTest : public ::testing::TestWithParam<TrackingCase> {};

TEST_P(TrackingMemberTest, SendsReadsAndAnswers) { CheckMemberCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Tracking, TrackingMemberTest, ::testing::ValuesIn(Members));

// The channel array a caller passes: the entries from a lower bound, or an array of another shape.
enum class Shape { Long, TwoDimensions, Double, Short, NullArray, NullPointer };
// Entries are written from index lower upward. Shape picks the element type or the number of
// dimensions, or one of the two null forms.
struct Channels {
    std::vector<long> entries;
    LONG lower = 0;
    Shape shape = Shape::Long;
};

atl::CComSafeArray MakeArray(const Channels& channels) {
    // Neither null shape builds an array. NullPointer differs only at the call, where nullptr
    // replaces the address of the array pointer.
    if (channels.shape == Shape::NullArray || channels.shape == Shape::NullPointer) return atl::CComSafeArray();
    // Long and TwoDimensions both make VT_I4, so TwoDimensions differs from a valid list only in
    // its dimension count.
    const VARTYPE type = channels.shape == Shape::Double ? VT_R8 : channels.shape == Shape::Short ? VT_I2 : VT_I4;
    // The first bound holds the entries, starting at lower. The second bound, one element from 0,
    // is read only when two dimensions are asked for. For example, {{2, 4}, 1} makes a
    // one-dimensional VT_I4 array indexed 1 and 2.
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(channels.entries.size()), channels.lower}, {1, 0}};
    atl::CComSafeArray array(::SafeArrayCreate(type, channels.shape == Shape::TwoDimensions ? 2 : 1, bounds));
    for (std::size_t i = 0; i < channels.entries.size(); ++i) {
        // With one dimension, only the first index is read.
        LONG index[2] = {channels.lower + static_cast<LONG>(i), 0};
        const long entry = channels.entries[i];
        // Each entry is converted to the array's element type, because SafeArrayPutElement copies
        // that type's size from the pointer it is given. On Windows long is 32-bit, so the entry
        // itself serves for VT_I4.
        const double asDouble = entry;
        const short asShort = static_cast<short>(entry);
        const void* element = type == VT_R8 ? static_cast<const void*>(&asDouble)
                               : type == VT_I2 ? static_cast<const void*>(&asShort)
                                               : static_cast<const void*>(&entry);
        ::SafeArrayPutElement(array.Get(), index, const_cast<void*>(element));
    }
    return array;
}

// The synchronisation query; the channel array must come back as it was passed.
Call QuerySync(Channels channels) {
    return [channels](Tracking& t, std::string& out) {
        atl::CComSafeArray array = MakeArray(channels);
        SAFEARRAY* passed = array.Get();
        SAFEARRAY* values = nullptr;
        // The NullPointer shape passes nullptr in place of the address, so the method sees a
        // missing argument rather than a null array.
        const HRESULT hr = t.QueryTrackSync(channels.shape == Shape::NullPointer ? nullptr : &passed, &values);
        // A null result prints as (null), which is the out-text of every failing query.
        out = TakeArrayText<long>(values);
        if (passed != array.Get()) out += " (array replaced)";
        return hr;
    };
}

// Works like QuerySync but has no result array. The out-text stays empty unless the passed array
// was replaced.
Call ConfigureSync(VARIANT_BOOL enable, Channels channels) {
    return [enable, channels](Tracking& t, std::string& out) {
        atl::CComSafeArray array = MakeArray(channels);
        SAFEARRAY* passed = array.Get();
        const HRESULT hr = t.ConfigureTrackSync(enable, channels.shape == Shape::NullPointer ? nullptr : &passed);
        if (passed != array.Get()) out = "(array replaced)";
        return hr;
    };
}

// The query's length limit is always 1 to 4 channels, whatever the model. The configure cases give
// the model's own count instead, as in 1 to 2 on the two-channel model.
const std::string QueryLength = "A channel list holds from 1 to 4 channels.";
const std::string NotOneDimensional = "The channel list is not one-dimensional.";
const std::string NotIntegers = "The channel list is not an array of 32-bit integers.";

// In the query cases, {4, 2, 3} sends (@4:3), and lower bound -3 still reads its single entry. A
// list of 5 or 0 entries fails before anything is sent, and so does a two-dimensional, double or
// short array. A simulated empty list still gets InvalidValue. In the configure cases, {1, 4} on
// three channels reports 4, so entries past the first are checked too.
const TrackingCase SyncCases[] = {
    // The query: one channel alone, more as the range from the first entry to the last as given.
    {"query one", "VTX20-A4", Mode::Instrument, {"1"}, QuerySync({{3}}), S_OK, {"TRAC:SYNC? (@3)\n"}, "1", ""},
    {"query four", "VTX20-A4", Mode::Instrument, {"1,0,0,1"}, QuerySync({{1, 2, 3, 4}}), S_OK,
     {"TRAC:SYNC? (@1:4)\n"}, "1,0,0,1", ""},
    {"query first to last", "VTX20-A4", Mode::Instrument, {"0,1"}, QuerySync({{4, 2, 3}}), S_OK,
     {"TRAC:SYNC? (@4:3)\n"}, "0,1", ""},
    {"query channel 0 as given", "VTX20-A4", Mode::Instrument, {"0"}, QuerySync({{0}}), S_OK, {"TRAC:SYNC? (@0)\n"},
     "0", ""},
    {"query four on two channels", "VTX20-A2", Mode::Instrument, {"1,1,0,0"}, QuerySync({{1, 2, 3, 4}}), S_OK,
     {"TRAC:SYNC? (@1:4)\n"}, "1,1,0,0", ""},
    {"query from lower bound 1", "VTX20-A4", Mode::Instrument, {"1,1"}, QuerySync({{2, 4}, 1}), S_OK,
     {"TRAC:SYNC? (@2:4)\n"}, "1,1", ""},
    {"query from lower bound -3", "VTX20-A4", Mode::Instrument, {"1"}, QuerySync({{2}, -3}), S_OK,
     {"TRAC:SYNC? (@2)\n"}, "1", ""},
    {"query five", "VTX20-A4", Mode::Instrument, {}, QuerySync({{1, 2, 3, 4, 1}}), InvalidValue, {}, "(null)",
     Invalid("5", "QueryTrackSync", QueryLength)},
    {"query empty", "VTX20-A4", Mode::Instrument, {}, QuerySync({{}}), InvalidValue, {}, "(null)",
     Invalid("0", "QueryTrackSync", QueryLength)},
    {"query two dimensions", "VTX20-A4", Mode::Instrument, {}, QuerySync({{1, 2}, 0, Shape::TwoDimensions}),
     InvalidValue, {}, "(null)", Invalid("<Unknown Value>", "QueryTrackSync", NotOneDimensional)},
    {"query doubles", "VTX20-A4", Mode::Instrument, {}, QuerySync({{1}, 0, Shape::Double}), InvalidValue, {},
     "(null)", Invalid("<Unknown Value>", "QueryTrackSync", NotIntegers)},
    {"query shorts", "VTX20-A4", Mode::Instrument, {}, QuerySync({{1, 2}, 0, Shape::Short}), InvalidValue, {},
     "(null)", Invalid("<Unknown Value>", "QueryTrackSync", NotIntegers)},
    // A null array fails as reading its bounds does, without error information.
    {"query null array", "VTX20-A4", Mode::Instrument, {}, QuerySync({{}, 0, Shape::NullArray}), E_INVALIDARG, {},
     "(null)", ""},
    {"query null pointer", "VTX20-A4", Mode::Instrument, {}, QuerySync({{}, 0, Shape::NullPointer}), NullPointer, {},
     "(null)", NullPointerText("QueryTrackSync", "Channel")},
    {"simulated query", "VTX20-A4", Mode::Simulation, {}, QuerySync({{1}}), NotConnected, {}, "(null)",
     NotConnectedText},
    {"simulated query empty", "VTX20-A4", Mode::Simulation, {}, QuerySync({{}}), InvalidValue, {}, "(null)",
     Invalid("0", "QueryTrackSync", QueryLength)},

    // The setting: every entry a channel of the model, sent in the order given, repeats included.
    {"configure on", "VTX20-A3", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{3, 1}}), S_OK,
     {"TRAC:SYNC ON,(@3,1)\n"}, "", ""},
    {"configure repeated", "VTX20-A2", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{2, 2}}), S_OK,
     {"TRAC:SYNC ON,(@2,2)\n"}, "", ""},
    {"configure off", "VTX20-A4", Mode::Instrument, {}, ConfigureSync(VARIANT_FALSE, {{1, 2, 3, 4}}), S_OK,
     {"TRAC:SYNC OFF,(@1,2,3,4)\n"}, "", ""},
    {"configure 1 is off", "VTX20-A3", Mode::Instrument, {}, ConfigureSync(1, {{2}}), S_OK, {"TRAC:SYNC OFF,(@2)\n"},
     "", ""},
    {"configure from lower bound 1", "VTX20-A3", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{3, 1}, 1}), S_OK,
     {"TRAC:SYNC ON,(@3,1)\n"}, "", ""},
    {"configure more than the channels", "VTX20-A2", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{1, 2, 1}}),
     InvalidValue, {}, "", Invalid("3", "ConfigureTrackSync", "A channel list holds from 1 to 2 channels.")},
    {"configure channel 3 of 2", "VTX20-A2", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{3}}), InvalidValue,
     {}, "", Invalid("3", "ConfigureTrackSync", "Channel numbers run from 1 to 2.")},
    {"configure channel 0", "VTX20-A2", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{0}}), InvalidValue, {},
     "", Invalid("0", "ConfigureTrackSync", "Channel numbers run from 1 to 2.")},
    {"configure a bad last entry", "VTX20-A3", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{1, 4}}),
     InvalidValue, {}, "", Invalid("4", "ConfigureTrackSync", "Channel numbers run from 1 to 3.")},
    {"configure empty", "VTX20-A2", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{}}), InvalidValue, {}, "",
     Invalid("0", "ConfigureTrackSync", "A channel list holds from 1 to 2 channels.")},
    {"configure two dimensions", "VTX20-A3", Mode::Instrument, {},
     ConfigureSync(VARIANT_TRUE, {{1}, 0, Shape::TwoDimensions}), InvalidValue, {}, "",
     Invalid("<Unknown Value>", "ConfigureTrackSync", NotOneDimensional)},
    {"configure doubles", "VTX20-A3", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{1}, 0, Shape::Double}),
     InvalidValue, {}, "", Invalid("<Unknown Value>", "ConfigureTrackSync", NotIntegers)},
    {"configure shorts", "VTX20-A3", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{1}, 0, Shape::Short}),
     InvalidValue, {}, "", Invalid("<Unknown Value>", "ConfigureTrackSync", NotIntegers)},
    {"configure null array", "VTX20-A3", Mode::Instrument, {}, ConfigureSync(VARIANT_TRUE, {{}, 0, Shape::NullArray}),
     E_INVALIDARG, {}, "", ""},
    {"configure null pointer", "VTX20-A3", Mode::Instrument, {},
     ConfigureSync(VARIANT_TRUE, {{}, 0, Shape::NullPointer}), NullPointer, {}, "",
     NullPointerText("ConfigureTrackSync", "Channel")},
    {"simulated configure", "VTX20-A3", Mode::Simulation, {}, ConfigureSync(VARIANT_TRUE, {{1, 3}}), NotConnected, {},
     "", NotConnectedText},
    {"simulated configure channel 4 of 3", "VTX20-A3", Mode::Simulation, {}, ConfigureSync(VARIANT_TRUE, {{4}}),
     InvalidValue, {}, "", Invalid("4", "ConfigureTrackSync", "Channel numbers run from 1 to 3.")},
};

class TrackingSyncTest : public ::testing::TestWithParam<TrackingCase> {};

// Each sync case builds its array inside the call, so a case leaves nothing behind for the next
// one.
TEST_P(TrackingSyncTest, ChecksTheChannelListAndSendsIt) { CheckMemberCase(GetParam()); }

// Every row of SyncCases becomes one instance of ChecksTheChannelListAndSendsIt.
INSTANTIATE_TEST_SUITE_P(Sync, TrackingSyncTest, ::testing::ValuesIn(SyncCases));

// In simulation every setting is kept under its own key, whatever the instrument would refuse.
TEST(TrackingSimulationTest, SettingsAreKeptApartInTheCache) {
    // This is the two-channel model in simulation. Base channel 9, mode 7 and the other values
    // below are all kept exactly as put.
    DcPwrDriver driver("VTX20-A2", Mode::Simulation);
    auto tracking = driver.Query<Tracking>();
    ASSERT_TRUE(tracking);
    // Putting a ratio voltage of 2.5 leaves the ratio current at its default 0, so the two
    // settings are kept under separate keys.
    ASSERT_EQ(S_OK, tracking->put_RatioVoltage(2.5));
    double value = -1;
    EXPECT_EQ(S_OK, tracking->get_RatioCurrent(&value));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(S_OK, tracking->get_RatioVoltage(&value));
    EXPECT_EQ(2.5, value);

    // Every setting is given a distinct value, and each then reads back only its own. A shared key
    // would show one setting's value under another.
    ASSERT_EQ(S_OK, tracking->put_Enabled(VARIANT_FALSE));
    ASSERT_EQ(S_OK, tracking->put_TrackingMode(static_cast<QuorvelStroviTrackingModeEnum>(7)));
    ASSERT_EQ(S_OK, tracking->put_BaseChannel(9));
    ASSERT_EQ(S_OK, tracking->put_AbsoluteCurrent(-0.5));
    ASSERT_EQ(S_OK, tracking->put_AbsoluteVoltage(1e6));
    ASSERT_EQ(S_OK, tracking->put_RatioCurrent(0.25));
    VARIANT_BOOL enabled = VARIANT_TRUE;
    QuorvelStroviTrackingModeEnum mode = QuorvelStroviTrackingModeRatio;
    LONG base = 0;
    EXPECT_EQ(S_OK, tracking->get_Enabled(&enabled));
    EXPECT_EQ(VARIANT_FALSE, enabled);
    EXPECT_EQ(S_OK, tracking->get_TrackingMode(&mode));
    EXPECT_EQ(7, mode);
    EXPECT_EQ(S_OK, tracking->get_BaseChannel(&base));
    EXPECT_EQ(9, base);
    EXPECT_EQ(S_OK, tracking->get_AbsoluteCurrent(&value));
    EXPECT_EQ(-0.5, value);
    EXPECT_EQ(S_OK, tracking->get_AbsoluteVoltage(&value));
    EXPECT_EQ(1e6, value);
    EXPECT_EQ(S_OK, tracking->get_RatioCurrent(&value));
    EXPECT_EQ(0.25, value);
    EXPECT_EQ(S_OK, tracking->get_RatioVoltage(&value));
    EXPECT_EQ(2.5, value);
    // None of the puts or gets above may leave error text behind.
    EXPECT_EQ("", TakeErrorDescription());
}

}  // namespace

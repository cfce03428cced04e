// The exported output-channel and driver-wide functions against a fake driver that stages what
// the instrument cannot: a channel that refuses in the middle of a selector, result arrays of any
// shape, and the arguments the tracking members receive.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <functional>
#include <optional>
#include <vector>
#include "CApiTestSupport.h"
#include "ComSafeArray.h"
#include "FakeDriver.h"
#include "capi/ComApartment.h"
#include "capi/qvstrovi.h"

namespace {

using capitest::ErrorOf;
using capitest::TestSession;

// S casts unsigned hex literals to ViStatus. UnknownSession is used as a handle no session was
// opened under; SetBaseAncher on it expects the status that ResolveChannels gives for handle 0
// with a real name.
constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }
constexpr ViSession UnknownSession = 0x7FFFFFF0;

// Builds a zero-based one-dimensional SAFEARRAY owned by the caller. SafeArrayPutElement copies
// each element, adding a reference for VT_UNKNOWN.
template <class T>
SAFEARRAY* Vector(VARTYPE type, const std::vector<T>& values) {
    SAFEARRAY* array = ::SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
    for (LONG index = 0; index < static_cast<LONG>(values.size()); ++index)
        ::SafeArrayPutElement(array, &index, const_cast<T*>(&values[index]));
    return array;
}

// An element whose references tell whether the arrays holding it were destroyed.
class CountedElement : public IUnknown {
public:
    STDMETHOD(QueryInterface)(REFIID iid, void** object) override {
        // Answers only IUnknown and clears the out pointer on refusal, as COM requires.
        if (iid != IID_IUnknown) return *object = nullptr, E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++references; }
    STDMETHOD_(ULONG, Release)() override { return --references; }
    // Counts but never deletes, so the object can live on the stack. The count starts at 1 for
    // that owner, and each array slot holding it adds one.
    ULONG references = 1;
};

class OutputFunctionStagingTest : public ::testing::Test {
protected:
    // A known error on handle 0 before each test keeps results from depending on earlier tests.
    void SetUp() override {
        ASSERT_EQ(S_OK, com);
        IviSession_SetError(0, 1, "before");
    }
    // Before the session, which registers the driver in the global interface table.
    const HRESULT com = EnsureComInitialized();
    // Members initialise in declaration order: COM first, then the driver, then the session that
    // registers it. Destruction runs in reverse, so the session is disposed of before the driver
    // detaches its channels.
    capitest::FakeDriverObject driver{{"OutputChannel1", "OutputChannel2", "OutputChannel3"}};
    TestSession session{driver.Unknown()};
    ViSession vi = session.Handle();
};

TEST_F(OutputFunctionStagingTest, EveryChannelFunctionsStopAtTheFirstRefusal) {
    // Each case pairs a channel function with a check that a channel holds the value that function
    // writes.
    const struct {
        const char* name;
        std::function<ViStatus(ViSession, ViConstString)> call;
        std::function<bool(capitest::FakeChannel&)> changed;
    } cases[] = {
        {"ConfigureVoltageLevel",
         [](ViSession v, ViConstString s) { return qvstrovi_ConfigureVoltageLevel(v, s, 4.5); },
         [](capitest::FakeChannel& c) { return c.voltageLevel == 4.5; }},
        {"ConfigureOutputEnabled",
         [](ViSession v, ViConstString s) { return qvstrovi_ConfigureOutputEnabled(v, s, 3); },
         [](capitest::FakeChannel& c) { return c.enabled == VARIANT_TRUE; }},
        {"ConfigureDelay", [](ViSession v, ViConstString s) { return qvstrovi_ConfigureDelay(v, s, 0.25, 0.5); },
         [](capitest::FakeChannel& c) { return c.onDelay == 0.25 && c.offDelay == 0.5; }},
    };
    // ConfigureOutputEnabled passes 3 and expects VARIANT_TRUE, so any nonzero ViBoolean reaches
    // the channel as true.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the three channels, so their write counters restart for each one.
        for (std::size_t index = 0; index < 3; ++index) driver->Fake(index)->writes = 0;
        driver->Fake(1)->refuseWrites = true;
        // With OutputChannel2 refusing, the range writes channel 1, fails on channel 2 and never
        // reaches channel 3. The refusal becomes this status, and its description becomes the
        // session's error text.
        EXPECT_EQ(S(0xBFFA0010), c.call(vi, "OutputChannel1-OutputChannel3"));
        const capitest::SessionError error = ErrorOf(vi);
        EXPECT_EQ(S(0xBFFA0010), error.code);
        EXPECT_EQ("QuorvelStrovi: the channel refused the write.", error.text);
        EXPECT_TRUE(c.changed(*driver->Fake(0)));
        EXPECT_EQ(1, driver->Fake(0)->writes);
        EXPECT_EQ(0, driver->Fake(2)->writes);

        // A name that no channel has, anywhere in the selector: no channel is touched.
        driver->Fake(1)->refuseWrites = false;
        // All names are resolved before any write, so OutputChannel3, though listed first, is not
        // written.
        EXPECT_EQ(S(0xBFFA0067), c.call(vi, "OutputChannel3,Nowhere"));
        EXPECT_EQ(0, driver->Fake(2)->writes);
        // Blanks name no channel: nothing to do, and the driver is not even looked up.
        driver->itemCalls = 0;
        EXPECT_EQ(VI_SUCCESS, c.call(vi, "  "));
        EXPECT_EQ(0, driver->itemCalls);
        // A blank after the comma is tolerated, and both named channels take the value.
        EXPECT_EQ(VI_SUCCESS, c.call(vi, "OutputChannel3, OutputChannel2"));
        EXPECT_TRUE(c.changed(*driver->Fake(1)));
        EXPECT_TRUE(c.changed(*driver->Fake(2)));
    }
}

TEST_F(OutputFunctionStagingTest, NullOutputsAreRefusedBeforeTheSelectorAndTheSession) {
    // r64 fills the first output, so that case checks only the second parameter, Max.
    ViReal64 r64 = 0;
    ViReal64 values[2];
    const struct {
        std::function<ViStatus(ViSession, ViConstString)> call;
        const char* text;
    } cases[] = {
        {[](ViSession v, ViConstString s) { return qvstrovi_Measure(v, s, 1, nullptr); },
         "Parameter Measurement is VI_NULL."},
        {[](ViSession v, ViConstString s) { return qvstrovi_QueryMaxCurrentLimit(v, s, 1, nullptr); },
         "Parameter MaxCurrentLimit is VI_NULL."},
        {[](ViSession v, ViConstString s) { return qvstrovi_QueryMaxVoltageLevel(v, s, 1, nullptr); },
         "Parameter MaxVoltageLevel is VI_NULL."},
        {[](ViSession v, ViConstString s) { return qvstrovi_QueryOutputState(v, s, 0, nullptr); },
         "Parameter InState is VI_NULL."},
        {[](ViSession v, ViConstString s) { return qvstrovi_Measure2(v, s, 1, nullptr); }, "Parameter Val is VI_NULL."},
        {[](ViSession v, ViConstString s) { return qvstrovi_QueryState(v, s, 0, nullptr); },
         "Parameter Val is VI_NULL."},
        {[](ViSession v, ViConstString s) { return qvstrovi_QueryCurrentLimitMinMax(v, s, nullptr, nullptr); },
         "Parameter Min is VI_NULL."},
        {[&](ViSession v, ViConstString s) { return qvstrovi_QueryVoltageLevelMinMax(v, s, &r64, nullptr); },
         "Parameter Max is VI_NULL."},
        {[&](ViSession v, ViConstString s) { return qvstrovi_MeasureAll(v, s, 2, values, nullptr); },
         "Parameter ValActualSize is VI_NULL."},
        {[&](ViSession v, ViConstString) { return qvstrovi_MeasureAll2(v, 2, values, nullptr); },
         "Parameter ValActualSize is VI_NULL."},
        {[&](ViSession v, ViConstString) { return qvstrovi_Measure3(v, 1, -1, values, nullptr); },
         "Parameter ValActualSize is VI_NULL."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The null check comes before the session lookup, so even an unopened handle gets the
        // null-output status.
        EXPECT_EQ(S(0xBFFA0058), c.call(UnknownSession, "OutputChannel1-OutputChannel3"));
        driver->itemCalls = 0;
        // The null check also comes before selector parsing: a malformed selector gets the same
        // status, and no name is looked up.
        EXPECT_EQ(S(0xBFFA0058), c.call(vi, "[malformed"));
        EXPECT_EQ(0, driver->itemCalls);
        const capitest::SessionError error = ErrorOf(vi);
        EXPECT_EQ(S(0xBFFA0058), error.code);
        // On a real session the text names the null parameter and replaces the error SetUp
        // recorded.
        EXPECT_EQ(c.text, error.text);
    }
}

// MeasureAll2 and QueryTrackBase share the fake's staged array.
TEST_F(OutputFunctionStagingTest, ResultArraysAreCopiedUpToTheCallersSize) {
    using Function = ViStatus(_VI_FUNC*)(ViSession, ViInt32, ViReal64[], ViInt32*);
    // With three staged values, size 2 copies two and sets actual to 2, size 4 copies all three
    // and sets 3, and size 0 copies none. The runs that keep "kept" as the text record nothing in
    // the session: successes, a null destination, and an array of another type, where actual is 0.
    const struct {
        const char* name;
        SAFEARRAY* staged;  // taken by the fake
        bool refuse;
        ViInt32 size;
        bool nullValues;
        ViStatus status;
        ViInt32 actual;  // -7: not written
        std::vector<double> values;
        const char* text;  // recorded, or null for the earlier "kept"
        int calls;
    } cases[] = {
        {"size 0", Vector<double>(VT_R8, {1, 2, 3}), false, 0, false, 0, 0, {-1, -1, -1, -1}, nullptr, 1},
        {"size 2", Vector<double>(VT_R8, {1, 2, 3}), false, 2, false, 0, 2, {1, 2, -1, -1}, nullptr, 1},
        {"size above the count", Vector<double>(VT_R8, {1, 2, 3}), false, 4, false, 0, 3, {1, 2, 3, -1}, nullptr, 1},
        {"no array returned", nullptr, false, 4, false, 0, 0, {-1, -1, -1, -1}, nullptr, 1},
        {"null array", Vector<double>(VT_R8, {1, 2, 3}), false, 4, true, S(0x80000000), -7, {}, nullptr, 1},
        {"array of another type", Vector<LONG>(VT_I4, {1, 2}), false, 4, false, S(0x80000000), 0, {-1, -1, -1, -1},
         nullptr, 1},
        {"refused", Vector<double>(VT_R8, {1, 2, 3}), true, 4, false, S(0xBFFA0010), -7, {-1, -1, -1, -1},
         "QuorvelStrovi: the channel refused the write.", 1},
        {"negative size", Vector<double>(VT_R8, {1}), false, -1, false, S(0xBFFA0010), -7, {-1, -1, -1, -1},
         "Parameter ValBufferSize is negative.", 0},
    };
    // Every case runs against both functions in turn.
    for (const Function function : {&qvstrovi_MeasureAll2, &qvstrovi_QueryTrackBase}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SAFEARRAY* staged = nullptr;
            // The fake takes a copy, so each case's array survives for the second function. The
            // originals are destroyed after both loops.
            if (c.staged) ::SafeArrayCopy(c.staged, &staged);
            driver->resultArray.Attach(staged);
            driver->refuseCalls = c.refuse;
            driver->calls = 0;
            // Seeds the session's error so the test can tell which paths record a new one.
            IviSession_SetError(vi, -4, "kept");
            // -1 marks the entries a call must leave untouched.
            std::vector<double> values(4, -1);
            ViInt32 actual = -7;
            // A negative size fails before the driver is called, so calls stays 0.
            EXPECT_EQ(c.status, function(vi, c.size, c.nullValues ? nullptr : values.data(), &actual));
            EXPECT_EQ(c.actual, actual);
            if (!c.nullValues) {
                EXPECT_EQ(c.values, values);
            }
            EXPECT_EQ(c.text ? c.text : "kept", ErrorOf(vi).text);
            EXPECT_EQ(c.calls, driver->calls);
        }
    }
    for (const auto& c : cases) ::SafeArrayDestroy(c.staged);
}

// Whichever way the copy ends, the array the driver returned is destroyed.
TEST_F(OutputFunctionStagingTest, ReturnedArraysAreDestroyedOnEveryPath) {
    CountedElement element;
    IUnknown* elements[] = {&element, &element};
    atl::CComSafeArray staged(::SafeArrayCreateVector(VT_UNKNOWN, 0, 2));
    for (LONG index = 0; index < 2; ++index) ::SafeArrayPutElement(staged.Get(), &index, elements[index]);
    // One reference from the stack owner plus one for each of the two slots in staged.
    ASSERT_EQ(3u, element.references);
    for (const bool refuse : {false, true}) {
        for (const bool nullValues : {false, true}) {
            SAFEARRAY* copy = nullptr;
            // Each run hands the fake a fresh copy, which adds two references while it lives.
            ASSERT_EQ(S_OK, ::SafeArrayCopy(staged.Get(), &copy));
            driver->resultArray.Attach(copy);
            driver->refuseCalls = refuse;
            double values[2];
            ViInt32 actual = -7;
            // A VT_UNKNOWN result is not an array of doubles, so every combination of refusal and
            // null destination fails.
            EXPECT_LT(qvstrovi_MeasureAll2(vi, 2, nullValues ? nullptr : values, &actual), 0);
            driver->resultArray.Attach(nullptr);
            // Once the fake's copy is replaced with null, the count must be back at 3, so no call
            // left its returned array alive.
            EXPECT_EQ(3u, element.references) << refuse << nullValues;
        }
    }
}

TEST_F(OutputFunctionStagingTest, TrackingChannelNumbersReachComAsAnArray) {
    ViInt32 channels[] = {1, 3, 4};
    // count, not the length of channels, decides how many numbers reach COM. A null pointer
    // arrives as a null array.
    const struct {
        const char* name;
        ViInt32 count;
        ViInt32* channels;
        ViStatus status;
        std::optional<std::vector<LONG>> received;
        int calls;
    } cases[] = {
        {"three", 3, channels, 0, std::vector<LONG>{1, 3, 4}, 1},
        {"first two", 2, channels, 0, std::vector<LONG>{1, 3}, 1},
        {"none", 0, channels, 0, std::vector<LONG>{}, 1},
        {"null pointer", 2, nullptr, 0, std::nullopt, 1},
        {"negative count", -1, channels, S(0xBFFA0010), std::vector<LONG>{9}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Enable 2 must arrive as VARIANT_TRUE, as any nonzero ViBoolean does.
        for (const ViBoolean enable : {ViBoolean{2}, VI_FALSE}) {
            // Sentinels show whether the driver was reached; a negative count leaves {9} in place
            // and calls at 0.
            driver->receivedChannels = std::vector<LONG>{9};
            driver->receivedEnable = 5;
            driver->calls = 0;
            EXPECT_EQ(c.status, qvstrovi_ConfigureTrackSync(vi, enable, c.count, c.channels));
            EXPECT_EQ(c.received, driver->receivedChannels);
            EXPECT_EQ(c.calls, driver->calls);
            if (c.calls) {
                EXPECT_EQ(enable ? VARIANT_TRUE : VARIANT_FALSE, driver->receivedEnable);
            }
        }

        // Staged {7,8,9} with room for two: on success values become 7 and 8 and actual is 2. A
        // negative count writes nothing.
        driver->resultArray.Attach(Vector<LONG>(VT_I4, {7, 8, 9}));
        driver->receivedChannels = std::vector<LONG>{9};
        driver->calls = 0;
        ViInt32 values[4] = {-1, -1, -1, -1};
        ViInt32 actual = -7;
        EXPECT_EQ(c.status, qvstrovi_QueryTrackSync(vi, c.count, c.channels, 2, values, &actual));
        EXPECT_EQ(c.received, driver->receivedChannels);
        EXPECT_EQ(c.calls, driver->calls);
        EXPECT_EQ(c.status ? -7 : 2, actual);
        EXPECT_EQ((std::vector<ViInt32>{c.status ? -1 : 7, c.status ? -1 : 8, -1, -1}),
                  std::vector<ViInt32>(values, values + 4));
        if (c.status) {
            EXPECT_EQ("Parameter ChannelCount is negative.", ErrorOf(vi).text);
        }
    }
    // A result of another element type is not copied.
    driver->resultArray.Attach(Vector<double>(VT_R8, {1, 2}));
    ViInt32 values[2] = {-1, -1};
    ViInt32 actual = -7;
    // A VT_R8 result where ViInt32 values are wanted fails with actual set to 0 and values
    // untouched.
    EXPECT_EQ(S(0x80000000), qvstrovi_QueryTrackSync(vi, 3, channels, 2, values, &actual));
    EXPECT_EQ(0, actual);
    EXPECT_EQ(-1, values[0]);
}

TEST_F(OutputFunctionStagingTest, TrackingOperationsWithoutResults) {
    // The call reaches the driver once. Once refused, it gives the same status and text as a
    // refused channel write.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_SetBaseAncher(vi));
    EXPECT_EQ(1, driver->calls);
    driver->refuseCalls = true;
    EXPECT_EQ(S(0xBFFA0010), qvstrovi_SetBaseAncher(vi));
    EXPECT_EQ("QuorvelStrovi: the channel refused the write.", ErrorOf(vi).text);
    EXPECT_EQ(S(0xBFFA1190), qvstrovi_SetBaseAncher(UnknownSession));
}

}  // namespace

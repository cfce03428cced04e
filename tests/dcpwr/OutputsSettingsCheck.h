#pragma once
// The outputs-wide settings put and read back, the same through the scripted session, in
// simulation and against the simulated instrument.
#include <gtest/gtest.h>
#include <windows.h>
#include "QuorvelStroviLib.h"

namespace dcpwrtest {

// Delay off, isolation of each output alone and the given watchdog, each read back as put.
inline void ExpectOutputsSettingsReadBack(IQuorvelStroviOutputs* outputs, double watchdogPut) {
    ASSERT_EQ(S_OK, outputs->put_Delay(VARIANT_FALSE));
    ASSERT_EQ(S_OK, outputs->put_OutputProtectionIsolate(QuorvelStroviOutputProtectionIsolateSelf));
    ASSERT_EQ(S_OK, outputs->put_OutputProtectionWatchdog(watchdogPut));
    VARIANT_BOOL delay = VARIANT_TRUE;
    QuorvelStroviOutputProtectionIsolateEnum isolate = QuorvelStroviOutputProtectionIsolateAll;
    double watchdog = 0;
    EXPECT_EQ(S_OK, outputs->get_Delay(&delay));
    EXPECT_EQ(S_OK, outputs->get_OutputProtectionIsolate(&isolate));
    EXPECT_EQ(S_OK, outputs->get_OutputProtectionWatchdog(&watchdog));
    EXPECT_EQ(VARIANT_FALSE, delay);
    EXPECT_EQ(QuorvelStroviOutputProtectionIsolateSelf, isolate);
    EXPECT_EQ(watchdogPut, watchdog);
}

}  // namespace dcpwrtest

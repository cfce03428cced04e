#pragma once
// Opening and closing a C session on a new COM driver object.
#include "capi/qvstrovi.h"

// Creates a driver, initialises it with the arguments and, when that did not fail, registers it in
// the global interface table and stores the cookie in a new C session, whose handle the caller
// receives. A refused Initialize is recorded under session 0; a failure after it closes the driver,
// disposes of the new session and leaves the caller's handle 0. A null newSession: 0xBFFA0058,
// nothing recorded.
ViStatus InitSession(ViConstString resourceName, ViBoolean idQuery, ViBoolean reset, ViConstString optionString,
                     ViSession* newSession);

// Closes the driver of the session and disposes of the session, also when the close failed. A
// session that cannot be looked up is not touched. The session's lock is held throughout: the
// close waits for a call running on the session, and calls waiting for the lock then find the
// session gone. A thread that holds the lock itself closes at once, its lock gone with the session.
ViStatus CloseSession(ViSession vi);

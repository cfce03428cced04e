#pragma once
// The COM apartment of a thread that calls a C function of the driver.
#include <windows.h>

// Puts the calling thread into a COM apartment when it is in none: a thread in a single-threaded
// apartment keeps it, any other joins the multithreaded apartment and stays there. Negative: the
// thread has no usable apartment.
HRESULT EnsureComInitialized() noexcept;

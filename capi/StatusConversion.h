#pragma once
// COM results to C statuses, with the COM error description moved into the C session.
#include <windows.h>
#include "capi/qvstrovi.h"

// 0 for S_OK, touching nothing. Otherwise the listed status of the HRESULT (0x80000000 when it is
// not listed, success codes other than S_OK and the five warnings included), with the calling
// thread's COM error description recorded under it. Runs on the thread that made the COM call,
// before it makes another.
ViStatus ConvertHResult(ViSession vi, HRESULT hr);

// Takes the calling thread's COM error information and records its description under the status;
// without any, the session keeps the error it had. Returns the status.
ViStatus RecordComError(ViSession vi, ViStatus status);

// Records a status that the C layer detected, with its message text as stored (placeholders
// unreplaced), and returns it.
ViStatus ReportStatus(ViSession vi, ViStatus status);

// The public header alone, as a C++ program sees it; with the session library's header too.
#include "qvstrovi.h"
#include "IviCSession.h"

static_assert(sizeof(ViInt32) == 4 && sizeof(ViSession) == 4 && sizeof(ViBoolean) == 2 && sizeof(ViInt64) == 8);
static_assert(IVI_ERROR_BADLY_FORMED_SELECTOR == static_cast<ViStatus>(0xBFFA0066UL));
static_assert(IVI_WARN_NSUP_ID_QUERY == 0x3FFA0065);
static_assert(IVI_ERROR_INVALID_SESSION_HANDLE == IVICSESSION_ERROR_INVALID_SESSION);

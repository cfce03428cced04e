/* The exported functions as a C99 program meets them, through the header and the import libraries
 * only: the attribute entry points' refusals in order, null pointers before the session, the
 * readers that answer without a session, and a simulated session opened, used and closed. Exits
 * with the number of failed checks. */
#include <stdio.h>
#include <string.h>
#include "IviCSession.h"
#include "qvstrovi.h"

static int failures = 0;

static void Check(int condition, const char* what, long line) {
    if (!condition) {
        ++failures;
        printf("line %ld: failed: %s\n", line, what);
    }
}
#define CHECK(condition) Check((condition), #condition, __LINE__)

/* The status and the recorded text of the thread's errors (session 0). */
static void CheckThreadError(ViStatus status, const char* text, long line) {
    ViStatus code = 0;
    char description[256] = "";
    Check(IviSession_GetError(0, sizeof description, &code, description) == VI_SUCCESS, "GetError", line);
    Check(code == status, "recorded status", line);
    Check(strcmp(description, text) == 0, text, line);
}

/* A session in simulation from open to close, a failed open, and the texts of status codes. */
static void CheckSessionLifecycle(void) {
    ViSession vi = 0;
    ViInt16 testResult = -1;
    ViInt32 count = 0;
    ViStatus code = 0;
    char text[256];

    CHECK(qvstrovi_InitWithOptions("TCPIP0::127.0.0.1::1::SOCKET", VI_FALSE, VI_TRUE,
                                   "Simulate=true, DriverSetup=Model=VTX20-A2", &vi) == VI_SUCCESS);
    CHECK(vi != 0);
    CHECK(qvstrovi_GetAttributeViString(vi, VI_NULL, IVI_ATTR_INSTRUMENT_MODEL, sizeof text, text) == VI_SUCCESS);
    CHECK(strcmp(text, "VTX20-A2") == 0);
    CHECK(qvstrovi_GetAttributeViInt32(vi, VI_NULL, IVI_ATTR_CHANNEL_COUNT, &count) == VI_SUCCESS);
    CHECK(count == 2);
    CHECK(qvstrovi_self_test(vi, &testResult, text) == VI_SUCCESS);
    CHECK(testResult == 0);
    CHECK(strcmp(text, "Selftest passed") == 0);
    CHECK(qvstrovi_ClearInterchangeWarnings(vi) == IVI_ERROR_FUNCTION_NOT_SUPPORTED);
    CHECK(qvstrovi_GetError(vi, &code, sizeof text, text) == VI_SUCCESS);
    CHECK(code == IVI_ERROR_FUNCTION_NOT_SUPPORTED);
    CHECK(strstr(text, "Does not support this class-compliant feature") != NULL);
    CHECK(qvstrovi_close(vi) == VI_SUCCESS);
    CHECK(qvstrovi_close(vi) == IVI_ERROR_INVALID_SESSION_HANDLE);

    vi = 99;
    CHECK(qvstrovi_init(VI_NULL, VI_FALSE, VI_FALSE, &vi) < 0);
    CHECK(vi == 0);
    CHECK(qvstrovi_init("TCPIP0::127.0.0.1::1::SOCKET", VI_FALSE, VI_FALSE, VI_NULL) == IVI_ERROR_NULL_POINTER);

    CHECK(qvstrovi_error_message(VI_NULL, IVI_ERROR_BADLY_FORMED_SELECTOR, text) == VI_SUCCESS);
    CHECK(strcmp(text, "The repeated capability selector is badly-formed.") == 0);
    CHECK(qvstrovi_error_message(VI_NULL, (ViStatus)0x80000000UL, text) == VI_SUCCESS);
    CHECK(strcmp(text, "") == 0);
}

int main(void) {
    const ViSession unknownSession = 0x7FFFFFF0UL;
    ViInt32 i32 = 0;
    ViReal64 r64 = 0;
    ViBoolean b = 0;
    ViSession s = 0;
    char text[256];

    CHECK(qvstrovi_GetAttributeViInt32(0, VI_NULL, 999, &i32) == IVI_ERROR_INVALID_ATTRIBUTE);
    CheckThreadError(IVI_ERROR_INVALID_ATTRIBUTE, "Attribute ID '%1' not recognized.", __LINE__);
    CHECK(qvstrovi_GetAttributeViReal64(0, VI_NULL, IVI_ATTR_CHANNEL_COUNT, &r64) == IVI_ERROR_TYPES_DO_NOT_MATCH);
    CheckThreadError(IVI_ERROR_TYPES_DO_NOT_MATCH, "%1Attribute%2 called for attribute '%3' of type '%4'.", __LINE__);
    CHECK(qvstrovi_SetAttributeViInt32(0, VI_NULL, IVI_ATTR_CHANNEL_COUNT, 1) == IVI_ERROR_IVI_ATTR_NOT_WRITABLE);
    CheckThreadError(IVI_ERROR_IVI_ATTR_NOT_WRITABLE, "Attribute '%1' is read-only.", __LINE__);
    CHECK(qvstrovi_SetAttributeViString(0, VI_NULL, IVI_ATTR_DRIVER_SETUP, "x") == IVI_ERROR_IVI_ATTR_NOT_WRITABLE);
    CHECK(qvstrovi_GetAttributeViSession(0, VI_NULL, IVI_ATTR_CACHE, &s) == IVI_ERROR_TYPES_DO_NOT_MATCH);
    CHECK(qvstrovi_GetAttributeViSession(0, VI_NULL, 999, &s) == IVI_ERROR_INVALID_ATTRIBUTE);
    CHECK(qvstrovi_SetAttributeViSession(unknownSession, VI_NULL, IVI_ATTR_CACHE, 0) == IVI_ERROR_TYPES_DO_NOT_MATCH);

    CHECK(qvstrovi_GetAttributeViBoolean(unknownSession, VI_NULL, IVI_ATTR_CACHE, VI_NULL) == IVI_ERROR_NULL_POINTER);
    CHECK(qvstrovi_GetAttributeViReal64(0, "[", IVIDCPWR_ATTR_VOLTAGE_LEVEL, VI_NULL) == IVI_ERROR_NULL_POINTER);
    CheckThreadError(IVI_ERROR_NULL_POINTER, "Parameter AttributeValue is VI_NULL.", __LINE__);
    CHECK(qvstrovi_GetAttributeViBoolean(unknownSession, VI_NULL, IVI_ATTR_CACHE, &b) ==
          IVI_ERROR_INVALID_SESSION_HANDLE);
    CHECK(qvstrovi_GetAttributeViReal64(unknownSession, "OutputChannel1", IVIDCPWR_ATTR_VOLTAGE_LEVEL, &r64) ==
          IVI_ERROR_INVALID_SESSION_HANDLE);

    CHECK(qvstrovi_GetAttributeViString(unknownSession, VI_NULL, IVI_ATTR_SPECIFIC_DRIVER_PREFIX, 256, text) ==
          VI_SUCCESS);
    CHECK(strcmp(text, "qvstrovi") == 0);
    CHECK(qvstrovi_GetAttributeViString(0, VI_NULL, IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION, 256, text) == VI_SUCCESS);
    CHECK(strlen(text) > 0);
    CHECK(qvstrovi_GetAttributeViString(0, VI_NULL, IVI_ATTR_INSTRUMENT_MODEL, 256, text) ==
          IVI_ERROR_INVALID_SESSION_HANDLE);
    CHECK(qvstrovi_GetAttributeViInt32(0, VI_NULL, IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION, &i32) ==
          VI_SUCCESS);

    CheckSessionLifecycle();

    if (failures == 0) printf("all checks passed\n");
    return failures;
}

/* The exported functions as a C99 program meets them, through the header and the import libraries
 * only: the attribute entry points' refusals in order, null pointers before the session, the
 * readers that answer without a session, a simulated session opened, used and closed, and the
 * output functions' choice of channels and refusals on a simulated session. Exits with the number
 * of failed checks. */
#include <stdio.h>
#include <string.h>
#include "IviCSession.h"
#include "qvstrovi.h"

/* Count of failed checks, raised only by Check; main returns it as the exit code, so 0 means every
   check passed. */
static int failures = 0;

/* Records and prints a failure without stopping, so the remaining checks still run; the line is
   the caller's, passed in by CHECK or by the helpers below. */
static void Check(int condition, const char* what, long line) {
    if (!condition) {
        ++failures;
        printf("line %ld: failed: %s\n", line, what);
    }
}
/* Stringizing the condition makes the printed message show the failing expression, and __LINE__ is
   taken at the call site. */
#define CHECK(condition) Check((condition), #condition, __LINE__)

/* The status and the recorded text of a session's error. */
static void CheckSessionError(ViSession vi, ViStatus status, const char* text, long line) {
    ViStatus code = 0;
    /* Starts empty so the strcmp below compares a defined string even if GetError fails. */
    char description[256] = "";
    /* IviSession_GetError takes the buffer size before the code pointer, while qvstrovi_GetError
       at the end of the session lifecycle checks takes the code pointer first. */
    Check(IviSession_GetError(vi, sizeof description, &code, description) == VI_SUCCESS, "GetError", line);
    Check(code == status, "recorded status", line);
    /* The expected text doubles as the failure message, so a mismatch names the description that
       was wanted. */
    Check(strcmp(description, text) == 0, text, line);
}

/* The same for the thread's errors (session 0). */
static void CheckThreadError(ViStatus status, const char* text, long line) { CheckSessionError(0, status, text, line); }

/* A session in simulation from open to close, a failed open, and the texts of status codes. */
static void CheckSessionLifecycle(void) {
    ViSession vi = 0;
    ViInt16 testResult = -1;
    ViInt32 count = 0;
    ViStatus code = 0;
    char text[256];

    /* The model named in DriverSetup is what the model attribute reports next, and this model is
       expected to have two channels. */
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
    /* The refusal is recorded on the session, which is why qvstrovi_GetError right after reads
       this status back; strstr is used because only this phrase of the description is pinned. */
    CHECK(qvstrovi_ClearInterchangeWarnings(vi) == IVI_ERROR_FUNCTION_NOT_SUPPORTED);
    CHECK(qvstrovi_GetError(vi, &code, sizeof text, text) == VI_SUCCESS);
    CHECK(code == IVI_ERROR_FUNCTION_NOT_SUPPORTED);
    CHECK(strstr(text, "Does not support this class-compliant feature") != NULL);
    CHECK(qvstrovi_close(vi) == VI_SUCCESS);
    /* A second close finds the handle already gone. */
    CHECK(qvstrovi_close(vi) == IVI_ERROR_INVALID_SESSION_HANDLE);

    /* Preset to a nonzero value so the next check shows that a failed init writes 0 to the output
       rather than leaving it alone. */
    vi = 99;
    CHECK(qvstrovi_init(VI_NULL, VI_FALSE, VI_FALSE, &vi) < 0);
    CHECK(vi == 0);
    /* A null output for the handle is refused as a null pointer even though the resource string is
       well formed. */
    CHECK(qvstrovi_init("TCPIP0::127.0.0.1::1::SOCKET", VI_FALSE, VI_FALSE, VI_NULL) == IVI_ERROR_NULL_POINTER);

    /* The message lookup needs no session: VI_NULL is passed for it. */
    CHECK(qvstrovi_error_message(VI_NULL, IVI_ERROR_BADLY_FORMED_SELECTOR, text) == VI_SUCCESS);
    CHECK(strcmp(text, "The repeated capability selector is badly-formed.") == 0);
    /* For this code the lookup still succeeds, but the text comes back empty. */
    CHECK(qvstrovi_error_message(VI_NULL, (ViStatus)0x80000000UL, text) == VI_SUCCESS);
    CHECK(strcmp(text, "") == 0);
}

/* A reader given VI_NULL for its output, with a selector that is malformed as well. */
typedef ViStatus (*NullOutputReader)(ViSession vi);
/* Each reader also gets the malformed selector "[", so the check in CheckOutputFunctions shows the
   null output is refused before the selector is parsed. */
static ViStatus MeasureNull(ViSession vi) { return qvstrovi_Measure(vi, "[", 1, VI_NULL); }
static ViStatus MaxCurrentNull(ViSession vi) { return qvstrovi_QueryMaxCurrentLimit(vi, "[", 1.0, VI_NULL); }
static ViStatus MaxVoltageNull(ViSession vi) { return qvstrovi_QueryMaxVoltageLevel(vi, "[", 1.0, VI_NULL); }
static ViStatus OutputStateNull(ViSession vi) { return qvstrovi_QueryOutputState(vi, "[", 0, VI_NULL); }
static ViStatus Measure2Null(ViSession vi) { return qvstrovi_Measure2(vi, "[", 1, VI_NULL); }
static ViStatus StateNull(ViSession vi) { return qvstrovi_QueryState(vi, "[", 0, VI_NULL); }
/* Both outputs are null here and the recorded text names Min, so Min is checked before Max. */
static ViStatus CurrentMinMaxNull(ViSession vi) { return qvstrovi_QueryCurrentLimitMinMax(vi, "[", VI_NULL, VI_NULL); }
/* A real Min is passed so that the refusal can only be about Max. */
static ViStatus VoltageMinMaxNull(ViSession vi) {
    ViReal64 min = 0;
    return qvstrovi_QueryVoltageLevelMinMax(vi, "[", &min, VI_NULL);
}
/* The value buffer is real; only the actual-size output is null. */
static ViStatus MeasureAllNull(ViSession vi) {
    ViReal64 values[2];
    return qvstrovi_MeasureAll(vi, "[", 2, values, VI_NULL);
}

/* A simulated three-channel session: settings act on every channel named, readers refuse ranges
 * and null outputs, negative sizes and counts are refused, triggers are not supported. */
static void CheckOutputFunctions(void) {
    /* Pairs each reader with the exact description the session must record for its refusal. */
    static const struct {
        NullOutputReader call;
        const char* text;
    } nullOutputs[] = {
        {MeasureNull, "Parameter Measurement is VI_NULL."},
        {MaxCurrentNull, "Parameter MaxCurrentLimit is VI_NULL."},
        {MaxVoltageNull, "Parameter MaxVoltageLevel is VI_NULL."},
        {OutputStateNull, "Parameter InState is VI_NULL."},
        {Measure2Null, "Parameter Val is VI_NULL."},
        {StateNull, "Parameter Val is VI_NULL."},
        {CurrentMinMaxNull, "Parameter Min is VI_NULL."},
        {VoltageMinMaxNull, "Parameter Max is VI_NULL."},
        {MeasureAllNull, "Parameter ValActualSize is VI_NULL."},
    };
    ViSession vi = 0;
    ViReal64 level = 0;
    ViReal64 values[4] = {-1, -1, -1, -1};
    /* Sentinel kept through the negative-size refusals below; it is checked after them to show
       nothing was written. */
    ViInt32 actual = -7;
    ViInt32 channels[2] = {1, 2};
    char name[32];
    size_t i;

    CHECK(qvstrovi_InitWithOptions("TCPIP0::127.0.0.1::1::SOCKET", VI_FALSE, VI_FALSE,
                                   "Simulate=true, DriverSetup=Model=VTX20-A3", &vi) == VI_SUCCESS);
    /* Element count of the table by the sizeof idiom. */
    for (i = 0; i < sizeof nullOutputs / sizeof nullOutputs[0]; ++i) {
        CHECK(nullOutputs[i].call(vi) == IVI_ERROR_NULL_POINTER);
        CheckSessionError(vi, IVI_ERROR_NULL_POINTER, nullOutputs[i].text, __LINE__);
    }

    /* Size 0 with no buffer returns the size needed: "OutputChannel1" is 14 characters plus the
       terminator, 15. */
    CHECK(qvstrovi_GetChannelName(vi, 1, 0, VI_NULL) == 15);
    CHECK(qvstrovi_GetChannelName(vi, 2, sizeof name, name) == VI_SUCCESS);
    CHECK(strcmp(name, "OutputChannel2") == 0);

    /* A range selector is accepted by the setter and writes all three channels; channel 3 is read
       back. */
    CHECK(qvstrovi_ConfigureVoltageLevel(vi, "OutputChannel1-OutputChannel3", 3.25) == VI_SUCCESS);
    CHECK(qvstrovi_GetAttributeViReal64(vi, "OutputChannel3", IVIDCPWR_ATTR_VOLTAGE_LEVEL, &level) == VI_SUCCESS);
    CHECK(level == 3.25);
    CHECK(qvstrovi_ConfigureVoltageLevel(vi, "  ", 9.0) == VI_SUCCESS);
    /* The reader refuses the same range the setter accepted, and it also refuses a selector of
       blanks that the setter took. */
    CHECK(qvstrovi_Measure(vi, "OutputChannel1-OutputChannel3", 1, &level) == IVI_ERROR_BADLY_FORMED_SELECTOR);
    CHECK(qvstrovi_Measure(vi, "  ", 1, &level) == (ViStatus)0x80000000UL);
    /* Still the value read from channel 3, so neither refused Measure wrote to it. */
    CHECK(level == 3.25);

    /* Negative sizes and counts are refused before any output is touched. */
    CHECK(qvstrovi_MeasureAll2(vi, -1, values, &actual) == IVI_ERROR_INVALID_VALUE);
    CHECK(qvstrovi_QueryTrackSync(vi, -2, channels, 2, channels, &actual) == IVI_ERROR_INVALID_VALUE);
    CHECK(qvstrovi_ConfigureTrackSync(vi, VI_TRUE, -2, channels) == IVI_ERROR_INVALID_VALUE);
    CHECK(actual == -7);
    CHECK(qvstrovi_SendSoftwareTrigger(vi) == IVI_ERROR_FUNCTION_NOT_SUPPORTED);
    CHECK(qvstrovi_close(vi) == VI_SUCCESS);
}

int main(void) {
    /* A handle that no open returned. */
    const ViSession unknownSession = 0x7FFFFFF0UL;
    ViInt32 i32 = 0;
    ViReal64 r64 = 0;
    ViBoolean b = 0;
    ViSession s = 0;
    char text[256];

    /* These refusals are checked with session 0, so they come with no session at all; the recorded
       texts keep their %1 placeholders unfilled. */
    CHECK(qvstrovi_GetAttributeViInt32(0, VI_NULL, 999, &i32) == IVI_ERROR_INVALID_ATTRIBUTE);
    CheckThreadError(IVI_ERROR_INVALID_ATTRIBUTE, "Attribute ID '%1' not recognized.", __LINE__);
    CHECK(qvstrovi_GetAttributeViReal64(0, VI_NULL, IVI_ATTR_CHANNEL_COUNT, &r64) == IVI_ERROR_TYPES_DO_NOT_MATCH);
    CheckThreadError(IVI_ERROR_TYPES_DO_NOT_MATCH, "%1Attribute%2 called for attribute '%3' of type '%4'.", __LINE__);
    CHECK(qvstrovi_SetAttributeViInt32(0, VI_NULL, IVI_ATTR_CHANNEL_COUNT, 1) == IVI_ERROR_IVI_ATTR_NOT_WRITABLE);
    CheckThreadError(IVI_ERROR_IVI_ATTR_NOT_WRITABLE, "Attribute '%1' is read-only.", __LINE__);
    CHECK(qvstrovi_SetAttributeViString(0, VI_NULL, IVI_ATTR_DRIVER_SETUP, "x") == IVI_ERROR_IVI_ATTR_NOT_WRITABLE);
    /* The cache attribute read as a session is a type mismatch, while id 999 is unrecognised: the
       id is looked up before the type is compared. */
    CHECK(qvstrovi_GetAttributeViSession(0, VI_NULL, IVI_ATTR_CACHE, &s) == IVI_ERROR_TYPES_DO_NOT_MATCH);
    CHECK(qvstrovi_GetAttributeViSession(0, VI_NULL, 999, &s) == IVI_ERROR_INVALID_ATTRIBUTE);
    /* With a session no open returned, the type mismatch still wins, so the session is not looked
       at before the type. */
    CHECK(qvstrovi_SetAttributeViSession(unknownSession, VI_NULL, IVI_ATTR_CACHE, 0) == IVI_ERROR_TYPES_DO_NOT_MATCH);

    /* A null output is refused even for an unknown session, and on the next line even with the
       malformed selector "[". */
    CHECK(qvstrovi_GetAttributeViBoolean(unknownSession, VI_NULL, IVI_ATTR_CACHE, VI_NULL) == IVI_ERROR_NULL_POINTER);
    CHECK(qvstrovi_GetAttributeViReal64(0, "[", IVIDCPWR_ATTR_VOLTAGE_LEVEL, VI_NULL) == IVI_ERROR_NULL_POINTER);
    CheckThreadError(IVI_ERROR_NULL_POINTER, "Parameter AttributeValue is VI_NULL.", __LINE__);
    /* With a real output the unknown session is now what is refused. */
    CHECK(qvstrovi_GetAttributeViBoolean(unknownSession, VI_NULL, IVI_ATTR_CACHE, &b) ==
          IVI_ERROR_INVALID_SESSION_HANDLE);
    CHECK(qvstrovi_GetAttributeViReal64(unknownSession, "OutputChannel1", IVIDCPWR_ATTR_VOLTAGE_LEVEL, &r64) ==
          IVI_ERROR_INVALID_SESSION_HANDLE);

    /* The driver prefix and description answer for any session value, but the instrument model
       needs a real session. */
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
    CheckOutputFunctions();

    if (failures == 0) printf("all checks passed\n");
    return failures;
}

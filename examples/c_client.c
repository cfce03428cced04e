/* A C client of the driver, as an application would be, through qvstrovi.h and the import library
 * only: opens a session on the instrument at 127.0.0.1:PORT with the instrument status checked
 * after every call, makes sure it is the expected MODEL, reads the number of outputs and their
 * names, sets voltage level and current limit of every output and switches it on, measures the
 * voltage and current of all outputs at once, prints a table and closes the session. A failure
 * prints the driver's description of it and ends the program with exit code 1.
 *
 * usage: c_client PORT MODEL */
#include <stdio.h>
#include <string.h>
#include "qvstrovi.h"

#define MAX_OUTPUTS 16
#define NAME_SIZE 64

/* The measurement types of qvstrovi_Measure3, the driver's QuorvelStroviMeasurementTypeEnum. */
enum { MEASURE_CURRENT = 0, MEASURE_VOLTAGE = 1 };

/* Prints the failed call with its status and the description the driver recorded in the session
 * (session 0: that of a failed open), or else the status's own text; returns 0. */
static int Failed(ViSession vi, const char* what, ViStatus status) {
    ViStatus code = 0;
    char description[256] = "";
    if (qvstrovi_GetError(vi, &code, (ViInt32)sizeof description, description) != VI_SUCCESS || code != status ||
        description[0] == '\0')
        qvstrovi_error_message(vi, status, description);
    fprintf(stderr, "%s failed: status 0x%08lX: %s\n", what, (unsigned long)status, description);
    return 0;
}

/* A call that does not return VI_SUCCESS, a warning included, ends Run; main then closes the session. */
#define CHECK(vi, call)                                                  \
    do {                                                                 \
        const ViStatus status_ = (call);                                 \
        if (status_ != VI_SUCCESS) return Failed((vi), #call, status_); \
    } while (0)

/* Sets and measures every output; 1 when all went well. */
static int Run(ViSession vi, const char* expectedModel) {
    char model[NAME_SIZE] = "";
    char names[MAX_OUTPUTS][NAME_SIZE];
    ViReal64 voltages[MAX_OUTPUTS];
    ViReal64 currents[MAX_OUTPUTS];
    ViInt32 measuredVoltages = 0;
    ViInt32 measuredCurrents = 0;
    ViInt32 count = 0;
    ViInt32 index;

    CHECK(vi, qvstrovi_GetAttributeViString(vi, VI_NULL, IVI_ATTR_INSTRUMENT_MODEL, NAME_SIZE, model));
    if (strcmp(model, expectedModel) != 0) {
        fprintf(stderr, "the instrument is a %s, not a %s\n", model, expectedModel);
        return 0;
    }
    CHECK(vi, qvstrovi_GetAttributeViInt32(vi, VI_NULL, IVI_ATTR_CHANNEL_COUNT, &count));
    if (count < 1 || count > MAX_OUTPUTS) {
        fprintf(stderr, "%s reports %ld outputs\n", model, (long)count);
        return 0;
    }
    printf("%s with %ld outputs\n", model, (long)count);

    for (index = 0; index < count; ++index) {
        const char* name = names[index];
        CHECK(vi, qvstrovi_GetChannelName(vi, index + 1, NAME_SIZE, names[index]));
        CHECK(vi, qvstrovi_SetVoltageLevel2(vi, name, 2.5 * (index + 1)));
        CHECK(vi, qvstrovi_SetCurrentLimit2(vi, name, 0.5 * (index + 1)));
        CHECK(vi, qvstrovi_SetEnabled(vi, name, VI_TRUE));
    }
    CHECK(vi, qvstrovi_Measure3(vi, MEASURE_VOLTAGE, MAX_OUTPUTS, voltages, &measuredVoltages));
    CHECK(vi, qvstrovi_Measure3(vi, MEASURE_CURRENT, MAX_OUTPUTS, currents, &measuredCurrents));
    if (measuredVoltages != count || measuredCurrents != count) {
        fprintf(stderr, "measured %ld voltages and %ld currents of %ld outputs\n", (long)measuredVoltages,
                (long)measuredCurrents, (long)count);
        return 0;
    }

    printf("%-16s %10s %10s %8s %12s %12s\n", "output", "set V", "limit A", "enabled", "measured V", "measured A");
    for (index = 0; index < count; ++index) {
        const char* name = names[index];
        ViReal64 level = 0;
        ViReal64 limit = 0;
        ViBoolean enabled = VI_FALSE;
        CHECK(vi, qvstrovi_GetVoltageLevel2(vi, name, &level));
        CHECK(vi, qvstrovi_GetCurrentLimit2(vi, name, &limit));
        CHECK(vi, qvstrovi_GetEnabled(vi, name, &enabled));
        printf("%-16s %10.3f %10.3f %8s %12.3f %12.3f\n", name, level, limit, enabled ? "yes" : "no", voltages[index],
               currents[index]);
    }
    return 1;
}

int main(int argc, char** argv) {
    char resource[64];
    ViSession vi = 0;
    ViStatus status;
    int succeeded;

    const int portOk = argc == 3 && argv[1][0] != '\0' && strlen(argv[1]) <= 5 &&
                       strspn(argv[1], "0123456789") == strlen(argv[1]);
    if (!portOk) {
        fprintf(stderr, "usage: c_client PORT MODEL\n");
        return 2;
    }
    snprintf(resource, sizeof resource, "TCPIP0::127.0.0.1::%s::SOCKET", argv[1]);
    status = qvstrovi_InitWithOptions(resource, VI_TRUE, VI_FALSE, "QueryInstrStatus=true", &vi);
    if (status != VI_SUCCESS) {
        Failed(vi, "qvstrovi_InitWithOptions", status);
        if (vi != 0) qvstrovi_close(vi);
        return 1;
    }
    succeeded = Run(vi, argv[2]);
    status = qvstrovi_close(vi);
    if (status != VI_SUCCESS) succeeded = Failed(vi, "qvstrovi_close", status);
    return succeeded ? 0 : 1;
}

/*
 * Builds a refusal text such as "Parameter AttributeValue is VI_NULL." and records it with its
 * status through SetSessionError, returning whatever that returns.
 */
#include "capi/ArgumentChecks.h"

#include <cstdio>
#include "capi/SessionBridge.h"

namespace {

ViStatus RefuseParameter(ViSession vi, ViStatus status, const char* parameter, const char* reason) noexcept {
    char text[128];
    // snprintf cuts a text longer than 127 characters rather than overrunning the buffer.
    std::snprintf(text, sizeof text, "Parameter %s is %s.", parameter, reason);
    return SetSessionError(vi, status, text);
}

}  // namespace

ViStatus RefuseNullPointer(ViSession vi, const char* parameter) noexcept {
    return RefuseParameter(vi, IVI_ERROR_NULL_POINTER, parameter, "VI_NULL");
}

ViStatus RefuseNegativeCount(ViSession vi, const char* parameter) noexcept {
    return RefuseParameter(vi, IVI_ERROR_INVALID_VALUE, parameter, "negative");
}

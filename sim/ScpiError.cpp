/*
 * Maps error numbers to standard event status bits by their hundreds digit, and formats an error
 * queue entry as its query reply.
 */
#include "ScpiError.h"

namespace qvsim {

namespace {

constexpr unsigned kOperationComplete = 0x01;
constexpr unsigned kRequestControl = 0x02;
constexpr unsigned kQueryError = 0x04;
constexpr unsigned kDeviceDependentError = 0x08;
constexpr unsigned kExecutionError = 0x10;
constexpr unsigned kCommandError = 0x20;
constexpr unsigned kUserRequest = 0x40;
constexpr unsigned kPowerOn = 0x80;

}  // namespace

unsigned EventStatusBitFor(int code) {
    if (code > 0) return kDeviceDependentError;
    // For example, -221 gives 2, an execution error; 0, -50 and -1000 fall to the default and set
    // no bit.
    switch (-code / 100) {
        case 1: return kCommandError;
        case 2: return kExecutionError;
        case 3: return kDeviceDependentError;
        case 4: return kQueryError;
        case 5: return kPowerOn;
        case 6: return kUserRequest;
        case 7: return kRequestControl;
        case 8: return kOperationComplete;
        default: return 0;
    }
}

std::string FormatErrorReply(const ScpiError& error) {
    std::string reply = std::to_string(error.code) + ",\"";
    // For example, code -221 with the text Settings conflict becomes -221,"Settings conflict".
    for (char c : error.text) {
        // A quote inside a quoted string is doubled.
        if (c == '"') reply += '"';
        reply += c;
    }
    return reply + '"';
}

}  // namespace qvsim

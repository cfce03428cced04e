#pragma once
// An entry of the instrument's error queue, the standard errors the instrument raises itself, and
// how an error shows in the standard event status register.
#include <string>

namespace qvsim {

struct ScpiError {
    int code = 0;
    std::string text;

    bool operator==(const ScpiError&) const = default;
};

inline const ScpiError kNoError{0, "No error"};
inline const ScpiError kDataTypeError{-104, "Data type error"};
inline const ScpiError kParameterNotAllowed{-108, "Parameter not allowed"};
inline const ScpiError kMissingParameter{-109, "Missing parameter"};
inline const ScpiError kUndefinedHeader{-113, "Undefined header"};
inline const ScpiError kHeaderSuffixOutOfRange{-114, "Header suffix out of range"};
inline const ScpiError kSettingsConflict{-221, "Settings conflict"};
inline const ScpiError kDataOutOfRange{-222, "Data out of range"};
inline const ScpiError kTooMuchData{-223, "Too much data"};
inline const ScpiError kIllegalParameterValue{-224, "Illegal parameter value"};
inline const ScpiError kQueueOverflow{-350, "Queue overflow"};
inline const ScpiError kQueryInterrupted{-410, "Query INTERRUPTED"};

// The event status register bit that an error of this number sets: command error for -1xx,
// execution error for -2xx, device-dependent error for -3xx and for the instrument's own positive
// numbers, query error for -4xx, and the event bits of -5xx to -8xx; none for 0.
unsigned EventStatusBitFor(int code);

// The error as ":SYSTem:ERRor?" answers it: the number, a comma and the text as a quoted string.
std::string FormatErrorReply(const ScpiError& error);

}  // namespace qvsim

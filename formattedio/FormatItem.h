#pragma once
// One piece of a format string, as the tokenisers cut it: literal text or one conversion
// specifier. The piece points into the walker's own copy of the format and is not terminated; it
// is valid as long as that copy.
#include <cstdint>

struct FormatItem {
    std::int32_t kind;   // the number of the grammar entry it matched (WriteKind, ReadKind)
    const char* start;   // its first character
    std::int32_t length;
};

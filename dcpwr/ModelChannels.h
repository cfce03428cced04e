#pragma once
// The supported models and their output channel counts, in the order they are tried.
#include <array>

struct ModelChannels {
    const char* model;
    long channels;
};

inline constexpr std::array<ModelChannels, 3> ModelChannelCounts = {{
    {"VTX20-A2", 2},
    {"VTX20-A3", 3},
    {"VTX20-A4", 4},
}};

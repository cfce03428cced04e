#pragma once
// The supported models, which differ only in their number of output channels, in the order they
// are tried. Channel i of a model (index i - 1) is named "OutputChannel<i>".
#include <array>
#include <string>
#include <string_view>
#include <vector>

struct ModelChannels {
    const char* model;
    long channels;
};

inline constexpr std::array<ModelChannels, 3> ModelChannelCounts = {{
    {"VTX20-A2", 2},
    {"VTX20-A3", 3},
    {"VTX20-A4", 4},
}};

// The entry of exactly that name (same characters and case, no trimming); null for any other.
const ModelChannels* FindModelChannels(std::string_view model) noexcept;
// "OutputChannel" followed by the channel number (index + 1).
std::string ChannelName(long number);
// The model's channel names, index 0 first.
std::vector<std::string> ChannelNames(const ModelChannels& model);

/*
 * Looks up a model's channel count by exact name in the fixed table and builds the names
 * OutputChannel1 to OutputChannelN; a three-channel model gives three names.
 */
#include "dcpwr/ModelChannels.h"

const ModelChannels* FindModelChannels(std::string_view model) noexcept {
    for (const ModelChannels& entry : ModelChannelCounts) {
        if (model == entry.model) return &entry;
    }
    return nullptr;
}

std::string ChannelName(long number) { return "OutputChannel" + std::to_string(number); }

std::vector<std::string> ChannelNames(const ModelChannels& model) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(model.channels));
    for (long number = 1; number <= model.channels; ++number) names.push_back(ChannelName(number));
    return names;
}

#pragma once
// SCPI channel lists: "(@1)", "(@1,3)", "(@1:3)", "(@3:1)" (a range counted down), "(@1:2,4)".
#include <optional>
#include <string_view>
#include <vector>
#include "InstrumentState.h"

namespace qvsim {

// The channel numbers in the list's order; nothing when the text is no channel list. Numbers
// have at most four digits.
std::optional<std::vector<int>> ParseChannelList(std::string_view text);

// The channels of a channel-list parameter. Pushes "Data type error" when the text is no channel
// list and "Illegal parameter value" when it names a channel the instrument lacks, and answers
// nothing then.
std::optional<std::vector<int>> TakeChannels(InstrumentState& state, std::string_view text);

}  // namespace qvsim

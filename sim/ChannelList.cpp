/*
 * Parses SCPI channel lists into channel numbers and checks them against the instrument.
 * ParseChannelList strips "(@" and ")" and walks the comma-separated entries; each entry is one
 * number or a colon range, expanded in either direction. TakeChannels turns a parse failure or an
 * unknown channel into an error on the instrument's queue.
 */
#include "ChannelList.h"
#include <cctype>
#include "ProgramMessage.h"

namespace qvsim {

namespace {

constexpr std::size_t kMaxDigits = 4;

std::optional<int> ParseChannelNumber(std::string_view text) {
    text = TrimWhiteSpace(text);
    // At most four digits keeps the number below 10000, so it cannot overflow int. Signs, inner
    // spaces and empty entries are rejected.
    if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
    int number = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

std::optional<std::vector<int>> ParseChannelList(std::string_view text) {
    text = TrimWhiteSpace(text);
    // Three characters are the least that holds "(@" plus ")"; the empty list "(@)" then fails on
    // its empty entry.
    if (text.size() < 3 || text.substr(0, 2) != "(@" || text.back() != ')') return std::nullopt;
    text = text.substr(2, text.size() - 3);
    std::vector<int> channels;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        const std::size_t colon = entry.find(':');
        const std::optional<int> first = ParseChannelNumber(entry.substr(0, colon));
        if (!first) return std::nullopt;
        const std::optional<int> last =
            colon == std::string_view::npos ? first : ParseChannelNumber(entry.substr(colon + 1));
        if (!last) return std::nullopt;
        // For "(@3:1)" the step is -1 and the loop pushes 3, 2 and 1; a range such as "2:2" pushes
        // 2 once.
        const int step = *last < *first ? -1 : 1;
        for (int channel = *first;; channel += step) {
            channels.push_back(channel);
            if (channel == *last) break;
        }
        // A trailing comma, as in "(@1,)", leaves an empty entry that fails on the next pass.
        if (comma == std::string_view::npos) return channels;
        text.remove_prefix(comma + 1);
    }
}

std::optional<std::vector<int>> TakeChannels(InstrumentState& state, std::string_view text) {
    std::optional<std::vector<int>> channels = ParseChannelList(text);
    if (!channels) {
        state.PushError(kDataTypeError);
        return std::nullopt;
    }
    for (int channel : *channels) {
        if (!state.Supply().HasChannel(channel)) {
            state.PushError(kIllegalParameterValue);
            return std::nullopt;
        }
    }
    return channels;
}

}  // namespace qvsim

#pragma once
// How a test wants one program message unit answered instead of, or besides, its normal reply.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace qvsim {

struct ReplyRule {
    // The unit's reply in place of running it, joined with the other units' replies.
    std::optional<std::string> text;
    // The whole response to the message in place of running the unit, sent exactly as given.
    std::optional<std::string> raw;
    // The response to the message leaves this much later.
    std::chrono::milliseconds delay{0};
    // The response's first bytes leave at once (after the delay), the rest this much later.
    std::optional<std::size_t> firstBytes;
    std::chrono::milliseconds restDelay{0};
    // The response to the message is never sent.
    bool withhold = false;
    // The connection is closed instead of responding.
    bool dropConnection = false;
};

}  // namespace qvsim

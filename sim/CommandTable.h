#pragma once
// The commands the instrument understands: header patterns with the handler that runs each.
// Subsystems add their rows; a unit that no row matches is an undefined header.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "HeaderPattern.h"
#include "InstrumentState.h"

namespace qvsim {

// Runs one unit with its parameters; returns the unit's reply, or nothing for a command or after
// pushing an error.
using CommandHandler = std::function<std::optional<std::string>(InstrumentState&, std::string_view parameters)>;
// The same for a header with a numeric suffix, which comes along (1 when the header has none).
using SuffixedCommandHandler =
    std::function<std::optional<std::string>(InstrumentState&, unsigned suffix, std::string_view parameters)>;

class CommandTable {
public:
    void Add(std::string_view pattern, CommandHandler handler);
    void AddWithSuffix(std::string_view pattern, SuffixedCommandHandler handler);
    // Runs the first row whose pattern matches the unit's header.
    std::optional<std::string> Execute(InstrumentState& state, std::string_view unit) const;

private:
    struct Row {
        HeaderPattern pattern;
        SuffixedCommandHandler handler;
    };
    std::vector<Row> m_rows;
};

// Wraps a handler that takes no parameters: a unit that has some gets "Parameter not allowed".
CommandHandler WithoutParameters(std::function<std::optional<std::string>(InstrumentState&)> handler);

}  // namespace qvsim

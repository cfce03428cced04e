/*
 * Splits a program message into trimmed units at each semicolon outside a quoted string, and
 * splits a unit into its header and its parameters at the first white space.
 */
#include "ProgramMessage.h"

namespace qvsim {

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> SplitProgramUnits(std::string_view message) {
    std::vector<std::string_view> units;
    char quote = 0;
    std::size_t start = 0;
    // The loop runs one past the end, so the last unit, which has no semicolon after it, is
    // flushed too.
    for (std::size_t i = 0; i <= message.size(); ++i) {
        const bool end = i == message.size();
        if (!end && quote != 0) {
            // A doubled quote inside a string toggles twice and so stays inside.
            if (message[i] == quote) quote = 0;
            continue;
        }
        // Only the opening quote kind ends a string, so an apostrophe inside a double-quoted
        // string is plain text.
        if (!end && (message[i] == '"' || message[i] == '\'')) {
            quote = message[i];
            continue;
        }
        if (end || message[i] == ';') {
            const std::string_view unit = TrimWhiteSpace(message.substr(start, i - start));
            // For example, A;;B; gives just A and B.
            if (!unit.empty()) units.push_back(unit);
            start = i + 1;
        }
    }
    return units;
}

ProgramUnit ParseProgramUnit(std::string_view unit) {
    std::size_t i = 0;
    while (i < unit.size() && !IsWhiteSpace(unit[i])) ++i;
    return {unit.substr(0, i), TrimWhiteSpace(unit.substr(i))};
}

}  // namespace qvsim

/*
 * Parses the parameter text of a program unit: it splits the text at top-level commas and reads
 * numbers, booleans and keywords from the pieces. It also formats numbers and joins reply texts
 * for queries. Keyword and boolean matching compare whole words regardless of letter case.
 */
#include "ScpiParameters.h"
#include <cctype>
#include <charconv>
#include <cmath>
#include "ProgramMessage.h"

namespace qvsim {

namespace {

bool EqualsIgnoringCase(std::string_view text, std::string_view keyword) {
    // Equal lengths are required, so an abbreviation such as MIN never matches MINIMUM.
    if (text.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(keyword[i])))
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::string_view> SplitParameters(std::string_view parameters) {
    std::vector<std::string_view> split;
    parameters = TrimWhiteSpace(parameters);
    if (parameters.empty()) return split;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= parameters.size(); ++i) {
        const bool end = i == parameters.size();
        if (!end && quote != 0) {
            if (parameters[i] == quote) quote = 0;
            continue;
        }
        if (!end && (parameters[i] == '"' || parameters[i] == '\'')) {
            quote = parameters[i];
        } else if (!end && parameters[i] == '(') {
            ++depth;
        } else if (!end && parameters[i] == ')') {
            // An unmatched closing parenthesis is ignored, so the depth never goes negative.
            if (depth > 0) --depth;
        } else if (end || (parameters[i] == ',' && depth == 0)) {
            split.push_back(TrimWhiteSpace(parameters.substr(start, i - start)));
            start = i + 1;
        }
    }
    return split;
}

std::optional<double> ParseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // from_chars also reads "inf" and "nan", which are no SCPI numbers.
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.' || text.front() == '-'))
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text such as 5V; -inf passes the first-character test and is
    // then rejected by isfinite.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> ParseBoolean(std::string_view text) {
    if (EqualsIgnoringCase(text, "ON") || text == "1") return true;
    if (EqualsIgnoringCase(text, "OFF") || text == "0") return false;
    return std::nullopt;
}

std::optional<int> ParseKeyword(std::string_view text, const std::vector<std::string>& keywords) {
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        // The first match wins, so a duplicated keyword resolves to its earlier position.
        if (EqualsIgnoringCase(text, keywords[i])) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string FormatNumber(double value) {
    if (value == 0.0) value = 0.0;  // no "-0"
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    // to_chars gives the shortest text that reads back as the value; 0 is returned only when it
    // fails.
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string JoinReplies(const std::vector<std::string>& replies) {
    // An empty list gives an empty text.
    std::string joined;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        if (i > 0) joined += ',';
        joined += replies[i];
    }
    return joined;
}

}  // namespace qvsim

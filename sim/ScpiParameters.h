#pragma once
// The parameters of a program unit and their forms: decimal numbers, booleans, keywords and the
// numbers of replies.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvsim {

// The parameters separated by commas outside parentheses and quoted strings, each trimmed; none
// for an empty text.
std::vector<std::string_view> SplitParameters(std::string_view parameters);
// A finite decimal number with optional sign, point and exponent ("5", "+1.5", "2.000000",
// "1e-07"); nothing for any other text.
std::optional<double> ParseNumber(std::string_view text);
// ON or 1 true, OFF or 0 false, in any letter case.
std::optional<bool> ParseBoolean(std::string_view text);
// The position of the keyword in the list, compared without regard to letter case.
std::optional<int> ParseKeyword(std::string_view text, const std::vector<std::string>& keywords);
// The shortest decimal text that reads back as the value ("5", "20.5", "1e-07").
std::string FormatNumber(double value);
// The texts joined by commas.
std::string JoinReplies(const std::vector<std::string>& replies);

}  // namespace qvsim

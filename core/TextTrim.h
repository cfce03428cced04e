#pragma once
// Texts from callers and instruments are compared without the white space around them.
#include <string_view>

// The text without blanks, tabs, line ends, vertical tabs and form feeds at either end.
std::string_view TrimWhiteSpace(std::string_view text) noexcept;

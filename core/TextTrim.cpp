/*
 * Trims by returning a view into the caller's text, which must outlive the result.
 */
#include "core/TextTrim.h"

std::string_view TrimWhiteSpace(std::string_view text) noexcept {
    constexpr std::string_view whiteSpace = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(whiteSpace);
    // Empty or all-white text gives an empty view. Example: for "  ab \n", first is 2 and last is
    // 3, so the view is "ab".
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(whiteSpace);
    return text.substr(first, last - first + 1);
}

/*
 * Converts and compares case byte by byte, changing only the 26 ASCII letters and leaving every
 * other byte as it is.
 */
#include "core/TextCase.h"
#include <algorithm>

namespace {

char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char Upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string LowerCase(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
    return lowered;
}

std::string UpperCase(std::string_view text) {
    std::string raised(text);
    std::transform(raised.begin(), raised.end(), raised.begin(), Upper);
    return raised;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    // The four-iterator form returns false for texts of different lengths, so "abc" and "ABCD"
    // differ while "abc" and "ABC" match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

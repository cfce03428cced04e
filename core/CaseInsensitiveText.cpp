/*
 * Compares ASCII names case-insensitively by upper-casing each byte in place, with no locale
 * involved.
 */
#include "core/CaseInsensitiveText.h"

namespace {

// Bytes outside 'a'..'z', including non-ASCII ones, stay as they are.
char AsciiUpper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool EqualsIgnoringCase(std::string_view text, std::string_view other) noexcept {
    if (text.size() != other.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiUpper(text[i]) != AsciiUpper(other[i])) return false;
    }
    return true;
}

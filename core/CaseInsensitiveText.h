#pragma once
// Names of the driver's own (enum types, member keys) are ASCII and compared without regard to
// letter case, independent of the C runtime's locale.
#include <string_view>

// Same length, and the same letters when ASCII letters are taken in upper case.
bool EqualsIgnoringCase(std::string_view text, std::string_view other) noexcept;

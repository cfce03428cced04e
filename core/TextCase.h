#pragma once
// Names of options, settings and repeated capabilities are compared without regard to case. Only
// ASCII letters change, whatever the locale, so that a name is lowered alike when it is stored
// and when it is looked up, and multi-byte characters stay intact.
#include <string>
#include <string_view>

std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept;

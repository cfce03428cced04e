#pragma once
// The syntax of one program message: units separated by ";" (not inside a quoted string), each a
// header followed, after white space, by its parameters.
#include <string_view>
#include <vector>

namespace qvsim {

struct ProgramUnit {
    std::string_view header;
    std::string_view parameters;
};

// The message's units, each trimmed of white space (the line feed and a carriage return before it
// included); empty units are left out.
std::vector<std::string_view> SplitProgramUnits(std::string_view message);
// Splits a trimmed unit at its first white space.
ProgramUnit ParseProgramUnit(std::string_view unit);
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace qvsim

#pragma once
// The source settings of each channel: "VOLTage", "CURRent" (the current limit),
// "VOLTage:PROTection" and "CURRent:PROTection", each with its query.
#include "CommandTable.h"

namespace qvsim {

void AddSourceCommands(CommandTable& table);

}  // namespace qvsim

#pragma once
// The SCPI system subsystem: ":SYSTem:ERRor?".
#include "CommandTable.h"

namespace qvsim {

void AddSystemCommands(CommandTable& table);

}  // namespace qvsim

#pragma once
// The SCPI system subsystem: ":SYSTem:ERRor?" and the start-up priority of each channel,
// "SYSTem:CONFigure:STARtup:PRIority" CC|CV.
#include "CommandTable.h"

namespace qvsim {

void AddSystemCommands(CommandTable& table);

}  // namespace qvsim

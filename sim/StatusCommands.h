#pragma once
// The instrument summaries of each channel n: "STATus:OPERation:INSTrument:ISUMmary<n>?" (bit 8
// constant voltage, bit 10 constant current) and "STATus:QUEStionable:INSTrument:ISUMmary<n>?"
// (bit 0 overvoltage, bit 1 overcurrent trip). They answer the present condition, so reading
// them changes nothing. A channel the instrument lacks is "Header suffix out of range".
#include "CommandTable.h"

namespace qvsim {

void AddStatusCommands(CommandTable& table);

}  // namespace qvsim

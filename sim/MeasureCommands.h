#pragma once
// The measurements of each channel in a channel list: "MEASure:VOLTage?", "MEASure:CURRent?",
// and "MEASure:ALL?", which answers the voltage and then the current of each channel. Replies
// hold the channels in the list's order, separated by commas.
#include "CommandTable.h"

namespace qvsim {

void AddMeasureCommands(CommandTable& table);

}  // namespace qvsim

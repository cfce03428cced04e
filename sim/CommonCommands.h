#pragma once
// The IEEE 488.2 common commands: "*IDN?", "*CLS", "*ESR?", "*RST", "*OPC?", "*TST?".
#include "CommandTable.h"

namespace qvsim {

void AddCommonCommands(CommandTable& table);

}  // namespace qvsim

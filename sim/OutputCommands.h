#pragma once
// The output subsystem: switching each output ("OUTPut", "OUTPut:ALL"), the delays and their
// switch ("OUTPut:DELay", "OUTPut:DELay:ON", "OUTPut:DELay:OFF"), the rise speed
// ("OUTPut:RISE:TIME" SLOW|FAST), and the protection: clearing trips ("OUTPut:PROTection:CLEar"),
// isolation ("OUTPut:PROTection:ISOlation" SELF|ALL) and the watchdog ("OUTPut:PROTection:WDOG",
// seconds, 0 off; kept as a setting only).
#include "CommandTable.h"

namespace qvsim {

void AddOutputCommands(CommandTable& table);

}  // namespace qvsim

#pragma once
// Output tracking: the switch ("TRACk", answered ON|OFF), the mode ("TRACk:MODE" RAT|ABS), the
// base channel ("TRACk:BASE:CHANnel"), the offsets of absolute tracking ("TRACk:ABSolute:VOLTage",
// "TRACk:ABSolute:CURRent") and the factors of ratio tracking ("TRACk:RATio:VOLTage",
// "TRACk:RATio:CURRent"), anchoring the base ("TRACk:BASE:ANCHor") and its anchored voltage and
// current ("TRACk:BASE?"), and which channels follow the base ("TRACk:SYNC ON|OFF,<channels>",
// "TRACk:SYNC? <channels>", answered 1 or 0 per channel).
#include "CommandTable.h"

namespace qvsim {

void AddTrackingCommands(CommandTable& table);

}  // namespace qvsim

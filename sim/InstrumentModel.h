#pragma once
// The instrument models the simulator answers as, and the identity each one reports.
#include <optional>
#include <string>
#include <string_view>

namespace qvsim {

enum class InstrumentModel { VTX20_A2, VTX20_A3, VTX20_A4 };

// "VTX20-A2", "VTX20-A3", "VTX20-A4".
std::string_view ModelName(InstrumentModel model);
// The model of that exact name, if any.
std::optional<InstrumentModel> ModelFromName(std::string_view name);
// The "*IDN?" reply of the model: manufacturer, model, serial number and firmware revision.
std::string DefaultIdentity(InstrumentModel model);

}  // namespace qvsim

#pragma once
// The instrument models the simulator answers as, the identity each one reports, and what its
// outputs can do.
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

// The ratings of every output of a model, in volts and amperes. Settings go from 0 to their
// maximum, except the overvoltage protection, which starts at its minimum.
struct OutputRatings {
    double voltageMax;
    double currentMax;
    double overvoltageMin;
    double overvoltageMax;
    double overcurrentMax;
};

// 2, 3 or 4.
int OutputCount(InstrumentModel model);
OutputRatings Ratings(InstrumentModel model);

}  // namespace qvsim

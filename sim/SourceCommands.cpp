/*
 * Registers the four per-channel source settings, each limited by the present model's ratings,
 * which the limits function reads from the supply it is given, so a model change moves the limits.
 * Voltage defaults to 0; the current limit and both protection limits default to their maxima.
 * Overvoltage protection starts at its own minimum, not 0.
 */
#include "SourceCommands.h"
#include "SettingCommands.h"

namespace qvsim {

void AddSourceCommands(CommandTable& table) {
    AddChannelNumberSetting(table, "VOLTage", &OutputChannel::voltage, [](const PowerSupply& supply) {
        return NumberLimits{0.0, supply.Ratings().voltageMax, 0.0};
    });
    AddChannelNumberSetting(table, "CURRent", &OutputChannel::currentLimit, [](const PowerSupply& supply) {
        return NumberLimits{0.0, supply.Ratings().currentMax, supply.Ratings().currentMax};
    });
    AddChannelNumberSetting(
        table, "VOLTage:PROTection", &OutputChannel::overvoltageLimit, [](const PowerSupply& supply) {
            const OutputRatings& ratings = supply.Ratings();
            return NumberLimits{ratings.overvoltageMin, ratings.overvoltageMax, ratings.overvoltageMax};
        });
    AddChannelNumberSetting(
        table, "CURRent:PROTection", &OutputChannel::overcurrentLimit, [](const PowerSupply& supply) {
            return NumberLimits{0.0, supply.Ratings().overcurrentMax, supply.Ratings().overcurrentMax};
        });
}

}  // namespace qvsim

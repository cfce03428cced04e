/*
 * Builds the three measurement handlers from one template. Each handler splits the parameters,
 * turns the single one into a channel list, measures each channel in turn and joins the formatted
 * numbers into one reply.
 */
#include "MeasureCommands.h"
#include <string>
#include <vector>
#include "ChannelList.h"
#include "ScpiParameters.h"
#include "SettingCommands.h"

namespace qvsim {

namespace {

enum class Quantity { Voltage, Current, Both };

CommandHandler MeasureEach(Quantity quantity) {
    return [quantity](InstrumentState& state, std::string_view parameters) -> std::optional<std::string> {
        // When either step yields nothing, the unit ends without a reply.
        const auto split = TakeParameters(state, parameters, 1, 1);
        if (!split) return std::nullopt;
        const auto channels = TakeChannels(state, split->front());
        if (!channels) return std::nullopt;
        std::vector<std::string> replies;
        // Each channel is measured once, even for ALL, so its voltage and current come from the
        // same reading.
        for (int channel : *channels) {
            const Measurement measured = state.Supply().Measure(channel);
            // For channels 1 and 2 with Both, the reply order is V1, I1, V2, I2.
            if (quantity != Quantity::Current) replies.push_back(FormatNumber(measured.voltage));
            if (quantity != Quantity::Voltage) replies.push_back(FormatNumber(measured.current));
        }
        return JoinReplies(replies);
    };
}

}  // namespace

void AddMeasureCommands(CommandTable& table) {
    table.Add("MEASure:VOLTage?", MeasureEach(Quantity::Voltage));
    table.Add("MEASure:CURRent?", MeasureEach(Quantity::Current));
    table.Add("MEASure:ALL?", MeasureEach(Quantity::Both));
}

}  // namespace qvsim

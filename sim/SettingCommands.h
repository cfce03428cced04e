#pragma once
// Rows for the usual shapes of settings: a command that sets the value and a query that answers
// it, for each channel of a channel list or for all outputs together. Numbers accept MIN, MAX and
// DEF in place of a value, and their queries answer those limits when asked for them. A value
// outside its limits is "Data out of range", a keyword not in the list "Illegal parameter value";
// nothing changes then.
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "CommandTable.h"
#include "PowerSupply.h"

namespace qvsim {

struct NumberLimits {
    double min;
    double max;
    double byDefault;
};
using LimitsOf = NumberLimits (*)(const PowerSupply& supply);

// "<header> <value>,<channels>" and "<header>? [MIN|MAX|DEF,]<channels>"; the query answers one
// number per channel, separated by commas.
void AddChannelNumberSetting(CommandTable& table, std::string_view header, double OutputChannel::*setting,
                             LimitsOf limits);
// "<header> <keyword>,<channels>" and "<header>? <channels>"; the setting holds the keyword's
// position in the list.
void AddChannelKeywordSetting(CommandTable& table, std::string_view header, int OutputChannel::*setting,
                              std::vector<std::string> keywords);
// "<header> <value>" and "<header>? [MIN|MAX|DEF]".
void AddNumberSetting(CommandTable& table, std::string_view header, std::function<double&(PowerSupply&)> setting,
                      LimitsOf limits);
// "<header> <keyword>" and "<header>?".
void AddKeywordSetting(CommandTable& table, std::string_view header, std::function<int&(PowerSupply&)> setting,
                       std::vector<std::string> keywords);
// "<header> ON|OFF|1|0" and "<header>?", which answers "ON" or "OFF".
void AddSwitchSetting(CommandTable& table, std::string_view header, std::function<bool&(PowerSupply&)> setting);

// The parameters of a unit when there are from min to max of them; otherwise pushes "Missing
// parameter" or "Parameter not allowed" and answers nothing.
std::optional<std::vector<std::string_view>> TakeParameters(InstrumentState& state, std::string_view parameters,
                                                            std::size_t min, std::size_t max);

}  // namespace qvsim

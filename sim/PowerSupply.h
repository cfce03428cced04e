#pragma once
// The outputs of the power supply: the settings of each channel and of all outputs together, the
// tracking settings, the load a test connects to each channel, and what follows from them: the
// measured voltage and current, the regulation mode, and the protection trips. Channels are
// numbered from 1. Not locked: its owner serialises access.
#include <limits>
#include <optional>
#include <vector>
#include "InstrumentModel.h"

namespace qvsim {

enum class Regulation { Off, ConstantVoltage, ConstantCurrent };
enum class Protection { None, OverVoltage, OverCurrent };

// Keyword settings hold the position of their keyword: SLOW 0, FAST 1; CC 0, CV 1; SELF 0, ALL 1;
// RAT 0, ABS 1.
enum OutputRise { kRiseSlow = 0, kRiseFast = 1 };
enum StartupPriority { kPriorityConstantCurrent = 0, kPriorityConstantVoltage = 1 };
enum ProtectionIsolation { kIsolateSelf = 0, kIsolateAll = 1 };
enum TrackingMode { kTrackRatio = 0, kTrackAbsolute = 1 };

struct OutputChannel {
    double voltage = 0.0;
    double currentLimit = 0.0;
    double overvoltageLimit = 0.0;
    double overcurrentLimit = 0.0;
    // Kept as settings only: outputs switch at once.
    double onDelay = 0.0;
    double offDelay = 0.0;
    bool enabled = false;
    int rise = kRiseFast;
    int priority = kPriorityConstantCurrent;
    // A trip holds the output off until the protection is cleared.
    Protection tripped = Protection::None;
    bool synced = false;
    // Set by tests, kept by a reset: the resistance across the output, in ohms; infinite: open.
    double loadOhms = std::numeric_limits<double>::infinity();
};

struct Measurement {
    double voltage = 0.0;
    double current = 0.0;
    Regulation regulation = Regulation::Off;
};

// The settings of all outputs together.
struct OutputsSettings {
    bool delayEnabled = false;
    int isolation = kIsolateAll;
    // 0: the watchdog is off.
    double watchdogSeconds = 0.0;
};

struct Tracking {
    bool enabled = false;
    int mode = kTrackAbsolute;
    int baseChannel = 1;
    // Absolute mode: the synced outputs are set to the base channel's settings plus these.
    double absoluteVoltage = 0.0;
    double absoluteCurrent = 0.0;
    // Ratio mode: the synced outputs are set to the base channel's settings times these.
    double ratioVoltage = 1.0;
    double ratioCurrent = 1.0;
    // The base channel's voltage and current settings when the base was last anchored.
    double baseVoltage = 0.0;
    double baseCurrent = 0.0;
};

class PowerSupply {
public:
    explicit PowerSupply(InstrumentModel model);

    int ChannelCount() const { return static_cast<int>(m_channels.size()); }
    bool HasChannel(int channel) const { return channel >= 1 && channel <= ChannelCount(); }
    const OutputRatings& Ratings() const { return m_ratings; }
    OutputChannel& Channel(int channel) { return m_channels.at(static_cast<std::size_t>(channel - 1)); }
    const OutputChannel& Channel(int channel) const { return m_channels.at(static_cast<std::size_t>(channel - 1)); }
    OutputsSettings& Outputs() { return m_outputs; }
    const OutputsSettings& Outputs() const { return m_outputs; }
    Tracking& TrackingSettings() { return m_tracking; }
    const Tracking& TrackingSettings() const { return m_tracking; }

    // Every setting back to its default, protection trips cleared; the loads stay.
    void Reset();

    // What the channel's output gives into its load: off, constant voltage while the load draws
    // no more than the current limit, else constant current.
    Measurement Measure(int channel) const;
    // The instrument summary bits of the channel: operation bit 8 constant voltage, bit 10
    // constant current; questionable bit 0 overvoltage, bit 1 overcurrent trip.
    unsigned OperationSummary(int channel) const;
    unsigned QuestionableSummary(int channel) const;

    // Switches the output; false (nothing changed) when switching on a tripped output.
    bool SetEnabled(int channel, bool enabled);
    void ClearProtection();
    // The base values become the base channel's present settings.
    void AnchorBase();

    // Brings the outputs in line with their settings after a change: the synced outputs follow the
    // base channel while tracking is on, then an output above its protection limit trips (and,
    // with isolation ALL, switches every output off).
    void Settle();

private:
    void Trip(int channel, Protection protection);

    OutputRatings m_ratings;
    std::vector<OutputChannel> m_channels;
    OutputsSettings m_outputs;
    Tracking m_tracking;
};

}  // namespace qvsim

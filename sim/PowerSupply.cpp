/*
 * Derives each channel's output from its settings and from the load a test attaches. Measure
 * yields the voltage, current and regulation mode, and the summaries turn that mode and the trip
 * into status bits. Settle applies tracking and then trips outputs whose measurement passes a
 * protection limit. A trip is held in the channel and stops SetEnabled from switching it on until
 * ClearProtection.
 */
#include "PowerSupply.h"
#include <algorithm>
#include <cmath>

namespace qvsim {

PowerSupply::PowerSupply(InstrumentModel model)
    : m_ratings(qvsim::Ratings(model)), m_channels(static_cast<std::size_t>(OutputCount(model))) {
    Reset();
}

void PowerSupply::Reset() {
    for (OutputChannel& channel : m_channels) {
        OutputChannel defaults;
        defaults.currentLimit = m_ratings.currentMax;
        defaults.overvoltageLimit = m_ratings.overvoltageMax;
        defaults.overcurrentLimit = m_ratings.overcurrentMax;
        // The load is copied before the whole channel is overwritten, which is how a reset keeps
        // it.
        defaults.loadOhms = channel.loadOhms;
        channel = defaults;
    }
    m_outputs = OutputsSettings{};
    m_tracking = Tracking{};
}

Measurement PowerSupply::Measure(int channel) const {
    const OutputChannel& output = Channel(channel);
    if (!output.enabled) return {};
    const double load = output.loadOhms;
    if (std::isinf(load)) return {output.voltage, 0.0, Regulation::ConstantVoltage};
    // A zero or negative load acts as a short: no voltage, and the full current limit.
    if (load <= 0.0) return {0.0, output.currentLimit, Regulation::ConstantCurrent};
    const double drawn = output.voltage / load;
    if (drawn <= output.currentLimit) return {output.voltage, drawn, Regulation::ConstantVoltage};
    // For example, 10 V into 5 ohms would draw 2 A; with a 1 A limit the output gives 1 A at 1 × 5
    // = 5 V.
    return {output.currentLimit * load, output.currentLimit, Regulation::ConstantCurrent};
}

unsigned PowerSupply::OperationSummary(int channel) const {
    switch (Measure(channel).regulation) {
        case Regulation::ConstantVoltage: return 0x100;
        case Regulation::ConstantCurrent: return 0x400;
        case Regulation::Off: break;
    }
    return 0;
}

unsigned PowerSupply::QuestionableSummary(int channel) const {
    // This is read from the trip, not the measurement; Trip also switches the channel off, so its
    // operation summary is 0.
    switch (Channel(channel).tripped) {
        case Protection::OverVoltage: return 0x1;
        case Protection::OverCurrent: return 0x2;
        case Protection::None: break;
    }
    return 0;
}

bool PowerSupply::SetEnabled(int channel, bool enabled) {
    OutputChannel& output = Channel(channel);
    if (enabled && output.tripped != Protection::None) return false;
    output.enabled = enabled;
    return true;
}

void PowerSupply::ClearProtection() {
    for (OutputChannel& channel : m_channels) channel.tripped = Protection::None;
}

void PowerSupply::AnchorBase() {
    const OutputChannel& base = Channel(m_tracking.baseChannel);
    m_tracking.baseVoltage = base.voltage;
    m_tracking.baseCurrent = base.currentLimit;
}

void PowerSupply::Settle() {
    if (m_tracking.enabled && HasChannel(m_tracking.baseChannel)) {
        const OutputChannel& base = Channel(m_tracking.baseChannel);
        const bool ratio = m_tracking.mode == kTrackRatio;
        const double voltage =
            ratio ? base.voltage * m_tracking.ratioVoltage : base.voltage + m_tracking.absoluteVoltage;
        const double current =
            ratio ? base.currentLimit * m_tracking.ratioCurrent : base.currentLimit + m_tracking.absoluteCurrent;
        for (int number = 1; number <= ChannelCount(); ++number) {
            OutputChannel& follower = Channel(number);
            // The base channel is skipped even when it is synced.
            if (!follower.synced || number == m_tracking.baseChannel) continue;
            follower.voltage = std::clamp(voltage, 0.0, m_ratings.voltageMax);
            follower.currentLimit = std::clamp(current, 0.0, m_ratings.currentMax);
        }
    }
    for (int number = 1; number <= ChannelCount(); ++number) {
        // With isolation ALL, a trip switches later channels off before the loop reaches them, so
        // they are not checked and get no trip of their own.
        if (!Channel(number).enabled) continue;
        const Measurement measured = Measure(number);
        // Measured values are compared, not settings, and overvoltage takes precedence when both
        // limits are passed.
        if (measured.voltage > Channel(number).overvoltageLimit) {
            Trip(number, Protection::OverVoltage);
        } else if (measured.current > Channel(number).overcurrentLimit) {
            Trip(number, Protection::OverCurrent);
        }
    }
}

void PowerSupply::Trip(int channel, Protection protection) {
    Channel(channel).tripped = protection;
    Channel(channel).enabled = false;
    if (m_outputs.isolation == kIsolateAll) {
        // The other outputs are only switched off: their trip stays None, so they can be switched
        // back on without clearing protection.
        for (OutputChannel& output : m_channels) output.enabled = false;
    }
}

}  // namespace qvsim

/*
 * Handles the instrument state's status side: each error goes both into the queue and into the
 * event status register. SetModel rebuilds the identity and the supply together.
 */
#include "InstrumentState.h"

namespace qvsim {

InstrumentState::InstrumentState(InstrumentModel model) : m_identity(DefaultIdentity(model)), m_supply(model) {}

void InstrumentState::SetModel(InstrumentModel model) {
    m_identity = DefaultIdentity(model);
    // A new PowerSupply replaces the old one, dropping its settings and loads.
    m_supply = PowerSupply(model);
}

void InstrumentState::PushError(const ScpiError& error) {
    if (error.code == 0) return;
    m_eventStatus |= EventStatusBitFor(error.code);
    // On a new overflow the overflow's own bit joins the bit of the error that was lost.
    if (m_errors.Push(error)) m_eventStatus |= EventStatusBitFor(kQueueOverflow.code);
}

unsigned InstrumentState::ReadEventStatus() {
    const unsigned value = m_eventStatus;
    m_eventStatus = 0;
    return value;
}

void InstrumentState::ClearStatus() {
    m_eventStatus = 0;
    m_errors.Clear();
}

}  // namespace qvsim

#pragma once
// What the instrument's commands read and change: its identity, self-test result, standard event
// status register, error queue and outputs. Not locked: its owner serialises access.
#include <string>
#include <utility>
#include <vector>
#include "ErrorQueue.h"
#include "InstrumentModel.h"
#include "PowerSupply.h"
#include "ScpiError.h"

namespace qvsim {

class InstrumentState {
public:
    // The model's identity and outputs with their default settings.
    explicit InstrumentState(InstrumentModel model);

    // The model's identity, and its outputs with their default settings and no loads.
    void SetModel(InstrumentModel model);

    const std::string& Identity() const { return m_identity; }
    void SetIdentity(std::string identity) { m_identity = std::move(identity); }
    int SelfTestResult() const { return m_selfTestResult; }
    void SetSelfTestResult(int result) { m_selfTestResult = result; }

    // Queues the error and sets its event status bit; code 0 is no error and changes nothing.
    void PushError(const ScpiError& error);
    ScpiError PopError() { return m_errors.Pop(); }
    std::vector<ScpiError> Errors() const { return m_errors.Entries(); }

    unsigned EventStatus() const { return m_eventStatus; }
    // The register's value; reading clears it.
    unsigned ReadEventStatus();
    // Empties the event status register and the error queue.
    void ClearStatus();

    PowerSupply& Supply() { return m_supply; }
    const PowerSupply& Supply() const { return m_supply; }

private:
    std::string m_identity;
    int m_selfTestResult = 0;
    unsigned m_eventStatus = 0;
    ErrorQueue m_errors;
    PowerSupply m_supply;
};

}  // namespace qvsim

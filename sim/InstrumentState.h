#pragma once
// What the instrument's commands read and change: its identity, self-test result, standard event
// status register and error queue. Not locked: its owner serialises access.
#include <string>
#include <utility>
#include <vector>
#include "ErrorQueue.h"
#include "ScpiError.h"

namespace qvsim {

class InstrumentState {
public:
    explicit InstrumentState(std::string identity);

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

private:
    std::string m_identity;
    int m_selfTestResult = 0;
    unsigned m_eventStatus = 0;
    ErrorQueue m_errors;
};

}  // namespace qvsim

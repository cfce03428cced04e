#pragma once
// A VTX20 power supply as a SCPI peer on a loopback TCP port, controlled directly by tests.
// Every member is safe to call from any thread while the server runs.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include "CommandTable.h"
#include "IMessageHandler.h"
#include "InstrumentModel.h"
#include "InstrumentState.h"
#include "LoopbackServer.h"
#include "PowerSupply.h"
#include "ReplyRule.h"
#include "ScpiError.h"

namespace qvsim {

class SimulatedInstrument : private IMessageHandler {
public:
    explicit SimulatedInstrument(InstrumentModel model = InstrumentModel::VTX20_A4);
    SimulatedInstrument(const SimulatedInstrument&) = delete;
    SimulatedInstrument& operator=(const SimulatedInstrument&) = delete;
    ~SimulatedInstrument();

    // Listens on 127.0.0.1 at the port (0: a free one) and returns the port; see LoopbackServer.
    unsigned short Start(unsigned short port = 0);
    void Stop();

    // Answers "*IDN?" with the model's default identity from now on, and has the model's outputs,
    // at their default settings and without loads.
    void SetModel(InstrumentModel model);
    // The whole "*IDN?" reply.
    void SetIdentity(std::string reply);
    // The "*TST?" reply (0 when constructed).
    void SetSelfTestResult(int result);
    // Queues an error and sets its event status bit, as if a command had caused it.
    void PushError(int code, std::string text);
    // Connects a resistance in ohms across the output of the channel (1 to the model's count);
    // infinity leaves it open, as after construction. Kept by "*RST". Throws std::out_of_range
    // for a channel the model lacks.
    void SetLoad(int channel, double ohms);
    // The settings, load and protection state of the channel; throws as SetLoad.
    OutputChannel Output(int channel) const;
    // Back to the state after construction: the constructor's model with its outputs at their
    // defaults and without loads, no errors, an empty event status register, no reply rules, an
    // empty log. The connection stays.
    void Reset();

    // Reply rules, keyed by a program message unit as the client sends it ("*IDN?", "VOLT? (@1)"),
    // compared without regard to letter case and white space around it. They stay until cleared.
    // The unit's reply is this text (also for a command or an unknown header), in place of running it.
    void SetReply(std::string_view unit, std::string text);
    // The whole response of any message holding the unit is exactly these bytes (malformed
    // replies: no line feed is added and the other units' replies are left out).
    void SetRawReply(std::string_view unit, std::string bytes);
    // The response of any message holding the unit leaves this much later.
    void DelayReply(std::string_view unit, std::chrono::milliseconds delay);
    // The response of any message holding the unit leaves in two parts: its first firstBytes bytes
    // at once, the rest restDelay later, with nothing else sent in between.
    void SplitReply(std::string_view unit, std::size_t firstBytes, std::chrono::milliseconds restDelay);
    // The response of any message holding the unit is never sent; the next message then
    // interrupts it ("Query INTERRUPTED").
    void WithholdReply(std::string_view unit);
    // A message holding the unit closes the connection instead of being answered.
    void DropConnectionOn(std::string_view unit);
    void ClearReplyRules();

    // Closes the current connection, if any; the next client is accepted afterwards.
    void DropConnection();
    std::size_t ConnectionCount() const;
    bool IsConnected() const;
    // Wait at most the timeout; true when the condition holds.
    bool WaitForConnections(std::size_t count, std::chrono::milliseconds timeout);
    bool WaitForDisconnect(std::chrono::milliseconds timeout);

    // The longest program message the instrument takes, its line feed included. A longer one is
    // neither run nor logged: it queues -223 "Too much data" (a query in it gets no reply), its
    // bytes are dropped up to its line feed as they arrive, counts as a dropped message, and the
    // connection stays.
    static constexpr std::size_t MessageCapacity = 1024 * 1024;

    // Each message received, byte for byte with its line feed, oldest first. Bytes received but
    // not run when a connection closed (no line feed yet, or after a dropping unit) are one entry.
    // Only the latest entries are kept, at most LogCapacity of them and LogByteCapacity bytes in
    // all; DroppedMessages counts those pushed out and the messages too long to take.
    static constexpr std::size_t LogCapacity = 10000;
    static constexpr std::size_t LogByteCapacity = 8 * MessageCapacity;
    std::vector<std::string> Received() const;
    std::size_t DroppedMessages() const;
    // Waits until count messages arrived since the log was last cleared, dropped ones included.
    bool WaitForMessages(std::size_t count, std::chrono::milliseconds timeout);
    void ClearLog();

    // The standard event status register without clearing it, and the error queue, oldest first.
    unsigned EventStatus() const;
    std::vector<ScpiError> Errors() const;

private:
    void OnConnected() override;
    Response OnMessage(std::string_view message) override;
    void OnMessageTooLong() override;
    void OnDisconnected(std::string_view unterminated) override;
    ReplyRule& RuleFor(std::string_view unit);
    void LogMessage(std::string_view message);
    // Under the lock.
    void ClearLogLocked();
    void InterruptWithheldReply();
    const ReplyRule* FindRule(std::string_view unit) const;

    const InstrumentModel m_initialModel;
    CommandTable m_commands;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    InstrumentState m_state;
    std::map<std::string, ReplyRule> m_rules;
    std::deque<std::string> m_received;
    std::size_t m_receivedBytes = 0;
    std::size_t m_droppedMessages = 0;
    bool m_replyWithheld = false;
    std::size_t m_connections = 0;
    bool m_connected = false;

    LoopbackServer m_server;
};

}  // namespace qvsim

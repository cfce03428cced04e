/*
 * Runs the simulated instrument behind the loopback server. The server calls OnConnected,
 * OnMessage, OnMessageTooLong and OnDisconnected, while tests call the public setters and waits,
 * and one mutex guards the state, rules, log and connection flags they share. Each message is
 * logged, then split into program units: a unit with a reply rule takes its reply or transport
 * effect from the rule, and the others run through the command table against the instrument state.
 * The supply settles after each unit that runs. Replies are joined with semicolons and ended with
 * a line feed, and m_changed wakes every waiter whenever connections or the log change.
 */
#include "SimulatedInstrument.h"
#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include "CommonCommands.h"
#include "MeasureCommands.h"
#include "OutputCommands.h"
#include "ProgramMessage.h"
#include "SourceCommands.h"
#include "StatusCommands.h"
#include "SystemCommands.h"
#include "TrackingCommands.h"

namespace qvsim {

namespace {

// Trims white space around the unit and upper-cases it, so " *idn? " and "*IDN?" find the same
// rule; white space inside the unit still counts. The cast to unsigned char keeps std::toupper
// defined for bytes above 127.
std::string RuleKey(std::string_view unit) {
    std::string key(TrimWhiteSpace(unit));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

// m_server is declared last, so it is built after the state and command table it calls into; the
// command groups are all registered before Start can deliver a message.
SimulatedInstrument::SimulatedInstrument(InstrumentModel model)
    : m_initialModel(model), m_state(model), m_server(*this, MessageCapacity) {
    AddCommonCommands(m_commands);
    AddSystemCommands(m_commands);
    AddSourceCommands(m_commands);
    AddOutputCommands(m_commands);
    AddMeasureCommands(m_commands);
    AddStatusCommands(m_commands);
    AddTrackingCommands(m_commands);
}

// Stops the server in the body, before any member is destroyed, since its callbacks use the mutex,
// state and log.
SimulatedInstrument::~SimulatedInstrument() { m_server.Stop(); }

unsigned short SimulatedInstrument::Start(unsigned short port) { return m_server.Start(port); }

void SimulatedInstrument::Stop() { m_server.Stop(); }

void SimulatedInstrument::SetModel(InstrumentModel model) {
    std::lock_guard lock(m_mutex);
    m_state.SetModel(model);
}

void SimulatedInstrument::SetIdentity(std::string reply) {
    std::lock_guard lock(m_mutex);
    m_state.SetIdentity(std::move(reply));
}

void SimulatedInstrument::SetSelfTestResult(int result) {
    std::lock_guard lock(m_mutex);
    m_state.SetSelfTestResult(result);
}

void SimulatedInstrument::PushError(int code, std::string text) {
    std::lock_guard lock(m_mutex);
    m_state.PushError({code, std::move(text)});
}

// Settles the supply after the load change, as OnMessage does after each command it runs.
void SimulatedInstrument::SetLoad(int channel, double ohms) {
    std::lock_guard lock(m_mutex);
    m_state.Supply().Channel(channel).loadOhms = ohms;
    m_state.Supply().Settle();
}

// Returns a copy made under the lock, so the caller never reads the channel while the server
// thread changes it.
OutputChannel SimulatedInstrument::Output(int channel) const {
    std::lock_guard lock(m_mutex);
    return m_state.Supply().Channel(channel);
}

// Rebuilds from the constructor's model, not the current one, so a SetModel is undone; the
// connection count and connected flag stay. Clearing m_replyWithheld keeps the next message from
// raising "Query INTERRUPTED".
void SimulatedInstrument::Reset() {
    std::lock_guard lock(m_mutex);
    m_state = InstrumentState(m_initialModel);
    m_rules.clear();
    ClearLogLocked();
    m_replyWithheld = false;
}

// Each rule setter changes one field of the unit's rule, creating an empty rule first when there
// is none, so SetReply and DelayReply on the same unit combine into one rule.
void SimulatedInstrument::SetReply(std::string_view unit, std::string text) {
    std::lock_guard lock(m_mutex);
    RuleFor(unit).text = std::move(text);
}

void SimulatedInstrument::SetRawReply(std::string_view unit, std::string bytes) {
    std::lock_guard lock(m_mutex);
    RuleFor(unit).raw = std::move(bytes);
}

void SimulatedInstrument::DelayReply(std::string_view unit, std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    RuleFor(unit).delay = delay;
}

void SimulatedInstrument::SplitReply(std::string_view unit, std::size_t firstBytes,
                                     std::chrono::milliseconds restDelay) {
    std::lock_guard lock(m_mutex);
    ReplyRule& rule = RuleFor(unit);
    rule.firstBytes = firstBytes;
    rule.restDelay = restDelay;
}

void SimulatedInstrument::WithholdReply(std::string_view unit) {
    std::lock_guard lock(m_mutex);
    RuleFor(unit).withhold = true;
}

void SimulatedInstrument::DropConnectionOn(std::string_view unit) {
    std::lock_guard lock(m_mutex);
    RuleFor(unit).dropConnection = true;
}

void SimulatedInstrument::ClearReplyRules() {
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

void SimulatedInstrument::DropConnection() { m_server.DropConnection(); }

std::size_t SimulatedInstrument::ConnectionCount() const {
    std::lock_guard lock(m_mutex);
    return m_connections;
}

bool SimulatedInstrument::IsConnected() const {
    std::lock_guard lock(m_mutex);
    return m_connected;
}

// The predicate is tested before waiting, so a count already reached returns true at once;
// m_connections counts every connection since construction and Reset leaves it.
bool SimulatedInstrument::WaitForConnections(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_connections >= count; });
}

bool SimulatedInstrument::WaitForDisconnect(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return !m_connected; });
}

std::vector<std::string> SimulatedInstrument::Received() const {
    std::lock_guard lock(m_mutex);
    return {m_received.begin(), m_received.end()};
}

std::size_t SimulatedInstrument::DroppedMessages() const {
    std::lock_guard lock(m_mutex);
    return m_droppedMessages;
}

// Kept and dropped messages count together, so a message pushed out of the log or too long to take
// still counts; ClearLog zeroes both and restarts the count. Unterminated bytes logged at a
// disconnect count too.
bool SimulatedInstrument::WaitForMessages(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_droppedMessages + m_received.size() >= count; });
}

void SimulatedInstrument::ClearLog() {
    std::lock_guard lock(m_mutex);
    ClearLogLocked();
}

// Called with the lock already held, by ClearLog and by Reset.
void SimulatedInstrument::ClearLogLocked() {
    m_received.clear();
    m_receivedBytes = 0;
    m_droppedMessages = 0;
}

// Under the lock: a long-running client must not grow the log without bound. A message fits the
// byte capacity on its own, so the newest one is always kept.
void SimulatedInstrument::LogMessage(std::string_view message) {
    m_received.emplace_back(message);
    m_receivedBytes += message.size();
    // Example: a 10001st entry pushes out the oldest, which is counted as dropped.
    while (m_received.size() > LogCapacity || m_receivedBytes > LogByteCapacity) {
        m_receivedBytes -= m_received.front().size();
        m_received.pop_front();
        ++m_droppedMessages;
    }
}

// Under the lock: a new message arriving before the last response was sent interrupts that query.
void SimulatedInstrument::InterruptWithheldReply() {
    // std::exchange reads and clears the flag at once, so one withheld reply raises at most one
    // "Query INTERRUPTED".
    if (std::exchange(m_replyWithheld, false)) m_state.PushError(kQueryInterrupted);
}

unsigned SimulatedInstrument::EventStatus() const {
    std::lock_guard lock(m_mutex);
    return m_state.EventStatus();
}

std::vector<ScpiError> SimulatedInstrument::Errors() const {
    std::lock_guard lock(m_mutex);
    return m_state.Errors();
}

void SimulatedInstrument::OnConnected() {
    std::lock_guard lock(m_mutex);
    ++m_connections;
    m_connected = true;
    m_changed.notify_all();
}

Response SimulatedInstrument::OnMessage(std::string_view message) {
    std::lock_guard lock(m_mutex);
    // Logged first, so a message that drops the connection is still recorded; the interrupt comes
    // before any unit runs, so its error is queued ahead of the errors those units push.
    LogMessage(message);
    m_changed.notify_all();
    InterruptWithheldReply();

    Response response;
    std::vector<std::string> replies;
    std::optional<std::string> raw;
    bool withhold = false;
    for (std::string_view unit : SplitProgramUnits(message)) {
        const ReplyRule* rule = FindRule(unit);
        if (rule != nullptr) {
            // The longest delay among the message's units applies.
            response.delay = std::max(response.delay, rule->delay);
            // Leaves at once: later units do not run, and the replies of earlier units, which have
            // already run, are discarded.
            if (rule->dropConnection) {
                response.dropConnection = true;
                return response;
            }
            withhold = withhold || rule->withhold;
            // When several units split, the last one's split wins.
            if (rule->firstBytes) {
                response.restFrom = *rule->firstBytes;
                response.restDelay = rule->restDelay;
            }
            // Raw bytes replace the whole response; when several units have them, the last unit's
            // bytes are sent.
            if (rule->raw) raw = rule->raw;
            if (rule->text) replies.push_back(*rule->text);
            // A unit with text or raw bytes is not run; a rule holding only a delay, split or
            // withhold still lets the unit run.
            if (rule->raw || rule->text) continue;
        }
        // Commands that answer nothing add no entry, so replies "0" and "1.5" from a query, a
        // command and a query give "0;1.5\n".
        if (std::optional<std::string> reply = m_commands.Execute(m_state, unit)) replies.push_back(std::move(*reply));
        m_state.Supply().Settle();
    }

    if (raw) {
        response.bytes = std::move(*raw);
    } else if (!replies.empty()) {
        for (std::size_t i = 0; i < replies.size(); ++i) {
            if (i > 0) response.bytes += ';';
            response.bytes += replies[i];
        }
        response.bytes += '\n';
    }
    // A reply is withheld only when there are bytes to send; a withholding unit in a message with
    // no reply leaves no interrupt pending. The delay still applies.
    if (withhold && !response.bytes.empty()) {
        response.bytes.clear();
        m_replyWithheld = true;
    }
    return response;
}

// Interrupts before queuing -223, so the queue holds "Query INTERRUPTED" first.
void SimulatedInstrument::OnMessageTooLong() {
    std::lock_guard lock(m_mutex);
    ++m_droppedMessages;
    m_changed.notify_all();
    InterruptWithheldReply();
    m_state.PushError(kTooMuchData);
}

// Bytes without a line feed are logged as one entry; clearing m_replyWithheld keeps the next
// client's first message from raising "Query INTERRUPTED".
void SimulatedInstrument::OnDisconnected(std::string_view unterminated) {
    std::lock_guard lock(m_mutex);
    if (!unterminated.empty()) LogMessage(unterminated);
    m_replyWithheld = false;
    m_connected = false;
    m_changed.notify_all();
}

// std::map::operator[] inserts a default rule when the key is new.
ReplyRule& SimulatedInstrument::RuleFor(std::string_view unit) { return m_rules[RuleKey(unit)]; }

// Looks up without inserting, so an unruled unit adds nothing to m_rules.
const ReplyRule* SimulatedInstrument::FindRule(std::string_view unit) const {
    const auto found = m_rules.find(RuleKey(unit));
    return found == m_rules.end() ? nullptr : &found->second;
}

}  // namespace qvsim

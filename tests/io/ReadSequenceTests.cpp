// Seeded random walks of read operations over the instrument buffer, on a device whose messages end
// with END and on a socket, where only an enabled termination character marks where a reply ends.
// The termination character is switched on and off between any two operations. A small model of
// the reply tells, before each operation, how far the caller has taken the reply and so whether
// the operation may wait at the device: only one that asks for bytes beyond the reply may, since
// nobody sends them. As a VISA read, a read that waits in vain takes what had come of the reply
// with it; where that was a begun reply's rest, the buffer cannot tell it from a rest still on its
// way, and the next read, flush or command may wait once for it. Every operation's bytes must be
// the reply's next bytes, and a flush must drop the whole rest of the reply, so that no byte of it
// answers the next query, except where the flush met a socket with the termination character off:
// there nothing tells the rest of a reply from the next one, so the rest stays at the instrument
// until a read takes it or a flush that can see its end drops it (a walk whose next query would
// follow such a rest ends there). A command written and then answered, as the instrument status
// check does after a member's read, goes out only once the read side is settled and must read its
// own reply whole, whatever the reads before it left: the command drops the rest of the earlier
// reply before it goes out, also where nothing marks its end. Its settling may fail, by waiting,
// only where a failed read took a begun reply's rest, or (a query after a device clear made past
// the driver) where part of a reply begun was still at the instrument; then nothing is sent and
// nothing answers, and the next command reads its own reply whole. On the socket, further walks
// send the first reply's rest late, as a slow instrument does: it comes only after a device read
// gave up waiting, with the read after that one. Where the reads had begun that reply, the rest is
// the reply's as any other byte, and a command's settling must drop it without waiting; a rest
// that nothing of its reply announced, or that came after a flush or a command's settling gave up
// waiting, cannot be told from the next reply, and the walk ends there. On the END device every walk
// runs with each reply delivered whole, a byte per device read and with its line feed apart, and
// must give the same results, but for a query's settling after a clear: how much of the reply had
// left the instrument depends on delivery.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "FakeErrorReporter.h"
#include "formattedio/FormatArguments.h"
#include "formattedio/FormattedRead.h"
#include "io/InstrBuffer.h"

namespace {

constexpr HRESULT TimedOut = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

enum class DeviceKind { End, Socket };
enum class Delivery { Whole, BytePerRead, LineFeedApart, FirstRestLate };

const char* Name(DeviceKind kind) { return kind == DeviceKind::End ? "END device" : "socket"; }
const char* Name(Delivery delivery) {
    switch (delivery) {
    case Delivery::Whole: return "whole";
    case Delivery::BytePerRead: return "a byte per read";
    case Delivery::LineFeedApart: return "line feed apart";
    case Delivery::FirstRestLate: return "the first reply's rest late";
    }
    return "";
}

// The instrument's output as one stream of bytes. On the END device a device read stops at END (the
// last byte of a reply), at the end of a delivered piece, at an enabled termination character or
// at its count. A socket read gathers pieces until its count or an enabled termination character:
// a read that asks for more than is there waits, and counts as a wait here, failing with the
// timeout. As a VISA read's, the bytes it received are its own: they go with the failed read and
// reach neither the caller nor a later read.
class CStreamDevice : public ILowLevelIo {
public:
    CStreamDevice(DeviceKind kind, Delivery delivery) : m_kind(kind), m_delivery(delivery) {}

    // The reply's first half is sent at once, the rest only once a device read gave up waiting: that
    // read does not get it, the next one does.
    void SendWithLateRest(const std::string& reply) {
        const std::size_t half = reply.size() / 2;
        Send(reply.substr(0, half));
        m_late = reply.substr(half);
        m_lateBegun = false;
    }

    void Send(const std::string& reply) {
        for (std::size_t i = 0; i < reply.size(); ++i) {
            const bool last = i + 1 == reply.size();
            const bool pieceEnd = last || m_delivery == Delivery::BytePerRead ||
                                  (m_delivery == Delivery::LineFeedApart && i + 2 == reply.size());
            m_stream.push_back({reply[i], pieceEnd, last});
        }
    }
    // What the instrument still has to send, a late rest included.
    std::size_t Pending() const { return m_stream.size() + m_late.size(); }
    // A late rest not yet sent: a device read may wait for it.
    bool RestOnItsWay() const { return !m_late.empty(); }
    // Once per late rest, when it fell due: whether a read had received part of its reply by then.
    std::optional<bool> TakeLateRestDueBegun() {
        const std::optional<bool> begun = m_lateDueBegun;
        m_lateDueBegun.reset();
        return begun;
    }
    // A device clear made past the driver: the instrument drops the rest of its reply and whatever
    // else it still had to send.
    void Clear() {
        m_stream.clear();
        m_late.clear();
    }
    int Waits() const { return m_waits; }
    const std::string& Written() const { return m_written; }

    bool terminationCharacterEnabled = true;

    HRESULT SetTerminationCharacterEnabled(bool enabled) override {
        terminationCharacterEnabled = enabled;
        return S_OK;
    }
    HRESULT GetTerminationCharacterEnabled(bool* enabled) override {
        *enabled = terminationCharacterEnabled;
        return S_OK;
    }
    HRESULT GetTerminationCharacter(char* character) override {
        *character = '\n';
        return S_OK;
    }
    HRESULT SetSendEndEnabled(bool) override { return S_OK; }
    HRESULT GetSendEndEnabled(bool* enabled) override {
        *enabled = true;
        return S_OK;
    }
    HRESULT GetMessageEndMarked(bool* marked) override {
        *marked = m_kind == DeviceKind::End || terminationCharacterEnabled;
        return S_OK;
    }

    HRESULT LowLevelReadNoPoll(void* buffer, long count, long* actual, long) override {
        std::string bytes;
        const HRESULT hr = Take(count, bytes);
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(buffer));
        if (actual) *actual = static_cast<long>(bytes.size());
        return hr;
    }
    HRESULT LowLevelReadStringNoPoll(BSTR* text, long count, long) override {
        std::string bytes;
        const HRESULT hr = Take(count, bytes);
        const std::wstring wide(bytes.begin(), bytes.end());
        *text = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        return hr;
    }

    HRESULT LowLevelRead(SAFEARRAY**, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelRead(void*, long, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelReadNoPoll(SAFEARRAY**, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelReadString(BSTR*, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelReadString(std::string&, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelReadStringNoPoll(std::string&, long, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWrite(SAFEARRAY*, long, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWrite(const void*, long, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteNoPoll(SAFEARRAY*, long, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteNoPoll(const void* buffer, long count, long* written, long) override {
        m_written.append(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
        if (written) *written = count;
        return S_OK;
    }
    HRESULT LowLevelWriteString(BSTR, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteString(const std::string&, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteStringNoPoll(BSTR, long*, long) override { return E_NOTIMPL; }
    HRESULT LowLevelWriteStringNoPoll(const std::string&, long*, long) override { return E_NOTIMPL; }

private:
    struct Byte {
        char value;
        bool pieceEnd;
        bool end;
    };

    // Called once the waiting read dropped what it received.
    HRESULT Wait() {
        ++m_waits;
        if (!m_late.empty()) {
            m_lateDueBegun = m_lateBegun;
            Send(m_late);
            m_late.clear();
        }
        return TimedOut;
    }

    HRESULT Take(long count, std::string& bytes) {
        if (count < 1) return S_IO_CONTINUE;
        const HRESULT hr = TakeArrived(count, bytes);
        if (SUCCEEDED(hr) && !bytes.empty() && !m_late.empty()) m_lateBegun = true;
        return hr;
    }

    HRESULT TakeArrived(long count, std::string& bytes) {
        if (m_kind == DeviceKind::Socket) {
            std::size_t length = 0;
            bool atTermChar = false;
            while (length < m_stream.size() && length < static_cast<std::size_t>(count) && !atTermChar) {
                atTermChar = terminationCharacterEnabled && m_stream[length].value == '\n';
                ++length;
            }
            if (!atTermChar && length < static_cast<std::size_t>(count)) {
                m_stream.erase(m_stream.begin(), m_stream.begin() + static_cast<std::ptrdiff_t>(length));
                return Wait();
            }
            for (std::size_t i = 0; i < length; ++i) bytes += m_stream[i].value;
            m_stream.erase(m_stream.begin(), m_stream.begin() + static_cast<std::ptrdiff_t>(length));
            return atTermChar ? S_OK : S_IO_CONTINUE;
        }
        if (m_stream.empty()) return Wait();
        while (!m_stream.empty()) {
            const Byte byte = m_stream.front();
            m_stream.pop_front();
            bytes += byte.value;
            if (byte.end || (terminationCharacterEnabled && byte.value == '\n')) return S_OK;
            if (byte.pieceEnd || bytes.size() == static_cast<std::size_t>(count)) break;
        }
        return S_IO_CONTINUE;
    }

    DeviceKind m_kind;
    Delivery m_delivery;
    std::deque<Byte> m_stream;
    std::string m_late;
    bool m_lateBegun = false;
    std::optional<bool> m_lateDueBegun;
    int m_waits = 0;
    std::string m_written;
};

enum class Op { Counted, Char, Number, Flush, Raw, RawFlush, TermOn, TermOff, NextQuery, Exchange, QueryAfterClear };

struct Step {
    Op op;
    long count;
};

struct Outcome {
    HRESULT hr = S_OK;
    std::string bytes;
    double value = 0;
    int waits = 0;
    bool operator==(const Outcome&) const = default;
};

std::string Describe(const Step& step) {
    std::ostringstream text;
    switch (step.op) {
    case Op::Counted: text << "Read " << step.count; break;
    case Op::Char: text << "ReadChar"; break;
    case Op::Number: text << "read %lf"; break;
    case Op::Flush: text << "FlushRead"; break;
    case Op::Raw: text << "ReadRaw " << step.count; break;
    case Op::RawFlush: text << "ReadRaw " << step.count << " with flush"; break;
    case Op::TermOn: text << "termination character on"; break;
    case Op::TermOff: text << "termination character off"; break;
    case Op::NextQuery: text << "FlushRead, next reply sent"; break;
    case Op::Exchange: text << "\"*ESR?\" written, its reply read"; break;
    case Op::QueryAfterClear: text << "instrument cleared, \"*ESR?\" queried once settled"; break;
    }
    return text.str();
}

std::string Describe(const Outcome& outcome) {
    std::ostringstream text;
    text << "0x" << std::hex << static_cast<std::uint32_t>(outcome.hr) << std::dec << " \"";
    for (char c : outcome.bytes) {
        if (c == '\n') text << "\\n";
        else text << c;
    }
    text << "\" " << outcome.value;
    if (outcome.waits) text << " WAITED";
    return text.str();
}

// Replies whose every tail of digits is still a number, so that a number read can start anywhere.
const std::vector<std::string> Replies = {"1.5\n", "22.25\n", "-3.75\n", "7\n"};

// What the caller has taken of the current reply, line feed included once taken as data or passed
// as the reply's end.
struct ReplyModel {
    std::string reply;
    std::size_t taken = 0;

    std::size_t Left() const { return reply.size() - taken; }
    bool Done() const { return taken == reply.size(); }
};

// One walk: runs the steps, the model checking each, and records what each returned.
class CWalk {
public:
    CWalk(DeviceKind kind, Delivery delivery) : m_kind(kind), m_device(kind, delivery) {
        m_model.reply = Replies[0];
        if (delivery == Delivery::FirstRestLate) {
            // As a member reads it with the character off: the reads begin the reply as it comes.
            m_device.terminationCharacterEnabled = false;
            m_device.SendWithLateRest(m_model.reply);
        } else {
            m_device.Send(m_model.reply);
        }
    }

    // The model of the current reply, for choosing the next step.
    const ReplyModel& Model() const { return m_model; }
    bool Stopped() const { return m_stopped; }
    const std::vector<Outcome>& Outcomes() const { return m_outcomes; }

    // Runs one step; a failure of the model's checks is added to failures.
    void Run(const Step& step, std::vector<std::string>& failures) {
        const bool mayWait = MayWait(step);
        const int waitsBefore = m_device.Waits();
        Outcome outcome = Execute(step);
        outcome.waits = m_device.Waits() - waitsBefore;
        m_outcomes.push_back(outcome);
        if (outcome.waits > 0 && !mayWait) failures.push_back("waited at the device for bytes nobody sends");
        // A late rest that nothing of its reply announced, or that came after a flush's or a
        // command's wait had given up, cannot be told from the next reply: the walk ends there.
        const std::optional<bool> lateRestBegun = m_device.TakeLateRestDueBegun();
        if (lateRestBegun && (!*lateRestBegun || !OnlyReadsTheReply(step.op))) {
            m_stopped = true;
            return;
        }
        Advance(step, outcome, failures);
    }

private:
    // A read with flush may have waited in its flush.
    static bool OnlyReadsTheReply(Op op) {
        return op == Op::Counted || op == Op::Char || op == Op::Number || op == Op::Raw;
    }

    bool Unmarked() const { return m_kind == DeviceKind::Socket && !m_device.terminationCharacterEnabled; }

    // Part of a reply the buffer has begun is still at the instrument: the buffer has not seen the
    // reply's end, so settling waits for the rest, by a read on to the end where something marks it
    // and a byte a read up to the termination character where nothing does.
    bool RestAtInstrument() const {
        return m_device.Pending() > 0 && m_device.Pending() < m_model.reply.size();
    }

    // Only a read that asks for more than is left of the reply may wait: where nothing marks the
    // end, more than the bytes left; where something does, anything once the reply was taken.
    bool MayWait(const Step& step) const {
        // Any device read may wait for a rest on its way, and where a failed read took a begun
        // reply's rest, for that rest.
        if ((m_device.RestOnItsWay() || m_restGone) && step.op != Op::TermOn && step.op != Op::TermOff) return true;
        switch (step.op) {
        case Op::Counted:
        case Op::Char: {
            const long count = step.op == Op::Char ? 1 : step.count;
            return m_model.Done() || (Unmarked() && static_cast<std::size_t>(count) > m_model.Left());
        }
        case Op::Number: return m_model.Done();
        // Only the reply's own end ends the read of the whole reply.
        case Op::Exchange: return Unmarked();
        // The settling waits for a rest the clear dropped; the query's reply is read as the exchange's.
        case Op::QueryAfterClear: return RestAtInstrument() || Unmarked();
        case Op::Raw:
        case Op::RawFlush:
            // The raw read switches the termination character off: on a socket nothing marks the end.
            return m_model.Done() ||
                   (m_kind == DeviceKind::Socket && static_cast<std::size_t>(step.count) > m_model.Left());
        default: return false;
        }
    }

    Outcome Execute(const Step& step) {
        Outcome outcome;
        switch (step.op) {
        case Op::Counted: {
            std::string bytes(static_cast<std::size_t>(step.count), '\0');
            long actual = 0;
            outcome.hr = m_buffer.Read(bytes.data(), step.count, &actual, false);
            outcome.bytes = bytes.substr(0, static_cast<std::size_t>(actual));
            break;
        }
        case Op::Char: {
            // At the end of a message nothing is stored, as a C scanf stores nothing at the end of input.
            constexpr char NothingStored = '\x7f';
            char c = NothingStored;
            auto pack = MakeFormatArguments(&c);
            outcome.hr = FormattedRead(&m_buffer, nullptr, "%c", pack.Cursor());
            if (SUCCEEDED(outcome.hr) && c != NothingStored) outcome.bytes.assign(1, c);
            break;
        }
        case Op::Number: {
            auto pack = MakeFormatArguments(&outcome.value);
            outcome.hr = FormattedRead(&m_buffer, nullptr, "%lf", pack.Cursor());
            break;
        }
        case Op::Flush:
        case Op::NextQuery:
            m_flushUnmarked = Unmarked();
            m_pendingBeforeFlush = m_device.Pending();
            outcome.hr = m_buffer.FlushRead();
            break;
        case Op::Raw:
        case Op::RawFlush: {
            m_flushUnmarked = Unmarked();
            std::string bytes(static_cast<std::size_t>(step.count), '\0');
            long actual = 0;
            outcome.hr = m_buffer.ReadRaw(bytes.data(), step.count, &actual, step.op == Op::RawFlush);
            outcome.bytes = bytes.substr(0, static_cast<std::size_t>(actual));
            break;
        }
        case Op::TermOn: m_device.terminationCharacterEnabled = true; break;
        case Op::TermOff: m_device.terminationCharacterEnabled = false; break;
        case Op::Exchange: Exchange(outcome); break;
        case Op::QueryAfterClear: QueryAfterClear(outcome); break;
        }
        return outcome;
    }

    // The settling may fail only where the buffer waits for a begun reply's rest that a failed read took.
    void Exchange(Outcome& outcome) { Query(outcome, m_restGone); }

    void QueryAfterClear(Outcome& outcome) {
        const bool settlingMayFail = RestAtInstrument() || m_restGone;
        m_device.Clear();
        Query(outcome, settlingMayFail);
    }

    // As the session queries: the command goes out only once the read side is settled, so that a
    // failed settling leaves no reply to the query behind.
    void Query(Outcome& outcome, bool settlingMayFail) {
        m_settlingMayFail = settlingMayFail;
        const std::size_t writtenBefore = m_device.Written().size();
        m_settled = m_buffer.FlushReadBeforeCommand();
        m_commandResult = SUCCEEDED(m_settled) ? m_buffer.Write("*ESR?", nullptr, true) : m_settled;
        outcome.hr = m_commandResult;
        AnswerAndRead(writtenBefore, outcome);
    }

    // The instrument answers a command that reached it, behind whatever it still had to send; the
    // caller reads the reply of a command that succeeded whole, in reads of the buffer's capacity,
    // as the status check reads.
    void AnswerAndRead(std::size_t writtenBefore, Outcome& outcome) {
        m_commandSent = m_device.Written().substr(writtenBefore);
        m_restBehindCommand = m_device.Pending();
        if (m_commandSent.empty()) return;
        m_device.Send(Replies[(m_replyIndex + 1) % Replies.size()]);
        if (FAILED(outcome.hr)) return;
        long capacity = 0;
        m_buffer.GetReadBufferSize(&capacity);
        std::string chunk(static_cast<std::size_t>(capacity), '\0');
        do {
            long actual = 0;
            outcome.hr = m_buffer.Read(chunk.data(), capacity, &actual, false);
            outcome.bytes.append(chunk, 0, static_cast<std::size_t>(actual));
        } while (outcome.hr == S_IO_CONTINUE);
    }

    void Advance(const Step& step, const Outcome& outcome, std::vector<std::string>& failures) {
        const auto takeBytes = [&] {
            if (m_model.reply.compare(m_model.taken, outcome.bytes.size(), outcome.bytes) != 0 ||
                outcome.bytes.size() > m_model.Left()) {
                failures.push_back("bytes that are not the reply's next ones");
                m_stopped = true;
                return;
            }
            m_model.taken += outcome.bytes.size();
        };
        // A read that waited took what had come of the reply; a rest still on its way stays the reply's.
        const auto restTakenByWait = [&] {
            if (FAILED(outcome.hr) && outcome.waits > 0 && !m_stopped) {
                const bool restLeft = !m_model.Done();
                m_model.taken = m_model.reply.size() - m_device.Pending();
                if (restLeft && m_model.Done()) m_restGone = true;
            }
        };
        switch (step.op) {
        case Op::Counted:
        case Op::Char:
            takeBytes();
            restTakenByWait();
            // The device fails only by waiting.
            if (FAILED(outcome.hr) && outcome.waits == 0) failures.push_back("read failed without waiting");
            // The message's end reported (by a character read also with nothing stored): the line
            // feed, if not taken as data, was passed as its end.
            if (outcome.hr == S_OK && !m_stopped) {
                if (m_model.Left() > 1) failures.push_back("end of the message reported before the reply's end");
                m_model.taken = m_model.reply.size();
            }
            break;
        case Op::Number: {
            if (FAILED(outcome.hr)) {
                if (outcome.waits == 0) failures.push_back("number read failed without waiting");
                restTakenByWait();
                break;
            }
            if (m_model.Left() < 2) {
                failures.push_back("number read where no number was left");
                break;
            }
            const std::string digits = m_model.reply.substr(m_model.taken, m_model.Left() - 1);
            if (outcome.value != std::stod(digits)) failures.push_back("number read gave another value");
            // The line feed behind the number is pushed back, or passed as the message's end.
            m_model.taken = outcome.hr == S_OK ? m_model.reply.size() : m_model.reply.size() - 1;
            break;
        }
        case Op::Raw:
            takeBytes();
            restTakenByWait();
            break;
        case Op::RawFlush:
            takeBytes();
            restTakenByWait();
            if (SUCCEEDED(outcome.hr) && !m_stopped) Flushed(failures);
            break;
        case Op::Flush:
        case Op::NextQuery:
            // A flush that can see a message's end settles the buffer, also when it waited in vain.
            if (!m_flushUnmarked) m_restGone = false;
            // A reply not begun is not the current message: a flush leaves it for the next read.
            if (m_pendingBeforeFlush == m_model.reply.size()) {
                if (m_device.Pending() != m_pendingBeforeFlush) failures.push_back("flush dropped a reply not begun");
                break;
            }
            Flushed(failures);
            if (step.op == Op::Flush) break;
            // The next reply would follow a rest that no flush could drop.
            if (m_device.Pending() > 0) {
                m_stopped = true;
                break;
            }
            m_model.reply = Replies[++m_replyIndex % Replies.size()];
            m_model.taken = 0;
            m_restGone = false;
            m_device.Send(m_model.reply);
            break;
        case Op::Exchange:
        case Op::QueryAfterClear:
            m_restGone = false;
            AdvanceQuery(outcome, failures);
            break;
        default: break;
        }
    }

    void AdvanceQuery(const Outcome& outcome, std::vector<std::string>& failures) {
        if (SUCCEEDED(m_settled)) {
            AdvanceExchange(outcome, failures);
            return;
        }
        if (!m_settlingMayFail) failures.push_back("settling failed with no rest of a reply to wait for");
        if (m_settled != TimedOut || outcome.waits == 0) failures.push_back("settling failed without waiting");
        if (!m_commandSent.empty()) {
            failures.push_back("the query went out after its settling failed");
            m_stopped = true;
            return;
        }
        // Nothing answers the query. Its reply's turn passes all the same, so that what follows does
        // not depend on whether the settling failed.
        m_model.reply = Replies[++m_replyIndex % Replies.size()];
        m_model.taken = m_model.reply.size();
    }

    void AdvanceExchange(const Outcome& outcome, std::vector<std::string>& failures) {
        if (m_commandSent != "*ESR?\n") {
            failures.push_back("the command did not go out whole with its terminator");
            return;
        }
        if (m_restBehindCommand > 0) {
            failures.push_back("a command went out in front of the rest of the earlier reply");
            m_stopped = true;
            return;
        }
        if (FAILED(m_commandResult)) {
            failures.push_back("the command failed");
            m_stopped = true;
            return;
        }
        m_model.reply = Replies[++m_replyIndex % Replies.size()];
        m_model.taken = 0;
        if (FAILED(outcome.hr)) {
            if (outcome.waits == 0) failures.push_back("the command's reply failed without waiting");
            if (!outcome.bytes.empty()) failures.push_back("a failed read of the command's reply took bytes");
            // The read that waited took the reply with it.
            m_model.taken = m_model.reply.size() - m_device.Pending();
            return;
        }
        if (outcome.hr != S_OK || outcome.bytes + "\n" != m_model.reply) {
            failures.push_back("the command's read did not give its own reply whole");
            m_stopped = true;
            return;
        }
        m_model.taken = m_model.reply.size();
    }

    // A flush drops the rest of the reply, except where nothing marked its end: there the rest stays
    // at the instrument, still the reply's, for a read or for a flush that can see its end.
    void Flushed(std::vector<std::string>& failures) {
        m_model.taken = m_model.reply.size() - m_device.Pending();
        if (m_device.Pending() > 0 && !m_flushUnmarked) failures.push_back("flush left the rest of the reply at the device");
    }

    DeviceKind m_kind;
    CStreamDevice m_device;
    CFakeErrorReporter m_reporter;
    CInstrBuffer m_buffer{m_device, m_reporter, "\n", "\n"};
    ReplyModel m_model;
    std::size_t m_replyIndex = 0;
    bool m_flushUnmarked = false;
    std::size_t m_pendingBeforeFlush = 0;
    std::string m_commandSent;
    std::size_t m_restBehindCommand = 0;
    HRESULT m_commandResult = S_OK;
    bool m_settlingMayFail = false;
    // A failed read took a begun reply's rest: the buffer may wait once more for it.
    bool m_restGone = false;
    HRESULT m_settled = S_OK;
    bool m_stopped = false;
    std::vector<Outcome> m_outcomes;
};

// The next step, chosen from what the model says is left. A number read is not asked for when only
// the reply's line feed is left: what it then reports is no number, which tells nothing here. A
// character or number read is a member's read: the status check follows it every other time. A
// command is not written while nothing of the current reply was taken: the instrument's reply to
// one that nobody read is a late reply, which nothing can tell from the next; a clear drops it, so a
// query after a clear may be.
Step NextStep(std::mt19937& random, const ReplyModel& model, Op previous) {
    if ((previous == Op::Char || previous == Op::Number) && model.taken > 0 && random() % 2 == 0) {
        return {Op::Exchange, 0};
    }
    for (;;) {
        const Op op = static_cast<Op>(random() % 11);
        const long count = 1 + static_cast<long>(random() % (model.reply.size() + 2));
        if (op == Op::Number && model.Left() == 1) continue;
        if (op == Op::Exchange && model.taken == 0) continue;
        return {op, count};
    }
}

// Whether a query's settling after a clear has a rest to wait for depends on how much of the reply
// had left the instrument, and so on delivery: such a query that failed in either walk (on the END
// device only its settling can) is not compared.
bool SameOutcomes(const std::vector<Step>& steps, const std::vector<Outcome>& whole,
                  const std::vector<Outcome>& replay) {
    if (whole.size() != replay.size()) return false;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const bool failedAfterClear =
            steps[i].op == Op::QueryAfterClear && (FAILED(whole[i].hr) || FAILED(replay[i].hr));
        if (!failedAfterClear && !(whole[i] == replay[i])) return false;
    }
    return true;
}

std::string History(const std::vector<Step>& steps, const std::vector<Outcome>& outcomes) {
    std::ostringstream text;
    for (std::size_t i = 0; i < steps.size() && i < outcomes.size(); ++i) {
        text << "  " << Describe(steps[i]) << " -> " << Describe(outcomes[i]) << "\n";
    }
    return text.str();
}

constexpr int Walks = 400;
constexpr int StepsPerWalk = 14;

TEST(ReadSequenceTest, NoReadWaitsForBytesNobodySendsNorTakesOneReplyForTheNext) {
    const struct {
        DeviceKind kind;
        Delivery delivery;
    } walkKinds[] = {{DeviceKind::End, Delivery::Whole},
                     {DeviceKind::Socket, Delivery::Whole},
                     {DeviceKind::Socket, Delivery::FirstRestLate}};
    for (const auto& [kind, walkDelivery] : walkKinds) {
        for (int seed = 1; seed <= Walks; ++seed) {
            std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
            CWalk walk(kind, walkDelivery);
            std::vector<Step> steps;
            std::vector<std::string> failures;
            while (steps.size() < StepsPerWalk && !walk.Stopped() && failures.empty()) {
                steps.push_back(NextStep(random, walk.Model(), steps.empty() ? Op::Flush : steps.back().op));
                walk.Run(steps.back(), failures);
            }
            ASSERT_TRUE(failures.empty()) << Name(kind) << ", " << Name(walkDelivery) << ", seed " << seed << ": "
                                          << failures.front() << "\n"
                                          << History(steps, walk.Outcomes());
            if (kind == DeviceKind::Socket) continue;
            for (Delivery delivery : {Delivery::BytePerRead, Delivery::LineFeedApart}) {
                CWalk replay(kind, delivery);
                for (const Step& step : steps) replay.Run(step, failures);
                ASSERT_TRUE(failures.empty()) << Name(kind) << ", " << Name(delivery) << ", seed " << seed << ": "
                                              << failures.front() << "\n"
                                              << History(steps, replay.Outcomes());
                ASSERT_TRUE(SameOutcomes(steps, walk.Outcomes(), replay.Outcomes()))
                    << Name(kind) << ", " << Name(delivery) << ", seed " << seed << ", delivered whole:\n"
                    << History(steps, walk.Outcomes()) << Name(delivery) << ":\n"
                    << History(steps, replay.Outcomes());
            }
        }
    }
}

}  // namespace

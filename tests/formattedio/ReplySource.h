#pragma once
// A reply as a session's instrument buffer serves it to the formatted read: the buffer over a
// scripted device that delivers the reply, ended by the read terminator, in one of several ways.
// What the read left of the reply can be drained afterwards without waiting for the device.
#include <ostream>
#include <string>
#include "../io/FakeErrorReporter.h"
#include "../io/FakeLowLevelIo.h"
#include "io/InstrBuffer.h"

enum class Delivery {
    Whole,             // the reply and its terminator in one device read
    BytePerRead,       // one byte per device read
    SmallBuffer,       // one device read at a time into a read buffer of 3 bytes
    TerminatorApart,   // the terminator in a device read of its own
};

inline void PrintTo(Delivery delivery, std::ostream* os) {
    static const char* const names[] = {"Whole", "BytePerRead", "SmallBuffer", "TerminatorApart"};
    *os << names[static_cast<int>(delivery)];
}

class CReplySource {
public:
    CReplySource(const std::string& reply, Delivery delivery, long readCapacity = CInstrBuffer::DefaultCapacity)
        : buffer(device, reporter, "\n", "\n", delivery == Delivery::SmallBuffer ? 3 : readCapacity) {
        device.terminationCharacterEnabled = false;
        const std::string message = reply + "\n";
        switch (delivery) {
        case Delivery::BytePerRead:
            for (std::size_t i = 0; i + 1 < message.size(); ++i) device.QueuePart(message.substr(i, 1));
            device.QueueReply("\n");
            break;
        case Delivery::TerminatorApart:
            if (!reply.empty()) device.QueuePart(reply);
            device.QueueReply("\n");
            break;
        default:
            device.QueueReply(message);
            break;
        }
    }

    // The unread rest of the reply, without its terminator.
    std::string Rest() {
        std::string rest;
        for (;;) {
            const char* data = nullptr;
            long count = 0;
            bool ends = false;
            if (FAILED(buffer.PeekBuffered(&data, &count, &ends))) return "<peek failed>";
            if (count > 0) {
                rest.append(data, static_cast<std::size_t>(count));
                buffer.ConsumeBuffered(count);
                continue;
            }
            if (ends && device.PendingReplies() == 0) return rest;
            char c = 0;
            long actual = 0;
            if (FAILED(buffer.Read(&c, 1, &actual, false))) return rest + "<read failed>";
            rest.append(&c, static_cast<std::size_t>(actual));
        }
    }

    CFakeLowLevelIo device;
    CFakeErrorReporter reporter;
    CInstrBuffer buffer;
};

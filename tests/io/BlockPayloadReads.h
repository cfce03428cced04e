#pragma once
// Definite-length blocks whose payload holds line feeds, and every way the session reads one: the
// formatted "%#b", "%#hb" and "%#$Sb" items and the typed block reads into an array and into a
// new SAFEARRAY. Over a socket a device read stops at each line feed, so the payload reaches the
// session in pieces that each look like a whole message.
#include <windows.h>
#include <oleauto.h>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include "ComSafeArray.h"
#include "io/IIoSession.h"

struct BlockPayload {
    std::string name;
    std::string bytes;
};

// Payloads below and above the read buffer's 4096 bytes and the 64 KiB steps in which a payload
// is collected, with line feeds first, inside, last and throughout, and one without any. Every
// length is even, so a payload is whole 16-bit elements.
inline std::vector<BlockPayload> BlockPayloads() {
    std::vector<BlockPayload> payloads;
    for (std::size_t size : {std::size_t{12}, std::size_t{5000}, std::size_t{70000}}) {
        std::string letters;
        for (std::size_t i = 0; i < size; ++i) letters += static_cast<char>('a' + i % 26);
        const std::string suffix = std::to_string(size);
        std::string first = letters, inside = letters, last = letters;
        first.front() = '\n';
        for (std::size_t i = 3; i < size; i += 7) inside[i] = '\n';
        last.back() = '\n';
        payloads.push_back({"NoLineFeed" + suffix, letters});
        payloads.push_back({"LineFeedFirst" + suffix, first});
        payloads.push_back({"LineFeedsInside" + suffix, inside});
        payloads.push_back({"LineFeedLast" + suffix, last});
        payloads.push_back({"AllLineFeeds" + suffix, std::string(size, '\n')});
    }
    return payloads;
}

// The definite block of the payload as the instrument sends it, its terminator behind it.
inline std::string DefiniteBlockReply(const std::string& payload) {
    const std::string length = std::to_string(payload.size());
    return "#" + std::to_string(length.size()) + length + payload + "\n";
}

// What one read path made of a block: its result, the payload bytes as they came off the wire
// and the element count it reported.
struct BlockRead {
    HRESULT result = E_FAIL;
    std::string bytes;
    long count = -1;
};

// Reads the reply to "DATA?" as a block of the given payload length.
using BlockReader = std::function<BlockRead(IIoSession&, std::size_t payloadSize)>;

struct BlockReadPath {
    const char* name;
    BlockReader read;
    long elementSize;
};

namespace block_reads {

// The 16-bit elements back in wire order (big-endian, the session's default).
inline std::string WireBytes(const std::vector<std::int16_t>& values, std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count && i < values.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(values[i]);
        bytes += static_cast<char>(value >> 8);
        bytes += static_cast<char>(value & 0xFF);
    }
    return bytes;
}

inline std::string ArrayBytes(SAFEARRAY* array) {
    if (!array) return "<no array>";
    LONG upper = -1;
    ::SafeArrayGetUBound(array, 1, &upper);
    if (upper < 0) return {};
    atl::CSafeArrayDataAccess access(array);
    return std::string(static_cast<const char*>(access.Data()), static_cast<std::size_t>(upper + 1));
}

}  // namespace block_reads

inline std::vector<BlockReadPath> BlockReadPaths() {
    using namespace block_reads;
    return {
        {"FormattedBytes",
         [](IIoSession& s, std::size_t size) {
             std::vector<char> bytes(size);
             int count = static_cast<int>(size);
             BlockRead read;
             read.result = s.QueryfNoPoll("DATA?\n", "%#b", &count, bytes.data());
             read.bytes.assign(bytes.data(), bytes.size());
             read.count = count;
             return read;
         },
         1},
        {"FormattedShorts",
         [](IIoSession& s, std::size_t size) {
             std::vector<std::int16_t> values(size / 2);
             int count = static_cast<int>(values.size());
             BlockRead read;
             read.result = s.QueryfNoPoll("DATA?\n", "%#hb", &count, values.data());
             read.bytes = WireBytes(values, values.size());
             read.count = count;
             return read;
         },
         2},
        {"FormattedSafeArray",
         [](IIoSession& s, std::size_t) {
             SAFEARRAY* array = nullptr;
             int count = 0;
             BlockRead read;
             read.result = s.QueryfNoPoll("DATA?\n", "%#$Sb", &count, &array);
             atl::CComSafeArray owned(array);
             read.bytes = ArrayBytes(array);
             read.count = count;
             return read;
         },
         1},
        {"TypedBytes",
         [](IIoSession& s, std::size_t size) {
             std::vector<BYTE> bytes(size);
             BlockRead read;
             read.result = s.WriteStringNoPoll(std::string("DATA?"), true, -2);
             if (SUCCEEDED(read.result)) {
                 read.result = s.ReadBinaryBlockNoPoll(bytes.data(), static_cast<long>(size), &read.count, false,
                                                       true, -2);
             }
             read.bytes.assign(bytes.begin(), bytes.end());
             return read;
         },
         1},
        {"TypedSafeArray",
         [](IIoSession& s, std::size_t) {
             SAFEARRAY* array = nullptr;
             BlockRead read;
             read.result = s.WriteStringNoPoll(std::string("DATA?"), true, -2);
             if (SUCCEEDED(read.result)) read.result = s.ReadBinaryBlockNoPoll(&array, 0, false, true, -2);
             atl::CComSafeArray owned(array);
             read.bytes = ArrayBytes(array);
             if (array) read.count = static_cast<long>(read.bytes.size());
             return read;
         },
         1},
    };
}

struct BlockCase {
    BlockPayload payload;
    BlockReadPath path;
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.path.name << '_' << c.payload.name; }
};

// Every payload through every read path.
inline std::vector<BlockCase> BlockCases() {
    std::vector<BlockCase> cases;
    for (const BlockReadPath& path : BlockReadPaths()) {
        for (const BlockPayload& payload : BlockPayloads()) cases.push_back({payload, path});
    }
    return cases;
}

// "" when the bytes read are the payload, else where they part: a failure message that does not
// print thousands of payload bytes.
inline std::string PayloadMismatch(const std::string& read, const std::string& payload) {
    if (read == payload) return {};
    std::size_t at = 0;
    while (at < read.size() && at < payload.size() && read[at] == payload[at]) ++at;
    return std::to_string(read.size()) + " bytes read of " + std::to_string(payload.size()) +
           ", the first difference at byte " + std::to_string(at);
}

inline std::string BlockCaseName(const BlockCase& c) { return std::string(c.path.name) + "_" + c.payload.name; }

#include "formattedio/BinaryRead.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>
#include "formattedio/ByteOrder.h"
#include "formattedio/SafeArrayElements.h"
#include "formattedio/SpecifierServices.h"
#include "formattedio/SpecifierText.h"

namespace {

// The most bytes taken from the source for one step of a payload that is dropped or collected.
constexpr long long Chunk = 64 * 1024;

// The capacity: the first digit run of the expanded specifier, -1 without one.
HRESULT ReadCapacity(std::string_view spec, long long& capacity) {
    capacity = -1;
    const std::size_t first = spec.find_first_of("0123456789");
    if (first == std::string_view::npos) return S_OK;
    if (first > 0 && spec[first - 1] == '-') return E_INVALIDARG;
    int value = 0;
    const auto [end, error] = std::from_chars(spec.data() + first, spec.data() + spec.size(), value);
    if (error != std::errc()) return E_UNEXPECTED;
    capacity = value;
    return S_OK;
}

// The payload as the source hands it out. A definite payload runs to the length its header
// announced, through the source's ReadBlockPayload: only the source can tell a line feed inside it,
// where a device read stopped, from the end of the reply. Any other payload ends with the reply.
class CPayloadStream {
public:
    // status: of the last character read before the payload.
    CPayloadStream(IIoBuffer& source, HRESULT status, bool definite) noexcept
        : m_source(source), m_status(status), m_definite(definite) {}

    // Whether the reply may hold more of the payload; a definite one is always asked for once.
    bool More() const noexcept { return m_status == S_IO_CONTINUE || (m_definite && !m_started); }
    HRESULT Status() const noexcept { return m_status; }

    // Reads up to bytes bytes as they arrived, in as many reads as the source needs; fewer only
    // where the reply ends. E_UNEXPECTED when a definite payload's header ended the reply.
    HRESULT Read(char* destination, long long bytes, long long& got) {
        got = 0;
        while (got < bytes && More()) {
            const bool first = !m_started;
            const bool endedBefore = m_status != S_IO_CONTINUE;
            m_started = true;
            const long part = static_cast<long>(std::min<long long>(bytes - got, LONG_MAX));
            long actual = 0;
            m_status = m_definite ? m_source.ReadBlockPayload(destination + got, part, &actual)
                                  : m_source.ReadRaw(destination + got, part, &actual, false);
            if (FAILED(m_status)) return m_status;
            if (first && endedBefore && actual == 0) return E_UNEXPECTED;
            got += actual;
            if (actual <= 0) break;
        }
        return m_status;
    }

private:
    IIoBuffer& m_source;
    HRESULT m_status;
    bool m_definite;
    bool m_started = false;
};

// Reads and drops up to bytes bytes (all of the reply when bytes is negative) in bounded chunks.
HRESULT DropRaw(CPayloadStream& stream, long long bytes, long long& dropped) {
    dropped = 0;
    std::vector<char> scratch(static_cast<std::size_t>(bytes < 0 ? Chunk : std::min(bytes, Chunk)));
    while ((bytes < 0 || dropped < bytes) && stream.More() && !scratch.empty()) {
        const long long part = bytes < 0 ? Chunk : std::min(bytes - dropped, Chunk);
        long long got = 0;
        const HRESULT hr = stream.Read(scratch.data(), part, got);
        if (FAILED(hr)) return hr;
        dropped += got;
        if (got < part) break;
    }
    return stream.Status();
}

// Collects up to bytes bytes (all of the reply when negative), keeping at most keep of them and
// dropping the rest; the storage grows with what arrives, never with what was announced.
HRESULT CollectRaw(CPayloadStream& stream, long long bytes, long long keep, std::vector<char>& kept,
                   long long& total) {
    total = 0;
    while ((bytes < 0 || total < bytes) && stream.More()) {
        const long long room = keep < 0 ? LLONG_MAX : keep - static_cast<long long>(kept.size());
        if (room <= 0) break;
        long long part = std::max<long long>(Chunk, static_cast<long long>(kept.size()));
        part = std::min(part, room);
        if (bytes >= 0) part = std::min(part, bytes - total);
        const std::size_t before = kept.size();
        kept.resize(before + static_cast<std::size_t>(part));
        long long got = 0;
        const HRESULT hr = stream.Read(kept.data() + before, part, got);
        kept.resize(before + static_cast<std::size_t>(got));
        if (FAILED(hr)) return hr;
        total += got;
        if (got < part) return hr;
    }
    if (bytes >= 0 && total >= bytes) return stream.Status();
    long long dropped = 0;
    const HRESULT hr = DropRaw(stream, bytes < 0 ? -1 : bytes - total, dropped);
    total += dropped;
    return hr;
}

// The pointer to the caller's first element; bytes may come as char data.
template <class T>
HRESULT TakeElements(CFormatArguments& args, T*& elements) {
    HRESULT hr = args.TakePointer(elements);
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        if (FAILED(hr)) {
            char* bytes = nullptr;
            hr = args.TakePointer(bytes);
            elements = reinterpret_cast<std::uint8_t*>(bytes);
        }
    }
    if (FAILED(hr)) return hr;
    return elements ? S_OK : E_INVALIDARG;
}

// What one binary item does with its payload.
struct Payload {
    long long capacity = -1;       // elements, -1 without one
    long long bytes = -1;          // bytes to read; -1 to the end of the reply
    int* countHolder = nullptr;
    bool swap = false;
    HRESULT status = S_IO_CONTINUE;  // of the last character read before the payload
    bool definite = false;           // bytes is the length a block header announced
};

void StoreCount(const Payload& payload, long long count) {
    if (payload.countHolder) *payload.countHolder = static_cast<int>(std::min<long long>(count, INT_MAX));
}

template <class T>
HRESULT DropPayload(IIoBuffer& source, const Payload& payload) {
    CPayloadStream stream(source, payload.status, payload.definite);
    long long dropped = 0;
    const HRESULT hr = DropRaw(stream, payload.bytes, dropped);
    if (FAILED(hr)) return hr;
    StoreCount(payload, dropped / static_cast<long long>(sizeof(T)));
    return hr;
}

// Into the caller's array of capacity elements; a longer payload is read whole, its rest dropped.
template <class T>
HRESULT StoreInArray(IIoBuffer& source, CFormatArguments& args, const Payload& payload) {
    if (payload.capacity < 0) return E_UNEXPECTED;
    T* elements = nullptr;
    HRESULT hr = TakeElements(args, elements);
    if (FAILED(hr)) return hr;
    const long long room = payload.capacity * static_cast<long long>(sizeof(T));
    const long long wanted = payload.bytes < 0 ? room : std::min(payload.bytes, room);
    CPayloadStream stream(source, payload.status, payload.definite);
    long long got = 0;
    hr = stream.Read(reinterpret_cast<char*>(elements), wanted, got);
    if (FAILED(hr)) return hr;
    long long total = got;
    if (payload.bytes > room && got == room) {
        long long dropped = 0;
        hr = DropRaw(stream, payload.bytes - room, dropped);
        if (FAILED(hr)) return hr;
        total += dropped;
    }
    if (payload.swap) ReverseElementBytes(elements, static_cast<std::size_t>(got / static_cast<long long>(sizeof(T))));
    StoreCount(payload, total / static_cast<long long>(sizeof(T)));
    return hr;
}

// Into a new SAFEARRAY made once from what arrived: at most capacity elements when it is above 0.
// Ends the walk: S_OK on success.
template <class T>
HRESULT StoreInSafeArray(IIoBuffer& source, CFormatArguments& args, const Payload& payload) {
    SAFEARRAY** target = nullptr;
    HRESULT hr = args.TakePointer(target);
    if (FAILED(hr)) return hr;
    if (!target) return E_INVALIDARG;
    const long long size = static_cast<long long>(sizeof(T));
    long long bytes = payload.bytes;
    if (bytes < 0 && payload.capacity >= 0) bytes = payload.capacity * size;
    const long long keep = payload.capacity > 0 ? payload.capacity * size : -1;
    CPayloadStream stream(source, payload.status, payload.definite);
    std::vector<char> kept;
    long long total = 0;
    hr = CollectRaw(stream, bytes, keep, kept, total);
    if (FAILED(hr)) return hr;
    const std::size_t count = kept.size() / sizeof(T);
    T* elements = reinterpret_cast<T*>(kept.data());
    if (payload.swap) ReverseElementBytes(elements, count);
    SAFEARRAY* fresh = nullptr;
    hr = CreateSafeArrayFrom(elements, count, fresh);
    if (FAILED(hr)) return hr;
    hr = ReplaceCallerArray(target, fresh);
    if (FAILED(hr)) return hr;
    StoreCount(payload, static_cast<long long>(count));
    return S_OK;
}

// The suppress flag, count holder and capacity of a binary item.
HRESULT ParseBinarySpecifier(std::string& spec, CFormatArguments& args, bool& suppress, Payload& payload) {
    HRESULT hr = ParseReadSpecifier(spec, args, &suppress, nullptr, &payload.countHolder);
    if (FAILED(hr)) return hr;
    return ReadCapacity(spec, payload.capacity);
}

}  // namespace

template <class T>
HRESULT ScanBinaryBlock(CReplyReader& reader, std::string_view specifier, CFormatArguments& args) {
    std::string spec(specifier);
    bool suppress = false;
    Payload payload;
    HRESULT hr = ParseBinarySpecifier(spec, args, suppress, payload);
    if (FAILED(hr)) return hr;

    // The header: "#", the digit count n and n length digits; nothing is skipped before "#", and
    // a header that the reply ends inside is refused without a further read.
    char c = 0;
    hr = reader.Next(c);
    if (FAILED(hr)) return hr;
    if (hr != S_IO_CONTINUE || c != '#') return E_UNEXPECTED;
    hr = reader.Next(c);
    if (FAILED(hr)) return hr;
    if (!Delivered(hr) || c < '0' || c > '9') return E_UNEXPECTED;
    const int digits = c - '0';
    long long length = 0;
    for (int i = 0; i < digits; ++i) {
        if (hr != S_IO_CONTINUE) return E_UNEXPECTED;
        hr = reader.Next(c);
        if (FAILED(hr)) return hr;
        if (!Delivered(hr) || c < '0' || c > '9') return E_UNEXPECTED;
        length = length * 10 + (c - '0');
    }
    payload.status = hr;
    if (digits > 0) {
        payload.bytes = length;
        payload.definite = true;
    } else if (payload.capacity >= 0) {
        payload.bytes = payload.capacity * static_cast<long long>(sizeof(T));
    }

    IIoBuffer& source = reader.Source();
    payload.swap = sizeof(T) > 1 && source.GetInstrumentBigEndian();
    if (suppress) return DropPayload<T>(source, payload);
    if (HoldsMarker(spec, "$S")) return StoreInSafeArray<T>(source, args, payload);
    return StoreInArray<T>(source, args, payload);
}

template <class T>
HRESULT ScanRawBinary(CReplyReader& reader, std::string_view specifier, CFormatArguments& args) {
    std::string spec(specifier);
    bool suppress = false;
    Payload payload;
    HRESULT hr = ParseBinarySpecifier(spec, args, suppress, payload);
    if (FAILED(hr)) return hr;
    if (payload.capacity >= 0) payload.bytes = payload.capacity * static_cast<long long>(sizeof(T));
    payload.swap = sizeof(T) > 1 && !HoldsMarker(spec, "!ol");

    IIoBuffer& source = reader.Source();
    if (suppress) {
        if (payload.capacity < 0) {
            hr = source.FlushRead();
            if (SUCCEEDED(hr)) StoreCount(payload, 0);
            return hr;
        }
        return DropPayload<T>(source, payload);
    }
    if (HoldsMarker(spec, "$S")) return StoreInSafeArray<T>(source, args, payload);
    return StoreInArray<T>(source, args, payload);
}

template HRESULT ScanBinaryBlock<std::uint8_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ScanBinaryBlock<std::int16_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ScanBinaryBlock<std::int32_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ScanBinaryBlock<std::int64_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ScanBinaryBlock<float>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ScanBinaryBlock<double>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ScanRawBinary<std::uint8_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ScanRawBinary<std::int16_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ScanRawBinary<std::int32_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ScanRawBinary<std::int64_t>(CReplyReader&, std::string_view, CFormatArguments&);

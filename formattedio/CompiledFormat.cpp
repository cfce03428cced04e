#include "formattedio/CompiledFormat.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include "formattedio/FormatTokenizer.h"

namespace {

// Formats longer than this are compiled per call, so that the cache's memory stays bounded.
constexpr std::size_t LongestCachedFormat = 512;
constexpr std::size_t SlotCount = 256;

// A direct-mapped table of compiled formats under a reader-writer lock: a lookup takes the lock
// shared and copies one reference; a new format replaces whatever held its slot.
class CFormatCache {
public:
    using Tokenizer = CCompiledFormat::Tokenizer;
    using Preparer = CCompiledFormat::Preparer;
    CFormatCache(Tokenizer tokenize, Preparer prepare) noexcept : m_tokenize(tokenize), m_prepare(prepare) {}

    HRESULT Compile(std::string_view format, CompiledFormatPtr& compiled) {
        compiled.reset();
        if (format.size() > LongestCachedFormat) return Make(format, compiled);
        CompiledFormatPtr& slot = m_slots[SlotOf(format)];
        ::AcquireSRWLockShared(&m_lock);
        if (slot && slot->Text() == format) compiled = slot;
        ::ReleaseSRWLockShared(&m_lock);
        if (compiled) return compiled->Result();

        const HRESULT hr = Make(format, compiled);
        // A grammar that failed to compile may be a passing shortage; it is not remembered.
        if (hr == E_FAIL) return hr;
        ::AcquireSRWLockExclusive(&m_lock);
        CompiledFormatPtr replaced = std::exchange(slot, compiled);
        ::ReleaseSRWLockExclusive(&m_lock);
        return hr;
    }

private:
    HRESULT Make(std::string_view format, CompiledFormatPtr& compiled) const {
        compiled = std::make_shared<const CCompiledFormat>(format, m_tokenize, m_prepare);
        return compiled->Result();
    }

    // Eight characters at a time, each word mixed in by a multiply whose high bits pick the slot:
    // a command format takes two or three steps where a byte-wise hash takes twenty.
    static std::size_t SlotOf(std::string_view format) noexcept {
        constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15u;
        std::uint64_t hash = format.size();
        std::size_t at = 0;
        for (; format.size() - at >= 8; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, format.data() + at, 8);
            hash = (hash ^ word) * Multiplier;
            hash ^= hash >> 29;
        }
        std::uint64_t rest = 0;
        if (at < format.size()) std::memcpy(&rest, format.data() + at, format.size() - at);
        hash = (hash ^ rest) * Multiplier;
        return static_cast<std::size_t>(hash >> 56) % SlotCount;
    }

    Tokenizer m_tokenize;
    Preparer m_prepare;
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::array<CompiledFormatPtr, SlotCount> m_slots;
};

}  // namespace

CCompiledFormat::CCompiledFormat(std::string_view format, Tokenizer tokenize, Preparer prepare)
    : m_text(std::make_unique<char[]>(format.size() + 1)), m_length(format.size()) {
    std::memcpy(m_text.get(), format.data(), format.size());
    m_text[format.size()] = '\0';
    // A literal run and a conversion alternate at most, so this is room enough in one allocation.
    m_items.reserve(2 * static_cast<std::size_t>(std::count(format.begin(), format.end(), '%')) + 1);
    m_result = tokenize(m_text.get(), m_items);
    if (FAILED(m_result)) m_items.clear();
    if (!prepare) return;
    m_prepared.reserve(m_items.size());
    for (const FormatItem& item : m_items) m_prepared.push_back(prepare(item));
}

HRESULT CompileWriteFormat(std::string_view format, CompiledFormatPtr& compiled) {
    static CFormatCache cache(TokenizeWriteFormat, PrepareWritePiece);
    return cache.Compile(format, compiled);
}

HRESULT CompileReadFormat(std::string_view format, CompiledFormatPtr& compiled) {
    static CFormatCache cache(TokenizeReadFormat, nullptr);
    return cache.Compile(format, compiled);
}

#include "formattedio/CompiledFormat.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include "SameText.h"
#include "formattedio/FormatTokenizer.h"

namespace {

// Formats longer than this are compiled per call.
constexpr std::size_t LongestCachedFormat = 512;
// What the cache may keep: at most half of its slots filled, so that a probe soon meets an empty
// one, and a bounded amount of memory. The driver's own formats take a few hundred slots and tens
// of kilobytes.
constexpr std::size_t SlotCount = 4096;
constexpr std::size_t MostCachedFormats = SlotCount / 2;
constexpr std::size_t MostCachedBytes = std::size_t{2} << 20;
constexpr std::size_t OverflowSlotCount = 256;

using SharedFormat = std::shared_ptr<const CCompiledFormat>;

// The formats that the kept ones leave no room for: a direct-mapped table under a reader-writer
// lock; a lookup takes the lock shared and copies one reference, and a new format replaces
// whatever held its slot.
class COverflowCache {
public:
    SharedFormat Find(std::size_t slot, std::string_view format) {
        ::AcquireSRWLockShared(&m_lock);
        SharedFormat found = m_slots[slot] && atl::SameText(m_slots[slot]->Text(), format) ? m_slots[slot] : nullptr;
        ::ReleaseSRWLockShared(&m_lock);
        return found;
    }
    void Keep(std::size_t slot, const SharedFormat& format) {
        ::AcquireSRWLockExclusive(&m_lock);
        SharedFormat replaced = std::exchange(m_slots[slot], format);
        ::ReleaseSRWLockExclusive(&m_lock);
    }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::array<SharedFormat, OverflowSlotCount> m_slots;
};

// An open-addressed table of compiled formats that are kept until unload. A lookup reads the slots
// from the text's hash onwards, without a lock, until it finds the text or an empty slot; a slot,
// once filled, never changes. New formats are added one at a time under the table's lock; once it
// is complete, the overflow cache takes them.
class CFormatCache {
public:
    using Tokenizer = CCompiledFormat::Tokenizer;
    using Preparer = CCompiledFormat::Preparer;
    CFormatCache(Tokenizer tokenize, Preparer prepare) noexcept : m_tokenize(tokenize), m_prepare(prepare) {}
    CFormatCache(const CFormatCache&) = delete;
    CFormatCache& operator=(const CFormatCache&) = delete;
    ~CFormatCache() {
        for (std::atomic<const Entry*>& slot : m_slots) delete slot.load(std::memory_order_relaxed);
    }

    HRESULT Compile(std::string_view format, CompiledFormatPtr& compiled) {
        compiled.Borrow(nullptr);
        if (format.size() > LongestCachedFormat) return Make(format, compiled);
        const std::uint64_t hash = HashOf(format);
        if (const Entry* found = Find(hash, format)) {
            compiled.Borrow(found->format.get());
            return found->format->Result();
        }
        const std::size_t overflowSlot = static_cast<std::size_t>(hash >> 56) % OverflowSlotCount;
        if (m_complete.load(std::memory_order_acquire)) {
            if (SharedFormat found = m_overflow.Find(overflowSlot, format)) {
                compiled.Share(std::move(found));
                return compiled->Result();
            }
        }

        auto made = std::make_unique<Entry>(hash, format, m_tokenize, m_prepare);
        const HRESULT hr = made->format->Result();
        // A grammar that failed to compile may be a passing shortage; it is not remembered.
        if (hr == E_FAIL) return hr;
        if (const Entry* kept = Keep(made)) {
            compiled.Borrow(kept->format.get());
            return kept->format->Result();
        }
        SharedFormat shared(std::move(made->format));
        m_overflow.Keep(overflowSlot, shared);
        compiled.Share(std::move(shared));
        return hr;
    }

private:
    struct Entry {
        Entry(std::uint64_t textHash, std::string_view text, Tokenizer tokenize, Preparer prepare)
            : hash(textHash), format(std::make_unique<const CCompiledFormat>(text, tokenize, prepare)) {}
        std::uint64_t hash;
        std::unique_ptr<const CCompiledFormat> format;
    };

    HRESULT Make(std::string_view format, CompiledFormatPtr& compiled) const {
        compiled.Share(std::make_shared<const CCompiledFormat>(format, m_tokenize, m_prepare));
        return compiled->Result();
    }

    const Entry* Find(std::uint64_t hash, std::string_view format) const noexcept {
        for (std::size_t at = FirstSlotOf(hash);; at = (at + 1) % SlotCount) {
            const Entry* entry = m_slots[at].load(std::memory_order_acquire);
            if (!entry) return nullptr;
            if (entry->hash == hash && atl::SameText(entry->format->Text(), format)) return entry;
        }
    }

    // Adds the entry and returns it, or the one another thread added for the same text meanwhile;
    // null when the cache is full, and the entry is left to the caller.
    const Entry* Keep(std::unique_ptr<Entry>& made) {
        std::lock_guard<std::mutex> lock(m_addLock);
        for (std::size_t at = FirstSlotOf(made->hash);; at = (at + 1) % SlotCount) {
            const Entry* entry = m_slots[at].load(std::memory_order_relaxed);
            if (entry) {
                if (entry->hash == made->hash && atl::SameText(entry->format->Text(), made->format->Text()))
                    return entry;
                continue;
            }
            const std::size_t bytes = sizeof(Entry) + made->format->Footprint();
            if (m_count >= MostCachedFormats || m_bytes + bytes > MostCachedBytes) {
                m_complete.store(true, std::memory_order_release);
                return nullptr;
            }
            ++m_count;
            m_bytes += bytes;
            m_slots[at].store(made.get(), std::memory_order_release);
            return made.release();
        }
    }

    // Eight characters at a time, each word mixed in by a multiply: a command format takes two or
    // three steps where a byte-wise hash takes twenty.
    static std::uint64_t HashOf(std::string_view format) noexcept {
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
        return (hash ^ rest) * Multiplier;
    }

    // The high bits, which the multiply mixes best.
    static std::size_t FirstSlotOf(std::uint64_t hash) noexcept { return static_cast<std::size_t>(hash >> 52) % SlotCount; }

    Tokenizer m_tokenize;
    Preparer m_prepare;
    std::array<std::atomic<const Entry*>, SlotCount> m_slots{};
    std::mutex m_addLock;
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;
    // Set once the kept formats leave no room; from then on a miss also looks at the overflow.
    std::atomic<bool> m_complete{false};
    COverflowCache m_overflow;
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

std::size_t CCompiledFormat::Footprint() const noexcept {
    std::size_t bytes = sizeof *this + m_length + 1 + m_items.capacity() * sizeof(FormatItem) +
                        m_prepared.capacity() * sizeof(PreparedWrite);
    for (const PreparedWrite& piece : m_prepared) bytes += piece.enumName.capacity() + piece.specifier.capacity();
    return bytes;
}

HRESULT CompileWriteFormat(std::string_view format, CompiledFormatPtr& compiled) {
    static CFormatCache cache(TokenizeWriteFormat, PrepareWritePiece);
    return cache.Compile(format, compiled);
}

HRESULT CompileReadFormat(std::string_view format, CompiledFormatPtr& compiled) {
    static CFormatCache cache(TokenizeReadFormat, nullptr);
    return cache.Compile(format, compiled);
}

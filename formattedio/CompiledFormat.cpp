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
    using Tokenizer = HRESULT (*)(const char*, std::vector<FormatItem>&);
    explicit CFormatCache(Tokenizer tokenize) noexcept : m_tokenize(tokenize) {}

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
        compiled = std::make_shared<const CCompiledFormat>(format, m_tokenize);
        return compiled->Result();
    }

    // FNV-1a over the text.
    static std::size_t SlotOf(std::string_view format) noexcept {
        std::uint32_t hash = 2166136261u;
        for (const char c : format) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash % SlotCount;
    }

    Tokenizer m_tokenize;
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::array<CompiledFormatPtr, SlotCount> m_slots;
};

}  // namespace

CCompiledFormat::CCompiledFormat(std::string_view format, HRESULT (*tokenize)(const char*, std::vector<FormatItem>&))
    : m_text(std::make_unique<char[]>(format.size() + 1)), m_length(format.size()) {
    std::memcpy(m_text.get(), format.data(), format.size());
    m_text[format.size()] = '\0';
    // A literal run and a conversion alternate at most, so this is room enough in one allocation.
    m_items.reserve(2 * static_cast<std::size_t>(std::count(format.begin(), format.end(), '%')) + 1);
    m_result = tokenize(m_text.get(), m_items);
    if (FAILED(m_result)) m_items.clear();
}

HRESULT CompileWriteFormat(std::string_view format, CompiledFormatPtr& compiled) {
    static CFormatCache cache(TokenizeWriteFormat);
    return cache.Compile(format, compiled);
}

HRESULT CompileReadFormat(std::string_view format, CompiledFormatPtr& compiled) {
    static CFormatCache cache(TokenizeReadFormat);
    return cache.Compile(format, compiled);
}

/*
 * Cutting loop shared by both grammars: the getter picks the grammar, and each anchored match
 * yields one piece whose kind is the number of the capture that took part.
 */
#include "formattedio/FormatTokenizer.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include "formattedio/FormatGrammar.h"

namespace {

HRESULT Tokenize(HRESULT (*getGrammar)(const atl::CPatternMatcher*&), const char* format,
                 std::vector<FormatItem>& items) {
    const atl::CPatternMatcher* grammar = nullptr;
    const HRESULT hr = getGrammar(grammar);
    if (FAILED(hr)) return hr;
    // The grammar is fetched before the null check, so a grammar that fails to compile is reported
    // even for a null format.
    if (!format) return S_OK;

    const char* const end = format + std::strlen(format);
    atl::CPatternMatch match;
    // Enough for the grammars' deepest choice points on any format, so one allocation serves.
    match.Reserve(64);
    for (const char* position = format; position != end; position = match.End()) {
        if (!grammar->Match(position, end, match)) return E_UNEXPECTED;
        unsigned kind = 0;
        while (kind < match.GroupCount() && match.Group(kind).empty()) ++kind;
        if (kind == match.GroupCount()) return E_UNEXPECTED;
        const std::string_view piece = match.Group(kind);
        // FormatItem holds the length as int32, so a longer piece is refused rather than
        // truncated.
        if (piece.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return E_UNEXPECTED;
        items.push_back(FormatItem{static_cast<std::int32_t>(kind), piece.data(), static_cast<std::int32_t>(piece.size())});
    }
    return S_OK;
}

}  // namespace

HRESULT TokenizeWriteFormat(const char* format, std::vector<FormatItem>& items) {
    return Tokenize(GetWriteGrammar, format, items);
}

HRESULT TokenizeReadFormat(const char* format, std::vector<FormatItem>& items) {
    return Tokenize(GetReadGrammar, format, items);
}

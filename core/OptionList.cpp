#include "core/OptionList.h"
#include "ComException.h"
#include "PatternMatcher.h"
#include "core/TextTrim.h"

namespace {

const atl::CPatternMatcher& OptionPairPattern() {
    static const atl::CPatternMatcher pattern = [] {
        atl::CPatternMatcher compiled;
        if (compiled.Parse("{[^,=]+=[^,=]+}") != atl::PatternError::None) atl::ThrowHResult(E_UNEXPECTED);
        return compiled;
    }();
    return pattern;
}

}  // namespace

HRESULT ParseOptionList(std::string_view text, COptionList& list) {
    // The search runs on the narrow text itself: no byte of a multi-byte character in an ANSI code
    // page is a comma or an equals sign, so the pairs are the ones the UTF-16 text would give.
    const atl::CPatternMatcher& pattern = OptionPairPattern();
    atl::CPatternMatch match;
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    while (position != end && pattern.Match(position, end, match)) {
        const std::string_view pair = match.Group(0);
        const std::size_t equals = pair.find('=');
        list.SetAt(TrimWhiteSpace(pair.substr(0, equals)), std::string(TrimWhiteSpace(pair.substr(equals + 1))));
        position = match.End();
    }
    return S_OK;
}

/*
 * Reads one token of a reply through CReplyReader and tests each byte against a CStopRule, a
 * 256-bit table built from a stop list or from a scan bracket. ReadToken can skip leading space
 * and keep quoted text whole, and it stores into a buffer or a string. At the end it pushes the
 * stop character back or keeps it, or, when a limit cut the token, reads and drops the rest.
 */
#include "formattedio/TokenRead.h"

// An empty list leaves every bit clear and marks the rule as stopping nothing; the text " " alone
// marks the single-blank rule.
CStopRule::CStopRule(std::string_view stopCharacters) noexcept {
    for (const char c : stopCharacters) Set(static_cast<unsigned char>(c));
    m_none = stopCharacters.empty();
    m_singleBlank = stopCharacters == " ";
}

HRESULT CStopRule::FromBracket(std::string_view scanSpecifier, CStopRule& rule) noexcept {
    const std::size_t open = scanSpecifier.find('[');
    if (open == std::string_view::npos) return E_INVALIDARG;
    // The first "]" after "[" closes the set, so "]" can never be a member of it.
    const std::size_t close = scanSpecifier.find(']', open + 1);
    if (close == std::string_view::npos) return E_INVALIDARG;
    std::string_view set = scanSpecifier.substr(open + 1, close - open - 1);
    const bool negated = !set.empty() && set.front() == '^';
    if (negated) set.remove_prefix(1);

    CStopRule accepted;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const unsigned char low = static_cast<unsigned char>(set[i]);
        // "a-z" is a range; a "-" first or last, or a range written backwards, stands for itself.
        if (i + 2 < set.size() && set[i + 1] == '-' && static_cast<unsigned char>(set[i + 2]) >= low) {
            for (unsigned byte = low; byte <= static_cast<unsigned char>(set[i + 2]); ++byte) {
                accepted.Set(static_cast<unsigned char>(byte));
            }
            i += 2;
        } else {
            accepted.Set(low);
        }
    }
    rule = CStopRule();
    // The rule stops at what the set does not accept: "[a-z]" stops at every byte but 'a' to 'z',
    // "[^,]" only at ',', "[]" at every byte and "[^]" at none.
    for (int word = 0; word < 8; ++word) rule.m_bits[word] = negated ? accepted.m_bits[word] : ~accepted.m_bits[word];
    rule.m_none = false;
    return S_OK;
}

HRESULT ReadToken(CReplyReader& reader, int limit, int* countHolder, const CStopRule& stop, unsigned options,
                  const TokenTarget& target, char* lastChar) {
    if (lastChar) *lastChar = 0;
    HRESULT status = S_IO_CONTINUE;
    int consumed = 0;
    int stored = 0;
    bool started = false;
    bool inDouble = false;
    bool inSingle = false;
    bool stopped = false;
    char c = 0;
    auto store = [&](char character) {
        if (target.buffer) target.buffer[stored] = character;
        if (target.text) *target.text += character;
        ++stored;
    };

    // A limit of 0 reads nothing in this loop; with DiscardRest the whole token is then read and
    // dropped below.
    while (limit != 0 && status == S_IO_CONTINUE) {
        const HRESULT hr = reader.Next(c);
        if (FAILED(hr)) return hr;
        if (hr == S_REPLY_ENDED) {
            status = S_OK;
            break;
        }
        status = hr;
        if ((options & SkipLeadingSpace) && !started && IsReplySpace(c)) continue;
        started = true;
        if (!inDouble && !inSingle && stop.Stops(c)) {
            stopped = true;
            break;
        }
        ++consumed;
        if (target.Stores() && (limit < 0 || stored < limit)) {
            bool keep = true;
            if (options & QuoteAware) {
                const bool quote = c == '"' || c == '\'';
                // Worked, with QuoteAware and DropQuotes: for ab"c d" the bytes a and b lie
                // outside quotes and are not stored, both '"' are dropped, and "c d" is stored
                // with its blank, since a stop is tested only outside quotes.
                keep = (inDouble && c != '"') || (inSingle && c != '\'') || (quote && !(options & DropQuotes));
            }
            if (keep) store(c);
        }
        if (options & QuoteAware) {
            if (c == '"' && !inSingle) {
                inDouble = !inDouble;
            } else if (c == '\'' && !inDouble) {
                inSingle = !inSingle;
            }
        }
        if (limit >= 0 && consumed >= limit) break;
    }

    if (target.Stores()) {
        // Worked: with limit 4 and a stop after 3 stored, KeepStop stores the stop as the 4th and
        // Terminate puts the NUL at index 4, so the buffer needs limit plus one bytes.
        if (stopped && status == S_IO_CONTINUE && (options & KeepStop)) store(c);
        if (target.buffer && (options & Terminate)) target.buffer[stored] = '\0';
        if (countHolder) *countHolder = stored;
    }
    if (lastChar) *lastChar = c;
    if (stopped) {
        // A stop character that is the reply's last ends the reply here: nothing is pushed back.
        if (status != S_IO_CONTINUE || (options & (KeepFollowing | KeepStop))) return status;
        const HRESULT pushed = reader.Unread();
        return FAILED(pushed) ? pushed : S_IO_CONTINUE;
    }
    if (status != S_IO_CONTINUE) return status;
    if (limit < 0 || consumed < limit || !(options & DiscardRest)) return S_IO_CONTINUE;

    // The limit cut the token: the rest of it is read and dropped, up to its stop character.
    for (;;) {
        const HRESULT hr = reader.Next(c);
        if (FAILED(hr)) return hr;
        if (hr == S_REPLY_ENDED) return S_OK;
        if (!stop.StopsNothing() && stop.Stops(c)) {
            if (hr != S_IO_CONTINUE) return hr;
            break;
        }
        if (hr != S_IO_CONTINUE) return hr;
    }
    if (!stop.IsSingleBlank()) return S_IO_CONTINUE;
    for (;;) {
        const HRESULT hr = reader.Next(c);
        if (FAILED(hr)) return hr;
        if (hr == S_REPLY_ENDED) return S_OK;
        if (!IsReplySpace(c)) {
            if (options & KeepFollowing) return hr;
            const HRESULT pushed = reader.Unread();
            return FAILED(pushed) ? pushed : S_IO_CONTINUE;
        }
        if (hr != S_IO_CONTINUE) return hr;
    }
}

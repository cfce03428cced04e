#pragma once
// The string token reader of the formatted read: one token of the reply, ended by a stop rule,
// a length limit or the end of the reply, stored into a character buffer, appended to a narrow
// string, or dropped. The string items ("%s", "%T", "%t", "%[...]"), the enum items and the
// string and enum lists read through it.
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include "formattedio/ReplyReader.h"

// The option flags of a token read.
enum TokenOptions : unsigned {
    SkipLeadingSpace = 0x01,       // white space before the token is read and dropped, not counted
    DiscardRest = 0x02,            // at the length limit the rest of the token is read and dropped
    Terminate = 0x04,              // a character buffer gets a NUL behind the stored characters
    QuoteAware = 0x08,             // quoted text is taken whole, and only quoted text is stored
    DropQuotes = 0x10,             // with QuoteAware the quote marks are not stored
    WidthCountsCharacters = 0x20,  // for the caller: a width without "#" is the limit as it stands
    KeepFollowing = 0x40,          // after a blank stop and its white space nothing is pushed back
    KeepStop = 0x80,               // the stop character is stored and not pushed back
};

// What ends a token: characters of a stop set, characters outside a bracket set ("[a-z]",
// "[^,]", the empty "[]" and "[^]" included), or nothing. Tested by our own table of the 256
// byte values, never by a scanf of the C runtime.
class CStopRule {
public:
    CStopRule() noexcept = default;
    // Stops at any character of the text.
    explicit CStopRule(std::string_view stopCharacters) noexcept;
    // Stops at every character that the bracket expression ("[" ... "]", as in a scan specifier
    // "%1[...]") does not accept. E_INVALIDARG when the text holds no "[" with a "]" after it.
    static HRESULT FromBracket(std::string_view scanSpecifier, CStopRule& rule) noexcept;

    bool Stops(char c) const noexcept {
        const unsigned char byte = static_cast<unsigned char>(c);
        return (m_bits[byte >> 5] >> (byte & 31)) & 1u;
    }
    bool StopsNothing() const noexcept { return m_none; }
    // Whether the rule is the stop set of one blank, after which white space is passed over.
    bool IsSingleBlank() const noexcept { return m_singleBlank; }

private:
    void Set(unsigned char byte) noexcept { m_bits[byte >> 5] |= 1u << (byte & 31); }

    std::uint32_t m_bits[8] = {};
    bool m_none = true;
    bool m_singleBlank = false;
};

// Where a token goes: a character buffer, a narrow string it is appended to, or nowhere.
struct TokenTarget {
    char* buffer = nullptr;
    std::string* text = nullptr;
    bool Stores() const noexcept { return buffer || text; }
};

// Reads one token. limit: the most characters consumed (-1: no limit). With a target the count
// holder, when given, receives the number of characters stored (a stop kept by KeepStop
// included); lastChar, when given, the last character read. A stop character is pushed back
// unless KeepStop or KeepFollowing; one that ends the reply is neither pushed back nor stored.
// Result: the source's failure, S_OK when the reply ended in the token or at its stop
// character, else S_IO_CONTINUE.
HRESULT ReadToken(CReplyReader& reader, int limit, int* countHolder, const CStopRule& stop, unsigned options,
                  const TokenTarget& target, char* lastChar = nullptr);

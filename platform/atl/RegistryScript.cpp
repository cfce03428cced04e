/*
 * Parses a registrar script of HKCR blocks into a tree of Entry values and then writes that tree
 * to the registry or removes it. Lexer turns the text into tokens and replaces %name% variables.
 * Parser builds the tree by recursive descent. Register and Unregister walk the tree against
 * HKEY_CLASSES_ROOT or the per-user classes key. The whole script is parsed before any key is
 * touched, so a syntax error or an unknown variable throws, inside the ComGuard callback, before
 * the registry is changed.
 */
#include "RegistryScript.h"
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "ComException.h"

namespace atl {
namespace {

// NoRemove keeps a key when unregistering, and only its children are processed; ForceRemove
// deletes an existing key's whole tree before it is registered again.
enum class Mark { None, NoRemove, ForceRemove };

// One key or named value of a parsed script.
struct Entry {
    bool isNamedValue = false;
    Mark mark = Mark::None;
    std::wstring name;
    std::optional<std::wstring> data;  // a key's default value, or a named value's data
    std::vector<Entry> children;
};

// End is the default kind, and Next returns it once the text is used up.
enum class TokenKind { Word, Open, Close, Equals, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::wstring_view bare;  // the unquoted source text of a bare word; empty for quoted words
    std::wstring text;       // a word's name or data, unescaped and with variables replaced
};

// Marked noreturn so that callers can use it as the failing branch of a check without a return
// after it.
[[noreturn]] void Malformed() { ThrowHResult(E_FAIL); }

bool IsSpace(wchar_t c) noexcept {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

// A bare word ends at whitespace, a brace, '=' or a quote, so "a'b'" lexes as the word a followed
// by the quoted word b; '%' does not end a word.
bool EndsBareWord(wchar_t c) noexcept { return IsSpace(c) || c == L'{' || c == L'}' || c == L'=' || c == L'\''; }

// Folds only ASCII letters, so keyword comparison does not depend on the locale.
wchar_t FoldAscii(wchar_t c) noexcept { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Keywords count only as bare words, so that a quoted 'NoRemove' is an ordinary name.
bool IsKeyword(const Token& token, std::wstring_view keyword) noexcept {
    // Quoted words have an empty bare view, so the length check rejects them for any non-empty
    // keyword before bare[i] is read.
    if (token.kind != TokenKind::Word || token.bare.size() != keyword.size()) return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (FoldAscii(token.bare[i]) != FoldAscii(keyword[i])) return false;
    }
    return true;
}

class Lexer {
public:
    Lexer(std::wstring_view text, std::span<const RegistryReplacement> replacements) noexcept
        : m_text(text), m_replacements(replacements) {}

    // A '{' that GuidEnd accepts becomes a word, so "{abc}" is a key name while "{ abc }" opens a
    // block holding the key abc.
    Token Next() {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
        Token token;
        if (m_pos == m_text.size()) return token;
        switch (m_text[m_pos]) {
            case L'}':
                ++m_pos;
                token.kind = TokenKind::Close;
                return token;
            case L'=':
                ++m_pos;
                token.kind = TokenKind::Equals;
                return token;
            case L'\'':
                token.kind = TokenKind::Word;
                token.text = Replace(ReadQuoted());
                return token;
            case L'{':
                if (size_t end = GuidEnd(); end != 0) {
                    token.kind = TokenKind::Word;
                    token.bare = m_text.substr(m_pos, end - m_pos);
                    token.text = Replace(token.bare);
                    m_pos = end;
                    return token;
                }
                ++m_pos;
                token.kind = TokenKind::Open;
                return token;
            default:
                break;
        }
        size_t end = m_pos;
        while (end < m_text.size() && !EndsBareWord(m_text[end])) ++end;
        token.kind = TokenKind::Word;
        token.bare = m_text.substr(m_pos, end - m_pos);
        token.text = Replace(token.bare);
        m_pos = end;
        return token;
    }

private:
    // The end (past the '}') of a name such as {daa30b84-...} starting at m_pos, or 0 when the
    // brace opens a block.
    size_t GuidEnd() const noexcept {
        // Scans from the character after '{' to the first whitespace or '}'. For "{x}" at m_pos 0,
        // end stops at 2 and 3 is returned. The result is 0 for "{}", for "{ x }" and when no '}'
        // follows before the end of the text.
        size_t end = m_pos + 1;
        while (end < m_text.size() && !IsSpace(m_text[end]) && m_text[end] != L'}') ++end;
        if (end == m_text.size() || m_text[end] != L'}' || end == m_pos + 1) return 0;
        return end + 1;
    }

    // A doubled quote stands for one quote, so 'it''s' reads as it's; a missing closing quote is
    // Malformed.
    std::wstring ReadQuoted() {
        std::wstring text;
        ++m_pos;
        for (;;) {
            if (m_pos == m_text.size()) Malformed();
            wchar_t c = m_text[m_pos++];
            if (c == L'\'') {
                // A quote followed by anything other than a second quote ends the word, and m_pos
                // is left just past it.
                if (m_pos == m_text.size() || m_text[m_pos] != L'\'') return text;
                ++m_pos;
            }
            text.push_back(c);
        }
    }

    // Each %name% is replaced by the value from Lookup and "%%" yields one '%'; replaced values
    // are not scanned again. A '%' with no closing '%' is Malformed.
    std::wstring Replace(std::wstring_view text) const {
        std::wstring result;
        result.reserve(text.size());
        for (size_t pos = 0; pos < text.size();) {
            if (text[pos] != L'%') {
                result.push_back(text[pos++]);
                continue;
            }
            size_t close = text.find(L'%', pos + 1);
            if (close == std::wstring_view::npos) Malformed();
            std::wstring_view name = text.substr(pos + 1, close - pos - 1);
            if (name.empty()) {
                result.push_back(L'%');
            } else {
                result.append(Lookup(name));
            }
            pos = close + 1;
        }
        return result;
    }

    // The first replacement whose name matches exactly, with case, wins; an unknown name throws
    // E_INVALIDARG rather than E_FAIL.
    std::wstring_view Lookup(std::wstring_view name) const {
        for (const RegistryReplacement& replacement : m_replacements) {
            if (replacement.name == name) return replacement.value;
        }
        ThrowHResult(E_INVALIDARG);
    }

    std::wstring_view m_text;
    std::span<const RegistryReplacement> m_replacements;
    size_t m_pos = 0;
};

class Parser {
public:
    Parser(std::wstring_view text, std::span<const RegistryReplacement> replacements) noexcept
        : m_lexer(text, replacements) {}

    // The entries of every root block, in script order.
    std::vector<Entry> Parse() {
        std::vector<Entry> entries;
        // Loads the first token; every later step expects m_token to hold the next unconsumed
        // token.
        Advance();
        while (m_token.kind != TokenKind::End) {
            // Only the classes root is accepted, under either spelling and in any letter case.
            if (!IsKeyword(m_token, L"HKCR") && !IsKeyword(m_token, L"HKEY_CLASSES_ROOT")) Malformed();
            Advance();
            Expect(TokenKind::Open);
            ParseBlock(entries);
        }
        return entries;
    }

private:
    void Advance() { m_token = m_lexer.Next(); }

    void Expect(TokenKind kind) {
        if (m_token.kind != kind) Malformed();
        Advance();
    }

    std::wstring TakeWord() {
        if (m_token.kind != TokenKind::Word) Malformed();
        // Moving the text out is harmless because Advance overwrites m_token right after.
        std::wstring text = std::move(m_token.text);
        Advance();
        return text;
    }

    // After the opening brace, through the closing one.
    void ParseBlock(std::vector<Entry>& entries) {
        while (m_token.kind != TokenKind::Close) entries.push_back(ParseEntry());
        Advance();
    }

    Entry ParseEntry() {
        Entry entry;
        // A named value takes no mark and no block of its own. Only a bare val counts, so 'val' in
        // quotes names a key.
        if (IsKeyword(m_token, L"val")) {
            Advance();
            entry.isNamedValue = true;
            entry.name = TakeWord();
            Expect(TokenKind::Equals);
            entry.data = ParseData();
            return entry;
        }
        // The mark must come before the name, so a key that is itself named NoRemove or
        // ForceRemove has to be quoted.
        if (IsKeyword(m_token, L"NoRemove")) {
            entry.mark = Mark::NoRemove;
            Advance();
        } else if (IsKeyword(m_token, L"ForceRemove")) {
            entry.mark = Mark::ForceRemove;
            Advance();
        }
        // An empty name would stand for the parent key itself.
        entry.name = TakeWord();
        if (entry.name.empty()) Malformed();
        // Data, when present, must come before the child block; both are optional.
        if (m_token.kind == TokenKind::Equals) {
            Advance();
            entry.data = ParseData();
        }
        if (m_token.kind == TokenKind::Open) {
            Advance();
            ParseBlock(entry.children);
        }
        return entry;
    }

    // Only REG_SZ data is supported.
    std::wstring ParseData() {
        // The type keyword s is matched as a bare word in any case. Any other type, or a missing
        // one, is Malformed.
        if (!IsKeyword(m_token, L"s")) Malformed();
        Advance();
        return TakeWord();
    }

    Lexer m_lexer;
    Token m_token;
};

// Owns one HKEY and closes it on destruction. Receive closes any held handle first, so reusing a
// RegKey as an out-parameter does not leak it.
class RegKey {
public:
    RegKey() noexcept = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() { Close(); }

    HKEY Get() const noexcept { return m_key; }
    HKEY* Receive() noexcept {
        Close();
        return &m_key;
    }

private:
    void Close() noexcept {
        if (m_key) ::RegCloseKey(std::exchange(m_key, nullptr));
    }

    HKEY m_key = nullptr;
};

// ERROR_SUCCESS is zero and maps to S_OK.
HRESULT FromStatus(LSTATUS status) noexcept { return HRESULT_FROM_WIN32(static_cast<unsigned long>(status)); }

// An absent key or value counts as already removed.
bool IsMissing(LSTATUS status) noexcept { return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND; }

// Falls back to E_FAIL when no error code was set, so a failed call is never reported as S_OK.
HRESULT LastError() noexcept {
    DWORD error = ::GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// Opens the key when it exists and creates it otherwise.
HRESULT CreateKey(HKEY parent, const wchar_t* name, RegKey& key) noexcept {
    return FromStatus(::RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                        nullptr, key.Receive(), nullptr));
}

HRESULT SetString(HKEY key, const wchar_t* name, const std::wstring& data) noexcept {
    // The size includes the terminating zero that REG_SZ data carries: "ab" gives 3 wide
    // characters, which is 6 bytes with Windows' 2-byte wchar_t. The check keeps the DWORD cast
    // from truncating.
    size_t bytes = (data.size() + 1) * sizeof(wchar_t);
    if (bytes > MAXDWORD) return E_INVALIDARG;
    return FromStatus(::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                       static_cast<DWORD>(bytes)));
}

// Deleting a missing tree succeeds, so ForceRemove on a new key and unregistering an absent key
// both go on.
HRESULT DeleteTree(HKEY parent, const std::wstring& name) noexcept {
    LSTATUS status = ::RegDeleteTreeW(parent, name.c_str());
    return IsMissing(status) ? S_OK : FromStatus(status);
}

// Declared ahead because Register and RegisterKey call each other for nested blocks.
HRESULT Register(HKEY parent, const std::vector<Entry>& entries) noexcept;

HRESULT RegisterKey(HKEY parent, const Entry& entry) noexcept {
    // Deleting first removes stale subkeys and values left from an earlier registration.
    if (entry.mark == Mark::ForceRemove) {
        HRESULT hr = DeleteTree(parent, entry.name);
        if (FAILED(hr)) return hr;
    }
    RegKey key;
    HRESULT hr = CreateKey(parent, entry.name.c_str(), key);
    if (FAILED(hr)) return hr;
    if (entry.data) {
        // A null value name sets the key's default value.
        hr = SetString(key.Get(), nullptr, *entry.data);
        if (FAILED(hr)) return hr;
    }
    return Register(key.Get(), entry.children);
}

// Stops at the first failure and rolls nothing back, so the entries written before it stay in
// place.
HRESULT Register(HKEY parent, const std::vector<Entry>& entries) noexcept {
    for (const Entry& entry : entries) {
        HRESULT hr =
            entry.isNamedValue ? SetString(parent, entry.name.c_str(), *entry.data) : RegisterKey(parent, entry);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Named values are deleted. NoRemove keys are kept while their children are unregistered. Every
// other key, marked ForceRemove or not, is deleted with its whole tree. Items that are already
// missing are skipped.
HRESULT Unregister(HKEY parent, const std::vector<Entry>& entries) noexcept {
    for (const Entry& entry : entries) {
        HRESULT hr = S_OK;
        if (entry.isNamedValue) {
            LSTATUS status = ::RegDeleteValueW(parent, entry.name.c_str());
            if (!IsMissing(status)) hr = FromStatus(status);
        } else if (entry.mark == Mark::NoRemove) {
            RegKey key;
            LSTATUS status = ::RegOpenKeyExW(parent, entry.name.c_str(), 0, KEY_READ | KEY_WRITE, key.Receive());
            // A missing NoRemove key has no children left to remove, so it is skipped.
            if (IsMissing(status)) continue;
            hr = status == ERROR_SUCCESS ? Unregister(key.Get(), entry.children) : FromStatus(status);
        } else {
            hr = DeleteTree(parent, entry.name);
        }
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace

HRESULT ApplyRegistryScript(std::wstring_view script, bool registering,
                            std::span<const RegistryReplacement> replacements, bool perUser) noexcept {
    return ComGuard([&]() -> HRESULT {
        // Parsing finishes before the root is opened, so a malformed script leaves the registry
        // untouched.
        const std::vector<Entry> entries = Parser(script, replacements).Parse();
        RegKey userClasses;
        HKEY root = HKEY_CLASSES_ROOT;
        // Per-user registration goes under HKEY_CURRENT_USER\Software\Classes, which is created
        // when absent.
        if (perUser) {
            HRESULT hr = CreateKey(HKEY_CURRENT_USER, L"Software\\Classes", userClasses);
            if (FAILED(hr)) return hr;
            root = userClasses.Get();
        }
        return registering ? Register(root, entries) : Unregister(root, entries);
    });
}

HRESULT ApplyRegistryScriptResource(HMODULE module, UINT resourceId, bool registering,
                                    std::span<const RegistryReplacement> replacements, bool perUser) noexcept {
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(resourceId), L"REGISTRY");
    if (!resource) return LastError();
    DWORD size = ::SizeofResource(module, resource);
    HGLOBAL loaded = ::LoadResource(module, resource);
    if (!loaded) return LastError();
    const char* data = static_cast<const char*>(::LockResource(loaded));
    // A null pointer is accepted only for an empty resource.
    if (!data && size) return E_FAIL;
    // The limit lets the size be passed as the int that MultiByteToWideChar takes.
    if (size > INT_MAX) return E_FAIL;

    // The text may or may not carry a terminating zero.
    std::string_view text(data, size);
    // When there is no zero, find returns npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    return ComGuard([&]() -> HRESULT {
        std::wstring script;
        // MultiByteToWideChar fails on empty input, so an empty resource skips conversion and
        // becomes an empty script with no entries.
        if (!text.empty()) {
            const int length = static_cast<int>(text.size());
            // The first call only measures; the second converts from the active ANSI code page
            // into the sized buffer.
            int wideLength = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
            if (wideLength == 0) return LastError();
            script.resize(static_cast<size_t>(wideLength));
            if (!::MultiByteToWideChar(CP_ACP, 0, text.data(), length, script.data(), wideLength)) return LastError();
        }
        return ApplyRegistryScript(script, registering, replacements, perUser);
    });
}

}  // namespace atl

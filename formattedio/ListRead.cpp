#include "formattedio/ListRead.h"

#include <cstdint>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>
#include "ComBSTR.h"
#include "core/AnsiText.h"
#include "formattedio/NumberRead.h"
#include "formattedio/SafeArrayElements.h"
#include "formattedio/SpecifierServices.h"
#include "formattedio/SpecifierText.h"
#include "formattedio/TokenRead.h"

namespace {


bool HoldsSpace(std::string_view separators) noexcept {
    for (const char c : separators) {
        if (IsReplySpace(c)) return true;
    }
    return false;
}

// Whether c is one of the separators and no white space: with white space among the separators
// the separator rules decide.
bool IsPlainSeparator(char c, std::string_view separators) noexcept {
    if (IsReplySpace(c)) return false;
    for (const char separator : separators) {
        if (c == separator) return true;
    }
    return false;
}

constexpr bool StartsPlainNumber(char c) noexcept { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The usual stretch of a long list, taken in one pass over text in view: plain numbers, each
// followed by one separator that is no white space and then by a character that can only start
// the next number. At most space numbers go to out, each with its separator taken, so the list
// goes on with the next element; next moves past what was taken. Returns how many were taken.
template <class T>
std::size_t TakePlainRun(const char*& next, const char* last, std::string_view separators, int width, T* out,
                         std::size_t space) noexcept {
    std::size_t taken = 0;
    while (taken < space) {
        T value{};
        const char* const end = TakePlainNumber(next, last, width, value);
        if (!end || last - end < 2 || !IsPlainSeparator(*end, separators) || !StartsPlainNumber(end[1])) break;
        out[taken++] = value;
        next = end + 1;
    }
    return taken;
}

// Whether the characters a run left, with the one the source keeps back behind them, are the start
// of one number that the end of the view cut: what the token reader takes into one token of the
// element type (an integer's holds no point and no exponent), fewer than a width would take. Then
// reading them one at a time would have to ask the device for the rest too. Anything else (a
// separator, a character that ends the token, a longer rest) is an element the element-wise path
// reads from what is held.
bool HoldsCutNumber(std::string_view rest, bool real, int width) noexcept {
    constexpr std::size_t longest = 64;
    if (rest.size() >= longest || (width >= 0 && rest.size() >= static_cast<std::size_t>(width))) return false;
    DecimalTokenState state = DecimalTokenState::Start;
    for (const char c : rest) {
        if (!real && (c == '.' || c == 'e' || c == 'E')) return false;
        if (!TakeDecimalTokenChar(state, c)) return false;
    }
    return true;
}

// Whether every number a list reads ends at c whatever follows, so a number's text ends where
// from_chars stops: no white space and no character of a number of any element type.
bool EndsEveryNumber(char c) noexcept {
    return !IsReplySpace(c) && !ContinuesNumber(c);
}

// TakePlainRun for the usual list, one separator that ends every number and no width: each number
// converted by from_chars where its first two characters rule out what from_chars reads and the
// token reader does not ("inf", "nan", a '+' sign), and taken when the separator stands right
// behind it with at least one more character in view. A number that does not start plainly
// ends the run with the separator before it taken; the element-wise path reads it as it would
// behind that separator.
template <class T>
std::size_t TakeSeparatedRun(const char*& next, const char* last, char separator, T* out, std::size_t space) noexcept {
    constexpr bool floating = std::is_floating_point_v<T>;
    using Parsed = std::conditional_t<floating, double, T>;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* first = next;
    std::size_t taken = 0;
    while (taken < space && last - first >= 2) {
        if (!digit(first[0])) {
            const char second = first[1];
            const bool starts = first[0] == '-' ? digit(second) || (floating && second == '.') : floating && first[0] == '.';
            if (!starts) break;
        }
        Parsed number;
        const auto [end, error] = std::from_chars(first, last, number);
        if (error != std::errc() || last - end < 2 || *end != separator) break;
        if constexpr (std::is_same_v<T, float>) {
            if (OutsideFloatRange(number)) break;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            if (IsSaturatedInteger(number)) break;
        }
        out[taken++] = static_cast<T>(number);
        first = end + 1;
    }
    next = first;
    return taken;
}

// The elements of a list bound for a new SAFEARRAY, written straight into the collector's room:
// the first few thousand bytes in the object itself, so a short list takes no allocation of its
// own, then heap blocks that double in size, so a long one is never copied while it grows and
// takes a few allocations; copied once into the array made at the end. (The platform's heap
// hands a long list fresh memory on every call whatever the size of its blocks, so fewer, larger
// blocks cost least.)
template <class T>
class CCollectedValues {
public:
    CCollectedValues() noexcept : m_current(m_first), m_size(FirstBlockSize) {}
    CCollectedValues(const CCollectedValues&) = delete;
    CCollectedValues& operator=(const CCollectedValues&) = delete;

    // The first free slot, with the number of slots that follow it in one run; a new block when
    // the current one is full. nullptr when no block can be had.
    T* Room(std::size_t& space) noexcept {
        if (m_used == m_size && !Grow()) return nullptr;
        space = m_size - m_used;
        return m_current + m_used;
    }

    // The first count slots of the room now hold elements.
    void Commit(std::size_t count) noexcept {
        m_used += count;
        m_count += count;
    }

    HRESULT Append(T value) noexcept {
        std::size_t space = 0;
        T* const slot = Room(space);
        if (!slot) return E_OUTOFMEMORY;
        *slot = value;
        Commit(1);
        return S_OK;
    }

    HRESULT MakeArray(SAFEARRAY*& array) const {
        array = nullptr;
        if (m_count > 0xFFFFFFFFu) return E_OUTOFMEMORY;
        SAFEARRAY* const made = ::SafeArrayCreateVector(ElementVarType<T>(), 0, static_cast<ULONG>(m_count));
        if (!made) return E_OUTOFMEMORY;
        T* data = nullptr;
        HRESULT hr = ::SafeArrayAccessData(made, reinterpret_cast<void**>(&data));
        if (SUCCEEDED(hr)) {
            std::size_t copied = std::min(m_count, FirstBlockSize);
            std::memcpy(data, m_first, copied * sizeof(T));
            for (const Block& block : m_blocks) {
                const std::size_t count = std::min(block.size, m_count - copied);
                std::memcpy(data + copied, block.values.get(), count * sizeof(T));
                copied += count;
            }
            hr = ::SafeArrayUnaccessData(made);
        }
        if (FAILED(hr)) {
            ::SafeArrayDestroy(made);
            return hr;
        }
        array = made;
        return S_OK;
    }

private:
    static constexpr std::size_t FirstBlockSize = 4096 / sizeof(T);
    static constexpr std::size_t LargestBlockSize = std::size_t{1} << 20;
    struct Block {
        std::unique_ptr<T[]> values;
        std::size_t size;
    };

    bool Grow() noexcept {
        const std::size_t size = std::min(m_size * 2, LargestBlockSize);
        std::unique_ptr<T[]> values(new (std::nothrow) T[size]);
        if (!values) return false;
        try {
            m_blocks.push_back({std::move(values), size});
        } catch (...) {
            return false;
        }
        m_current = m_blocks.back().values.get();
        m_size = size;
        m_used = 0;
        return true;
    }

    T m_first[FirstBlockSize];
    std::vector<Block> m_blocks;
    T* m_current;
    std::size_t m_size;
    std::size_t m_used = 0;
    std::size_t m_count = 0;
};

// The leading arguments and the list marker of one list item.
struct ListSpecifier {
    std::string spec;
    bool suppress = false;
    int width = -1;
    int* countHolder = nullptr;
    std::string enumName;
    int count = -1;
    std::string separators;
};

HRESULT ParseList(std::string_view specifier, CFormatArguments& args, ListSpecifier& list, bool withEnumName) {
    list.spec.assign(specifier);
    HRESULT hr = ParseReadSpecifier(list.spec, args, &list.suppress, &list.width, &list.countHolder,
                                    withEnumName ? &list.enumName : nullptr);
    if (FAILED(hr)) return hr;
    return ParseListSpec(list.spec, &list.count, list.separators);
}

// Takes the destination: the SAFEARRAY variable's address with "$S" (removed from the specifier), else
// the pointer to the caller's first element, which needs a count.
template <class Element>
HRESULT TakeDestination(CFormatArguments& args, ListSpecifier& list, SAFEARRAY**& array, Element*& elements) {
    if (list.suppress) return S_OK;
    if (HoldsMarker(list.spec, "$S")) {
        HRESULT hr = args.TakePointer(array);
        if (FAILED(hr)) return hr;
        if (!array) return E_INVALIDARG;
        RemoveAll(list.spec, "$S");
        return S_OK;
    }
    if (list.count < 0) return E_UNEXPECTED;
    HRESULT hr = args.TakePointer(elements);
    if (FAILED(hr)) return hr;
    return elements ? S_OK : E_INVALIDARG;
}

// Trims white space at both ends.
void Trim(std::string& text) {
    std::size_t first = 0;
    while (first < text.size() && IsReplySpace(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && IsReplySpace(text[last - 1])) --last;
    text = text.substr(first, last - first);
}

// What one text list stores per element and how it ends.
template <class T>
struct TextListSink;

template <>
struct TextListSink<char*> {
    using Element = char*;
    static constexpr bool hasSafeArray = false;
    int width = -1;
    HRESULT Store(Element* elements, long index, const std::string& text) {
        const std::size_t length = std::min(text.size(), static_cast<std::size_t>(width));
        if (!elements[index]) return E_INVALIDARG;
        std::memcpy(elements[index], text.data(), length);
        elements[index][length] = '\0';
        return S_OK;
    }
};

template <>
struct TextListSink<std::string> {
    using Element = std::string;
    static constexpr bool hasSafeArray = false;
    HRESULT Store(Element* elements, long index, const std::string& text) {
        elements[index] = text;
        return S_OK;
    }
};

template <>
struct TextListSink<BSTR> {
    using Element = BSTR;
    static constexpr bool hasSafeArray = true;
    std::vector<atl::CComBSTR> kept;
    static atl::CComBSTR Convert(const std::string& text) { return atl::CComBSTR(AnsiToWide(text)); }
    HRESULT Store(Element* elements, long index, const std::string& text) {
        // The slot is the caller's to have emptied: what it held is overwritten, not freed.
        elements[index] = Convert(text).Detach();
        return S_OK;
    }
    HRESULT Keep(const std::string& text) {
        kept.push_back(Convert(text));
        return S_OK;
    }
    HRESULT MakeArray(SAFEARRAY*& array) {
        array = ::SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(kept.size()));
        if (!array) return E_OUTOFMEMORY;
        if (kept.empty()) return S_OK;
        BSTR* data = nullptr;
        HRESULT hr = ::SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
        if (SUCCEEDED(hr)) {
            for (std::size_t i = 0; i < kept.size(); ++i) data[i] = kept[i].Detach();
            hr = ::SafeArrayUnaccessData(array);
        }
        if (FAILED(hr)) {
            ::SafeArrayDestroy(array);
            array = nullptr;
        }
        return hr;
    }
};

template <class T>
struct EnumListSink {
    using Element = T;
    static constexpr bool hasSafeArray = true;
    IEnumFormatter* formatter = nullptr;
    std::string enumName;
    std::vector<T> kept;
    HRESULT Convert(const std::string& text, T& value) {
        long number = 0;
        const HRESULT hr = formatter->CommandToValue(enumName, text, number);
        if (FAILED(hr)) return hr;
        value = static_cast<T>(number);
        return S_OK;
    }
    HRESULT Store(Element* elements, long index, const std::string& text) { return Convert(text, elements[index]); }
    HRESULT Keep(const std::string& text) {
        T value = 0;
        const HRESULT hr = Convert(text, value);
        if (SUCCEEDED(hr)) kept.push_back(value);
        return hr;
    }
    HRESULT MakeArray(SAFEARRAY*& array) { return CreateSafeArrayFrom(kept.data(), kept.size(), array); }
};

// The text list walk shared by the string and enum lists.
template <class Sink>
HRESULT ScanTextList(CReplyReader& reader, ListSpecifier& list, CFormatArguments& args, unsigned options,
                     Sink& sink) {
    using Element = typename Sink::Element;
    if constexpr (!Sink::hasSafeArray) {
        // No SAFEARRAY of these elements: refused before anything is read or taken.
        if (!list.suppress && HoldsMarker(list.spec, "$S")) return E_UNEXPECTED;
    }
    SAFEARRAY** array = nullptr;
    Element* elements = nullptr;
    HRESULT hr = TakeDestination(args, list, array, elements);
    if (FAILED(hr)) return hr;

    const std::size_t letter = list.spec.size() >= 2 ? list.spec.size() - 2 : 0;
    if (list.spec.size() >= 2 && list.spec[letter] == 'Q') {
        options |= QuoteAware | DropQuotes;
    } else if (list.spec.size() >= 2 && list.spec[letter] == 'q') {
        options |= QuoteAware;
    }
    if (list.separators.find(' ') != std::string::npos) options |= SkipLeadingSpace;
    const CStopRule stop(list.separators);

    HRESULT status = S_IO_CONTINUE;
    long read = 0;
    while (list.count != 0 && status == S_IO_CONTINUE) {
        std::string text;
        char ended = 0;
        hr = ReadToken(reader, list.width, nullptr, stop, options | KeepFollowing, TokenTarget{nullptr, &text}, &ended);
        if (FAILED(hr)) return hr;
        status = hr;
        if (!list.suppress) {
            if (options & SkipLeadingSpace) Trim(text);
            if ((options & DropQuotes) && text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
                text.back() == text.front()) {
                text = text.substr(1, text.size() - 2);
                Trim(text);
            }
            if (elements) {
                hr = sink.Store(elements, read, text);
            } else if constexpr (Sink::hasSafeArray) {
                hr = sink.Keep(text);
            }
            if (FAILED(hr)) return hr;
        }
        ++read;
        if (status != S_IO_CONTINUE || (list.count > 0 && read >= list.count)) break;
        bool more = false;
        status = ContinueAfter(reader, list.separators, ended, more);
        if (FAILED(status)) return status;
        if (!more) break;
    }

    if constexpr (Sink::hasSafeArray) {
        if (array) {
            SAFEARRAY* fresh = nullptr;
            hr = sink.MakeArray(fresh);
            if (FAILED(hr)) return hr;
            hr = ReplaceCallerArray(array, fresh);
            if (FAILED(hr)) return hr;
        }
    }
    if (list.countHolder && !list.suppress) *list.countHolder = static_cast<int>(read);
    return status;
}

}  // namespace

// Whether the list goes on after an element whose reading ended at `ended` (a separator, or the
// character that ended it otherwise) with the continue code: a separator continues it; behind
// a white-space one, more white space is passed over and the next character must be a separator
// too, or, when white space separates, starts the next element.
HRESULT ContinueAfter(CReplyReader& reader, std::string_view separators, char ended, bool& more) {
    more = false;
    if (separators.find(ended) == std::string_view::npos) return S_IO_CONTINUE;
    if (!IsReplySpace(ended)) {
        more = true;
        return S_IO_CONTINUE;
    }
    for (;;) {
        char c = 0;
        const HRESULT hr = reader.Next(c);
        if (FAILED(hr)) return hr;
        if (hr == S_REPLY_ENDED) return S_OK;
        if (IsReplySpace(c) && hr == S_IO_CONTINUE) continue;
        if (separators.find(c) != std::string_view::npos) {
            more = hr == S_IO_CONTINUE;
            return hr;
        }
        if (IsReplySpace(c)) return hr;
        // White space separated the elements: the character starts the next one.
        more = true;
        const HRESULT pushed = reader.Unread();
        return FAILED(pushed) ? pushed : S_IO_CONTINUE;
    }
}

namespace {

// The separator step of a number list: white space passed over, then a separator continues the
// list; with white space among the separators, white space alone does too.
HRESULT NextNumber(CReplyReader& reader, std::string_view separators, bool& more) {
    // The usual case, a separator right behind the number with more of the reply in view. White
    // space is never taken here: more of it, and a separator, may follow it.
    const std::string_view view = reader.Buffered();
    if (view.size() >= 2 && IsPlainSeparator(view.front(), separators)) {
        reader.Skip(1);
        more = true;
        return S_IO_CONTINUE;
    }
    more = false;
    bool passedSpace = false;
    for (;;) {
        char c = 0;
        const HRESULT hr = reader.Next(c);
        if (FAILED(hr)) return hr;
        if (hr == S_REPLY_ENDED) return S_OK;
        if (IsReplySpace(c) && hr == S_IO_CONTINUE) {
            passedSpace = true;
            continue;
        }
        if (separators.find(c) != std::string_view::npos) {
            more = hr == S_IO_CONTINUE;
            return hr;
        }
        if (passedSpace && !IsReplySpace(c) && HoldsSpace(separators)) {
            // White space separated the elements: the character starts the next one.
            more = true;
            const HRESULT pushed = reader.Unread();
            return FAILED(pushed) ? pushed : S_IO_CONTINUE;
        }
        return hr;
    }
}

}  // namespace

template <class T>
HRESULT ReadValueList(CReplyReader& reader, std::string_view specifier, CFormatArguments& args) {
    ListSpecifier list;
    HRESULT hr = ParseList(specifier, args, list, false);
    if (FAILED(hr)) return hr;
    SAFEARRAY** array = nullptr;
    T* elements = nullptr;
    hr = TakeDestination(args, list, array, elements);
    if (FAILED(hr)) return hr;

    CCollectedValues<T> collected;
    const bool decimal = !HoldsMarker(list.spec, "@");
    // Reals, and integers of a decimal conversion, can be taken straight from the reader's view.
    const bool plain = decimal && (std::is_floating_point_v<T> || BaseOf(list.spec) == 10);
    const bool separatedRun = list.width < 0 && list.separators.size() == 1 && EndsEveryNumber(list.separators[0]);
    long read = 0;
    HRESULT status = S_IO_CONTINUE;
    for (;;) {
        while (plain) {
            // Most of a long list, a run at a time into the destination's room; what a run leaves
            // goes element by element below.
            const std::string_view view = reader.Buffered();
            const char* next = view.data();
            const char* const last = next + view.size();
            T dropped[64];
            bool filled = false;
            for (;;) {
                std::size_t space = list.count >= 0 ? static_cast<std::size_t>(list.count - read) : SIZE_MAX;
                if (space == 0) {
                    filled = true;
                    break;
                }
                T* out = dropped;
                if (elements) {
                    out = elements + read;
                } else if (array) {
                    std::size_t room = 0;
                    out = collected.Room(room);
                    if (!out) return E_OUTOFMEMORY;
                    space = std::min(space, room);
                } else {
                    space = std::min(space, std::size(dropped));
                }
                const std::size_t taken =
                    separatedRun ? TakeSeparatedRun(next, last, list.separators[0], out, space)
                                 : TakePlainRun(next, last, list.separators, list.width, out, space);
                if (array) collected.Commit(taken);
                read += static_cast<long>(taken);
                if (taken < space) break;
            }
            reader.Skip(static_cast<std::size_t>(next - view.data()));
            // A run that stopped at a number cut by the end of the source's storage: more of the
            // reply comes into view behind it, and the runs go on.
            if (filled || !HoldsCutNumber(reader.BufferedWithHeld(), std::is_floating_point_v<T>, list.width)) break;
            hr = reader.ReadOn();
            if (FAILED(hr)) return hr;
            if (hr != S_OK) break;
        }
        if (list.count >= 0 && read >= list.count) break;
        T value{};
        if constexpr (std::is_floating_point_v<T>) {
            hr = decimal ? ReadDecimalToken(reader, list.width, &value)
                         : ReadNumberToken(reader, list.spec, list.width, &value);
        } else {
            hr = ReadIntegerValue(reader, list.spec, list.width, &value);
        }
        if (FAILED(hr)) return hr;
        if (elements) {
            elements[read] = value;
        } else if (array) {
            const HRESULT kept = collected.Append(value);
            if (FAILED(kept)) return kept;
        }
        ++read;
        status = hr;
        if (status != S_IO_CONTINUE) break;
        bool more = false;
        status = NextNumber(reader, list.separators, more);
        if (FAILED(status)) return status;
        if (!more) break;
    }
    if (list.suppress) return status;
    if (array && read > 0) {
        SAFEARRAY* fresh = nullptr;
        hr = collected.MakeArray(fresh);
        if (FAILED(hr)) return hr;
        hr = ReplaceCallerArray(array, fresh);
        if (FAILED(hr)) return hr;
    }
    if (list.countHolder) *list.countHolder = static_cast<int>(read);
    return status;
}

template <class T>
HRESULT ScanStringList(CReplyReader& reader, std::string_view specifier, CFormatArguments& args, unsigned options) {
    ListSpecifier list;
    HRESULT hr = ParseList(specifier, args, list, false);
    if (FAILED(hr)) return hr;
    TextListSink<T> sink;
    if constexpr (std::is_same_v<T, char*>) {
        // The width sizes the caller's element buffers.
        if (list.width < 1) return E_UNEXPECTED;
        sink.width = list.width;
    }
    RemoveAll(list.spec, "$B");
    RemoveAll(list.spec, "$C");
    return ScanTextList(reader, list, args, options, sink);
}

template <class T>
HRESULT ScanEnumList(CReplyReader& reader, IEnumFormatter& formatter, std::string_view specifier,
                     CFormatArguments& args, unsigned options) {
    ListSpecifier list;
    HRESULT hr = ParseList(specifier, args, list, true);
    if (FAILED(hr)) return hr;
    EnumListSink<T> sink;
    sink.formatter = &formatter;
    sink.enumName = list.enumName;
    return ScanTextList(reader, list, args, options, sink);
}

template HRESULT ReadValueList<std::uint8_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ReadValueList<std::int16_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ReadValueList<std::int32_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ReadValueList<std::int64_t>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ReadValueList<float>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ReadValueList<double>(CReplyReader&, std::string_view, CFormatArguments&);
template HRESULT ScanStringList<char*>(CReplyReader&, std::string_view, CFormatArguments&, unsigned);
template HRESULT ScanStringList<BSTR>(CReplyReader&, std::string_view, CFormatArguments&, unsigned);
template HRESULT ScanStringList<std::string>(CReplyReader&, std::string_view, CFormatArguments&, unsigned);
template HRESULT ScanEnumList<std::int16_t>(CReplyReader&, IEnumFormatter&, std::string_view, CFormatArguments&,
                                            unsigned);
template HRESULT ScanEnumList<std::int32_t>(CReplyReader&, IEnumFormatter&, std::string_view, CFormatArguments&,
                                            unsigned);

/*
 * Reads numbers from an instrument reply through a CReplyReader for the formatted read.
 * ReadNumberToken and ReadIntegerValue first look for an '@' form in the specifier and hand the
 * IEEE 488.2 forms to ReadRadixNumber. Otherwise reals and NR tokens go through ReadDecimalToken,
 * which for floating types first tries a one-step conversion of text already buffered, and
 * d-family integers go through ReadIntegerValue's own scanner. The character-by-character paths
 * collect text in a CNumberText, push back the one character that ended the number, convert with
 * ParseInteger64 or from_chars, and range-check through StoreInteger or StoreReal before writing
 * the destination, returning the read status only when the store succeeded.
 */
#include "formattedio/NumberRead.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include "formattedio/IntegerText.h"

namespace {

// The characters of one number: on the stack for any ordinary number, on the heap beyond.
class CNumberText {
public:
    // Characters stay in m_local until 100 are held; the 101st copies them into m_long, which from
    // then on holds every character, so View reads only one of the two stores.
    void Append(char c) {
        if (m_size < sizeof m_local && m_long.empty()) {
            m_local[m_size++] = c;
            return;
        }
        if (m_long.empty()) m_long.assign(m_local, m_size);
        m_long += c;
        ++m_size;
    }
    // Popping an empty text does nothing; m_size counts the characters in whichever store is in
    // use.
    void PopBack() {
        if (m_size == 0) return;
        --m_size;
        if (!m_long.empty()) m_long.pop_back();
    }
    std::string_view View() const noexcept {
        return m_long.empty() ? std::string_view(m_local, m_size) : std::string_view(m_long);
    }
    bool Empty() const noexcept { return m_size == 0; }
    char Back() const noexcept { return View().back(); }

private:
    char m_local[100];
    std::size_t m_size = 0;
    std::string m_long;
};

// Base 16 takes both letter cases; the other bases take '0' up to the digit below the base, so '0'
// to '7' for 8 and '0' to '1' for 2.
bool IsDigitOf(char c, int base) noexcept {
    if (base == 16) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return c >= '0' && c < static_cast<char>('0' + base);
}

// The form character after an "@" that stands after the first character, and the specifier
// without "@" and form; 0 when there is none.
char TakeForm(std::string_view specifier, std::string& rest) {
    // The search starts at 1, so the '%' itself is never taken, and an '@' as the last character
    // has no form. Example: "%0@H8d" gives 'H' with rest "%08d".
    const std::size_t at = specifier.find('@', 1);
    if (at == std::string_view::npos || at + 1 >= specifier.size()) return 0;
    rest.assign(specifier);
    rest.erase(at, 2);
    return specifier[at + 1];
}

// Whether a decimal text whose conversion ran out of range overflowed (rather than underflowed):
// the position of its first significant digit relative to the point, plus its exponent.
bool OverflowsRange(std::string_view text) noexcept {
    // Example: "0.00012e-400" has no significant integer digit, its three leading fraction zeros
    // give -3, and exponent -400 makes -403: underflow. "123e400" gives 3 + 400: overflow.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long long magnitude = 0;
    bool significant = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (text[i] != '0') significant = true;
        if (significant) ++magnitude;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (significant) break;
            if (text[i] != '0') significant = true;
            else --magnitude;
        }
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Digits are still consumed after the cap, which only keeps exponent from growing
            // without bound.
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    return magnitude + exponent > 0;
}

// A decimal floating text, as strtod converts it in the "C" locale, without the C runtime.
HRESULT ConvertReal(std::string_view token, double& value) {
    // from_chars takes no leading '+', so it is dropped first; a lone "+" is then empty and no
    // number.
    std::string_view text = token;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return E_UNEXPECTED;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end == text.data()) return E_UNEXPECTED;
    // On result_out_of_range from_chars leaves value untouched, so the infinity or zero that
    // strtod would give is set here with the text's sign.
    if (error == std::errc::result_out_of_range) {
        const bool negative = text.front() == '-';
        const double magnitude = OverflowsRange(text) ? std::numeric_limits<double>::infinity() : 0.0;
        value = negative ? -magnitude : magnitude;
    } else if (error != std::errc()) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

// Refuses the two 64-bit limits first, then anything outside T: for std::uint8_t "256" or "-1"
// gives E_UNEXPECTED, and destination is written only on success.
template <class T>
HRESULT StoreInteger(std::int64_t value, T* destination) {
    if (IsSaturatedInteger(value)) return E_UNEXPECTED;
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        value > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        return E_UNEXPECTED;
    }
    *destination = static_cast<T>(value);
    return S_OK;
}

// An infinity, as ConvertReal gives on overflow, is refused for both types; float also refuses
// what OutsideFloatRange names. Nothing is stored on refusal.
template <class T>
HRESULT StoreReal(double value, T* destination) {
    if (std::isinf(value)) return E_UNEXPECTED;
    if constexpr (std::is_same_v<T, float>) {
        if (OutsideFloatRange(value)) return E_UNEXPECTED;
    }
    *destination = static_cast<T>(value);
    return S_OK;
}

// The token of a floating or NR-form number, converted for the element type.
template <class T>
HRESULT ConvertDecimalToken(std::string_view token, T* destination) {
    if constexpr (std::is_floating_point_v<T>) {
        double value = 0;
        const HRESULT hr = ConvertReal(token, value);
        if (FAILED(hr)) return hr;
        return StoreReal(value, destination);
    } else {
        // Integer element types read an NR token as base-10 digits; used of zero means
        // ParseInteger64 found no number.
        std::size_t used = 0;
        const std::int64_t value = ParseInteger64(token, 10, used);
        if (used == 0) return E_UNEXPECTED;
        return StoreInteger(value, destination);
    }
}


}  // namespace

// Only the last character counts: an empty specifier reads as 'd', and "%X" or "%O" select 16 or 8
// like their lowercase forms.
int BaseOf(std::string_view specifier) noexcept {
    const char letter = specifier.empty() ? 'd' : specifier.back();
    if (letter == 'x' || letter == 'X') return 16;
    if (letter == 'o' || letter == 'O') return 8;
    return 10;
}

// NextAfterSpace's status tells whether the '#' was the last character; only the continue code
// lets the letter be read. The letter must equal the form character exactly, so "@H" needs "#H".
HRESULT ReadRadixPrefix(CReplyReader& reader, char letter) {
    char c = 0;
    HRESULT hr = NextAfterSpace(reader, c);
    if (FAILED(hr)) return hr;
    // A "#" that ends the reply has no letter behind it: nothing more is read.
    if (c != '#' || hr != S_IO_CONTINUE) return E_UNEXPECTED;
    hr = reader.Next(c);
    if (FAILED(hr)) return hr;
    if (hr == S_REPLY_ENDED || c != letter) return E_UNEXPECTED;
    return hr;
}

// The '1', '2' and '3' forms read nothing here and go to ReadNumberToken with the form already
// removed. The others read "#" and the letter, then digits until a non-digit (pushed back), the
// reply's end, or a digit that ended it; width is not applied. Example: "#HFF," into std::uint8_t
// reads FF, pushes back ',', stores 255 and returns S_IO_CONTINUE.
template <class T>
HRESULT ReadRadixNumber(CReplyReader& reader, std::string_view specifier, char form, int width, T* value) {
    int base = 0;
    switch (form) {
    case '1':
    case '2':
    case '3':
        return ReadNumberToken(reader, specifier, width, value);
    case 'B':
        base = 2;
        break;
    case 'H':
        base = 16;
        break;
    case 'Q':
        base = 8;
        break;
    default:
        return E_UNEXPECTED;
    }
    HRESULT status = ReadRadixPrefix(reader, form);
    if (FAILED(status)) return status;
    // A letter that ended the reply leaves no room for digits.
    if (status != S_IO_CONTINUE) return E_UNEXPECTED;

    CNumberText digits;
    for (;;) {
        char c = 0;
        const HRESULT hr = reader.Next(c);
        if (FAILED(hr)) return hr;
        // The reply ended before another character: the result is S_OK, and an empty digit text
        // fails below.
        if (hr == S_REPLY_ENDED) {
            status = S_OK;
            break;
        }
        // status keeps the last character's code, so a non-digit pushed back still decides whether
        // the reply goes on.
        status = hr;
        if (!IsDigitOf(c, base)) {
            const HRESULT pushed = reader.Unread();
            if (FAILED(pushed)) return pushed;
            break;
        }
        digits.Append(c);
        if (hr != S_IO_CONTINUE) break;
    }
    // The null check follows the read, so the number's characters are consumed even when E_POINTER
    // is returned.
    if (!value) return E_POINTER;
    std::size_t used = 0;
    const std::int64_t number = ParseInteger64(digits.View(), base, used);
    if (used == 0) return E_UNEXPECTED;
    HRESULT hr;
    // Example: "#H7FFFFFFF" is 2147483647, INT32_MAX itself, and is refused for float and double;
    // "#H7FFFFFFE" is stored.
    if constexpr (std::is_floating_point_v<T>) {
        // The reals take the digits as a 32-bit integer, refused where it would saturate.
        hr = number >= std::numeric_limits<std::int32_t>::max() ? E_UNEXPECTED
                                                                 : StoreReal(static_cast<double>(number), value);
    } else {
        hr = StoreInteger(number, value);
    }
    // A failed store wins over the read status; on success the caller learns whether the reply
    // continues.
    return FAILED(hr) ? hr : status;
}

// A floating token that lies whole in the reader's view, with the character that ends it behind
// it, converted in one step; false, with nothing taken, when the character-by-character scanner
// must decide (a token cut by the view or the width, a sign, an exponent without digits, or a
// value out of range).
template <class T>
bool ReadBufferedToken(CReplyReader& reader, int width, T* value, HRESULT& result) {
    // Spaces are only counted here, not consumed: Skip takes them together with the number once
    // the conversion has answered.
    const std::string_view view = reader.Buffered();
    std::size_t start = 0;
    while (start < view.size() && IsReplySpace(view[start])) ++start;
    // A null destination is left to the scanner, which reads the token and then returns E_POINTER.
    if (!value) return false;
    const char* const last = view.data() + view.size();
    T number{};
    const char* const end = TakePlainNumber(view.data() + start, last, width, number);
    // Another character behind the one that ends the number: the status is the continue code.
    if (!end || last - end < 2) return false;
    *value = number;
    // Skips through the number's last character; the character that ended it stays unread, as the
    // scanner would have pushed it back.
    reader.Skip(static_cast<std::size_t>(end - view.data()));
    result = S_IO_CONTINUE;
    return true;
}

template <class T>
HRESULT ReadNumberToken(CReplyReader& reader, std::string_view specifier, int width, T* value) {
    std::string rest;
    // rest, the specifier without "@" and form, is passed on, so the NR forms reach
    // ReadDecimalToken with no form left in it.
    if (const char form = TakeForm(specifier, rest)) return ReadRadixNumber(reader, rest, form, width, value);
    return ReadDecimalToken(reader, width, value);
}

// Floating types try the buffered one-step path first; integer types and every case it declines
// use the scanner below. Example: "-1.5e3," moves through Start, Mantissa, Fraction, ExponentMark
// and Exponent, takes "-1.5e3" and pushes back ','.
template <class T>
HRESULT ReadDecimalToken(CReplyReader& reader, int width, T* value) {
    if constexpr (std::is_floating_point_v<T>) {
        HRESULT result = S_OK;
        if (ReadBufferedToken(reader, width, value, result)) return result;
    }

    DecimalTokenState state = DecimalTokenState::Start;
    CNumberText token;
    HRESULT status = S_IO_CONTINUE;
    int taken = 0;
    for (;;) {
        // width counts token characters only: leading spaces are skipped without counting, and
        // width 0 takes nothing, so the empty token fails conversion.
        if (width >= 0 && taken >= width) break;
        char c = 0;
        const HRESULT hr = reader.Next(c);
        if (FAILED(hr)) return hr;
        if (hr == S_REPLY_ENDED) {
            status = S_OK;
            break;
        }
        status = hr;
        // Spaces are skipped only before the token, and a space that ends the reply is not
        // skipped: it is pushed back and leaves the token empty.
        if (IsReplySpace(c) && state == DecimalTokenState::Start && hr == S_IO_CONTINUE) continue;
        if (!TakeDecimalTokenChar(state, c)) {
            const HRESULT pushed = reader.Unread();
            if (FAILED(pushed)) return pushed;
            break;
        }
        token.Append(c);
        ++taken;
        // A character that ended the reply is kept in the token, but nothing is read after it.
        if (hr != S_IO_CONTINUE) break;
    }
    if (!value) return E_POINTER;
    const HRESULT hr = ConvertDecimalToken(token.View(), value);
    return FAILED(hr) ? hr : status;
}

// Runs the read on a reader of its own and always calls Sync, even after a failure; the read's
// failure comes first, then Sync's, else the read status.
template <class T>
HRESULT ReadNumberToken(IIoBuffer& source, std::string_view specifier, int width, T* value) {
    CReplyReader reader(source);
    const HRESULT hr = ReadNumberToken(reader, specifier, width, value);
    const HRESULT synced = reader.Sync();
    return FAILED(hr) || SUCCEEDED(synced) ? hr : synced;
}

// A form in the specifier goes to ReadRadixNumber as in ReadNumberToken; otherwise the scanner
// takes an optional sign, for base 16 an optional "0x" with lowercase x only, then digits of the
// base.
template <class T>
HRESULT ReadIntegerValue(CReplyReader& reader, std::string_view specifier, int width, T* value) {
    std::string rest;
    if (const char form = TakeForm(specifier, rest)) return ReadRadixNumber(reader, rest, form, width, value);
    const int base = BaseOf(specifier);

    char c = 0;
    HRESULT hr = NextAfterSpace(reader, c);
    if (FAILED(hr)) return hr;
    // A blank still in c is not the start of a number.
    if (IsReplySpace(c)) return E_UNEXPECTED;

    CNumberText token;
    int count = 0;
    HRESULT status = hr;
    // take and next share c, token, count and status; status holds the code of the last character
    // actually read.
    auto take = [&] {
        token.Append(c);
        ++count;
    };
    // Reads the next character into c; false when the reply ended before one.
    auto next = [&](HRESULT& result) {
        result = reader.Next(c);
        if (FAILED(result) || result == S_REPLY_ENDED) return false;
        status = result;
        return true;
    };
    take();
    if (c == '+' || c == '-') {
        // A sign needs a digit behind it: width 1 leaves no room, and a sign that ended the reply
        // has nothing behind it.
        if (width == 1 || status != S_IO_CONTINUE) return E_UNEXPECTED;
        if (!next(hr)) return FAILED(hr) ? hr : E_UNEXPECTED;
        if (!IsDigitOf(c, base)) return E_UNEXPECTED;
        take();
    }
    bool ended = false;
    // After a leading "0" in base 16 one more character is read to look for 'x'; a reply that ends
    // there leaves "0" as the number with status S_OK.
    if (base == 16 && c == '0' && status == S_IO_CONTINUE && (width < 0 || count < width)) {
        if (!next(hr)) {
            if (FAILED(hr)) return hr;
            status = S_OK;
            ended = true;
        } else {
            take();
            if (c == 'x') {
                // "0x" must be followed by a hex digit within width: "0x" with width 2, or an 'x'
                // that ended the reply, gives E_UNEXPECTED.
                if (count == width || status != S_IO_CONTINUE) return E_UNEXPECTED;
                if (!next(hr)) return FAILED(hr) ? hr : E_UNEXPECTED;
                if (!IsDigitOf(c, 16)) return E_UNEXPECTED;
                take();
            }
        }
    }
    // Reads on while the last character taken is a digit, so the one that is not stays at the back
    // of the token. Example: "-12a" in base 10 takes '-', '1', '2' and 'a', then stops.
    while (!ended && status == S_IO_CONTINUE && (width < 0 || count < width) && IsDigitOf(token.Back(), base)) {
        if (!next(hr)) {
            if (FAILED(hr)) return hr;
            status = S_OK;
            break;
        }
        take();
    }
    // The trailing non-digit, such as 'a' above or 'g' after a hex "0", is dropped and pushed
    // back, leaving "-12" or "0".
    if (!token.Empty() && !IsDigitOf(token.Back(), base)) {
        token.PopBack();
        const HRESULT pushed = reader.Unread();
        if (FAILED(pushed)) return pushed;
    }
    // As in the other readers, the null check follows the read, so characters are consumed before
    // E_POINTER.
    if (!value) return E_POINTER;
    std::size_t used = 0;
    const std::int64_t number = ParseInteger64(token.View(), base, used);
    if (used == 0) return E_UNEXPECTED;
    hr = StoreInteger(number, value);
    return FAILED(hr) ? hr : status;
}

// Instantiates the four readers for each element type, so that callers outside this file link
// against these definitions.
#define QV_NUMBER_READERS(T)                                                                        \
    template HRESULT ReadNumberToken<T>(CReplyReader&, std::string_view, int, T*);                   \
    template HRESULT ReadNumberToken<T>(IIoBuffer&, std::string_view, int, T*);                      \
    template HRESULT ReadRadixNumber<T>(CReplyReader&, std::string_view, char, int, T*);               \
    template HRESULT ReadDecimalToken<T>(CReplyReader&, int, T*);
QV_NUMBER_READERS(std::uint8_t)
QV_NUMBER_READERS(std::int16_t)
QV_NUMBER_READERS(std::int32_t)
QV_NUMBER_READERS(std::int64_t)
QV_NUMBER_READERS(float)
QV_NUMBER_READERS(double)
#undef QV_NUMBER_READERS
template HRESULT ReadIntegerValue<std::uint8_t>(CReplyReader&, std::string_view, int, std::uint8_t*);
template HRESULT ReadIntegerValue<std::int16_t>(CReplyReader&, std::string_view, int, std::int16_t*);
template HRESULT ReadIntegerValue<std::int32_t>(CReplyReader&, std::string_view, int, std::int32_t*);
template HRESULT ReadIntegerValue<std::int64_t>(CReplyReader&, std::string_view, int, std::int64_t*);

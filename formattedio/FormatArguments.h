#pragma once
// The arguments of a formatted write, read or query travel as a typed argument sequence instead of
// a C va_list: a call site's arguments are recorded, each with a tag of its type, by a variadic
// template, and the walkers take them in format order through one cursor. A take that finds no
// argument left, or one of another type, is refused with E_INVALIDARG and leaves the cursor where
// it stood, so a wrong call can never read garbage or write through a pointer of the wrong width.
// One cursor carries a query's write values and then its read targets; whoever takes leaves it
// after the last argument taken.
//
// At a call site:
//     template <class... A>
//     HRESULT Printf(const char* format, A&&... args) {
//         auto pack = MakeFormatArguments(args...);
//         return Printf(format, pack.Cursor());       // Printf(const char*, CFormatArguments&)
//     }
// The pack refers to the caller's objects and lives for that one call.
//
// What is recorded, by the argument's type (arrays decay to pointers first):
//   - integers (characters and enums included): their value and width; bool is refused at compile
//     time, since a bool true is 1 where the engine's COM boolean VARIANT_TRUE is -1;
//   - float, double: their value (long double is refused at compile time: the engine's reals are
//     doubles);
//   - pointers: address, constness of the pointee, and the pointee's type, where integer types
//     and enums count by size alone (int*, long* and an enum's pointer are all "32-bit
//     integer"; signedness does not matter for storage) while char, wchar_t, floats, pointers and
//     classes keep their own type; a null pointer keeps its type, nullptr stands for a null
//     pointer of any type;
//   - class objects (for example a narrow string object passed by value): a reference to the
//     caller's object and its type.
//
// Takes:
//   TakeInteger<T>(T&)  an integer argument as T (8 to 64 bits). The argument may be at most as
//                       wide as T, or as int (the C promotion: an 8- or 16-bit conversion takes an
//                       int and keeps its low bits). A "*" width, precision or count is
//                       TakeInteger<int>.
//   TakeReal(double&)   a float or double argument.
//   TakePointer<P>(P&)  a pointer argument, or nullptr. P = const T* accepts a pointer to T or to
//                       const T (values to write: narrow text is const char*, arrays of elements
//                       const short* ...); P = T* accepts only a pointer to non-const T (targets
//                       of a read: int*, char*, BSTR*, SAFEARRAY**; and BSTR or SAFEARRAY*
//                       values, which are handed over as such).
//   TakeObject<T>(const T*&)  a class object of exactly type T.
#include <windows.h>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class CFormatArgument {
public:
    enum class Kind : std::uint8_t { Integer, Real, Pointer, Null, Object };

    template <class A>
    static CFormatArgument Of(A&& argument) noexcept {
        using T = std::decay_t<A>;
        static_assert(!std::is_same_v<T, long double>, "pass reals as double");
        static_assert(!std::is_same_v<T, bool>, "pass a VARIANT_BOOL or an int");
        CFormatArgument entry;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
            entry.m_kind = Kind::Null;
        } else if constexpr (std::is_enum_v<T>) {
            return Of(static_cast<std::underlying_type_t<T>>(argument));
        } else if constexpr (std::is_integral_v<T>) {
            static_assert(sizeof(T) <= 8, "integers of at most 64 bits");
            entry.m_kind = Kind::Integer;
            entry.m_bytes = sizeof(T);
            entry.m_integer = static_cast<std::int64_t>(argument);
        } else if constexpr (std::is_floating_point_v<T>) {
            entry.m_kind = Kind::Real;
            entry.m_real = argument;
        } else if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_pointer_t<T>;
            entry.m_kind = Kind::Pointer;
            entry.m_pointer = static_cast<const void*>(argument);
            entry.m_type = TypeOf<Pointee>();
            entry.m_constPointee = std::is_const_v<Pointee>;
        } else {
            static_assert(std::is_class_v<T>, "unsupported argument type");
            entry.m_kind = Kind::Object;
            entry.m_pointer = static_cast<const void*>(&argument);
            entry.m_type = TypeOf<T>();
        }
        return entry;
    }

    Kind GetKind() const noexcept { return m_kind; }

    template <class T>
    bool GetInteger(T& value) const noexcept {
        static_assert(std::is_integral_v<T> && sizeof(T) <= 8);
        constexpr std::size_t widest = sizeof(T) > sizeof(int) ? sizeof(T) : sizeof(int);
        if (m_kind != Kind::Integer || m_bytes > widest) return false;
        value = static_cast<T>(m_integer);
        return true;
    }

    bool GetReal(double& value) const noexcept {
        if (m_kind != Kind::Real) return false;
        value = m_real;
        return true;
    }

    template <class P>
    bool GetPointer(P& pointer) const noexcept {
        static_assert(std::is_pointer_v<P>);
        using Pointee = std::remove_pointer_t<P>;
        if (m_kind == Kind::Null) {
            pointer = nullptr;
            return true;
        }
        if (m_kind != Kind::Pointer || m_type != TypeOf<Pointee>()) return false;
        if (m_constPointee && !std::is_const_v<Pointee>) return false;
        pointer = static_cast<P>(const_cast<void*>(m_pointer));
        return true;
    }

    template <class T>
    bool GetObject(const T*& object) const noexcept {
        if (m_kind != Kind::Object || m_type != TypeOf<T>()) return false;
        object = static_cast<const T*>(m_pointer);
        return true;
    }

private:
    using TypeId = const void*;

    template <std::size_t Bytes>
    struct IntegerOfSize {};

    // The type a pointer's pointee counts as: cv dropped at every level, integers by size.
    template <class T>
    struct Canonical {
        using Bare = std::remove_cv_t<T>;
        static constexpr bool isCharacter = std::is_same_v<Bare, char> || std::is_same_v<Bare, wchar_t> ||
                                            std::is_same_v<Bare, char8_t> || std::is_same_v<Bare, char16_t> ||
                                            std::is_same_v<Bare, char32_t> || std::is_same_v<Bare, bool>;
        static auto Pick() {
            if constexpr (std::is_pointer_v<Bare>) {
                // Pick answers a pointer to the type it names: here the type is itself a pointer,
                // so every level of the argument's type is kept (T* and T** never meet).
                return static_cast<typename Canonical<std::remove_pointer_t<Bare>>::Type**>(nullptr);
            } else if constexpr (std::is_enum_v<Bare> || (std::is_integral_v<Bare> && !isCharacter)) {
                return static_cast<IntegerOfSize<sizeof(Bare)>*>(nullptr);
            } else {
                return static_cast<Bare*>(nullptr);
            }
        }
        using Type = std::remove_pointer_t<decltype(Pick())>;
    };

    template <class T>
    struct Tag {
        static constexpr char id = 0;
    };

    template <class T>
    static TypeId TypeOf() noexcept {
        return &Tag<typename Canonical<T>::Type>::id;
    }

    Kind m_kind = Kind::Null;
    std::uint8_t m_bytes = 0;
    bool m_constPointee = false;
    union {
        std::int64_t m_integer = 0;
        double m_real;
        const void* m_pointer;
    };
    TypeId m_type = nullptr;
};

// The cursor over a call's arguments.
class CFormatArguments {
public:
    CFormatArguments() noexcept = default;
    CFormatArguments(const CFormatArgument* first, std::size_t count) noexcept : m_next(first), m_end(first + count) {}

    std::size_t Remaining() const noexcept { return static_cast<std::size_t>(m_end - m_next); }

    template <class T>
    HRESULT TakeInteger(T& value) noexcept {
        return Take([&](const CFormatArgument& a) { return a.GetInteger(value); });
    }
    HRESULT TakeReal(double& value) noexcept {
        return Take([&](const CFormatArgument& a) { return a.GetReal(value); });
    }
    template <class P>
    HRESULT TakePointer(P& pointer) noexcept {
        return Take([&](const CFormatArgument& a) { return a.GetPointer(pointer); });
    }
    template <class T>
    HRESULT TakeObject(const T*& object) noexcept {
        return Take([&](const CFormatArgument& a) { return a.GetObject(object); });
    }

private:
    template <class Get>
    HRESULT Take(Get&& get) noexcept {
        if (m_next == m_end || !get(*m_next)) return E_INVALIDARG;
        ++m_next;
        return S_OK;
    }

    const CFormatArgument* m_next = nullptr;
    const CFormatArgument* m_end = nullptr;
};

// The recorded arguments of one call and the cursor over them; neither copied nor moved, since
// the cursor points into it.
template <std::size_t N>
class CFormatArgumentPack {
public:
    template <class... A>
    explicit CFormatArgumentPack(A&&... arguments) noexcept
        : m_entries{CFormatArgument::Of(static_cast<A&&>(arguments))...}, m_cursor(m_entries.data(), N) {}
    CFormatArgumentPack(const CFormatArgumentPack&) = delete;
    CFormatArgumentPack& operator=(const CFormatArgumentPack&) = delete;

    CFormatArguments& Cursor() noexcept { return m_cursor; }

private:
    std::array<CFormatArgument, N> m_entries;
    CFormatArguments m_cursor;
};

template <class... A>
CFormatArgumentPack<sizeof...(A)> MakeFormatArguments(A&&... arguments) noexcept {
    return CFormatArgumentPack<sizeof...(A)>(static_cast<A&&>(arguments)...);
}

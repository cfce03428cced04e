#pragma once
// The instrument keywords of one enum type for one model or family. Writing takes a value's first
// keyword; reading accepts every keyword of every entry. Entries are entered in order, and a later
// entry with a keyword or a value already present replaces the earlier mapping.
#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include "StringKeyedMap.h"
#include "dcpwr/ModelBasedType.h"

// A value and its keywords, the first of them the one written.
template <class T>
struct EnumCommandEntry {
    T value;
    std::initializer_list<const char*> keywords;
};

template <class T>
class CEnumCommand : public CModelBasedType {
public:
    // Raises std::bad_alloc when the maps cannot grow.
    CEnumCommand(std::string model, std::initializer_list<EnumCommandEntry<T>> entries)
        : CModelBasedType(std::move(model)) {
        for (const EnumCommandEntry<T>& entry : entries) {
            // An entry without keywords maps its value to the empty keyword.
            m_commands[entry.value] = entry.keywords.size() == 0 ? std::string() : std::string(*entry.keywords.begin());
            for (const char* keyword : entry.keywords) m_values.SetAt(keyword, entry.value);
        }
    }

    // The value's keyword, or null when it has none.
    const std::string* FindCommand(T value) const {
        const auto found = m_commands.find(value);
        return found == m_commands.end() ? nullptr : &found->second;
    }
    // The value of the keyword, compared exactly; null when it is none of the table's.
    const T* FindValue(std::string_view keyword) const noexcept { return m_values.Find(keyword); }

    // The length in bytes of the longest keyword read; 0 for an empty table.
    int GetMaxCommandLength() const {
        std::size_t longest = 0;
        m_values.ForEach([&longest](const std::string& keyword, const T&) {
            if (keyword.size() > longest) longest = keyword.size();
            return true;
        });
        return static_cast<int>(longest);
    }

private:
    std::map<T, std::string> m_commands;
    atl::CStringKeyedMap<T> m_values;
};

// A table for the model or family from its entries. Raises std::bad_alloc.
template <class T>
std::unique_ptr<CEnumCommand<T>> MakeEnumCommand(std::string model,
                                                 std::initializer_list<EnumCommandEntry<T>> entries) {
    return std::make_unique<CEnumCommand<T>>(std::move(model), entries);
}

#pragma once
// An enum type's keyword converter over its tables by model. T is VARIANT_BOOL or the 32-bit
// integer of an enum type; at the interface every value is a 32-bit integer, a VARIANT_BOOL taken
// as its low 16 bits on the way in and sign-extended on the way out.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include "core/TextTrim.h"
#include "dcpwr/EnumCommand.h"
#include "dcpwr/IEnumCommandConverter.h"
#include "dcpwr/ModelBasedMap.h"

template <class T>
class CEnumCommandConverter final : public IEnumCommandConverter {
public:
    // Registers the tables (see CModelBasedMap::Add). Raises std::bad_alloc.
    template <class... More>
    explicit CEnumCommandConverter(std::unique_ptr<CEnumCommand<T>> table, std::unique_ptr<More>... more) {
        m_tables.Add(std::move(table), std::move(more)...);
        m_tables.ForEachTable([this](const CEnumCommand<T>& entered) {
            m_maxCommandLength = std::max(m_maxCommandLength, entered.GetMaxCommandLength());
        });
    }
    CEnumCommandConverter(const CEnumCommandConverter&) = delete;
    CEnumCommandConverter& operator=(const CEnumCommandConverter&) = delete;

    bool ValueToCommand(const std::string& model, long value, std::string& command) override {
        const CEnumCommand<T>* table = m_tables.Find(model);
        if (!table) return false;
        const std::string* keyword = table->FindCommand(static_cast<T>(value));
        if (!keyword) return false;
        command = *keyword;
        return true;
    }

    bool CommandToValue(const std::string& model, std::string response, long& value) override {
        const CEnumCommand<T>* table = m_tables.Find(model);
        if (!table) return false;
        const T* found = table->FindValue(TrimWhiteSpace(response));
        if (!found) return false;
        value = static_cast<long>(*found);
        return true;
    }

    int GetMaxCommandLength() override { return m_maxCommandLength; }

private:
    int m_maxCommandLength = 0;
    CModelBasedMap<CEnumCommand<T>> m_tables;
};

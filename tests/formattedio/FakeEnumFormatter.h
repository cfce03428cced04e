#pragma once
// An enum formatter with fixed keyword tables: VARIANT_BOOL -1 "ON", 0 "OFF"; the output rise enum
// 0 "SLOW", 1 "FAST". An unknown name, a value without keyword or a keyword without value fails
// with the codes the driver's formatter reports them with. Every ValueToCommand and CommandToValue
// call is recorded.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "core/IEnumFormatter.h"

class CFakeEnumFormatter : public IEnumFormatter {
public:
    static constexpr HRESULT UnknownName = static_cast<HRESULT>(0x80047000);   // cannot recover
    static constexpr HRESULT NoKeyword = static_cast<HRESULT>(0x80047010);     // invalid value
    static constexpr HRESULT NoValue = static_cast<HRESULT>(0x80047059);       // unexpected response

    std::vector<std::pair<std::string, long>> asked;
    std::vector<std::pair<std::string, std::string>> converted;

    HRESULT ValueToCommand(const std::string& enumName, long value, std::string& command) override {
        asked.emplace_back(enumName, value);
        const auto table = m_tables.find(enumName);
        if (table == m_tables.end()) return UnknownName;
        const auto keyword = table->second.find(value);
        if (keyword == table->second.end()) return NoKeyword;
        command = keyword->second;
        return S_OK;
    }
    HRESULT CommandToValue(const std::string& enumName, const std::string& command, long& value) override {
        converted.emplace_back(enumName, command);
        const auto table = m_tables.find(enumName);
        if (table == m_tables.end()) return UnknownName;
        for (const auto& [number, keyword] : table->second) {
            if (keyword == command) {
                value = number;
                return S_OK;
            }
        }
        return NoValue;
    }
    long GetMaxCommandLength(const std::string& enumName) override {
        const auto table = m_tables.find(enumName);
        if (table == m_tables.end()) return 0;
        std::size_t longest = 0;
        for (const auto& entry : table->second) longest = std::max(longest, entry.second.size());
        return static_cast<long>(longest);
    }

private:
    std::map<std::string, std::map<long, std::string>> m_tables{
        {"VARIANT_BOOL", {{-1, "ON"}, {0, "OFF"}}},
        {"QuorvelStroviOutputRiseEnum", {{0, "SLOW"}, {1, "FAST"}}},
    };
};

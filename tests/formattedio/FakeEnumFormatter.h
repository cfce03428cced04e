#pragma once
// An enum formatter with fixed keyword tables: VARIANT_BOOL -1 "ON", 0 "OFF"; the output rise enum
// 0 "SLOW", 1 "FAST". An unknown name or a value without keyword fails with the codes the driver's
// formatter reports them with. Every ValueToCommand call is recorded.
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "core/IEnumFormatter.h"

class CFakeEnumFormatter : public IEnumFormatter {
public:
    static constexpr HRESULT UnknownName = static_cast<HRESULT>(0x80047000);   // cannot recover
    static constexpr HRESULT NoKeyword = static_cast<HRESULT>(0x80047010);     // invalid value

    std::vector<std::pair<std::string, long>> asked;

    HRESULT ValueToCommand(const std::string& enumName, long value, std::string& command) override {
        asked.emplace_back(enumName, value);
        const auto table = m_tables.find(enumName);
        if (table == m_tables.end()) return UnknownName;
        const auto keyword = table->second.find(value);
        if (keyword == table->second.end()) return NoKeyword;
        command = keyword->second;
        return S_OK;
    }
    HRESULT CommandToValue(const std::string&, const std::string&, long&) override { return E_NOTIMPL; }
    long GetMaxCommandLength(const std::string&) override { return 0; }

private:
    std::map<std::string, std::map<long, std::string>> m_tables{
        {"VARIANT_BOOL", {{-1, "ON"}, {0, "OFF"}}},
        {"QuorvelStroviOutputRiseEnum", {{0, "SLOW"}, {1, "FAST"}}},
    };
};

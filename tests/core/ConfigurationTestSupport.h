#pragma once
// What the configuration tests compare: the six flags as one text and the maps in walk order.
#include <string>
#include "StringKeyedMap.h"
#include "TestDriver.h"

namespace coretest {

// '1' or '0' for Cache, InterchangeCheck, QueryInstrumentStatus, RangeCheck, RecordCoercions and
// Simulate, in that order.
inline std::string Flags(const TestDriver& driver) {
    std::string flags;
    for (bool flag : {driver.m_cache, driver.m_interchangeCheck, driver.m_queryInstrumentStatus, driver.m_rangeCheck,
                      driver.m_recordCoercions, driver.m_simulate}) {
        flags += flag ? '1' : '0';
    }
    return flags;
}

inline std::string InitialFlags(const TestDriver& driver) {
    std::string flags;
    for (bool flag : {driver.m_initialCache, driver.m_initialInterchangeCheck, driver.m_initialQueryInstrumentStatus,
                      driver.m_initialRangeCheck, driver.m_initialRecordCoercions, driver.m_initialSimulate}) {
        flags += flag ? '1' : '0';
    }
    return flags;
}

// "key=value,key=value" in the map's walk order.
inline std::string Entries(const atl::CStringKeyedMap<std::string>& map) {
    std::string entries;
    map.ForEach([&](const std::string& key, const std::string& value) {
        if (!entries.empty()) entries += ',';
        entries += key + '=' + value;
        return true;
    });
    return entries;
}

}  // namespace coretest

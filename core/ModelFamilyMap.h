#pragma once
// The instrument models the driver supports and the families they belong to. One table per
// process, built on first use and read-only afterwards. Names are compared exactly.
#include <string>
#include <string_view>
#include <vector>
#include "StringKeyedMap.h"

class CModelFamilyMap {
public:
    CModelFamilyMap();
    CModelFamilyMap(const CModelFamilyMap&) = delete;
    CModelFamilyMap& operator=(const CModelFamilyMap&) = delete;

    bool IsKnownModel(std::string_view model) const;
    bool IsModelInFamily(std::string_view model, std::string_view family) const;
    // The models of the family in the map's walk order; none when the name is no family.
    std::vector<std::string> GetFamilyModels(std::string_view family) const;

private:
    void Add(std::string_view model, std::string_view family);

    // family -> its models (model -> family)
    atl::CStringKeyedMap<atl::CStringKeyedMap<std::string>> m_families;
    // model -> family
    atl::CStringKeyedMap<std::string> m_models;
};

const CModelFamilyMap& GetModelFamilyMap();

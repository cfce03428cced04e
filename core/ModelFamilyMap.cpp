/*
 * Builds the model and family tables once, in the constructor, and answers exact-name questions
 * from them. Add keeps two views in step: every model goes into m_models, and a model with a
 * non-empty family is also filed under that family in m_families.
 */
#include "core/ModelFamilyMap.h"

CModelFamilyMap::CModelFamilyMap() {
    Add("VTX20-A4", "DefaultFamily");
    Add("VTX20-A2", "DefaultFamily");
    Add("VTX20-A3", "DefaultFamily");
}

void CModelFamilyMap::Add(std::string_view model, std::string_view family) {
    if (!family.empty()) {
        atl::CStringKeyedMap<std::string>* models = m_families.Find(family);
        // A family's inner map is created with its first model; SetAt returns it, so later models
        // of the same family are added to it.
        if (!models) models = &m_families.SetAt(family, {});
        models->SetAt(model, std::string(family));
    }
    m_models.SetAt(model, std::string(family));
}

bool CModelFamilyMap::IsKnownModel(std::string_view model) const { return m_models.Find(model) != nullptr; }

bool CModelFamilyMap::IsModelInFamily(std::string_view model, std::string_view family) const {
    const atl::CStringKeyedMap<std::string>* models = m_families.Find(family);
    // False both when the family is unknown and when the model is not among its members.
    return models && models->Find(model);
}

std::vector<std::string> CModelFamilyMap::GetFamilyModels(std::string_view family) const {
    std::vector<std::string> models;
    if (const atl::CStringKeyedMap<std::string>* members = m_families.Find(family)) {
        members->ForEach([&models](const std::string& model, const std::string&) {
            models.push_back(model);
            return true;
        });
    }
    return models;
}

const CModelFamilyMap& GetModelFamilyMap() {
    // A function-local static, so the table is built once, on the first call, even with several
    // threads calling.
    static const CModelFamilyMap map;
    return map;
}

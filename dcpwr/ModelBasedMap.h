#pragma once
// Tables by instrument model: each table is registered for its model, for every model of its
// family, or, with the empty name, for every model without a table of its own. The map owns the
// tables registered with it.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "StringKeyedMap.h"
#include "core/ModelFamilyMap.h"

template <class T>
class CModelBasedMap {
public:
    CModelBasedMap() = default;
    CModelBasedMap(const CModelBasedMap&) = delete;
    CModelBasedMap& operator=(const CModelBasedMap&) = delete;

    virtual ~CModelBasedMap() = default;

    // Registers the tables in argument order by the name each holds: the empty name, a model of
    // the driver's model table (replacing its table), or a family (for each of its models that has
    // no table yet, or whose table the new one does not keep). A table under any other name is not
    // entered and is deleted. Raises std::bad_alloc.
    template <class... More>
    void Add(std::unique_ptr<T> table, std::unique_ptr<More>... more) {
        Register(std::move(table));
        (Register(std::move(more)), ...);
    }

    // The table of exactly that model, else the table for every model, else null.
    const T* Find(std::string_view model) const noexcept {
        if (T* const* table = m_models.Find(model)) return *table;
        if (T* const* table = m_models.Find("")) return *table;
        return nullptr;
    }

    // Calls fn(const T&) for each table the map owns, in registration order.
    template <class Fn>
    void ForEachTable(Fn&& fn) const {
        for (const std::unique_ptr<T>& table : m_tables) fn(*table);
    }

private:
    void Register(std::unique_ptr<T> table) {
        if (!table) return;
        const std::string& name = table->GetModel();
        const CModelFamilyMap& models = GetModelFamilyMap();
        bool entered = false;
        // The owning list grows first, so that a failure there leaves no entry behind it.
        m_tables.reserve(m_tables.size() + 1);
        if (name.empty() || models.IsKnownModel(name)) {
            m_models.SetAt(name, table.get());
            entered = true;
        } else {
            for (const std::string& model : models.GetFamilyModels(name)) {
                T* const* existing = m_models.Find(model);
                if (!existing || !table->KeepExisting(**existing)) m_models.SetAt(model, table.get());
                entered = true;
            }
        }
        if (entered) m_tables.push_back(std::move(table));
    }

    atl::CStringKeyedMap<T*> m_models;
    std::vector<std::unique_ptr<T>> m_tables;
};

#pragma once
// Base of a table that holds for one instrument model or for every model of a family; the empty
// name means every model.
#include <string>
#include <utility>

class CModelBasedType {
public:
    explicit CModelBasedType(std::string model) : m_model(std::move(model)) {}
    CModelBasedType(const CModelBasedType&) = delete;
    CModelBasedType& operator=(const CModelBasedType&) = delete;
    virtual ~CModelBasedType() = default;

    // Asked when this table is registered for a family and one of the family's models already has
    // a table: true keeps the existing one.
    virtual bool KeepExisting(const CModelBasedType& /*existing*/) const { return true; }

    const std::string& GetModel() const noexcept { return m_model; }

private:
    std::string m_model;
};

#pragma once
// A format context for sessions whose tests convert no enum.
#include "core/IEnumFormatter.h"

class CFakeEnumFormatter : public IEnumFormatter {
public:
    HRESULT ValueToCommand(const std::string&, long, std::string&) override { return E_NOTIMPL; }
    HRESULT CommandToValue(const std::string&, const std::string&, long&) override { return E_NOTIMPL; }
    long GetMaxCommandLength(const std::string&) override { return 0; }
};

#pragma once
// The driver's C attribute table: the 50 attributes by identifier with their value types and
// callbacks, behind the generic attribute entry points.
#include "capi/IviCAttributeManager.h"

class CIviCAttributeMap final : public CIviCAttributeManager {
public:
    static CIviCAttributeMap& Instance() noexcept;

protected:
    // Records the status with its message text, placeholders unreplaced.
    ViStatus ReportStatus(ViSession vi, ViStatus status) override;

private:
    CIviCAttributeMap() noexcept;
};

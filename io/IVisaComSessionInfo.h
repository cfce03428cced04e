#pragma once
// The VISA-COM session's resource information, as handed out by IVisaComSession.
#include "io/IVisaSessionInfo.h"

class IVisaComSessionInfo : public virtual IVisaSessionInfo {
protected:
    ~IVisaComSessionInfo() = default;
};

#pragma once
// The VISA-COM session's unbuffered message I/O, as handed out by IVisaComSession.
#include "io/IVisaLowLevelIo.h"

class IVisaComLowLevelIo : public virtual IVisaLowLevelIo {
protected:
    ~IVisaComLowLevelIo() = default;
};

#pragma once
// The VISA-COM session's register and memory I/O, as handed out by IVisaComSession.
#include "io/IVisaMemoryIo.h"

class IVisaComMemoryIo : public virtual IVisaMemoryIo {
protected:
    ~IVisaComMemoryIo() = default;
};

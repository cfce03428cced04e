#pragma once
// Base of every COM object of the stand-in: counts it among the live objects that tests see.
#include "SimControl.h"

namespace visacom {

class CCountedObject {
public:
    CCountedObject() noexcept { Control().ObjectCreated(); }
    CCountedObject(const CCountedObject&) = delete;
    CCountedObject& operator=(const CCountedObject&) = delete;
    ~CCountedObject() { Control().ObjectDestroyed(); }
};

}  // namespace visacom

#pragma once
// A VISA session over VISA-COM, with its sub-interfaces. The getters hand out plain pointers into
// the same session object: no reference counting, valid as long as the session.
#include "io/IVisaIoSession.h"

class IVisaComLowLevelIo;
class IVisaComSessionInfo;
class IVisaComMemoryIo;
class IVisaComDirectIo;
class IVisaComEventManager;

class IVisaComSession : public virtual IVisaIoSession {
public:
    virtual IVisaComLowLevelIo* GetLowLevelIo() = 0;
    virtual IVisaComSessionInfo* GetSessionInfo() = 0;
    virtual IVisaComMemoryIo* GetMemoryIo() = 0;
    virtual IVisaComDirectIo* GetDirectIo() = 0;
    virtual IVisaComEventManager* GetEventManager() = 0;

protected:
    ~IVisaComSession() = default;
};

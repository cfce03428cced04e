#pragma once
// The VISA additions to a session's unbuffered message I/O: asynchronous transfers and the
// trigger. Trigger protocol codes are the driver's own: 0 default, 1 on, 2 off, 3 sync.
#include <windows.h>
#include <oaidl.h>
#include "io/ILowLevelIo.h"

class IVisaLowLevelIo : public virtual ILowLevelIo {
public:
    // The buffer is only checked: the data do not arrive in it through this call.
    virtual HRESULT ReadAsync(void* buffer, long count, long* jobId) = 0;
    virtual HRESULT WriteAsync(SAFEARRAY** data, long count, long* jobId) = 0;
    virtual HRESULT WriteAsync(const void* buffer, long count, long* jobId) = 0;
    virtual HRESULT AssertTrigger(int protocol) = 0;

protected:
    ~IVisaLowLevelIo() = default;
};

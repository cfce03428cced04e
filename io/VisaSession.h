#pragma once
// A session on a VISA resource: the session core with the VISA interfaces. It knows what a kind
// of resource needs once it is open; every VISA operation belongs to the concrete session.
#include "io/IVisaIoSession.h"
#include "io/IVisaLowLevelIo.h"
#include "io/IVisaMemoryIo.h"
#include "io/IVisaSessionInfo.h"
#include "io/IoSession.h"

class CVisaSession : public virtual CIoSession,
                     public virtual IVisaIoSession,
                     public virtual IVisaLowLevelIo,
                     public virtual IVisaSessionInfo,
                     public virtual IVisaMemoryIo {
public:
    // A socket has no END: only the termination character, while enabled, ends a read early.
    HRESULT GetMessageEndMarked(bool* marked) override;
    // Forgets the kind of resource with the buffers.
    HRESULT Close() override;

protected:
    // Serial and socket resources end messages with a line feed: it becomes the termination
    // character, enabled, and END goes with the last byte of each write. Other resources keep
    // VISA's settings. Only a failure to read the interface type fails the open.
    HRESULT OnOpen() override;

private:
    bool m_socket = false;
};

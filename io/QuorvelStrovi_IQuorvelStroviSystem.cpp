// QuorvelStrovi's implementation of IQuorvelStroviSystem: direct I/O on the driver's own VISA-COM
// session, refused while the driver simulates, since no session is open then.
#include "dcpwr/QuorvelStrovi.h"
#include "io/IVisaComDirectIo.h"

namespace {

HRESULT RefuseInSimulation(IErrorReporter& reporter) {
    return reporter.ReportIoError("Direct I/O operations are not available in simulation mode.");
}

}  // namespace

HRESULT QuorvelStrovi::IQuorvelStroviSystem_ReadBytes(SAFEARRAY** Val) {
    if (IsSimulating()) return RefuseInSimulation(*GetErrorReporter());
    return GetVisaComSession().GetDirectIo()->ReadBytes(Val);
}

HRESULT QuorvelStrovi::IQuorvelStroviSystem_ReadString(BSTR* Val) {
    if (IsSimulating()) return RefuseInSimulation(*GetErrorReporter());
    return GetVisaComSession().GetDirectIo()->ReadString(Val);
}

// A null Buffer is refused like the null Val, before the simulation check.
HRESULT QuorvelStrovi::IQuorvelStroviSystem_WriteBytes(SAFEARRAY** Buffer, __int64* Val) {
    if (!Buffer || !*Buffer) return GetErrorReporter()->ReportNullPointer("WriteBytes", "Buffer", "");
    if (IsSimulating()) return RefuseInSimulation(*GetErrorReporter());
    return GetVisaComSession().GetDirectIo()->WriteBytes(Buffer, Val);
}

HRESULT QuorvelStrovi::IQuorvelStroviSystem_WriteString(BSTR Data) {
    if (IsSimulating()) return RefuseInSimulation(*GetErrorReporter());
    return GetVisaComSession().GetDirectIo()->WriteString(Data);
}

HRESULT QuorvelStrovi::IQuorvelStroviSystem_get_IOTimeout(LONG* Val) {
    if (IsSimulating()) return RefuseInSimulation(*GetErrorReporter());
    return GetVisaComSession().GetTimeout(Val);
}

HRESULT QuorvelStrovi::IQuorvelStroviSystem_put_IOTimeout(LONG Val) {
    if (IsSimulating()) return RefuseInSimulation(*GetErrorReporter());
    return GetVisaComSession().SetTimeout(Val);
}

HRESULT QuorvelStrovi::IQuorvelStroviSystem_get_DirectIO(IFormattedIO488** Val) {
    if (IsSimulating()) return RefuseInSimulation(*GetErrorReporter());
    return GetVisaComSession().GetDirectIo()->GetIFormattedIO488Pointer(Val);
}

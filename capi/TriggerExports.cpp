// The exported trigger operations; the driver refuses each as not supported, and the caller gets
// that status with the driver's description.
#include "QuorvelStroviLib.h"
#include "capi/CApiGuard.h"
#include "capi/DriverInterface.h"
#include "capi/qvstrovi.h"

ViStatus _VI_FUNC qvstrovi_Abort(ViSession Vi) {
    return CApiGuard(Vi, [&] {
        return CallDriver<IIviDCPwrTrigger>(Vi, [](auto& trigger) { return trigger.Abort(); });
    });
}

ViStatus _VI_FUNC qvstrovi_Initiate(ViSession Vi) {
    return CApiGuard(Vi, [&] {
        return CallDriver<IIviDCPwrTrigger>(Vi, [](auto& trigger) { return trigger.Initiate(); });
    });
}

ViStatus _VI_FUNC qvstrovi_SendSoftwareTrigger(ViSession Vi) {
    return CApiGuard(Vi, [&] {
        return CallDriver<IIviDCPwrTrigger>(Vi, [](auto& trigger) { return trigger.SendSoftwareTrigger(); });
    });
}

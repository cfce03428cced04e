// The exported inherent functions that reach the driver as a whole: utility operations, self test,
// error query and message, revision query, and the driver-operation functions.
#include <algorithm>
#include "ComBSTR.h"
#include "QuorvelStroviLib.h"
#include "capi/ArgumentChecks.h"
#include "capi/CApiGuard.h"
#include "capi/DriverInterface.h"
#include "capi/StatusConversion.h"
#include "capi/StatusTables.h"
#include "capi/StringResult.h"
#include "capi/qvstrovi.h"
#include "core/AnsiText.h"

namespace {

// The fixed size of the message buffers of the inherent functions.
constexpr ViInt32 MessageBufferSize = 256;

}  // namespace

ViStatus _VI_FUNC qvstrovi_reset(ViSession Vi) {
    // Each utility export runs one IIviDriverUtility member through CallDriver, and the status
    // comes from CallDriver.
    return CApiGuard(Vi, [&] { return CallDriver<IIviDriverUtility>(Vi, [](auto& u) { return u.Reset(); }); });
}

ViStatus _VI_FUNC qvstrovi_ResetWithDefaults(ViSession Vi) {
    return CApiGuard(Vi,
                     [&] { return CallDriver<IIviDriverUtility>(Vi, [](auto& u) { return u.ResetWithDefaults(); }); });
}

ViStatus _VI_FUNC qvstrovi_Disable(ViSession Vi) {
    return CApiGuard(Vi, [&] { return CallDriver<IIviDriverUtility>(Vi, [](auto& u) { return u.Disable(); }); });
}

ViStatus _VI_FUNC qvstrovi_self_test(ViSession Vi, ViInt16* TestResult, ViChar TestMessage[]) {
    return CApiGuard(Vi, [&] {
        // A null TestResult is refused before the driver is reached, so no self test starts;
        // TestMessage is not checked here.
        if (!TestResult) return RefuseNullPointer(Vi, "TestResult");
        // The COM member writes 32 bits; a code beyond 16 bits is clamped so that a failure never
        // reads as 0.
        LONG result = 0;
        // hr starts as E_FAIL, so TestResult stays unwritten if the lambda does not run.
        HRESULT hr = E_FAIL;
        // The lambda keeps the member's HRESULT in hr, apart from the status that also covers the
        // copy into the 256-byte message buffer.
        const ViStatus status = CallDriverForText<IIviDriverUtility>(
            Vi, MessageBufferSize, TestMessage, [&](auto& u, BSTR* message) { return hr = u.SelfTest(&result, message); });
        // A result of 70000 is written as 32767, and -70000 as -32768.
        if (SUCCEEDED(hr)) *TestResult = static_cast<ViInt16>(std::clamp<LONG>(result, -32768, 32767));
        return status;
    });
}

ViStatus _VI_FUNC qvstrovi_error_query(ViSession Vi, ViInt32* ErrorCode, ViChar ErrorMessage[]) {
    return CApiGuard(Vi, [&] {
        if (!ErrorCode) return RefuseNullPointer(Vi, "ErrorCode");
        LONG code = 0;
        HRESULT hr = E_FAIL;
        const ViStatus status = CallDriverForText<IIviDriverUtility>(
            Vi, MessageBufferSize, ErrorMessage, [&](auto& u, BSTR* message) { return hr = u.ErrorQuery(&code, message); });
        // The code is written whenever ErrorQuery succeeded, even when a cut message makes the
        // status the needed size.
        if (SUCCEEDED(hr)) *ErrorCode = code;
        return status;
    });
}

ViStatus _VI_FUNC qvstrovi_error_message(ViSession, ViStatus ErrorCode, ViChar ErrorMessage[]) {
    // Session 0 is passed to the guard whatever Vi is, so any handle gets the message.
    return CApiGuard(0, [&] {
        // CopyStringResult takes a BSTR, so the narrow table text is widened here and narrowed
        // again inside it; an unlisted status gives an empty text, copied as a lone NUL with
        // result 0.
        const atl::CComBSTR text(AnsiToWide(GetStatusMessage(ErrorCode)));
        // The result is 0 when the text fits in 256 bytes, otherwise the needed size after a cut
        // copy; a null buffer only gets the size.
        return CopyStringResult(text, MessageBufferSize, ErrorMessage);
    });
}

ViStatus _VI_FUNC qvstrovi_revision_query(ViSession Vi, ViChar DriverRev[], ViChar InstrRev[]) {
    return CApiGuard(Vi, [&] {
        // Both revisions are read and copied whatever the other's copy gives (a null buffer only
        // asks for the size); the result is the first status that is not 0 among the four.
        CDriverInterface<IIviDriverIdentity> identity;
        if (const ViStatus status = GetDriverInterface(Vi, identity)) return status;
        atl::CComBSTR driverText;
        const HRESULT hr = identity->get_Revision(&driverText);
        const ViStatus driverStatus = CopyTextResult(Vi, hr, driverText, MessageBufferSize, DriverRev);
        // A failed driver-revision read ends the call, so the firmware revision is not read and
        // InstrRev is left unwritten.
        if (FAILED(hr)) return driverStatus;
        atl::CComBSTR firmwareText;
        const HRESULT firmwareHr = identity->get_InstrumentFirmwareRevision(&firmwareText);
        const ViStatus firmwareStatus = CopyTextResult(Vi, firmwareHr, firmwareText, MessageBufferSize, InstrRev);
        // A non-zero driverStatus, such as the needed size of a cut copy, is returned even when
        // the firmware read failed.
        return driverStatus != VI_SUCCESS ? driverStatus : firmwareStatus;
    });
}

ViStatus _VI_FUNC qvstrovi_InvalidateAllAttributes(ViSession Vi) {
    return CApiGuard(Vi, [&] {
        // The driver-operation exports run IIviDriverOperation members in the same way as the
        // utility ones.
        return CallDriver<IIviDriverOperation>(Vi, [](auto& o) { return o.InvalidateAllAttributes(); });
    });
}

ViStatus _VI_FUNC qvstrovi_ClearInterchangeWarnings(ViSession Vi) {
    return CApiGuard(Vi, [&] {
        return CallDriver<IIviDriverOperation>(Vi, [](auto& o) { return o.ClearInterchangeWarnings(); });
    });
}

ViStatus _VI_FUNC qvstrovi_ResetInterchangeCheck(ViSession Vi) {
    return CApiGuard(Vi, [&] {
        return CallDriver<IIviDriverOperation>(Vi, [](auto& o) { return o.ResetInterchangeCheck(); });
    });
}

ViStatus _VI_FUNC qvstrovi_GetNextCoercionRecord(ViSession Vi, ViInt32 BufferSize, ViChar Record[]) {
    return CApiGuard(Vi, [&] {
        // The caller's BufferSize is used here instead of the fixed 256, so the full buffer rule
        // applies, including a negative size.
        return CallDriverForText<IIviDriverOperation>(
            Vi, BufferSize, Record, [](auto& o, BSTR* text) { return o.GetNextCoercionRecord(text); });
    });
}

ViStatus _VI_FUNC qvstrovi_GetNextInterchangeWarning(ViSession Vi, ViInt32 BufferSize, ViChar Warning[]) {
    return CApiGuard(Vi, [&] {
        // This works as the coercion-record reader does, with GetNextInterchangeWarning as the
        // source of the text.
        return CallDriverForText<IIviDriverOperation>(
            Vi, BufferSize, Warning, [](auto& o, BSTR* text) { return o.GetNextInterchangeWarning(text); });
    });
}

// The properties that describe the driver and the instrument, the operation flags, and the
// inherent members this driver does not support. Text goes out in the thread's ANSI code page
// converted to a BSTR; flags go out as VARIANT_TRUE or VARIANT_FALSE and any non-zero flag that
// comes in counts as true.
#include <string>
#include "ComBSTR.h"
#include "core/AnsiText.h"
#include "core/CoercionRecordQueue.h"
#include "core/Driver.h"
#include "core/IErrorReporter.h"

namespace {

// Converts the narrow text from the thread's ANSI code page to UTF-16 and detaches the new BSTR
// into *value, so the caller owns it and must free it; an empty input gives an empty text, and
// every getter that returns text goes through here.
HRESULT CopyText(const std::string& text, BSTR* value) {
    *value = atl::CComBSTR(AnsiToWide(text)).Detach();
    return S_OK;
}

// VARIANT_TRUE is -1 rather than 1, so a plain bool cannot be stored directly; the mapping here
// keeps every flag getter to the two values that COM callers test against.
HRESULT CopyFlag(bool flag, VARIANT_BOOL* value) noexcept {
    *value = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

}  // namespace

HRESULT CDriver::get_Initialized(VARIANT_BOOL* value) {
    // Every getter reports a null out-pointer under its own member name with "val" as the
    // parameter and writes nothing, so callers get the reporter's HRESULT and the thread's error
    // information instead of an access violation.
    if (!value) return GetErrorReporter()->ReportNullPointer("get_Initialized", "val", "");
    return CopyFlag(m_initialized, value);
}

HRESULT CDriver::get_Description(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_Description", "val", "");
    // The build note is appended on every read and never stored, so m_description itself stays
    // unmarked; a description of "Driver" reads back as "Driver [Compiled for 64-bit.]".
    return CopyText(m_description + " [Compiled for 64-bit.]", value);
}

HRESULT CDriver::get_Revision(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_Revision", "val", "");
    return CopyText(m_revision, value);
}

HRESULT CDriver::get_Vendor(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_Vendor", "val", "");
    return CopyText(m_vendor, value);
}

HRESULT CDriver::get_GroupCapabilities(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_GroupCapabilities", "val", "");
    return CopyText(m_groupCapabilities, value);
}

HRESULT CDriver::get_Identifier(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_Identifier", "val", "");
    return CopyText(m_identifier, value);
}

HRESULT CDriver::get_InstrumentFirmwareRevision(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_InstrumentFirmwareRevision", "val", "");
    // In simulation there is no instrument to ask, so the text is built from the driver's own
    // revision with the prefix "Sim"; a revision of 1.0 reads as Sim1.0. m_firmwareRevision is
    // used only when not simulating.
    return CopyText(m_simulate ? "Sim" + m_revision : m_firmwareRevision, value);
}

HRESULT CDriver::get_InstrumentManufacturer(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_InstrumentManufacturer", "val", "");
    // In simulation the vendor stands in for the manufacturer, for the same reason as the firmware
    // revision.
    return CopyText(m_simulate ? m_vendor : m_manufacturer, value);
}

HRESULT CDriver::get_InstrumentModel(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_InstrumentModel", "val", "");
    return CopyText(m_model, value);
}

HRESULT CDriver::get_SpecificationMajorVersion(long* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_SpecificationMajorVersion", "val", "");
    *value = m_specificationMajorVersion;
    return S_OK;
}

HRESULT CDriver::get_SpecificationMinorVersion(long* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_SpecificationMinorVersion", "val", "");
    *value = m_specificationMinorVersion;
    return S_OK;
}

HRESULT CDriver::get_SupportedInstrumentModels(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_SupportedInstrumentModels", "val", "");
    return CopyText(m_supportedModels, value);
}

HRESULT CDriver::get_LogicalName(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_LogicalName", "val", "");
    return CopyText(m_logicalName, value);
}

HRESULT CDriver::get_IoResourceDescriptor(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_IoResourceDescriptor", "val", "");
    return CopyText(m_resourceDescriptor, value);
}

HRESULT CDriver::get_Cache(VARIANT_BOOL* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_Cache", "val", "");
    return CopyFlag(m_cache, value);
}

HRESULT CDriver::put_Cache(VARIANT_BOOL value) {
    // Any non-zero value counts as true, not only VARIANT_TRUE.
    m_cache = value != VARIANT_FALSE;
    // Switching caching off discards every cached attribute value, so values read while caching
    // was on cannot be returned later; switching it on keeps whatever the cache holds.
    if (!m_cache) return InvalidateAllAttributes();
    return S_OK;
}

HRESULT CDriver::get_InterchangeCheck(VARIANT_BOOL* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_InterchangeCheck", "val", "");
    return CopyFlag(m_interchangeCheck, value);
}

HRESULT CDriver::put_InterchangeCheck(VARIANT_BOOL value) {
    // Only turning the check on is refused when it is unsupported; turning it off is always
    // accepted.
    if (value != VARIANT_FALSE && !m_interchangeCheckSupported)
        return GetErrorReporter()->ReportValueNotSupported("VARIANT_TRUE", "val", "put_InterchangeCheck", "");
    m_interchangeCheck = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT CDriver::get_QueryInstrumentStatus(VARIANT_BOOL* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_QueryInstrumentStatus", "val", "");
    return CopyFlag(m_queryInstrumentStatus, value);
}

HRESULT CDriver::put_QueryInstrumentStatus(VARIANT_BOOL value) {
    // The flag is stored before the status is cleared, so it stays set even when ClearStatus fails
    // and its HRESULT is returned.
    m_queryInstrumentStatus = value != VARIANT_FALSE;
    // Errors from before the checks began are not the next call's.
    if (m_queryInstrumentStatus && !m_simulate) return ClearStatus();
    return S_OK;
}

HRESULT CDriver::get_RangeCheck(VARIANT_BOOL* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_RangeCheck", "val", "");
    return CopyFlag(m_rangeCheck, value);
}

HRESULT CDriver::put_RangeCheck(VARIANT_BOOL value) {
    m_rangeCheck = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT CDriver::get_RecordCoercions(VARIANT_BOOL* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_RecordCoercions", "val", "");
    return CopyFlag(m_recordCoercions, value);
}

HRESULT CDriver::put_RecordCoercions(VARIANT_BOOL value) {
    m_recordCoercions = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT CDriver::get_Simulate(VARIANT_BOOL* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_Simulate", "val", "");
    return CopyFlag(m_simulate, value);
}

HRESULT CDriver::put_Simulate(VARIANT_BOOL value) {
    // A driver initialised in simulation has no session to turn to.
    if (value == VARIANT_FALSE && m_initialSimulate) return GetErrorReporter()->ReportCannotChangeSimulationState("");
    // Turning simulation on is always accepted; turning it off succeeds only for a driver that was
    // not initialised in simulation.
    m_simulate = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT CDriver::get_DriverSetup(BSTR* value) {
    if (!value) return GetErrorReporter()->ReportNullPointer("get_DriverSetup", "val", "");
    return CopyText(m_driverSetup, value);
}

HRESULT CDriver::InvalidateAllAttributes() {
    // Without a root link there is no attribute tree to invalidate, and the call still succeeds.
    if (RootLink()) GetRoot()->InvalidateTree();
    return S_OK;
}

HRESULT CDriver::ClearInterchangeWarnings() {
    return GetErrorReporter()->ReportMethodNotSupported("ClearInterchangeWarnings", "");
}

HRESULT CDriver::GetNextInterchangeWarning(BSTR* warning) {
    if (!warning) return GetErrorReporter()->ReportNullPointer("GetNextInterchangeWarning", "pbstrWarning", "");
    *warning = nullptr;
    return GetErrorReporter()->ReportMethodNotSupported("GetNextInterchangeWarning", "");
}

HRESULT CDriver::ResetInterchangeCheck() {
    return GetErrorReporter()->ReportMethodNotSupported("ResetInterchangeCheck", "");
}

HRESULT CDriver::GetNextCoercionRecord(BSTR* record) {
    if (!record) return GetErrorReporter()->ReportNullPointer("GetNextCoercionRecord", "val", "");
    *record = nullptr;
    // When recording is off or there is no record queue, oldest stays empty and the caller
    // receives an empty text with S_OK rather than an error.
    std::string oldest;
    if (m_recordCoercions && GetCoercionRecords()) GetCoercionRecords()->TakeOldest(oldest);
    return CopyText(oldest, record);
}

HRESULT CDriver::AttachToExistingCSession() {
    return GetErrorReporter()->ReportMethodNotSupported("AttachToExistingCSession", "");
}

HRESULT CDriver::get_NativeCHandle(long* handle) {
    if (!handle) return GetErrorReporter()->ReportNullPointer("get_NativeCHandle", "val", "");
    *handle = 0;
    return GetErrorReporter()->ReportPropertyNotSupported("get_NativeCHandle", "");
}

HRESULT CDriver::LockObject() { return GetErrorReporter()->ReportMethodNotSupported("LockObject", ""); }

HRESULT CDriver::UnlockObject() { return GetErrorReporter()->ReportMethodNotSupported("UnlockObject", ""); }

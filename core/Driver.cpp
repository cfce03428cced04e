/*
 * Answers the driver root's node queries from its own fields. The driver is its own root, reads
 * options, DriverSetup items and settings from string-keyed maps by lower-cased name, converts
 * settings to the requested type, maps virtual and physical channel names, and keeps the stack of
 * executing call contexts. GetCoercionRecords returns null until FinalConstruct has made the
 * queue.
 */
#include "core/Driver.h"
#include "ComException.h"
#include "core/AnsiText.h"
#include "core/TextCase.h"

namespace {

// Returns a copy of the found value; an absent key gives "".
std::string Lookup(const atl::CStringKeyedMap<std::string>& map, const std::string& key) {
    const std::string* found = map.Find(key);
    return found ? *found : std::string();
}

// A copy of the stored setting converted to the type; false when absent or not convertible.
bool ConvertedSetting(const atl::CStringKeyedMap<atl::CComVariant>& settings, const std::string& name, VARTYPE type,
                      atl::CComVariant& converted) {
    // Settings are keyed in lower case, so "Foo" and "foo" find the same entry.
    const atl::CComVariant* stored = settings.Find(LowerCase(name));
    // Converting a copy leaves the stored setting with its original type for later reads.
    if (!stored || FAILED(converted.CopyFrom(*stored))) return false;
    return SUCCEEDED(converted.ChangeType(type));
}

}  // namespace

CDriver::CDriver() : m_traceWriter(std::make_unique<CTraceWriter>()) {
    // Room for the usual nesting, kept for the driver's life so that a member call costs the
    // stack no allocation.
    constexpr std::size_t usualDepth = 10;
    m_callContexts.reserve(usualDepth);
}

CDriver::~CDriver() {
    // The queue and the trace writer go before the call-context stack, which goes before the
    // strings and maps.
    m_coercionRecords.reset();
    m_traceWriter.reset();
}

HRESULT CDriver::FinalConstruct() {
    HRESULT hr = OnFinalConstruct();
    // The queue is made even when the hook fails, sized by whatever limit the hook left in
    // m_coercionRecordLimit.
    m_coercionRecords = std::make_unique<CCoercionRecordQueue>(m_coercionRecordLimit);
    return hr;
}

void CDriver::FinalRelease() {
    // The driver's own release step runs before the node's.
    OnFinalRelease();
    CNode::FinalRelease();
}

CNode* CDriver::GetRoot() { return this; }

const CNode* CDriver::GetRoot() const { return this; }

CTraceWriter* CDriver::GetTraceWriter() { return m_traceWriter.get(); }

std::string CDriver::GetModel() { return m_initialized ? m_model : std::string(); }

std::string CDriver::GetResourceDescriptor() { return m_resourceDescriptor; }

std::string CDriver::GetInitOption(const std::string& name) { return Lookup(m_options, LowerCase(name)); }

std::string CDriver::GetDriverSetupOption(const std::string& name) {
    return Lookup(m_driverSetupItems, LowerCase(name));
}

bool CDriver::GetConfigurableInitialSetting(const std::string& name, bool& value) {
    atl::CComVariant converted;
    if (!ConvertedSetting(m_settings, name, VT_BOOL, converted)) return false;
    // Any nonzero VARIANT_BOOL counts as true.
    value = V_BOOL(&converted) != VARIANT_FALSE;
    return true;
}

bool CDriver::GetConfigurableInitialSetting(const std::string& name, double& value) {
    atl::CComVariant converted;
    if (!ConvertedSetting(m_settings, name, VT_R8, converted)) return false;
    value = V_R8(&converted);
    return true;
}

bool CDriver::GetConfigurableInitialSetting(const std::string& name, long& value) {
    atl::CComVariant converted;
    if (!ConvertedSetting(m_settings, name, VT_I4, converted)) return false;
    value = V_I4(&converted);
    return true;
}

bool CDriver::GetConfigurableInitialSetting(const std::string& name, std::string& value) {
    const atl::CComVariant* stored = m_settings.Find(LowerCase(name));
    // Only a setting stored as a string is taken; numbers are not turned into text.
    if (!stored || V_VT(stored) != VT_BSTR) return false;
    const BSTR text = V_BSTR(stored);
    // SysStringLen gives the stored length, so embedded nulls are converted too.
    value = WideToAnsi(std::wstring_view(text, ::SysStringLen(text)));
    return true;
}

bool CDriver::GetConfigurableInitialSetting(const std::string& name, VARIANT& value) {
    const atl::CComVariant* stored = m_settings.Find(LowerCase(name));
    return stored && SUCCEEDED(stored->CopyTo(&value));
}

std::string CDriver::GetPhysicalName(const std::string& virtualName) {
    // A qualified name ("rc!!name") loses its qualifier also when it is not mapped, so that the
    // names get_Name hands out find their channels again.
    const std::string* mapped = m_virtualNames.Find(LowerCase(virtualName));
    // For example, an unmapped "rc!!ch1" gives "ch1", and a name mapped to "ch2" gives "ch2".
    const std::string& physicalName = mapped ? *mapped : virtualName;
    const std::size_t separator = physicalName.find("!!");
    return separator == std::string::npos ? physicalName : physicalName.substr(separator + 2);
}

std::string CDriver::GetVirtualName(const std::string& physicalName) {
    // Names with no mapping come back exactly as given, in their original case.
    const std::string* mapped = m_physicalToVirtualNames.Find(LowerCase(physicalName));
    return mapped ? *mapped : physicalName;
}

std::string CDriver::GetQualifiedPhysicalName(const std::string& repCapName, const std::string& physicalName) {
    std::string qualified = repCapName + "!!" + physicalName;
    // Physical names are kept as stored, so this lookup matches case exactly, unlike the others.
    return m_physicalNames.Find(qualified) ? qualified : physicalName;
}

bool CDriver::IsInitialized() { return m_initialized; }

bool CDriver::IsCacheEnabled() { return m_cache; }

bool CDriver::IsInterchangeCheckEnabled() { return m_interchangeCheck; }

bool CDriver::IsQueryInstrumentStatusEnabled() { return m_queryInstrumentStatus; }

bool CDriver::IsRangeCheckEnabled() { return m_rangeCheck; }

bool CDriver::IsRecordCoercionsEnabled() { return m_recordCoercions; }

bool CDriver::IsSimulating() { return m_simulate; }

CCoercionRecordQueue* CDriver::GetCoercionRecords() { return m_coercionRecords.get(); }

const CCallContext* CDriver::GetCallContext() {
    // A member body that failed to push its context would otherwise read from an empty vector.
    if (m_callContexts.empty()) atl::ThrowHResult(E_FAIL);
    return m_callContexts.back();
}

void CDriver::PushCallContext(const CCallContext* context) { m_callContexts.push_back(context); }

void CDriver::PopCallContext() noexcept {
    // Popping an empty stack does nothing, so a scope whose push failed still unwinds safely.
    if (!m_callContexts.empty()) m_callContexts.pop_back();
}

std::string CDriver::GetSerialNumber() { return m_serialNumber; }

void CDriver::SetQueryInstrumentStatus(bool enabled) { m_queryInstrumentStatus = enabled; }

bool CDriver::IsResetRequested() { return m_resetRequested; }

bool CDriver::IsIdQueryRequested() { return m_idQueryRequested; }

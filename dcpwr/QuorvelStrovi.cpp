/*
 * Implements the driver object. FinalConstruct fills the identity, timeout and limit fields before
 * handing on to CDriver, and the Get overrides give the base its session, error reporter, class
 * name and repeated-capability table. Output channels are the one repeated capability, and their
 * names come from the instrument model at run time. The type-information members load the type
 * library from the resource module. The channel lookups resolve a name or a 1-based index against
 * the child nodes of the channel class.
 */
#include "dcpwr/QuorvelStrovi.h"
#include <array>
#include <cstring>
#include <utility>
#include "ComPtr.h"
#include "TypeLibRegistration.h"
#include "core/AnsiText.h"
#include "core/QuorvelStroviModule.h"
#include "core/TextTrim.h"
#include "dcpwr/ModelChannels.h"
#include "dcpwr/QuorvelStroviOutputChannel.h"

namespace {

// The interfaces whose failures carry error information.
constexpr std::array<GUID, 14> ErrorInfoInterfaces = {{
    {0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}},  // IProvideClassInfo
    {0xA6BC3AC0, 0xDBAA, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}},  // IProvideClassInfo2
    {0x240DE551, 0xCDCC, 0x470E, {0x88, 0x33, 0xAA, 0x68, 0x77, 0x5C, 0x73, 0x28}},  // IQuorvelStrovi
    {0x47ED5184, 0xA398, 0x11D4, {0xBA, 0x58, 0x00, 0x00, 0x64, 0x65, 0x73, 0x74}},  // IIviDriver
    {0x47ED5188, 0xA398, 0x11D4, {0xBA, 0x58, 0x00, 0x00, 0x64, 0x65, 0x73, 0x74}},  // IIviDriverOperation
    {0x47ED5186, 0xA398, 0x11D4, {0xBA, 0x58, 0x00, 0x00, 0x64, 0x65, 0x73, 0x74}},  // IIviDriverIdentity
    {0x47ED5185, 0xA398, 0x11D4, {0xBA, 0x58, 0x00, 0x00, 0x64, 0x65, 0x73, 0x74}},  // IIviComponentIdentity
    {0x47ED5189, 0xA398, 0x11D4, {0xBA, 0x58, 0x00, 0x00, 0x64, 0x65, 0x73, 0x74}},  // IIviDriverUtility
    {0x089E39B8, 0x6040, 0x4AE2, {0xB6, 0xC3, 0x4E, 0xF5, 0x97, 0xDC, 0x76, 0x60}},  // IQuorvelStroviOutputs
    {0x47ED51B6, 0xA398, 0x11D4, {0xBA, 0x58, 0x00, 0x00, 0x64, 0x65, 0x73, 0x74}},  // IIviDCPwr
    {0x47ED51B7, 0xA398, 0x11D4, {0xBA, 0x58, 0x00, 0x00, 0x64, 0x65, 0x73, 0x74}},  // IIviDCPwrOutputs
    {0x47ED51B9, 0xA398, 0x11D4, {0xBA, 0x58, 0x00, 0x00, 0x64, 0x65, 0x73, 0x74}},  // IIviDCPwrTrigger
    {0x5C41BD0A, 0x8BCC, 0x49E7, {0xBF, 0x66, 0xB9, 0xB9, 0xC3, 0xA1, 0xF0, 0x07}},  // IQuorvelStroviSystem
    {0x0F3A3F16, 0xB8C4, 0x44DB, {0x86, 0x83, 0x81, 0x2A, 0xDA, 0x66, 0x1E, 0x3E}},  // IQuorvelStroviOutputsTracking
}};

// Channel names are known only from the model, at run time.
const char* const* NoFixedInstanceNames() {
    static const char* const names[] = {""};
    return names;
}

}  // namespace

CLSID GetDriverClsid() noexcept { return CLSID_QuorvelStrovi; }

// m_session receives the reporter built just before it. Members initialize in declaration order,
// so this holds only while m_errorReporter is declared before m_session.
QuorvelStrovi::QuorvelStrovi()
    : m_errorReporter(std::make_unique<CQuorvelStroviErrorReporter>(CLSID_QuorvelStrovi, this)),
      m_session(m_errorReporter.get()) {}

HRESULT QuorvelStrovi::FinalConstruct() {
    m_prefix = "qvstrovi";
    m_identifier = "QuorvelStrovi";
    m_vendor = "Quorvel";
    m_description = "IVI Driver for QuorvelStrovi";
    m_revision = "1.0.2.0";
    m_groupCapabilities = "IviDCPwrBase,IviDCPwrMeasurement";
    // The default model is the four-channel one, and it is listed first even though the channel
    // table lists it last.
    m_supportedModels = "VTX20-A4,VTX20-A2,VTX20-A3";
    m_defaultModel = "VTX20-A4";
    m_specificationMinorVersion = 0;
    m_specificationMajorVersion = 3;
    m_interchangeCheckSupported = false;
    m_selfTestTimeout = 2000;
    m_disableTimeout = 2000;
    m_resetTimeout = 2000;
    m_coercionRecordLimit = 1000;
    // The fields are set before the base's FinalConstruct runs, and its result is returned as this
    // one's.
    return CDriver::FinalConstruct();
}

void QuorvelStrovi::FinalRelease() { CDriver::FinalRelease(); }

HRESULT QuorvelStrovi::OnFinalConstruct() { return S_OK; }

void QuorvelStrovi::OnFinalRelease() {}

HRESULT QuorvelStrovi::OnInitialize() { return S_OK; }

HRESULT QuorvelStrovi::OnClose() { return S_OK; }

IIoSession* QuorvelStrovi::GetIoSession() { return &m_session; }

IErrorReporter* QuorvelStrovi::GetErrorReporter() { return m_errorReporter.get(); }

const std::string& QuorvelStrovi::GetClassName() {
    static const std::string name = "QuorvelStrovi";
    return name;
}

const CRepCapClassInfo* const* QuorvelStrovi::GetRepCapTable() {
    static const CRepCapClassInfo outputChannels = {QuorvelStroviOutputChannel::ClassName().c_str(),
                                                    &_RepCap<QuorvelStroviOutputChannel>::CreateNode,
                                                    &NoFixedInstanceNames};
    // The table ends at the null entry. Its one class is the output channel, whose nodes are
    // created through _RepCap's CreateNode.
    static const CRepCapClassInfo* const table[] = {&outputChannels, nullptr};
    return table;
}

HRESULT QuorvelStrovi::GetRepCapNames(const std::string& className, std::vector<std::string>& names) {
    // Any other class gets no names and still succeeds.
    if (className != QuorvelStroviOutputChannel::ClassName()) return S_OK;
    atl::CComBSTR model;
    HRESULT hr = CDriver::get_InstrumentModel(&model);
    if (FAILED(hr)) return hr;
    // The model is narrowed and matched exactly, so a model differing only in case or surrounding
    // spaces is unknown.
    const ModelChannels* channels = FindModelChannels(WideToAnsi(model.View()));
    // An unknown model fails without error information; the caller discards the names.
    if (!channels) return E_FAIL;
    // Names are appended, so any names already in the vector stay in front.
    for (std::string& name : ChannelNames(*channels)) names.push_back(std::move(name));
    return S_OK;
}

CVisaComSession& QuorvelStrovi::GetVisaComSession() { return m_session; }

STDMETHODIMP QuorvelStrovi::InterfaceSupportsErrorInfo(REFIID iid) {
    for (const GUID& supported : ErrorInfoInterfaces) {
        if (IsEqualIID(iid, supported)) return S_OK;
    }
    return S_FALSE;
}

STDMETHODIMP QuorvelStrovi::GetClassInfo(ITypeInfo** typeInfo) {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    // The buffer holds MAX_PATH characters for the resource module's path, and the library is
    // loaded without registering it.
    wchar_t path[MAX_PATH];
    HRESULT hr = atl::GetModulePath(CQuorvelStroviModule::ResourceModule(), path);
    if (FAILED(hr)) return hr;
    atl::CComPtr<ITypeLib> library;
    hr = ::LoadTypeLibEx(path, REGKIND_NONE, &library);
    if (FAILED(hr)) return hr;
    // The coclass's type information is looked up by CLSID.
    return library->GetTypeInfoOfGuid(CLSID_QuorvelStrovi, typeInfo);
}

STDMETHODIMP QuorvelStrovi::GetGUID(DWORD, GUID* guid) {
    if (!guid) return E_POINTER;
    *guid = GUID_NULL;
    return E_FAIL;
}

HRESULT QuorvelStrovi::FindChannel(const atl::CComBSTR& name, CNode*& channel) {
    const std::string narrowName = WideToAnsi(name.View());
    const std::string wanted(TrimWhiteSpace(narrowName));
    const ChildArray* channels = FindChildren(QuorvelStroviOutputChannel::ClassName());
    if (!channels) return E_UNEXPECTED;
    // With exactly one channel, an empty or all-blank name selects it. With more channels, an
    // empty name goes on to the physical-name lookup.
    if (channels->size() == 1 && wanted.empty()) {
        channel = channels->front();
        return S_OK;
    }
    // The trimmed name is mapped to a physical name, which is compared with each instance name
    // ignoring case, and the first match wins.
    const std::string physicalName = GetPhysicalName(wanted);
    for (const atl::CComPtr<CNode>& candidate : *channels) {
        const std::string& instanceName = static_cast<CRepCap*>(candidate.Get())->GetInstanceName();
        if (::_stricmp(instanceName.c_str(), physicalName.c_str()) == 0) {
            channel = candidate;
            return S_OK;
        }
    }
    // With no match, the call fails with the reporter's unknown-physical-identifier error and an
    // empty identifier.
    return GetErrorReporter()->ReportUnknownPhysicalIdentifier("");
}

HRESULT QuorvelStrovi::GetRepCapItemName(long index, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    const ChildArray* channels = FindChildren(QuorvelStroviOutputChannel::ClassName());
    if (!channels) return E_UNEXPECTED;
    // The index is 1-based. With 3 channels, 1 to 3 are valid, and 0 or 4 is refused as an invalid
    // Index.
    if (index < 1 || static_cast<std::size_t>(index) > channels->size())
        return GetErrorReporter()->ReportInvalidValue("Index", index, "%d", "");
    // Index 1 reads element 0.
    const auto* channel = static_cast<CRepCap*>((*channels)[static_cast<std::size_t>(index) - 1].Get());
    const std::string qualified =
        GetQualifiedPhysicalName(QuorvelStroviOutputChannel::GetRepCapName(), channel->GetInstanceName());
    *name = atl::CComBSTR(AnsiToWide(qualified)).Detach();
    return S_OK;
}

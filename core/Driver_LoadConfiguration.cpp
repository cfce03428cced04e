// Initialize's configuration step: defaults, then the IVI Configuration Store, then the option
// string. The store is optional: when it cannot be created, run or loaded, the resource name is
// the resource descriptor and only the defaults and the option string apply.
#include <cstdint>
#include <string>
#include "ComBSTR.h"
#include "ComException.h"
#include "ComPtr.h"
#include "ComVariant.h"
#include "IviConfigSim.h"
#include "core/AnsiText.h"
#include "core/Driver.h"
#include "core/IErrorReporter.h"
#include "core/TextCase.h"
#include "core/TextTrim.h"

namespace {

using CSettingsMap = atl::CStringKeyedMap<atl::CComVariant>;
using CNameMap = atl::CStringKeyedMap<std::string>;

std::wstring_view View(BSTR text) noexcept { return {text ? text : L"", ::SysStringLen(text)}; }

// A failure the loading takes as "not there" leaves no error information behind, so that it
// cannot be mistaken for the description of a later failure.
void ForgetErrorInfo() noexcept { ::SetErrorInfo(0, nullptr); }

// Inside a step, a failed store call raises its HRESULT; so does a missing object that the call
// was to hand out.
template <class I>
void RequireObject(HRESULT hr, const atl::CComPtr<I>& object) {
    atl::ThrowIfFailed(hr);
    if (!object) atl::ThrowHResult(E_POINTER);
}

template <class I>
std::string ReadText(I* object, HRESULT (STDMETHODCALLTYPE I::*getter)(BSTR*)) {
    atl::CComBSTR text;
    atl::ThrowIfFailed((object->*getter)(&text));
    return WideToAnsi(text.View());
}

template <class I, class T>
T ReadValue(I* object, HRESULT (STDMETHODCALLTYPE I::*getter)(T*)) {
    T value{};
    atl::ThrowIfFailed((object->*getter)(&value));
    return value;
}

template <class I>
bool ReadFlag(I* object, HRESULT (STDMETHODCALLTYPE I::*getter)(VARIANT_BOOL*)) {
    return ReadValue(object, getter) != VARIANT_FALSE;
}

// A 1-based collection index of the type the collection takes.
VARIANT IndexKey(VARTYPE type, std::int64_t index) noexcept {
    VARIANT key;
    ::VariantInit(&key);
    V_VT(&key) = type;
    if (type == VT_INT)
        V_INT(&key) = static_cast<INT>(index);
    else
        V_I4(&key) = static_cast<LONG>(index);
    return key;
}

atl::CComVariant NameKey(const std::string& name) {
    atl::CComVariant key;
    V_BSTR(&key) = atl::CComBSTR(AnsiToWide(name)).Detach();
    V_VT(&key) = VT_BSTR;
    return key;
}

HRESULT OpenConfigurationStore(atl::CComPtr<IConfigStore>& store) {
    atl::CComPtr<IUnknown> component;
    HRESULT hr = ::CoCreateInstance(CLSID_ConfigStore, nullptr, CLSCTX_ALL, IID_IUnknown,
                                    reinterpret_cast<void**>(&component));
    if (FAILED(hr)) return hr;
    if (!component) return E_POINTER;
    hr = ::OleRun(component);
    if (FAILED(hr)) return hr;
    atl::CComPtr<IConfigStore> opened;
    hr = component.QueryInterface(&opened);
    if (FAILED(hr)) return hr;
    if (!opened) return E_POINTER;
    atl::CComBSTR location;
    hr = opened->get_ProcessDefaultLocation(&location);
    if (FAILED(hr)) return hr;
    if (location.Length() == 0) {
        hr = opened->get_MasterLocation(&location);
        if (FAILED(hr)) return hr;
    }
    hr = opened->Deserialize(location);
    if (FAILED(hr)) return hr;
    store = std::move(opened);
    return S_OK;
}

// Any failure of the store counts as no session.
atl::CComPtr<IConfigDriverSession> FindDriverSession(IConfigStore* store, BSTR name) {
    atl::CComPtr<IConfigDriverSession> session;
    if (FAILED(store->GetDriverSession(name, &session))) {
        session.Release();
        ForgetErrorInfo();
    }
    return session;
}

// Any failure of the store counts as no module.
atl::CComPtr<IConfigSoftwareModule> FindSoftwareModule(IConfigStore* store, const std::string& name) {
    atl::CComPtr<IConfigSoftwareModules> modules;
    atl::CComPtr<IConfigSoftwareModule> module;
    if (FAILED(store->get_SoftwareModules(&modules)) || !modules ||
        FAILED(modules->get_Item(NameKey(name), &module))) {
        module.Release();
        ForgetErrorInfo();
    }
    return module;
}

// The components of the owner's "Configurable Initial Settings" structure; none when there is no
// such item, when it is not a structure, or when the store fails on the way.
template <class Owner>
atl::CComPtr<IConfigDataComponents> FindInitialSettings(Owner* owner) {
    atl::CComPtr<IConfigDataComponents> components;
    atl::CComPtr<IConfigDataComponent> item;
    atl::CComPtr<IConfigStructure> structure;
    atl::CComPtr<IConfigDataComponents> settings;
    const HRESULT hr = atl::ComGuard([&] {
        HRESULT result = owner->get_DataComponents(&components);
        if (SUCCEEDED(result) && components)
            result = components->get_Item(NameKey("Configurable Initial Settings"), &item);
        if (SUCCEEDED(result) && item) result = item.QueryInterface(&structure);
        if (SUCCEEDED(result) && structure) result = structure->get_DataComponents(&settings);
        return result;
    });
    if (FAILED(hr) || !settings) {
        settings.Release();
        ForgetErrorInfo();
    }
    return settings;
}

// The value interface of a component: a component without it fails the walk with E_POINTER.
template <class I>
atl::CComPtr<I> ValueOf(IConfigDataComponent* component) {
    atl::CComPtr<I> value;
    const HRESULT hr = component->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&value));
    if (hr == E_NOINTERFACE) atl::ThrowHResult(E_POINTER);
    RequireObject(hr, value);
    return value;
}

// The String, Integer, Real and Boolean settings of one structure; other types are skipped. The
// count is read again before each item.
void LoadSettingsStructure(IConfigDataComponents* settings, CSettingsMap& settingsMap) {
    for (std::int64_t index = 1; index <= ReadValue(settings, &IConfigDataComponents::get_Count); ++index) {
        atl::CComPtr<IConfigDataComponent> component;
        RequireObject(settings->get_Item(IndexKey(VT_INT, index), &component), component);
        const std::string name = LowerCase(TrimWhiteSpace(ReadText(component.Get(), &IConfigDataComponent::get_Name)));
        const std::string type = ReadText(component.Get(), &IConfigDataComponent::get_Type);
        atl::CComVariant value;
        if (EqualsIgnoringCase(type, "String")) {
            atl::CComBSTR text;
            atl::ThrowIfFailed(ValueOf<IConfigString>(component)->get_Value(&text));
            V_BSTR(&value) = text.Detach();
            V_VT(&value) = VT_BSTR;
        } else if (EqualsIgnoringCase(type, "Integer")) {
            V_I4(&value) = ReadValue(ValueOf<IConfigInteger>(component).Get(), &IConfigInteger::get_Value);
            V_VT(&value) = VT_I4;
        } else if (EqualsIgnoringCase(type, "Real")) {
            V_R8(&value) = ReadValue(ValueOf<IConfigReal>(component).Get(), &IConfigReal::get_Value);
            V_VT(&value) = VT_R8;
        } else if (EqualsIgnoringCase(type, "Boolean")) {
            V_I2(&value) = ReadValue(ValueOf<IConfigBoolean>(component).Get(), &IConfigBoolean::get_Value);
            V_VT(&value) = VT_I2;
        } else {
            continue;
        }
        settingsMap.SetAt(name, std::move(value));
    }
}

// A String setting "model" names the model.
void ApplyModelSetting(const CSettingsMap& settings, std::string& model) {
    const atl::CComVariant* setting = settings.Find("model");
    if (setting && V_VT(setting) == VT_BSTR) model = WideToAnsi(View(V_BSTR(setting)));
}

// The configurable initial settings of a driver session or a software module.
template <class Owner>
HRESULT LoadConfigurableInitialSettings(Owner* owner, CSettingsMap& settings, std::string& model) {
    const atl::CComPtr<IConfigDataComponents> structure = FindInitialSettings(owner);
    if (!structure) return S_OK;
    return atl::ComGuard([&] {
        LoadSettingsStructure(structure, settings);
        ApplyModelSetting(settings, model);
        return S_OK;
    });
}

// Each virtual name maps to its physical name; a name with ranges maps name+n to the physical
// name with n moved by the range's starting physical index instead, for every n of each range.
void LoadVirtualNames(IConfigDriverSession* session, CNameMap& virtualNames, CNameMap& physicalToVirtualNames) {
    virtualNames.RemoveAll();
    physicalToVirtualNames.RemoveAll();
    atl::CComPtr<IConfigVirtualNames> names;
    RequireObject(session->get_VirtualNames(&names), names);
    const long count = ReadValue(names.Get(), &IConfigVirtualNames::get_Count);
    for (std::int64_t index = 1; index <= count; ++index) {
        atl::CComPtr<IConfigVirtualName> name;
        RequireObject(names->get_Item(IndexKey(VT_I4, index), &name), name);
        const std::string virtualName = ReadText(name.Get(), &IConfigVirtualName::get_Name);
        const std::string physicalName = ReadText(name.Get(), &IConfigVirtualName::get_MapTo);
        atl::CComPtr<IConfigVirtualRanges> ranges;
        RequireObject(name->get_VirtualRanges(&ranges), ranges);
        const long rangeCount = ReadValue(ranges.Get(), &IConfigVirtualRanges::get_Count);
        if (rangeCount <= 0) {
            virtualNames.SetAt(LowerCase(virtualName), physicalName);
            physicalToVirtualNames.SetAt(LowerCase(physicalName), virtualName);
            continue;
        }
        for (std::int64_t rangeIndex = 1; rangeIndex <= rangeCount; ++rangeIndex) {
            atl::CComPtr<IConfigVirtualRange> range;
            RequireObject(ranges->get_Item(IndexKey(VT_I4, rangeIndex), &range), range);
            // 64 bits: a maximum of LONG_MAX ends the walk, and the physical number cannot overflow.
            const std::int64_t min = ReadValue(range.Get(), &IConfigVirtualRange::get_Min);
            const std::int64_t max = ReadValue(range.Get(), &IConfigVirtualRange::get_Max);
            const std::int64_t start = ReadValue(range.Get(), &IConfigVirtualRange::get_StartingPhysicalIndex);
            for (std::int64_t n = min; n <= max; ++n) {
                const std::string numberedVirtual = virtualName + std::to_string(n);
                const std::string numberedPhysical = physicalName + std::to_string(n + start - min);
                virtualNames.SetAt(LowerCase(numberedVirtual), numberedPhysical);
                physicalToVirtualNames.SetAt(LowerCase(numberedPhysical), numberedVirtual);
            }
        }
    }
}

// The module's physical names as stored, each to its repeated-capability name.
HRESULT LoadPhysicalNames(IConfigSoftwareModule* module, CNameMap& physicalNames) {
    return atl::ComGuard([&] {
        atl::CComPtr<IConfigPhysicalNames> names;
        RequireObject(module->get_PhysicalNames(&names), names);
        const long count = ReadValue(names.Get(), &IConfigPhysicalNames::get_Count);
        for (std::int64_t index = 1; index <= count; ++index) {
            atl::CComPtr<IConfigPhysicalName> name;
            RequireObject(names->get_Item(IndexKey(VT_I4, index), &name), name);
            const std::string physicalName = ReadText(name.Get(), &IConfigPhysicalName::get_Name);
            physicalNames.SetAt(physicalName, ReadText(name.Get(), &IConfigPhysicalName::get_RepCapName));
        }
        return S_OK;
    });
}

}  // namespace

HRESULT CDriver::LoadConfiguration(BSTR resourceName, BSTR optionString) {
    m_optionString = WideToAnsi(View(optionString));
    m_logicalName.clear();
    m_resourceDescriptor.clear();
    m_options.RemoveAll();
    m_driverSetupItems.RemoveAll();
    m_settings.RemoveAll();
    m_virtualNames.RemoveAll();
    m_physicalToVirtualNames.RemoveAll();
    // A model named by an earlier Initialize, or read from an earlier instrument, must not decide
    // this one: the store, the DriverSetup item or the default does.
    m_model.clear();
    m_cache = true;
    m_interchangeCheck = false;
    m_queryInstrumentStatus = false;
    m_rangeCheck = true;
    m_recordCoercions = false;
    m_simulate = false;
    const std::string resource = WideToAnsi(View(resourceName));

    HRESULT hr = S_OK;
    atl::CComPtr<IConfigStore> store;
    if (FAILED(OpenConfigurationStore(store))) {
        ForgetErrorInfo();
        m_resourceDescriptor = resource;
        hr = ApplyOptionString(m_optionString);
    } else if (const atl::CComPtr<IConfigDriverSession> session = FindDriverSession(store, resourceName)) {
        m_logicalName = resource;
        hr = LoadDriverConfiguration(session);
        if (SUCCEEDED(hr)) hr = LoadConfigurableInitialSettings(session.Get(), m_settings, m_model);
        if (SUCCEEDED(hr)) hr = ApplyOptionString(m_optionString);
        if (SUCCEEDED(hr)) {
            atl::CComPtr<IConfigSoftwareModule> module;
            hr = session->get_SoftwareModule(&module);
            // A failed lookup of the session's module ends the loading before its closing step.
            if (FAILED(hr)) return hr;
            if (module) hr = LoadPhysicalNames(module, m_physicalNames);
        }
    } else {
        m_resourceDescriptor = resource;
        if (const atl::CComPtr<IConfigSoftwareModule> module = FindSoftwareModule(store, m_prefix)) {
            hr = LoadConfigurableInitialSettings(module.Get(), m_settings, m_model);
            if (SUCCEEDED(hr)) hr = ApplyOptionString(m_optionString);
            if (SUCCEEDED(hr)) hr = LoadPhysicalNames(module, m_physicalNames);
        } else {
            hr = GetErrorReporter()->ReportCannotRecover(
                "Software module could not be loaded from the IVI Configuration Store.");
        }
    }

    if (m_simulate && m_model.empty()) m_model = m_defaultModel;
    m_initialCache = m_cache;
    m_initialInterchangeCheck = m_interchangeCheck;
    m_initialQueryInstrumentStatus = m_queryInstrumentStatus;
    m_initialRangeCheck = m_rangeCheck;
    m_initialRecordCoercions = m_recordCoercions;
    m_initialSimulate = m_simulate;
    return hr;
}

HRESULT CDriver::LoadDriverConfiguration(IConfigDriverSession* session) {
    std::string driverSetup;
    const HRESULT hr = atl::ComGuard([&] {
        LoadVirtualNames(session, m_virtualNames, m_physicalToVirtualNames);
        m_resourceDescriptor.clear();
        atl::CComPtr<IConfigHardwareAsset> asset;
        atl::ThrowIfFailed(session->get_HardwareAsset(&asset));
        if (asset) m_resourceDescriptor = ReadText(asset.Get(), &IConfigHardwareAsset::get_IoResourceDescriptor);
        m_cache = ReadFlag(session, &IConfigDriverSession::get_Cache);
        m_interchangeCheck = ReadFlag(session, &IConfigDriverSession::get_InterchangeCheck);
        m_queryInstrumentStatus = ReadFlag(session, &IConfigDriverSession::get_QueryInstrStatus);
        m_rangeCheck = ReadFlag(session, &IConfigDriverSession::get_RangeCheck);
        m_recordCoercions = ReadFlag(session, &IConfigDriverSession::get_RecordCoercions);
        m_simulate = ReadFlag(session, &IConfigDriverSession::get_Simulate);
        driverSetup = ReadText(session, &IConfigDriverSession::get_DriverSetup);
        return S_OK;
    });
    if (FAILED(hr)) return hr;
    return ApplyDriverSetup(driverSetup);
}

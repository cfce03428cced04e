#pragma once
// What the configuration-store stand-in serves: an in-memory store that a test builds as its
// fixture (driver sessions, software modules, their data components and repeated-capability
// names), the failures it injects per member, and the log of the members called.
#include <windows.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace iviconfig {

// Failures of the stand-in's own (FACILITY_ITF, outside the driver's ranges).
constexpr HRESULT IVICONFIGSIM_E_NOT_FOUND = static_cast<HRESULT>(0x8004A001);   // no item of that name or index
constexpr HRESULT IVICONFIGSIM_E_NOT_LOADED = static_cast<HRESULT>(0x8004A002);  // read before Deserialize

// The interface a data component answers besides IConfigDataComponent.
enum class ValueKind { None, Structure, Boolean, Real, Integer, String };

struct CDataComponent {
    std::wstring name;
    std::wstring type;
    ValueKind kind = ValueKind::None;
    bool booleanValue = false;
    double realValue = 0.0;
    long integerValue = 0;
    std::wstring stringValue;
    std::vector<CDataComponent> components;  // a structure's
    // When failed, what the query for the component's value or structure interface answers.
    HRESULT queryFailure = S_OK;

    static CDataComponent Boolean(std::wstring name, bool value);
    static CDataComponent Real(std::wstring name, double value);
    static CDataComponent Integer(std::wstring name, long value);
    static CDataComponent String(std::wstring name, std::wstring value);
    static CDataComponent Structure(std::wstring name, std::vector<CDataComponent> components);
    // A component of a type that answers no further interface, such as "APIReference".
    static CDataComponent Other(std::wstring name, std::wstring type);
};

struct CVirtualRange {
    long min = 0;
    long max = 0;
    long startingPhysicalIndex = 0;
};

struct CVirtualName {
    std::wstring name;
    std::wstring mapTo;
    std::vector<CVirtualRange> ranges;
};

struct CPhysicalName {
    std::wstring name;
    std::wstring repCapName;
};

struct CSoftwareModule {
    std::wstring name;
    std::vector<CDataComponent> dataComponents;
    std::vector<CPhysicalName> physicalNames;
};

struct CDriverSession {
    std::wstring name;
    // The I/O resource descriptor of the session's hardware asset; none without an asset.
    std::optional<std::wstring> ioResourceDescriptor;
    bool cache = true;
    bool interchangeCheck = false;
    bool queryInstrStatus = false;
    bool rangeCheck = true;
    bool recordCoercions = false;
    bool simulate = false;
    std::wstring driverSetup;
    std::vector<CDataComponent> dataComponents;
    std::wstring softwareModule;  // the name of a module of the store; empty for none
    std::vector<CVirtualName> virtualNames;
};

class CStoreContents {
public:
    // Deserialize succeeds only with the location the data lives at.
    std::wstring location = L"C:\\ProgramData\\IVI Foundation\\IVI\\IviConfigurationStore.xml";
    std::wstring processDefaultLocation;
    std::wstring masterLocation = location;
    std::vector<CDriverSession> sessions;
    std::vector<CSoftwareModule> modules;

    // Makes a member answer hr without doing anything; members are named "<interface>.<member>",
    // such as "IConfigStore.Deserialize", "IConfigDriverSession.Simulate", "IRunnableObject.Run"
    // or "IClassFactory.CreateInstance".
    void Fail(const std::wstring& member, HRESULT hr) { m_failures[member] = hr; }
    HRESULT InjectedFailure(const std::wstring& member) const;

    void Log(const std::wstring& member) { m_calls.push_back(member); }
    const std::vector<std::wstring>& Calls() const noexcept { return m_calls; }
    bool WasCalled(const std::wstring& member) const;

    // Set by a successful Deserialize: the lookups answer only afterwards.
    bool IsLoaded() const noexcept { return m_loaded; }
    void SetLoaded() noexcept { m_loaded = true; }

    // Case-insensitive lookups by name; null when absent.
    const CDriverSession* FindSession(std::wstring_view name) const noexcept;
    const CSoftwareModule* FindModule(std::wstring_view name) const noexcept;

private:
    std::map<std::wstring, HRESULT> m_failures;
    std::vector<std::wstring> m_calls;
    bool m_loaded = false;
};

}  // namespace iviconfig

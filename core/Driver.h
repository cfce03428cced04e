#pragma once
// The root of the driver tree: what every node reaches through the root. The inherent flags and
// their initial values, the Initialize arguments, the identity of the connected instrument, the
// option, DriverSetup, setting and name maps, the driver's fixed identity strings and timeouts,
// the coercion records, and the stack of the COM members being executed.
#include <windows.h>
#include <oaidl.h>
#include <memory>
#include <string>
#include <vector>
#include "CriticalSection.h"
#include "StringKeyedMap.h"
#include "core/CoercionRecordQueue.h"
#include "core/IEnumFormatter.h"
#include "core/Node.h"
#include "core/TraceWriter.h"
#include "ComVariant.h"

struct IConfigDriverSession;

class CDriver : public CNode, public IEnumFormatter {
public:
    // Raises the Win32 error when the call-context lock cannot be made.
    CDriver();
    ~CDriver() override;

    // Node operations over the driver's own fields.
    HRESULT FinalConstruct() override;
    void FinalRelease() override;
    CNode* GetRoot() override;
    const CNode* GetRoot() const override;
    CTraceWriter* GetTraceWriter() override;
    // The model while initialised, else "".
    std::string GetModel() override;
    std::string GetResourceDescriptor() override;
    // Names are looked up in lower case; "" when absent.
    std::string GetInitOption(const std::string& name) override;
    std::string GetDriverSetupOption(const std::string& name) override;
    // The typed forms convert a copy of the stored value; false (value untouched) when absent or
    // when it does not convert. The string form takes stored strings only.
    bool GetConfigurableInitialSetting(const std::string& name, bool& value) override;
    bool GetConfigurableInitialSetting(const std::string& name, double& value) override;
    bool GetConfigurableInitialSetting(const std::string& name, long& value) override;
    bool GetConfigurableInitialSetting(const std::string& name, std::string& value) override;
    bool GetConfigurableInitialSetting(const std::string& name, VARIANT& value) override;
    // The configuration store's physical name of a virtual name, unmapped names as given; of a
    // name "rc!!name", mapped or not, the text after the first "!!".
    std::string GetPhysicalName(const std::string& virtualName) override;
    std::string GetVirtualName(const std::string& physicalName) override;
    // "rc!!physical" when the store lists it, else the physical name.
    std::string GetQualifiedPhysicalName(const std::string& repCapName, const std::string& physicalName) override;
    bool IsInitialized() override;
    bool IsCacheEnabled() override;
    bool IsInterchangeCheckEnabled() override;
    bool IsQueryInstrumentStatusEnabled() override;
    bool IsRangeCheckEnabled() override;
    bool IsRecordCoercionsEnabled() override;
    bool IsSimulating() override;
    CCoercionRecordQueue* GetCoercionRecords() override;

    HRESULT PollInstrumentErrors() override;
    // The innermost executing member; raises E_FAIL when none executes.
    const CCallContext* GetCallContext() override;

    HRESULT ValueToCommand(const std::string& enumName, long value, std::string& command) override;
    HRESULT CommandToValue(const std::string& enumName, const std::string& command, long& value) override;
    long GetMaxCommandLength(const std::string& enumName) override;

    // The call-context stack, shared by the driver and its channels on every thread; the
    // context is not owned. Push raises E_OUTOFMEMORY when the stack cannot grow. The stack needs
    // no lock of its own: every member of the tree pushes, reads and pops it while holding the
    // driver's object lock.
    void PushCallContext(const CCallContext* context);
    void PopCallContext() noexcept;

    // The COM object's lock, which every member of the driver and of its channels holds for its
    // call (a channel's member takes it before the channel's own).
    virtual atl::CComCriticalSection& GetObjectLock() = 0;

    // Operations the driver adds after the node's, in this order.
    virtual HRESULT OnFinalConstruct() = 0;
    virtual void OnFinalRelease() = 0;
    virtual HRESULT Close();
    virtual HRESULT Initialize(BSTR resourceName, VARIANT_BOOL idQuery, VARIANT_BOOL reset, BSTR optionString);
    virtual HRESULT get_Initialized(VARIANT_BOOL* value);
    virtual HRESULT Disable();
    virtual HRESULT ErrorQuery(long* errorCode, BSTR* errorMessage);
    virtual HRESULT LockObject();
    virtual HRESULT Reset();
    virtual HRESULT ResetWithDefaults();
    virtual HRESULT SelfTest(long* testResult, BSTR* testMessage);
    virtual HRESULT UnlockObject();
    virtual HRESULT get_Description(BSTR* value);
    virtual HRESULT get_Revision(BSTR* value);
    virtual HRESULT get_Vendor(BSTR* value);
    virtual HRESULT get_GroupCapabilities(BSTR* value);
    virtual HRESULT get_Identifier(BSTR* value);
    // In simulation "Sim" and the driver's revision.
    virtual HRESULT get_InstrumentFirmwareRevision(BSTR* value);
    // In simulation the driver's vendor.
    virtual HRESULT get_InstrumentManufacturer(BSTR* value);
    // The model field, also while not initialised.
    virtual HRESULT get_InstrumentModel(BSTR* value);
    virtual HRESULT get_SpecificationMajorVersion(long* value);
    virtual HRESULT get_SpecificationMinorVersion(long* value);
    virtual HRESULT get_SupportedInstrumentModels(BSTR* value);
    virtual HRESULT get_LogicalName(BSTR* value);
    virtual HRESULT get_IoResourceDescriptor(BSTR* value);
    virtual HRESULT get_Cache(VARIANT_BOOL* value);
    virtual HRESULT put_Cache(VARIANT_BOOL value);
    virtual HRESULT get_InterchangeCheck(VARIANT_BOOL* value);
    virtual HRESULT put_InterchangeCheck(VARIANT_BOOL value);
    virtual HRESULT get_QueryInstrumentStatus(VARIANT_BOOL* value);
    virtual HRESULT put_QueryInstrumentStatus(VARIANT_BOOL value);
    virtual HRESULT get_RangeCheck(VARIANT_BOOL* value);
    virtual HRESULT put_RangeCheck(VARIANT_BOOL value);
    virtual HRESULT get_RecordCoercions(VARIANT_BOOL* value);
    virtual HRESULT put_RecordCoercions(VARIANT_BOOL value);
    virtual HRESULT get_Simulate(VARIANT_BOOL* value);
    virtual HRESULT put_Simulate(VARIANT_BOOL value);
    virtual HRESULT get_DriverSetup(BSTR* value);
    virtual HRESULT InvalidateAllAttributes();
    virtual HRESULT ClearInterchangeWarnings();
    virtual HRESULT GetNextInterchangeWarning(BSTR* warning);
    virtual HRESULT ResetInterchangeCheck();
    virtual HRESULT GetNextCoercionRecord(BSTR* record);
    virtual HRESULT AttachToExistingCSession();
    virtual HRESULT get_NativeCHandle(long* handle);
    virtual HRESULT QueryInstrumentIdentity();
    virtual HRESULT OpenIoSession();
    virtual HRESULT ClearStatus();
    virtual HRESULT CloseIoSession();
    virtual HRESULT ApplyInitialAttributes();
    virtual std::string GetSerialNumber();
    // Stores the flag and sends nothing.
    virtual void SetQueryInstrumentStatus(bool enabled);
    virtual bool IsResetRequested();
    virtual bool IsIdQueryRequested();

protected:
    // Initialize's configuration step: defaults, then the IVI Configuration Store (a driver session
    // named by the resource name, or else the driver's software module), then the option string.
    HRESULT LoadConfiguration(BSTR resourceName, BSTR optionString);
    // The option string: its DriverSetup part first, then its options in the option list's walk
    // order; the first failure ends it.
    HRESULT ApplyOptionString(const std::string& optionString);
    // Replaces the DriverSetup string and map, then applies the items in walk order.
    HRESULT ApplyDriverSetup(const std::string& driverSetup);
    // One option: an inherent flag or any other name, kept in the option map unless refused.
    HRESULT ProcessInitOption(const std::string& name, const std::string& value);
    // One DriverSetup item: the model or a trace setting; every item goes into the DriverSetup map.
    HRESULT ProcessDriverSetupOption(const std::string& name, const std::string& value);

    // Inherent flags, then their values after Initialize's configuration, in the same order.
    bool m_cache = false;
    bool m_interchangeCheck = false;
    bool m_queryInstrumentStatus = false;
    bool m_rangeCheck = false;
    bool m_recordCoercions = false;
    bool m_simulate = false;
    bool m_initialCache = false;
    bool m_initialInterchangeCheck = false;
    bool m_initialQueryInstrumentStatus = false;
    bool m_initialRangeCheck = false;
    bool m_initialRecordCoercions = false;
    bool m_initialSimulate = false;
    bool m_resetRequested = false;
    bool m_idQueryRequested = false;
    bool m_initialized = false;

    std::string m_optionString;
    std::string m_logicalName;
    std::string m_resourceDescriptor;
    std::string m_driverSetup;
    std::string m_manufacturer;
    std::string m_model;
    std::string m_serialNumber;
    std::string m_firmwareRevision;
    std::string m_identityReply;

    // Keyed by lower-case names, except the physical names, which are kept as stored.
    atl::CStringKeyedMap<std::string> m_options;
    atl::CStringKeyedMap<std::string> m_driverSetupItems;
    atl::CStringKeyedMap<atl::CComVariant> m_settings;
    atl::CStringKeyedMap<std::string> m_virtualNames;
    atl::CStringKeyedMap<std::string> m_physicalToVirtualNames;
    atl::CStringKeyedMap<std::string> m_physicalNames;

    // The driver's identity, set once by the driver class.
    std::string m_prefix;
    std::string m_identifier;
    std::string m_vendor;
    std::string m_description;
    std::string m_revision;
    std::string m_groupCapabilities;
    std::string m_supportedModels;
    std::string m_defaultModel;
    long m_specificationMinorVersion = 0;
    long m_specificationMajorVersion = 0;
    bool m_interchangeCheckSupported = false;
    long m_selfTestTimeout = 30000;
    long m_disableTimeout = 30000;
    long m_resetTimeout = 30000;
    long m_coercionRecordLimit = 0;

private:
    // The driver session's virtual names, hardware asset, flags and DriverSetup string.
    HRESULT LoadDriverConfiguration(IConfigDriverSession* session);
    // Initialize's steps once the driver counts as initialised: status, identity, model check,
    // channels, hooks and the requested reset.
    HRESULT IdentifyAndBuildTree();
    // After a failure of those steps: the session is closed, the driver uninitialised and the
    // channels made so far released, keeping the failure's error information.
    void UndoInitialize();

    // Whether the session is open, which Simulate cannot tell once put_Simulate has changed it.
    bool m_ioSessionOpen = false;

    std::unique_ptr<CCoercionRecordQueue> m_coercionRecords;
    std::unique_ptr<CTraceWriter> m_traceWriter;
    // Guarded by the driver's object lock, which every member of the tree holds for its call.
    std::vector<const CCallContext*> m_callContexts;
};

// Binds the driver framework to the generated driver class.
template <class T>
class _Driver : public CDriver {
public:
    ~_Driver() override = default;
};

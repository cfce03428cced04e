#pragma once
// The driver's COM class, the one class that callers create: the root of the driver tree with its
// COM identity, its error reporter, its VISA-COM session and the implementations of its COM
// interfaces. Its channels are QuorvelStroviOutputChannel objects, kept in the child map while
// the driver is initialised.
#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>
#include <memory>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComCoClass.h"
#include "ComInterfaceMap.h"
#include "ComObjectRoot.h"
#include "QuorvelStroviLib.h"
#include "core/Driver.h"
#include "core/QuorvelStroviErrorReporter.h"
#include "core/__IIviComponentIdentity.h"
#include "core/__IIviDriver.h"
#include "core/__IIviDriverIdentity.h"
#include "core/__IIviDriverOperation.h"
#include "core/__IIviDriverUtility.h"
#include "core/__IQuorvelStrovi.h"
#include "dcpwr/MemberCommand.h"
#include "dcpwr/__IIviDCPwr.h"
#include "dcpwr/__IIviDCPwrOutputs.h"
#include "dcpwr/__IIviDCPwrTrigger.h"
#include "io/VisaComSession.h"
#include "io/__IQuorvelStroviSystem.h"
#include "dcpwr/__IQuorvelStroviOutputs.h"
#include "dcpwr/__IQuorvelStroviOutputsTracking.h"

class QuorvelStrovi : public _Driver<QuorvelStrovi>,
                      public atl::CComObjectRootEx,
                      public atl::CComCoClass<QuorvelStrovi, &CLSID_QuorvelStrovi>,
                      public ISupportErrorInfo,
                      public IProvideClassInfo2,
                      public __IQuorvelStrovi<QuorvelStrovi>,
                      public __IIviDriver<QuorvelStrovi>,
                      public __IIviDriverOperation<QuorvelStrovi>,
                      public __IIviDriverIdentity<QuorvelStrovi>,
                      public __IIviComponentIdentity<QuorvelStrovi>,
                      public __IIviDriverUtility<QuorvelStrovi>,
                      public __IQuorvelStroviOutputs<QuorvelStrovi>,
                      public __IIviDCPwr<QuorvelStrovi>,
                      public __IIviDCPwrOutputs<QuorvelStrovi>,
                      public __IIviDCPwrTrigger<QuorvelStrovi>,
                      public __IQuorvelStroviSystem<QuorvelStrovi>,
                      public __IQuorvelStroviOutputsTracking<QuorvelStrovi> {
public:
    // Makes the error reporter first: the session reports through it from the start.
    QuorvelStrovi();

    BEGIN_COM_MAP(QuorvelStrovi)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY2(IProvideClassInfo, IProvideClassInfo2)
    COM_INTERFACE_ENTRY(IProvideClassInfo2)
    COM_INTERFACE_ENTRY(IQuorvelStrovi)
    COM_INTERFACE_ENTRY2(IIviDriver, IQuorvelStrovi)
    COM_INTERFACE_ENTRY(IIviDriverOperation)
    COM_INTERFACE_ENTRY(IIviDriverIdentity)
    COM_INTERFACE_ENTRY2(IIviComponentIdentity, IIviDriverIdentity)
    COM_INTERFACE_ENTRY(IIviDriverUtility)
    COM_INTERFACE_ENTRY(IQuorvelStroviOutputs)
    COM_INTERFACE_ENTRY(IIviDCPwr)
    COM_INTERFACE_ENTRY(IIviDCPwrOutputs)
    COM_INTERFACE_ENTRY(IIviDCPwrTrigger)
    COM_INTERFACE_ENTRY(IQuorvelStroviSystem)
    COM_INTERFACE_ENTRY(IQuorvelStroviOutputsTracking)
    END_COM_MAP()

    // Sets the driver's identity and timeouts.
    HRESULT FinalConstruct() override;
    // The driver's release of its links, in place of the object root's empty one.
    void FinalRelease() override;
    HRESULT OnFinalConstruct() override;
    void OnFinalRelease() override;
    HRESULT OnInitialize() override;
    HRESULT OnClose() override;
    // The embedded session, open or not.
    IIoSession* GetIoSession() override;
    IErrorReporter* GetErrorReporter() override;
    const std::string& GetClassName() override;
    // One class of children: the output channels, all named at run time.
    const CRepCapClassInfo* const* GetRepCapTable() override;
    // "OutputChannel1" up to the channel count of the model; E_FAIL for an unknown model.
    HRESULT GetRepCapNames(const std::string& className, std::vector<std::string>& names) override;

    // The embedded session itself, open or not.
    virtual CVisaComSession& GetVisaComSession();
    atl::CComCriticalSection& GetObjectLock() override { return CriticalSection(); }

    QuorvelStrovi* GetRootDriver() noexcept { return this; }

    // The command step of the driver's own member bodies: the command formatted with the values,
    // without a channel number, pushed (a query's response format with it) for the implementation.
    template <class Implementation, class... Values>
    HRESULT RunCommand(const char* command, const char* responseFormat, Implementation&& implementation,
                       const Values&... values) {
        return RunMemberCommand(*this, static_cast<CDriver*>(this), command, responseFormat, implementation,
                                values...);
    }

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID iid) override;
    // The class's description from the module's type library.
    STDMETHOD(GetClassInfo)(ITypeInfo** typeInfo) override;
    // The class has no source interface.
    STDMETHOD(GetGUID)(DWORD guidKind, GUID* guid) override;

    // The channel of a caller's name: trimmed, mapped from a virtual name and compared without
    // regard to case; with a single channel an empty name finds it.
    template <class Interface>
    HRESULT GetRepCapItem(atl::CComBSTR name, Interface** item) {
        if (!item) return E_POINTER;
        *item = nullptr;
        CNode* channel = nullptr;
        HRESULT hr = FindChannel(name, channel);
        if (FAILED(hr)) return hr;
        return channel->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(item));
    }
    // The qualified name of the channel at a 1-based index.
    HRESULT GetRepCapItemName(long index, BSTR* name);

    // The implementations of the COM members, interface by interface.
    // IQuorvelStrovi
    virtual HRESULT IQuorvelStrovi_get_Outputs(IQuorvelStroviOutputs** val);
    virtual HRESULT IQuorvelStrovi_get_System(IQuorvelStroviSystem** val);
    // IIviDriver
    virtual HRESULT IIviDriver_Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset,
                                          BSTR OptionString);
    virtual HRESULT IIviDriver_Close();
    virtual HRESULT IIviDriver_get_DriverOperation(IIviDriverOperation** val);
    virtual HRESULT IIviDriver_get_Identity(IIviDriverIdentity** val);
    virtual HRESULT IIviDriver_get_Utility(IIviDriverUtility** val);
    virtual HRESULT IIviDriver_get_Initialized(VARIANT_BOOL* val);
    // IIviDriverOperation
    virtual HRESULT IIviDriverOperation_InvalidateAllAttributes();
    virtual HRESULT IIviDriverOperation_ClearInterchangeWarnings();
    virtual HRESULT IIviDriverOperation_GetNextInterchangeWarning(BSTR* val);
    virtual HRESULT IIviDriverOperation_ResetInterchangeCheck();
    virtual HRESULT IIviDriverOperation_GetNextCoercionRecord(BSTR* val);
    virtual HRESULT IIviDriverOperation_get_LogicalName(BSTR* val);
    virtual HRESULT IIviDriverOperation_get_IoResourceDescriptor(BSTR* val);
    virtual HRESULT IIviDriverOperation_get_Cache(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_Cache(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_InterchangeCheck(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_InterchangeCheck(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_QueryInstrumentStatus(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_QueryInstrumentStatus(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_RangeCheck(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_RangeCheck(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_RecordCoercions(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_RecordCoercions(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_Simulate(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_Simulate(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_DriverSetup(BSTR* val);
    // IIviDriverIdentity
    virtual HRESULT IIviDriverIdentity_get_InstrumentManufacturer(BSTR* val);
    virtual HRESULT IIviDriverIdentity_get_InstrumentModel(BSTR* val);
    virtual HRESULT IIviDriverIdentity_get_InstrumentFirmwareRevision(BSTR* val);
    virtual HRESULT IIviDriverIdentity_get_Identifier(BSTR* val);
    virtual HRESULT IIviDriverIdentity_get_SupportedInstrumentModels(BSTR* val);
    virtual HRESULT IIviDriverIdentity_get_SpecificationMajorVersion(LONG* val);
    virtual HRESULT IIviDriverIdentity_get_SpecificationMinorVersion(LONG* val);
    virtual HRESULT IIviDriverIdentity_get_GroupCapabilities(BSTR* val);
    // IIviComponentIdentity
    virtual HRESULT IIviComponentIdentity_get_Description(BSTR* val);
    virtual HRESULT IIviComponentIdentity_get_Revision(BSTR* val);
    virtual HRESULT IIviComponentIdentity_get_Vendor(BSTR* val);
    // IIviDriverUtility
    virtual HRESULT IIviDriverUtility_Reset();
    virtual HRESULT IIviDriverUtility_ResetWithDefaults();
    virtual HRESULT IIviDriverUtility_Disable();
    virtual HRESULT IIviDriverUtility_SelfTest(LONG* TestResult, BSTR* TestMessage);
    virtual HRESULT IIviDriverUtility_ErrorQuery(LONG* ErrorCode, BSTR* ErrorMessage);
    virtual HRESULT IIviDriverUtility_LockObject();
    virtual HRESULT IIviDriverUtility_UnlockObject();
    // IQuorvelStroviOutputs
    virtual HRESULT IQuorvelStroviOutputs_TurnEnabledAll();
    virtual HRESULT IQuorvelStroviOutputs_Measure(QuorvelStroviMeasurementTypeEnum MeasurementType, SAFEARRAY** val);
    virtual HRESULT IQuorvelStroviOutputs_MeasureAll(SAFEARRAY** val);
    virtual HRESULT IQuorvelStroviOutputs_get_Count(LONG* val);
    virtual HRESULT IQuorvelStroviOutputs_get_Item(BSTR Name, IQuorvelStroviOutputChannel** val);
    virtual HRESULT IQuorvelStroviOutputs_get_Name(LONG Index, BSTR* val);
    virtual HRESULT IQuorvelStroviOutputs_get_Delay(VARIANT_BOOL* val);
    virtual HRESULT IQuorvelStroviOutputs_put_Delay(VARIANT_BOOL val);
    virtual HRESULT IQuorvelStroviOutputs_get_OutputProtectionIsolate(QuorvelStroviOutputProtectionIsolateEnum* val);
    virtual HRESULT IQuorvelStroviOutputs_put_OutputProtectionIsolate(QuorvelStroviOutputProtectionIsolateEnum val);
    virtual HRESULT IQuorvelStroviOutputs_get_OutputProtectionWatchdog(DOUBLE* val);
    virtual HRESULT IQuorvelStroviOutputs_put_OutputProtectionWatchdog(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputs_get_Tracking(IQuorvelStroviOutputsTracking** val);
    // IIviDCPwr
    virtual HRESULT IIviDCPwr_get_Outputs(IIviDCPwrOutputs** val);
    virtual HRESULT IIviDCPwr_get_Trigger(IIviDCPwrTrigger** val);
    // IIviDCPwrOutputs
    virtual HRESULT IIviDCPwrOutputs_get_Item(BSTR OutputName, IIviDCPwrOutput** val);
    virtual HRESULT IIviDCPwrOutputs_get_Count(LONG* val);
    virtual HRESULT IIviDCPwrOutputs_get_Name(LONG Index, BSTR* val);
    // IIviDCPwrTrigger
    virtual HRESULT IIviDCPwrTrigger_Abort();
    virtual HRESULT IIviDCPwrTrigger_Initiate();
    virtual HRESULT IIviDCPwrTrigger_SendSoftwareTrigger();
    virtual HRESULT IQuorvelStroviSystem_ReadBytes(SAFEARRAY** Val);
    virtual HRESULT IQuorvelStroviSystem_ReadString(BSTR* Val);
    virtual HRESULT IQuorvelStroviSystem_WriteBytes(SAFEARRAY** Buffer, __int64* Val);
    virtual HRESULT IQuorvelStroviSystem_WriteString(BSTR Data);
    virtual HRESULT IQuorvelStroviSystem_get_IOTimeout(LONG* Val);
    virtual HRESULT IQuorvelStroviSystem_put_IOTimeout(LONG Val);
    virtual HRESULT IQuorvelStroviSystem_get_DirectIO(IFormattedIO488** Val);
    // IQuorvelStroviOutputsTracking
    virtual HRESULT IQuorvelStroviOutputsTracking_get_Enabled(VARIANT_BOOL* val);
    virtual HRESULT IQuorvelStroviOutputsTracking_put_Enabled(VARIANT_BOOL val);
    virtual HRESULT IQuorvelStroviOutputsTracking_get_AbsoluteCurrent(DOUBLE* val);
    virtual HRESULT IQuorvelStroviOutputsTracking_put_AbsoluteCurrent(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputsTracking_get_AbsoluteVoltage(DOUBLE* val);
    virtual HRESULT IQuorvelStroviOutputsTracking_put_AbsoluteVoltage(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputsTracking_QueryTrackBase(SAFEARRAY** val);
    virtual HRESULT IQuorvelStroviOutputsTracking_SetBaseAncher();
    virtual HRESULT IQuorvelStroviOutputsTracking_get_BaseChannel(LONG* val);
    virtual HRESULT IQuorvelStroviOutputsTracking_put_BaseChannel(LONG val);
    virtual HRESULT IQuorvelStroviOutputsTracking_get_TrackingMode(QuorvelStroviTrackingModeEnum* val);
    virtual HRESULT IQuorvelStroviOutputsTracking_put_TrackingMode(QuorvelStroviTrackingModeEnum val);
    virtual HRESULT IQuorvelStroviOutputsTracking_get_RatioCurrent(DOUBLE* val);
    virtual HRESULT IQuorvelStroviOutputsTracking_put_RatioCurrent(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputsTracking_get_RatioVoltage(DOUBLE* val);
    virtual HRESULT IQuorvelStroviOutputsTracking_put_RatioVoltage(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputsTracking_QueryTrackSync(SAFEARRAY** Channel, SAFEARRAY** val);
    virtual HRESULT IQuorvelStroviOutputsTracking_ConfigureTrackSync(VARIANT_BOOL Enable, SAFEARRAY** Channel);

private:
    // The object's own interface with a reference added, as QueryInterface finds it.
    template <class Interface>
    static HRESULT QueryOwnInterface(QuorvelStrovi* object, Interface** out) noexcept {
        if (!object) return E_INVALIDARG;
        if (!out) return E_POINTER;
        return object->_InternalQueryInterface(__uuidof(Interface), reinterpret_cast<void**>(out));
    }

    HRESULT FindChannel(const atl::CComBSTR& name, CNode*& channel);

    // Declared before the session, which holds it: made before the session and deleted after it.
    std::unique_ptr<CQuorvelStroviErrorReporter> m_errorReporter;
    CVisaComSession m_session;
};

// The class id of the driver class, for callers that create the driver without its name.
CLSID GetDriverClsid() noexcept;

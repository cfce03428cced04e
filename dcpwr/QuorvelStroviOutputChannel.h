#pragma once
// One output channel of the instrument: a repeated-capability node that the driver makes at
// Initialize, one per channel of the model, and the COM object behind the channel interfaces.
// Callers cannot create it. Its children table is empty: a channel has no child capabilities.
#include <windows.h>
#include <oaidl.h>
#include <string>
#include "ComCoClass.h"
#include "ComInterfaceMap.h"
#include "ComObjectRoot.h"
#include "QuorvelStroviLib.h"
#include "core/Driver.h"
#include "core/RepCap.h"
#include "dcpwr/MemberCommand.h"
#include "dcpwr/__IIviDCPwrOutput.h"
#include "dcpwr/__IQuorvelStroviOutputChannel.h"

class CVisaComSession;
class QuorvelStrovi;

class QuorvelStroviOutputChannel
    : public _RepCap<QuorvelStroviOutputChannel>,
      public atl::CComObjectRootEx,
      public atl::CComCoClass<QuorvelStroviOutputChannel, &CLSID_QuorvelStroviOutputChannel>,
      public ISupportErrorInfo,
      public __IQuorvelStroviOutputChannel<QuorvelStroviOutputChannel>,
      public __IIviDCPwrOutput<QuorvelStroviOutputChannel> {
public:
    BEGIN_COM_MAP(QuorvelStroviOutputChannel)
    COM_INTERFACE_ENTRY(IIviDCPwrOutput)
    COM_INTERFACE_ENTRY(IQuorvelStroviOutputChannel)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // "QuorvelStroviOutputChannel", under which the driver keeps its channels.
    static const std::string& ClassName();
    // "OutputChannel", with which the driver qualifies channel names.
    static const std::string& GetRepCapName();

    // The driver the channel is attached to; the channel must be attached.
    QuorvelStrovi* GetRootDriver();
    // The number the instrument knows the channel by: its index plus 1.
    long GetChannelNumber() const noexcept { return GetIndex() + 1; }

    // The command step of this channel's member bodies: the command formatted with the values and
    // the channel number last, pushed (a query's response format with it) for the implementation.
    template <class Implementation, class... Values>
    HRESULT RunCommand(const char* command, const char* responseFormat, Implementation&& implementation,
                       const Values&... values) {
        return RunMemberCommand(*this, static_cast<CDriver*>(GetRoot()), command, responseFormat, implementation,
                                values..., GetChannelNumber());
    }

    HRESULT FinalConstruct() override;
    void FinalRelease() override;
    HRESULT OnInitialize() override;
    HRESULT OnClose() override;
    const std::string& GetClassName() override;
    const CRepCapClassInfo* const* GetRepCapTable() override;
    IIoSession* GetIoSession() override;
    IErrorReporter* GetErrorReporter() override;
    // The driver's embedded VISA-COM session, open or not; the channel must be attached.
    virtual CVisaComSession& GetVisaComSession();

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID iid) override;

    // The implementations of the channel's COM members, interface by interface.
    // IIviDCPwrOutput
    virtual HRESULT IIviDCPwrOutput_ConfigureCurrentLimit(IviDCPwrCurrentLimitBehaviorEnum Behavior, DOUBLE Limit);
    virtual HRESULT IIviDCPwrOutput_ConfigureRange(IviDCPwrRangeTypeEnum RangeType, DOUBLE Range);
    virtual HRESULT IIviDCPwrOutput_ConfigureOVP(VARIANT_BOOL Enabled, DOUBLE Limit);
    virtual HRESULT IIviDCPwrOutput_Measure(IviDCPwrMeasurementTypeEnum MeasurementType, DOUBLE* val);
    virtual HRESULT IIviDCPwrOutput_QueryCurrentLimitMax(DOUBLE VoltageLevel, DOUBLE* val);
    virtual HRESULT IIviDCPwrOutput_QueryState(IviDCPwrOutputStateEnum OutputState, VARIANT_BOOL* val);
    virtual HRESULT IIviDCPwrOutput_QueryVoltageLevelMax(DOUBLE CurrentLimit, DOUBLE* val);
    virtual HRESULT IIviDCPwrOutput_ResetOutputProtection();
    virtual HRESULT IIviDCPwrOutput_get_Enabled(VARIANT_BOOL* val);
    virtual HRESULT IIviDCPwrOutput_put_Enabled(VARIANT_BOOL val);
    virtual HRESULT IIviDCPwrOutput_get_TriggerSource(IviDCPwrTriggerSourceEnum* val);
    virtual HRESULT IIviDCPwrOutput_put_TriggerSource(IviDCPwrTriggerSourceEnum val);
    virtual HRESULT IIviDCPwrOutput_get_TriggeredCurrentLimit(DOUBLE* val);
    virtual HRESULT IIviDCPwrOutput_put_TriggeredCurrentLimit(DOUBLE val);
    virtual HRESULT IIviDCPwrOutput_get_TriggeredVoltageLevel(DOUBLE* val);
    virtual HRESULT IIviDCPwrOutput_put_TriggeredVoltageLevel(DOUBLE val);
    virtual HRESULT IIviDCPwrOutput_get_VoltageLevel(DOUBLE* val);
    virtual HRESULT IIviDCPwrOutput_put_VoltageLevel(DOUBLE val);
    virtual HRESULT IIviDCPwrOutput_get_CurrentLimit(DOUBLE* val);
    virtual HRESULT IIviDCPwrOutput_put_CurrentLimit(DOUBLE val);
    virtual HRESULT IIviDCPwrOutput_get_CurrentLimitBehavior(IviDCPwrCurrentLimitBehaviorEnum* val);
    virtual HRESULT IIviDCPwrOutput_put_CurrentLimitBehavior(IviDCPwrCurrentLimitBehaviorEnum val);
    virtual HRESULT IIviDCPwrOutput_get_OVPLimit(DOUBLE* val);
    virtual HRESULT IIviDCPwrOutput_put_OVPLimit(DOUBLE val);
    virtual HRESULT IIviDCPwrOutput_get_OVPEnabled(VARIANT_BOOL* val);
    virtual HRESULT IIviDCPwrOutput_put_OVPEnabled(VARIANT_BOOL val);
    // IQuorvelStroviOutputChannel
    virtual HRESULT IQuorvelStroviOutputChannel_ConfigureCurrentLimit(DOUBLE Limit);
    virtual HRESULT IQuorvelStroviOutputChannel_QueryCurrentLimitMinMax(DOUBLE* Min, DOUBLE* Max);
    virtual HRESULT IQuorvelStroviOutputChannel_get_CurrentLimit(DOUBLE* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_put_CurrentLimit(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputChannel_get_OCPLimit(DOUBLE* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_put_OCPLimit(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputChannel_ConfigureOCP(DOUBLE Limit);
    virtual HRESULT IQuorvelStroviOutputChannel_get_VoltageLevel(DOUBLE* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_put_VoltageLevel(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputChannel_QueryVoltageLevelMinMax(DOUBLE* Min, DOUBLE* Max);
    virtual HRESULT IQuorvelStroviOutputChannel_get_OVPLimit(DOUBLE* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_put_OVPLimit(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputChannel_ConfigureOVP(DOUBLE Limit);
    virtual HRESULT IQuorvelStroviOutputChannel_get_Enabled(VARIANT_BOOL* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_put_Enabled(VARIANT_BOOL val);
    virtual HRESULT IQuorvelStroviOutputChannel_Measure(QuorvelStroviMeasurementTypeEnum MeasurementType, DOUBLE* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_MeasureAll(SAFEARRAY** Val);
    virtual HRESULT IQuorvelStroviOutputChannel_ConfigureDelay(DOUBLE On, DOUBLE Off);
    virtual HRESULT IQuorvelStroviOutputChannel_get_OnDelay(DOUBLE* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_put_OnDelay(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputChannel_get_OffDelay(DOUBLE* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_put_OffDelay(DOUBLE val);
    virtual HRESULT IQuorvelStroviOutputChannel_ResetOutputProtection();
    virtual HRESULT IQuorvelStroviOutputChannel_QueryState(QuorvelStroviOutputStateEnum OutputState, VARIANT_BOOL* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_get_OutputRise(QuorvelStroviOutputRiseEnum* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_put_OutputRise(QuorvelStroviOutputRiseEnum val);
    virtual HRESULT IQuorvelStroviOutputChannel_get_OutputPriority(QuorvelStroviOutputPriorityEnum* Val);
    virtual HRESULT IQuorvelStroviOutputChannel_put_OutputPriority(QuorvelStroviOutputPriorityEnum val);
};

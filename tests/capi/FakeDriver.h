#pragma once
// A driver object for the C interface tests: its outputs collection hands out the attached
// channels by name, a few driver-wide properties and the channels' voltage levels and delays keep
// what is written to them, and a channel can be told to refuse a write. The tracking members and
// the outputs' MeasureAll record what they received and hand out a copy of a staged array.
#include <windows.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "ComPtr.h"
#include "ComSafeArray.h"
#include "TestDriver.h"
#include "core/CallContext.h"
#include "dcpwr/QuorvelStroviOutputChannel.h"

namespace capitest {

// The description and HRESULT of a refused write.
constexpr HRESULT RefusedWrite = static_cast<HRESULT>(0x80047010);
extern const wchar_t* const RefusedWriteText;

class FakeChannel : public QuorvelStroviOutputChannel {
public:
    HRESULT IIviDCPwrOutput_get_VoltageLevel(DOUBLE* val) override;
    HRESULT IIviDCPwrOutput_put_VoltageLevel(DOUBLE val) override;
    HRESULT IQuorvelStroviOutputChannel_get_VoltageLevel(DOUBLE* val) override;
    HRESULT IQuorvelStroviOutputChannel_put_VoltageLevel(DOUBLE val) override;
    HRESULT IIviDCPwrOutput_get_Enabled(VARIANT_BOOL* val) override;
    HRESULT IIviDCPwrOutput_put_Enabled(VARIANT_BOOL val) override;
    HRESULT IQuorvelStroviOutputChannel_ConfigureDelay(DOUBLE On, DOUBLE Off) override;

    double voltageLevel = 0;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    double onDelay = 0;
    double offDelay = 0;
    bool refuseWrites = false;
    int writes = 0;
};

class FakeDriver : public coretest::TestDriver {
public:
    const CRepCapClassInfo* const* GetRepCapTable() override;
    HRESULT IQuorvelStroviOutputs_get_Item(BSTR name, IQuorvelStroviOutputChannel** val) override;
    HRESULT IIviDriverOperation_get_QueryInstrumentStatus(VARIANT_BOOL* val) override;
    HRESULT IIviDriverOperation_put_QueryInstrumentStatus(VARIANT_BOOL val) override;
    HRESULT IQuorvelStroviOutputs_get_Delay(VARIANT_BOOL* val) override;
    HRESULT IQuorvelStroviOutputs_put_Delay(VARIANT_BOOL val) override;
    HRESULT IQuorvelStroviOutputs_MeasureAll(SAFEARRAY** val) override;
    HRESULT IQuorvelStroviOutputsTracking_QueryTrackBase(SAFEARRAY** val) override;
    HRESULT IQuorvelStroviOutputsTracking_SetBaseAncher() override;
    HRESULT IQuorvelStroviOutputsTracking_QueryTrackSync(SAFEARRAY** Channel, SAFEARRAY** val) override;
    HRESULT IQuorvelStroviOutputsTracking_ConfigureTrackSync(VARIANT_BOOL Enable, SAFEARRAY** Channel) override;

    FakeChannel* Fake(std::size_t index) { return static_cast<FakeChannel*>(Channel(index)); }

    int itemCalls = 0;
    VARIANT_BOOL queryInstrumentStatus = VARIANT_FALSE;
    VARIANT_BOOL delay = VARIANT_FALSE;
    // Handed out, as a copy, by the members with a result array (none while null); with
    // refuseCalls they fail with RefusedWrite and still hand it out.
    atl::CComSafeArray resultArray;
    bool refuseCalls = false;
    int calls = 0;
    // The channel numbers the tracking members received; nullopt for a null array.
    std::optional<std::vector<LONG>> receivedChannels;
    VARIANT_BOOL receivedEnable = VARIANT_FALSE;
    CCallContext context{IID_IQuorvelStroviOutputs, "IQuorvelStroviOutputs", "get_Item"};
};

// A fake driver with its channels attached, held by one reference.
class FakeDriverObject {
public:
    explicit FakeDriverObject(const std::vector<std::string>& channelNames = {});
    FakeDriverObject(const FakeDriverObject&) = delete;
    FakeDriverObject& operator=(const FakeDriverObject&) = delete;
    ~FakeDriverObject();

    FakeDriver* operator->() const noexcept { return m_driver; }
    IUnknown* Unknown() const noexcept { return m_unknown; }

private:
    FakeDriver* m_driver = nullptr;
    atl::CComPtr<IUnknown> m_unknown;
};

}  // namespace capitest

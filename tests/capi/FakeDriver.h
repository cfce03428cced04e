#pragma once
// A driver object for the C interface tests: its outputs collection hands out the attached
// channels by name, a few driver-wide properties and the channels' voltage levels keep what is
// written to them, and a channel can be told to refuse a write.
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "ComPtr.h"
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

    double voltageLevel = 0;
    VARIANT_BOOL enabled = VARIANT_FALSE;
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

    FakeChannel* Fake(std::size_t index) { return static_cast<FakeChannel*>(Channel(index)); }

    int itemCalls = 0;
    VARIANT_BOOL queryInstrumentStatus = VARIANT_FALSE;
    VARIANT_BOOL delay = VARIANT_FALSE;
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

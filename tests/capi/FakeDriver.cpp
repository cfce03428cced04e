/*
 * Implements the fake channel and driver that the C interface tests drive. Channel setters store
 * their value and count a write unless refuseWrites is set; in that case Refuse sets the thread's
 * error description and returns RefusedWrite. The rep-cap table makes FakeChannel objects, so
 * AttachChannels fills the driver with fakes that get_Item hands out by name. The array members
 * count calls, record received arguments and copy out the staged array. FakeDriverObject holds the
 * driver by one IUnknown reference and detaches its channels before releasing it.
 */
#include "FakeDriver.h"

#include <oleauto.h>
#include "ComBSTR.h"
#include "ComException.h"
#include "ComObject.h"
#include "core/RepCapClassInfo.h"

namespace capitest {

const wchar_t* const RefusedWriteText = L"QuorvelStrovi: the channel refused the write.";

namespace {

// The description is set only if CreateErrorInfo succeeds, but RefusedWrite is returned either
// way. SetErrorInfo lets the caller read the text from the thread's error object.
HRESULT Refuse() {
    atl::CComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(::CreateErrorInfo(&create))) {
        create->SetDescription(const_cast<LPOLESTR>(RefusedWriteText));
        atl::CComPtr<IErrorInfo> info;
        create.QueryInterface(&info);
        ::SetErrorInfo(0, info);
    }
    return RefusedWrite;
}

// Factory for the rep-cap table: returns the new object, which has no reference added yet, or null
// if creation fails.
CNode* CreateFakeChannel() noexcept {
    atl::CComObject<FakeChannel>* object = nullptr;
    return SUCCEEDED(atl::CComObject<FakeChannel>::CreateInstance(&object)) ? object : nullptr;
}

// The elements of a VT_I4 array, or nullopt for a null one.
std::optional<std::vector<LONG>> Elements(SAFEARRAY** array) {
    if (!array || !*array) return std::nullopt;
    // upper starts at -1, so a failed bound query gives no elements. Elements are read from index
    // 0, so a three-element array gives upper 2 and three values.
    LONG upper = -1;
    ::SafeArrayGetUBound(*array, 1, &upper);
    std::vector<LONG> values(static_cast<std::size_t>(upper + 1));
    for (LONG index = 0; index <= upper; ++index) ::SafeArrayGetElement(*array, &index, &values[index]);
    return values;
}

const char* const* NoFixedNames() noexcept {
    static const char* const names[] = {""};
    return names;
}

}  // namespace

HRESULT FakeChannel::IIviDCPwrOutput_get_VoltageLevel(DOUBLE* val) {
    *val = voltageLevel;
    return S_OK;
}

HRESULT FakeChannel::IIviDCPwrOutput_put_VoltageLevel(DOUBLE val) {
    if (refuseWrites) return Refuse();
    ++writes;
    voltageLevel = val;
    return S_OK;
}

// The driver-specific members share storage and write counting with the IIviDCPwrOutput ones, so a
// test sees a write through either interface.
HRESULT FakeChannel::IQuorvelStroviOutputChannel_get_VoltageLevel(DOUBLE* val) {
    return IIviDCPwrOutput_get_VoltageLevel(val);
}

HRESULT FakeChannel::IQuorvelStroviOutputChannel_put_VoltageLevel(DOUBLE val) {
    return IIviDCPwrOutput_put_VoltageLevel(val);
}

HRESULT FakeChannel::IIviDCPwrOutput_get_Enabled(VARIANT_BOOL* val) {
    *val = enabled;
    return S_OK;
}

HRESULT FakeChannel::IIviDCPwrOutput_put_Enabled(VARIANT_BOOL val) {
    if (refuseWrites) return Refuse();
    ++writes;
    enabled = val;
    return S_OK;
}

HRESULT FakeChannel::IQuorvelStroviOutputChannel_ConfigureDelay(DOUBLE On, DOUBLE Off) {
    if (refuseWrites) return Refuse();
    ++writes;
    onDelay = On;
    offDelay = Off;
    return S_OK;
}

// Null-terminated table whose only entry registers the output-channel class name with
// CreateFakeChannel as its factory.
const CRepCapClassInfo* const* FakeDriver::GetRepCapTable() {
    static const CRepCapClassInfo channels = {QuorvelStroviOutputChannel::ClassName().c_str(), &CreateFakeChannel,
                                              &NoFixedNames};
    static const CRepCapClassInfo* const table[] = {&channels, nullptr};
    return table;
}

// Through the driver's channel lookup, inside a call context as a member would be.
HRESULT FakeDriver::IQuorvelStroviOutputs_get_Item(BSTR name, IQuorvelStroviOutputChannel** val) {
    // Counted first, so tests see every lookup, including the one that fails.
    ++itemCalls;
    PushCallContext(&context);
    const HRESULT hr = atl::ComGuard([&] {
        // A null BSTR has length 0 and is looked up as an empty name.
        return GetRepCapItem(atl::CComBSTR(std::wstring_view(name ? name : L"", ::SysStringLen(name))), val);
    });
    // The pop follows the guarded call, so the pushed context is removed whatever the lookup
    // returns.
    PopCallContext();
    return hr;
}

HRESULT FakeDriver::IIviDriverOperation_get_QueryInstrumentStatus(VARIANT_BOOL* val) {
    *val = queryInstrumentStatus;
    return S_OK;
}

HRESULT FakeDriver::IIviDriverOperation_put_QueryInstrumentStatus(VARIANT_BOOL val) {
    queryInstrumentStatus = val;
    return S_OK;
}

HRESULT FakeDriver::IQuorvelStroviOutputs_get_Delay(VARIANT_BOOL* val) {
    *val = delay;
    return S_OK;
}

HRESULT FakeDriver::IQuorvelStroviOutputs_put_Delay(VARIANT_BOOL val) {
    delay = val;
    return S_OK;
}

HRESULT FakeDriver::IQuorvelStroviOutputs_MeasureAll(SAFEARRAY** val) {
    ++calls;
    // The copy comes before the refusal, so a refused call still hands out an array, and the
    // caller must destroy it.
    if (resultArray.Get()) ::SafeArrayCopy(resultArray.Get(), val);
    return refuseCalls ? Refuse() : S_OK;
}

HRESULT FakeDriver::IQuorvelStroviOutputsTracking_QueryTrackBase(SAFEARRAY** val) {
    return IQuorvelStroviOutputs_MeasureAll(val);
}

HRESULT FakeDriver::IQuorvelStroviOutputsTracking_SetBaseAncher() {
    ++calls;
    return refuseCalls ? Refuse() : S_OK;
}

HRESULT FakeDriver::IQuorvelStroviOutputsTracking_QueryTrackSync(SAFEARRAY** Channel, SAFEARRAY** val) {
    // Recorded before MeasureAll counts the call and copies out the staged array.
    receivedChannels = Elements(Channel);
    return IQuorvelStroviOutputs_MeasureAll(val);
}

HRESULT FakeDriver::IQuorvelStroviOutputsTracking_ConfigureTrackSync(VARIANT_BOOL Enable, SAFEARRAY** Channel) {
    receivedChannels = Elements(Channel);
    // Stored exactly as received. Counting and refusal come from SetBaseAncher.
    receivedEnable = Enable;
    return IQuorvelStroviOutputsTracking_SetBaseAncher();
}

FakeDriverObject::FakeDriverObject(const std::vector<std::string>& channelNames) {
    atl::CComObject<FakeDriver>* object = nullptr;
    atl::ThrowIfFailed(atl::CComObject<FakeDriver>::CreateInstance(&object));
    // CreateInstance leaves the count at zero. Assigning GetUnknown to m_unknown takes the one
    // reference, and m_driver only points into that object.
    m_driver = object;
    m_unknown = object->GetUnknown();
    m_driver->m_initialized = true;
    m_driver->AttachChannels(channelNames);
}

// Detaching runs in the destructor body, before the m_unknown member releases the driver.
FakeDriverObject::~FakeDriverObject() { m_driver->DetachChannels(); }

}  // namespace capitest

// A COM client of the driver, as an application would be: creates the driver through its ProgID,
// initialises it against the instrument at 127.0.0.1:PORT with the instrument status checked after
// every call, shows what it learnt, sets every output, switches them all on, measures them all at
// once, closes it, and does the same again in simulation, where nothing can be switched or
// measured.
//
// usage: initialize_driver PORT
#include <windows.h>
#include <objbase.h>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "ComSafeArray.h"
#include "QuorvelStroviLib.h"

namespace {

// The failure with the description the driver left with it.
void PrintFailure(const char* what, HRESULT hr) {
    std::printf("  %s failed: 0x%08lx\n", what, static_cast<unsigned long>(hr));
    atl::CComPtr<IErrorInfo> info;
    atl::CComBSTR description;
    if (::GetErrorInfo(0, &info) == S_OK && info && SUCCEEDED(info->GetDescription(&description)))
        std::printf("  %ls\n", description.Get() ? description.Get() : L"");
}

void PrintText(const char* name, HRESULT (STDMETHODCALLTYPE IIviDriverIdentity::*getter)(BSTR*),
               IIviDriverIdentity* identity) {
    atl::CComBSTR value;
    const HRESULT hr = (identity->*getter)(&value);
    if (SUCCEEDED(hr))
        std::printf("  %-26s %ls\n", name, value.Get() ? value.Get() : L"");
    else
        PrintFailure(name, hr);
}

// The voltage and current of every output from one outputs-wide measurement (the instrument
// answers voltage then current, output by output), or the failure that took their place.
std::vector<std::string> MeasuredAll(IQuorvelStroviOutputs* outputs, LONG count) {
    std::vector<std::string> cells(2 * count);
    SAFEARRAY* raw = nullptr;
    const HRESULT hr = outputs->MeasureAll(&raw);
    atl::CComSafeArray values(raw);
    atl::CSafeArrayDataAccess access(values.Get());
    LONG upper = -1;
    if (SUCCEEDED(hr) && SUCCEEDED(access.Result()))
        ::SafeArrayGetUBound(values.Get(), 1, &upper);
    for (LONG cell = 0; cell < 2 * count; ++cell) {
        char text[32];
        if (FAILED(hr))
            std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
        else if (cell <= upper)
            std::snprintf(text, sizeof text, "%.3f", static_cast<const double*>(access.Data())[cell]);
        else
            std::snprintf(text, sizeof text, "-");
        cells[cell] = text;
    }
    return cells;
}

// Every output, found by name: voltage, current limit, overcurrent limit and delays set; all
// outputs switched on at once; the settings read back and one measurement of all outputs.
void PrintOutputs(IIviDriver* driver) {
    atl::CComPtr<IQuorvelStroviOutputs> outputs;
    LONG count = 0;
    HRESULT hr = driver->QueryInterface(IID_IQuorvelStroviOutputs, reinterpret_cast<void**>(&outputs));
    if (SUCCEEDED(hr)) hr = outputs->get_Count(&count);
    if (FAILED(hr)) return PrintFailure("Outputs.Count", hr);
    std::printf("  %-26s %ld\n", "Outputs.Count", static_cast<long>(count));
    std::vector<atl::CComPtr<IQuorvelStroviOutputChannel>> channels;
    std::vector<atl::CComBSTR> names;
    for (LONG index = 1; index <= count; ++index) {
        atl::CComBSTR name;
        hr = outputs->get_Name(index, &name);
        if (FAILED(hr)) return PrintFailure("Outputs.Name", hr);
        atl::CComPtr<IQuorvelStroviOutputChannel> channel;
        hr = outputs->get_Item(name, &channel);
        if (FAILED(hr)) return PrintFailure("Outputs.Item", hr);
        hr = channel->put_VoltageLevel(2.5 * index);
        if (SUCCEEDED(hr)) hr = channel->put_CurrentLimit(0.5 * index);
        if (SUCCEEDED(hr)) hr = channel->put_OCPLimit(0.5 * index + 0.25);
        if (SUCCEEDED(hr)) hr = channel->put_OnDelay(0.1 * index);
        if (SUCCEEDED(hr)) hr = channel->put_OffDelay(0.05 * index);
        if (FAILED(hr)) return PrintFailure("setting the output", hr);
        channels.push_back(channel);
        names.push_back(std::move(name));
    }
    hr = outputs->TurnEnabledAll();
    if (SUCCEEDED(hr))
        std::printf("  TurnEnabledAll()\n");
    else
        PrintFailure("TurnEnabledAll", hr);
    const std::vector<std::string> measured = MeasuredAll(outputs, count);
    std::printf("  %-16s %8s %8s %8s %8s %8s %8s %12s %12s\n", "output", "set V", "limit A", "OCP A", "on s",
                "off s", "enabled", "measured V", "measured A");
    for (LONG index = 0; index < count; ++index) {
        IQuorvelStroviOutputChannel* channel = channels[index];
        double voltage = 0, limit = 0, ocp = 0, onDelay = 0, offDelay = 0;
        VARIANT_BOOL enabled = VARIANT_FALSE;
        hr = channel->get_VoltageLevel(&voltage);
        if (SUCCEEDED(hr)) hr = channel->get_CurrentLimit(&limit);
        if (SUCCEEDED(hr)) hr = channel->get_OCPLimit(&ocp);
        if (SUCCEEDED(hr)) hr = channel->get_OnDelay(&onDelay);
        if (SUCCEEDED(hr)) hr = channel->get_OffDelay(&offDelay);
        if (SUCCEEDED(hr)) hr = channel->get_Enabled(&enabled);
        if (FAILED(hr)) return PrintFailure("reading the output back", hr);
        std::printf("  %-16ls %8.3f %8.3f %8.3f %8.3f %8.3f %8s %12s %12s\n", names[index].Get(), voltage, limit, ocp,
                    onDelay, offDelay, enabled == VARIANT_TRUE ? "yes" : "no", measured[2 * index].c_str(),
                    measured[2 * index + 1].c_str());
    }
}

// One session of the driver: Initialize, what the driver knows of the instrument, Close.
bool Run(IIviDriver* driver, const wchar_t* resource, const wchar_t* options) {
    std::printf("Initialize(\"%ls\", IdQuery, no reset, \"%ls\")\n", resource, options);
    HRESULT hr = driver->Initialize(atl::CComBSTR(resource), VARIANT_TRUE, VARIANT_FALSE, atl::CComBSTR(options));
    if (FAILED(hr)) {
        PrintFailure("Initialize", hr);
        return false;
    }
    atl::CComPtr<IIviDriverIdentity> identity;
    hr = driver->get_Identity(&identity);
    if (SUCCEEDED(hr)) {
        PrintText("Identifier", &IIviDriverIdentity::get_Identifier, identity);
        PrintText("Revision", &IIviDriverIdentity::get_Revision, identity);
        PrintText("InstrumentManufacturer", &IIviDriverIdentity::get_InstrumentManufacturer, identity);
        PrintText("InstrumentModel", &IIviDriverIdentity::get_InstrumentModel, identity);
        PrintText("InstrumentFirmwareRevision", &IIviDriverIdentity::get_InstrumentFirmwareRevision, identity);
    } else {
        PrintFailure("Identity", hr);
    }
    PrintOutputs(driver);
    hr = driver->Close();
    if (FAILED(hr)) {
        PrintFailure("Close", hr);
        return false;
    }
    std::printf("Close()\n");
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: initialize_driver PORT\n", stderr);
        return 2;
    }
    const std::wstring resource = std::wstring(L"TCPIP0::127.0.0.1::") + argv[1] + L"::SOCKET";
    HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(hr)) {
        std::printf("CoInitializeEx failed: 0x%08lx\n", static_cast<unsigned long>(hr));
        return 1;
    }
    bool ok = false;
    {
        CLSID clsid{};
        atl::CComPtr<IIviDriver> driver;
        hr = ::CLSIDFromProgID(L"QuorvelStrovi.QuorvelStrovi", &clsid);
        if (SUCCEEDED(hr))
            hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IIviDriver,
                                    reinterpret_cast<void**>(&driver));
        if (SUCCEEDED(hr)) {
            std::printf("created QuorvelStrovi.QuorvelStrovi\n");
            ok = Run(driver, resource.c_str(), L"QueryInstrStatus=true");
            ok = Run(driver, resource.c_str(), L"Simulate=true, DriverSetup=Model=VTX20-A2") && ok;
        } else {
            std::printf("creating QuorvelStrovi.QuorvelStrovi failed: 0x%08lx\n", static_cast<unsigned long>(hr));
        }
    }
    ::CoUninitialize();
    return ok ? 0 : 1;
}

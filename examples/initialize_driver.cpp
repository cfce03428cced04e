// A COM client of the driver, as an application would be: creates the driver through its ProgID,
// initialises it against the instrument at 127.0.0.1:PORT with the instrument status checked after
// every call, shows what it learnt, sets, enables and measures every output, closes it, and does
// the same again in simulation, where nothing can be measured.
//
// usage: initialize_driver PORT
#include <windows.h>
#include <objbase.h>
#include <cstdio>
#include <cwchar>
#include <string>
#include "ComBSTR.h"
#include "ComPtr.h"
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

// A measured value, or the failure that took its place (in simulation nothing is measured).
std::string Measured(IIviDCPwrOutput* output, IviDCPwrMeasurementTypeEnum type) {
    double value = 0;
    const HRESULT hr = output->Measure(type, &value);
    char text[32];
    if (SUCCEEDED(hr))
        std::snprintf(text, sizeof text, "%.3f", value);
    else
        std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
    return text;
}

// Every output, found by name: voltage and current limit set, output enabled, then measured.
void PrintOutputs(IIviDriver* driver) {
    atl::CComPtr<IIviDCPwrOutputs> outputs;
    LONG count = 0;
    HRESULT hr = driver->QueryInterface(IID_IIviDCPwrOutputs, reinterpret_cast<void**>(&outputs));
    if (SUCCEEDED(hr)) hr = outputs->get_Count(&count);
    if (FAILED(hr)) return PrintFailure("Outputs.Count", hr);
    std::printf("  %-26s %ld\n", "Outputs.Count", static_cast<long>(count));
    std::printf("  %-16s %10s %10s %8s %12s %12s\n", "output", "set V", "limit A", "enabled", "measured V",
                "measured A");
    for (LONG index = 1; index <= count; ++index) {
        atl::CComBSTR name;
        hr = outputs->get_Name(index, &name);
        if (FAILED(hr)) return PrintFailure("Outputs.Name", hr);
        atl::CComPtr<IIviDCPwrOutput> output;
        hr = outputs->get_Item(name, &output);
        if (FAILED(hr)) return PrintFailure("Outputs.Item", hr);
        hr = output->put_VoltageLevel(2.5 * index);
        if (SUCCEEDED(hr)) hr = output->put_CurrentLimit(0.5 * index);
        if (SUCCEEDED(hr)) hr = output->put_Enabled(VARIANT_TRUE);
        if (FAILED(hr)) return PrintFailure("setting the output", hr);
        double voltage = 0, limit = 0;
        VARIANT_BOOL enabled = VARIANT_FALSE;
        hr = output->get_VoltageLevel(&voltage);
        if (SUCCEEDED(hr)) hr = output->get_CurrentLimit(&limit);
        if (SUCCEEDED(hr)) hr = output->get_Enabled(&enabled);
        if (FAILED(hr)) return PrintFailure("reading the output back", hr);
        std::printf("  %-16ls %10.3f %10.3f %8s %12s %12s\n", name.Get(), voltage, limit,
                    enabled == VARIANT_TRUE ? "yes" : "no", Measured(output, IviDCPwrMeasurementVoltage).c_str(),
                    Measured(output, IviDCPwrMeasurementCurrent).c_str());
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

// Speed of a COM member call with tracing off: a put and a get of an output channel's VoltageLevel
// on a driver initialised in simulation (both answered from the channel's attribute cache), in
// nanoseconds and heap allocations per pair, against two baselines measured in the same run: a
// pair of get_Initialized calls on the same driver (the lightest members there are) and a pair of
// plain virtual calls that store and load a double (ratio = the pair's time / the baseline's).
// The driver is made in this process from the driver's own code, so that its allocations are
// counted; it needs no registration.
//
//     member_call_bench.exe [rounds]
#include <windows.h>
#include <cstdio>
#include <cstdlib>

#include "BenchHarness.h"
#include "ComBSTR.h"
#include "ComPtr.h"
#include "dcpwr/QuorvelStrovi.h"

namespace {

volatile double keepValue = 0;

// The baseline: a property pair through a virtual table, as a COM client makes it, doing nothing
// but the store and the load.
class IPlainOutput {
public:
    virtual HRESULT __stdcall put_VoltageLevel(double value) = 0;
    virtual HRESULT __stdcall get_VoltageLevel(double* value) = 0;
};

class CPlainOutput final : public IPlainOutput {
public:
    HRESULT __stdcall put_VoltageLevel(double value) override {
        m_value = value;
        return S_OK;
    }
    HRESULT __stdcall get_VoltageLevel(double* value) override {
        *value = m_value;
        return S_OK;
    }

private:
    double m_value = 0;
};

// Hidden from the optimiser, so that the calls stay virtual calls.
IPlainOutput* volatile plainOutput = nullptr;

void Print(const char* name, const BenchFigures& figures) {
    std::printf("%-44s %9.1f ns (%.1f-%.1f)  %5.2f allocations\n", name, figures.medianNs, figures.fastestNs,
                figures.slowestNs, figures.allocations);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = BenchRounds(argc, argv,
                                   "usage: member_call_bench.exe [rounds]\n"
                                   "  rounds: timed rounds of each case, a whole number from 1 (15 by default)\n");
    if (FAILED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
    int exitCode = 0;
    {
        atl::CComObject<QuorvelStrovi>* object = nullptr;
        if (FAILED(atl::CComObject<QuorvelStrovi>::CreateInstance(&object))) return 1;
        atl::CComPtr<IIviDCPwr> driver;
        object->QueryInterface(IID_IIviDCPwr, reinterpret_cast<void**>(&driver));
        atl::CComPtr<IIviDCPwrOutputs> outputs;
        atl::CComPtr<IIviDCPwrOutput> output;
        if (FAILED(driver->Initialize(atl::CComBSTR(L"TCPIP0::127.0.0.1::5025::SOCKET"), VARIANT_FALSE,
                                      VARIANT_FALSE,
                                      atl::CComBSTR(L"Simulate=true, DriverSetup=Model=VTX20-A2"))) ||
            FAILED(driver->get_Outputs(&outputs)) ||
            FAILED(outputs->get_Item(atl::CComBSTR(L"OutputChannel1"), &output))) {
            std::fprintf(stderr, "The driver could not be initialised in simulation.\n");
            return 1;
        }
        CPlainOutput plain;
        plainOutput = &plain;

        const BenchCase pair{"put+get VoltageLevel (simulated)", [&] {
                                 double value = 0;
                                 if (output->put_VoltageLevel(1.5) != S_OK || output->get_VoltageLevel(&value) != S_OK)
                                     std::abort();
                                 keepValue = value;
                             }};
        const BenchCase initialized{"get_Initialized x2", [&] {
                                        VARIANT_BOOL first = VARIANT_FALSE;
                                        VARIANT_BOOL second = VARIANT_FALSE;
                                        if (driver->get_Initialized(&first) != S_OK ||
                                            driver->get_Initialized(&second) != S_OK)
                                            std::abort();
                                        keepValue = first + second;
                                    }};
        const BenchCase virtualPair{"plain virtual put+get", [] {
                                        double value = 0;
                                        IPlainOutput* target = plainOutput;
                                        target->put_VoltageLevel(1.5);
                                        target->get_VoltageLevel(&value);
                                        keepValue = value;
                                    }};

        const BenchFigures pairFigures = MeasureBench(pair, rounds);
        const BenchFigures initializedFigures = MeasureBench(initialized, rounds);
        const BenchFigures virtualFigures = MeasureBench(virtualPair, rounds);
        Print(pair.name.c_str(), pairFigures);
        Print(initialized.name.c_str(), initializedFigures);
        Print(virtualPair.name.c_str(), virtualFigures);
        std::printf("pair / get_Initialized x2: %.2f\n", pairFigures.medianNs / initializedFigures.medianNs);
        std::printf("pair / plain virtual pair: %.1f\n", pairFigures.medianNs / virtualFigures.medianNs);
        std::printf("pairs per second: %.0f\n", 1e9 / pairFigures.medianNs);

        if (FAILED(driver->Close())) exitCode = 1;
    }
    ::CoUninitialize();
    return exitCode;
}

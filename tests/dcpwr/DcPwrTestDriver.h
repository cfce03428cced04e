#pragma once
// A driver for the DC power member tests, initialised as Initialize leaves it for a model: its
// channels made from the model's names and attached, and either a scripted session that records
// every message the members send and plays queued replies, or, in simulation, the driver's own
// session, which is never opened.
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "ScriptedSession.h"
#include "TestDriver.h"

namespace dcpwrtest {

class DcPwrTestDriver : public coretest::TestDriver {
public:
    // Counts the status checks; the instrument reports nothing.
    HRESULT PollInstrumentErrors() override;

    int statusChecks = 0;
};

enum class Mode { Instrument, Simulation };

class DcPwrDriver {
public:
    explicit DcPwrDriver(const std::string& model = "VTX20-A4", Mode mode = Mode::Instrument);
    DcPwrDriver(const DcPwrDriver&) = delete;
    DcPwrDriver& operator=(const DcPwrDriver&) = delete;
    ~DcPwrDriver();

    DcPwrTestDriver* operator->() const noexcept { return m_driver; }
    template <class Interface>
    atl::CComPtr<Interface> Query() const {
        atl::CComPtr<Interface> result;
        m_unknown->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&result));
        return result;
    }
    // A channel's interface by its index.
    template <class Interface>
    atl::CComPtr<Interface> Channel(std::size_t index) const {
        atl::CComPtr<Interface> result;
        if (CRepCap* channel = m_driver->Channel(index))
            channel->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&result));
        return result;
    }

    // Replies the instrument gives, in order, one per query.
    void Reply(const std::string& reply);
    // The messages sent so far, each with its write terminator; every one must have ended with END.
    std::vector<std::string> Sent() const;
    // Whether both stacks of the driver and of every channel are empty.
    bool StacksEmpty() const;

private:
    coretest::ComApartment m_apartment;
    DcPwrTestDriver* m_driver = nullptr;
    atl::CComPtr<IUnknown> m_unknown;

public:
    // Null in simulation. Goes before the driver.
    std::unique_ptr<CScriptedSession> session;
};

// The thread's error description, taken.
using coretest::TakeErrorDescription;

}  // namespace dcpwrtest

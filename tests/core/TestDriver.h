#pragma once
// The driver class with its fields open to tests, which set up what Initialize and the
// configuration store would set up.
#include <string>
#include <vector>
#include "ComPtr.h"
#include "dcpwr/QuorvelStrovi.h"
#include "core/RepCap.h"

namespace coretest {

class TestDriver : public QuorvelStrovi {
public:
    using CDriver::ApplyDriverSetup;
    using CDriver::ApplyOptionString;
    using CDriver::LoadConfiguration;
    using CDriver::ProcessDriverSetupOption;
    using CDriver::ProcessInitOption;
    using CDriver::m_cache;
    using CDriver::m_coercionRecordLimit;
    using CDriver::m_defaultModel;
    using CDriver::m_disableTimeout;
    using CDriver::m_driverSetup;
    using CDriver::m_driverSetupItems;
    using CDriver::m_firmwareRevision;
    using CDriver::m_idQueryRequested;
    using CDriver::m_identityReply;
    using CDriver::m_initialCache;
    using CDriver::m_initialInterchangeCheck;
    using CDriver::m_initialQueryInstrumentStatus;
    using CDriver::m_initialRangeCheck;
    using CDriver::m_initialRecordCoercions;
    using CDriver::m_initialSimulate;
    using CDriver::m_initialized;
    using CDriver::m_interchangeCheck;
    using CDriver::m_interchangeCheckSupported;
    using CDriver::m_logicalName;
    using CDriver::m_manufacturer;
    using CDriver::m_model;
    using CDriver::m_optionString;
    using CDriver::m_options;
    using CDriver::m_physicalNames;
    using CDriver::m_physicalToVirtualNames;
    using CDriver::m_prefix;
    using CDriver::m_queryInstrumentStatus;
    using CDriver::m_rangeCheck;
    using CDriver::m_recordCoercions;
    using CDriver::m_resetRequested;
    using CDriver::m_resetTimeout;
    using CDriver::m_resourceDescriptor;
    using CDriver::m_selfTestTimeout;
    using CDriver::m_serialNumber;
    using CDriver::m_settings;
    using CDriver::m_simulate;
    using CDriver::m_virtualNames;

    // A session in place of the embedded one, for the instrument steps; null: the embedded one.
    IIoSession* replacementSession = nullptr;
    IIoSession* GetIoSession() override;

    // Makes one channel per name with the driver's class table, names and indexes it in order
    // and attaches it, as Initialize does.
    void AttachChannels(const std::vector<std::string>& names);
    // Breaks the links of the channels to the driver, as Close does; the driver keeps its
    // references to them until it goes.
    void DetachChannels();
    // The channel at an index, null when there is none.
    CRepCap* Channel(std::size_t index);
};

// A driver made as the class factory makes it, held by one reference for the scope.
class TestDriverObject {
public:
    TestDriverObject();
    TestDriverObject(const TestDriverObject&) = delete;
    TestDriverObject& operator=(const TestDriverObject&) = delete;

    TestDriver* operator->() const noexcept { return m_driver; }
    TestDriver& operator*() const noexcept { return *m_driver; }
    IUnknown* Unknown() const noexcept { return m_unknown; }
    template <class Interface>
    atl::CComPtr<Interface> Query() const {
        atl::CComPtr<Interface> result;
        m_unknown->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&result));
        return result;
    }

private:
    TestDriver* m_driver = nullptr;
    atl::CComPtr<IUnknown> m_unknown;
};

}  // namespace coretest

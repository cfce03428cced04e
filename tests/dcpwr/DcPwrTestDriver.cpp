/*
 * Builds a test driver as Initialize would leave it: a COM object held through its IUnknown, given
 * the model and mode flags, wired to a scripted session in instrument mode, then given its
 * channels. Tests queue replies into the session's device, read its writes back through Sent, and
 * use StacksEmpty to check that no command or format is left pushed.
 */
#include "DcPwrTestDriver.h"
#include "ComException.h"
#include "ComObject.h"

namespace dcpwrtest {

HRESULT DcPwrTestDriver::PollInstrumentErrors() {
    ++statusChecks;
    return S_OK;
}

DcPwrDriver::DcPwrDriver(const std::string& model, Mode mode) {
    atl::CComObject<DcPwrTestDriver>* object = nullptr;
    atl::ThrowIfFailed(atl::CComObject<DcPwrTestDriver>::CreateInstance(&object));
    m_driver = object;
    // The CComPtr takes the reference that keeps the object alive; m_driver is only a raw pointer
    // into it.
    m_unknown = object->GetUnknown();
    m_driver->m_model = model;
    m_driver->m_simulate = mode == Mode::Simulation;
    m_driver->m_initialized = true;
    if (mode == Mode::Instrument) {
        session = std::make_unique<CScriptedSession>(m_driver->GetErrorReporter());
        atl::ThrowIfFailed(session->Initialize("TCPIP0::127.0.0.1::5025::SOCKET", m_driver, m_driver->GetErrorReporter(),
                                               m_driver));
        m_driver->replacementSession = session.get();
    }
    std::vector<std::string> names;
    if (SUCCEEDED(m_driver->GetRepCapNames("QuorvelStroviOutputChannel", names))) m_driver->AttachChannels(names);
}

DcPwrDriver::~DcPwrDriver() {
    m_driver->DetachChannels();
    // Cleared because the session, declared last, is destroyed before the driver object is
    // released.
    m_driver->replacementSession = nullptr;
}

void DcPwrDriver::Reply(const std::string& reply) { session->device.QueueReply(reply + "\n"); }

std::vector<std::string> DcPwrDriver::Sent() const {
    std::vector<std::string> sent;
    if (!session) return sent;
    for (const CFakeLowLevelIo::Write& write : session->device.Writes())
        sent.push_back(write.end ? write.bytes : write.bytes + "<no END>");
    return sent;
}

bool DcPwrDriver::StacksEmpty() const {
    if (!m_driver->GetCurrentCommand().empty() || !m_driver->GetCurrentResponseFormat().empty()) return false;
    for (std::size_t index = 0; CRepCap* channel = m_driver->Channel(index); ++index) {
        if (!channel->GetCurrentCommand().empty() || !channel->GetCurrentResponseFormat().empty()) return false;
    }
    return true;
}

}  // namespace dcpwrtest

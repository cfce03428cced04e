/*
 * The channel's own fixed names, its construction and release hooks passed to the
 * repeated-capability base, and initialise and close hooks that do nothing. Its I/O session, error
 * reporter and VISA-COM session all come from the root driver reached through the node's root
 * link, so a channel holds none of its own and must be attached before these lookups run.
 */
#include "dcpwr/QuorvelStroviOutputChannel.h"
#include "dcpwr/QuorvelStrovi.h"

const std::string& QuorvelStroviOutputChannel::ClassName() {
    static const std::string name = "QuorvelStroviOutputChannel";
    return name;
}

const std::string& QuorvelStroviOutputChannel::GetRepCapName() {
    static const std::string name = "OutputChannel";
    return name;
}

// The static cast is unchecked: the root of a channel's tree is taken to be the driver.
QuorvelStrovi* QuorvelStroviOutputChannel::GetRootDriver() { return static_cast<QuorvelStrovi*>(RootLink()); }

HRESULT QuorvelStroviOutputChannel::FinalConstruct() { return CRepCap::FinalConstruct(); }

void QuorvelStroviOutputChannel::FinalRelease() { CRepCap::FinalRelease(); }

HRESULT QuorvelStroviOutputChannel::OnInitialize() { return S_OK; }

HRESULT QuorvelStroviOutputChannel::OnClose() { return S_OK; }

const std::string& QuorvelStroviOutputChannel::GetClassName() { return ClassName(); }

const CRepCapClassInfo* const* QuorvelStroviOutputChannel::GetRepCapTable() {
    // The single null entry ends the table at once, so a channel has no child classes.
    static const CRepCapClassInfo* const table[] = {nullptr};
    return table;
}

IIoSession* QuorvelStroviOutputChannel::GetIoSession() { return GetRootDriver()->GetIoSession(); }

IErrorReporter* QuorvelStroviOutputChannel::GetErrorReporter() { return GetRootDriver()->GetErrorReporter(); }

CVisaComSession& QuorvelStroviOutputChannel::GetVisaComSession() { return GetRootDriver()->GetVisaComSession(); }

STDMETHODIMP QuorvelStroviOutputChannel::InterfaceSupportsErrorInfo(REFIID iid) {
    // Only the two channel interfaces report error info; any other IID, ISupportErrorInfo
    // included, gets S_FALSE.
    return IsEqualIID(iid, IID_IQuorvelStroviOutputChannel) || IsEqualIID(iid, IID_IIviDCPwrOutput) ? S_OK : S_FALSE;
}

#pragma once
// One COM member called on the output channels that a C call's selector names: setters and
// configure operations on every channel in turn, readers on the first channel only.
#include <type_traits>
#include "ComPtr.h"
#include "QuorvelStroviLib.h"
#include "capi/ChannelResolver.h"
#include "capi/StatusConversion.h"
#include "capi/StatusTables.h"
#include "capi/qvstrovi.h"

// ResolveDCPwrOutputs or ResolveChannels, by the interface wanted.
template <class Interface>
ViStatus ResolveSelector(ViSession vi, ViConstString selector, bool manyChannels, CSessionDriver& driver,
                         ChannelList<Interface>& channels) {
    if constexpr (std::is_same_v<Interface, IIviDCPwrOutput>)
        return ResolveDCPwrOutputs(vi, selector, manyChannels, driver, channels);
    else
        return ResolveChannels(vi, selector, manyChannels, driver, channels);
}

// Resolves the selector (ranges allowed) and calls the member on each channel in order, up to the
// first whose status is not 0, a warning included: those before it keep what the call did, those
// after it are not called. An unresolvable selector touches no channel; one that names no channel
// gives 0.
template <class Interface, class Call>
ViStatus CallEachChannel(ViSession vi, ViConstString selector, Call&& call) {
    CSessionDriver driver;
    ChannelList<Interface> channels;
    if (const ViStatus status = ResolveSelector(vi, selector, true, driver, channels)) return status;
    for (const atl::CComPtr<Interface>& channel : channels) {
        if (const ViStatus status = ConvertHResult(vi, call(*channel.Get()))) return status;
    }
    return VI_SUCCESS;
}

// Resolves the selector without ranges and calls the member on the first channel only; one that
// names no channel gives 0x80000000.
template <class Interface, class Call>
ViStatus CallFirstChannel(ViSession vi, ViConstString selector, Call&& call) {
    CSessionDriver driver;
    ChannelList<Interface> channels;
    if (const ViStatus status = ResolveSelector(vi, selector, false, driver, channels)) return status;
    if (channels.empty()) return UnlistedFailure;
    return ConvertHResult(vi, call(*channels.front().Get()));
}

#pragma once
// The output channels that a C call's selector names, found through the driver of the session.
#include <vector>
#include "ComPtr.h"
#include "QuorvelStroviLib.h"
#include "capi/SessionBridge.h"
#include "capi/qvstrovi.h"

template <class Interface>
using ChannelList = std::vector<atl::CComPtr<Interface>>;

// Parses the selector (ranges only with manyChannels) and appends, path by path, the channel named
// by the path's first name; further levels are not used. Once the selector names a channel, the
// session's driver is looked up into driver, which the caller keeps, declared before the list,
// for as long as it uses the channels: the session's lock covers them. Stops at the first failure:
// the list keeps the channels found before it. A selector that names nothing gives 0 and an empty
// list without a lookup. Exhausted memory raises std::bad_alloc.
ViStatus ResolveDCPwrOutputs(ViSession vi, const char* selector, bool manyChannels, CSessionDriver& driver,
                             ChannelList<IIviDCPwrOutput>& channels);
ViStatus ResolveChannels(ViSession vi, const char* selector, bool manyChannels, CSessionDriver& driver,
                         ChannelList<IQuorvelStroviOutputChannel>& channels);

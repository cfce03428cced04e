#pragma once
// The output channels that a C call's selector names, found through the driver of the session.
#include <vector>
#include "ComPtr.h"
#include "QuorvelStroviLib.h"
#include "capi/qvstrovi.h"

template <class Interface>
using ChannelList = std::vector<atl::CComPtr<Interface>>;

// Parses the selector (ranges only with manyChannels) and appends, path by path, the channel named
// by the path's first name; further levels are not used. Stops at the first failure: the list
// keeps the channels found before it. A selector that names nothing gives 0 and an empty list.
// Exhausted memory raises std::bad_alloc.
ViStatus ResolveDCPwrOutputs(ViSession vi, const char* selector, bool manyChannels,
                             ChannelList<IIviDCPwrOutput>& channels);
ViStatus ResolveChannels(ViSession vi, const char* selector, bool manyChannels,
                         ChannelList<IQuorvelStroviOutputChannel>& channels);

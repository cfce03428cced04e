#include "capi/ChannelResolver.h"

#include "ComBSTR.h"
#include "capi/RepCapSelector.h"
#include "capi/SessionBridge.h"
#include "capi/StatusConversion.h"
#include "capi/StatusTables.h"
#include "core/AnsiText.h"

namespace {

// The channel of one name, asked of the driver's outputs collection; the driver is looked up anew
// for each name.
ViStatus FindChannel(ViSession vi, const std::string& name, atl::CComPtr<IQuorvelStroviOutputChannel>& channel) {
    atl::CComPtr<IQuorvelStroviOutputs> outputs;
    {
        atl::CComPtr<IUnknown> driver;
        if (const ViStatus status = GetDriverFromSession(vi, driver)) return status;
        if (const ViStatus status = ConvertHResult(vi, driver.QueryInterface(&outputs))) return status;
    }
    const atl::CComBSTR wideName(AnsiToWide(name));
    if (const ViStatus status = ConvertHResult(vi, outputs->get_Item(wideName, &channel))) return status;
    return channel ? VI_SUCCESS : UnlistedFailure;
}

template <class Interface, class Convert>
ViStatus Resolve(ViSession vi, const char* selector, bool manyChannels, ChannelList<Interface>& channels,
                 Convert&& convert) {
    RepCapSelector parser(selector);
    if (const ViStatus status = parser.Parse(vi, manyChannels)) return status;
    for (const RepCapSelector::Path& path : parser.Paths()) {
        atl::CComPtr<IQuorvelStroviOutputChannel> channel;
        if (const ViStatus status = FindChannel(vi, path.front(), channel)) return status;
        atl::CComPtr<Interface> item = convert(channel);
        if (!item) return UnlistedFailure;
        channels.push_back(std::move(item));
    }
    return VI_SUCCESS;
}

}  // namespace

ViStatus ResolveDCPwrOutputs(ViSession vi, const char* selector, bool manyChannels,
                             ChannelList<IIviDCPwrOutput>& channels) {
    return Resolve(vi, selector, manyChannels, channels, [](const atl::CComPtr<IQuorvelStroviOutputChannel>& channel) {
        atl::CComPtr<IIviDCPwrOutput> output;
        if (FAILED(channel.QueryInterface(&output))) output.Release();
        return output;
    });
}

ViStatus ResolveChannels(ViSession vi, const char* selector, bool manyChannels,
                         ChannelList<IQuorvelStroviOutputChannel>& channels) {
    return Resolve(vi, selector, manyChannels, channels,
                   [](const atl::CComPtr<IQuorvelStroviOutputChannel>& channel) { return channel; });
}

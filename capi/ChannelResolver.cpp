/*
 * Turns a C selector into COM channel pointers. Resolve parses the selector with RepCapSelector,
 * fetches the session's driver only when at least one path exists, and looks up each path's first
 * name in the driver's outputs collection. The two exported functions differ only in their convert
 * step: one queries IIviDCPwrOutput from each channel, the other keeps the channel as it is.
 * Channels are appended in path order, so callers act on them in the order the selector lists
 * them.
 */
#include "capi/ChannelResolver.h"

#include "ComBSTR.h"
#include "capi/RepCapSelector.h"
#include "capi/StatusConversion.h"
#include "capi/StatusTables.h"
#include "core/AnsiText.h"

namespace {

// The channel of one name, asked of the driver's outputs collection.
ViStatus FindChannel(ViSession vi, const CSessionDriver& driver, const std::string& name,
                     atl::CComPtr<IQuorvelStroviOutputChannel>& channel) {
    atl::CComPtr<IQuorvelStroviOutputs> outputs;
    if (const ViStatus status = ConvertHResult(vi, driver.QueryInterface(&outputs))) return status;
    const atl::CComBSTR wideName(AnsiToWide(name));
    if (const ViStatus status = ConvertHResult(vi, outputs->get_Item(wideName, &channel))) return status;
    // A get_Item that succeeds but leaves the pointer null still counts as a failure, so callers
    // never receive a null channel.
    return channel ? VI_SUCCESS : UnlistedFailure;
}

template <class Interface, class Convert>
ViStatus Resolve(ViSession vi, const char* selector, bool manyChannels, CSessionDriver& driver,
                 ChannelList<Interface>& channels, Convert&& convert) {
    RepCapSelector parser(selector);
    if (const ViStatus status = parser.Parse(vi, manyChannels)) return status;
    // Checking for paths before the driver lookup lets an empty selector succeed even when the
    // session's driver cannot be found.
    if (parser.Paths().empty()) return VI_SUCCESS;
    if (const ViStatus status = GetDriverFromSession(vi, driver)) return status;
    for (const RepCapSelector::Path& path : parser.Paths()) {
        atl::CComPtr<IQuorvelStroviOutputChannel> channel;
        if (const ViStatus status = FindChannel(vi, driver, path.front(), channel)) return status;
        // convert returns null when the channel lacks the wanted interface. The next line then
        // stops with UnlistedFailure, and channels already appended stay in the list.
        atl::CComPtr<Interface> item = convert(channel);
        if (!item) return UnlistedFailure;
        channels.push_back(std::move(item));
    }
    return VI_SUCCESS;
}

}  // namespace

ViStatus ResolveDCPwrOutputs(ViSession vi, const char* selector, bool manyChannels, CSessionDriver& driver,
                             ChannelList<IIviDCPwrOutput>& channels) {
    return Resolve(vi, selector, manyChannels, driver, channels,
                   [](const atl::CComPtr<IQuorvelStroviOutputChannel>& channel) {
                       atl::CComPtr<IIviDCPwrOutput> output;
                       // Release leaves output null after a failed query. The query's own HRESULT
                       // is dropped, and Resolve reports UnlistedFailure in its place.
                       if (FAILED(channel.QueryInterface(&output))) output.Release();
                       return output;
                   });
}

ViStatus ResolveChannels(ViSession vi, const char* selector, bool manyChannels, CSessionDriver& driver,
                         ChannelList<IQuorvelStroviOutputChannel>& channels) {
    return Resolve(vi, selector, manyChannels, driver, channels,
                   [](const atl::CComPtr<IQuorvelStroviOutputChannel>& channel) { return channel; });
}

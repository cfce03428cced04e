// The trace writer's listeners: COM classes registered in the trace-listener component category,
// called late-bound through IDispatch as "OnTraceEvent" with each finished outermost record.
#include <comcat.h>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "ComVariant.h"
#include "core/AnsiText.h"
#include "core/TraceWriter.h"

namespace {

// {91742AEB-2D3E-4B56-8009-BF3F44AA5918}
constexpr CATID TraceListenerCategory = {0x91742AEB, 0x2D3E, 0x4B56, {0x80, 0x09, 0xBF, 0x3F, 0x44, 0xAA, 0x59, 0x18}};
// The number of CLSIDs asked of the enumerator in each call to Next.
constexpr ULONG ClassBatch = 64;
// The locale passed to both GetIDsOfNames and Invoke for every listener.
constexpr LCID ListenerLocale = 1024;

}  // namespace

// Finds every class in the trace-listener category, creates one instance of each, and keeps those
// that expose IDispatch. A class that fails to be created or lacks IDispatch is skipped without
// failing the whole collection.
HRESULT CTraceWriter::CollectTraceListeners() {
    // Collected afresh at every Initialize, so that no listener is called twice for one record.
    m_listeners.clear();
    atl::CComPtr<ICatInformation> categories;
    HRESULT hr = ::CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_ALL, IID_ICatInformation,
                                    reinterpret_cast<void**>(&categories));
    // If the categories manager or the enumerator cannot be obtained, the list stays empty and
    // that error is returned.
    if (FAILED(hr)) return hr;
    CATID wanted = TraceListenerCategory;
    atl::CComPtr<IEnumCLSID> classes;
    hr = categories->EnumClassesOfCategories(1, &wanted, 0, nullptr, &classes);
    if (FAILED(hr)) return hr;
    CLSID batch[ClassBatch];
    ULONG fetched = 0;
    do {
        fetched = 0;
        // A failing Next ends the collection but keeps the listeners found so far, and the method
        // still returns S_OK.
        if (FAILED(classes->Next(ClassBatch, batch, &fetched))) break;
        for (ULONG i = 0; i < fetched; ++i) {
            atl::CComPtr<IUnknown> listener;
            if (FAILED(::CoCreateInstance(batch[i], nullptr, CLSCTX_ALL, IID_IUnknown,
                                          reinterpret_cast<void**>(&listener))))
                continue;
            atl::CComPtr<IDispatch> dispatch;
            if (SUCCEEDED(listener.QueryInterface(&dispatch)) && dispatch) m_listeners.push_back(std::move(dispatch));
        }
    } while (fetched == ClassBatch);
    return S_OK;
}

// Sends the buffered record, from its first '<' onward, to each listener and then empties the
// buffer. With no listeners the buffer is left as it is.
void CTraceWriter::FireTraceEvent() {
    if (m_listeners.empty()) return;
    // Text before the first '<' is not sent, and a buffer without any '<' is discarded unsent.
    const std::size_t start = m_eventText.find('<');
    if (start != std::string::npos) {
        // The arguments of OnTraceEvent(process id, identifier, 1, record) in reverse order, as
        // IDispatch::Invoke takes them.
        atl::CComVariant arguments[4];
        V_VT(&arguments[0]) = VT_BSTR;
        // The UTF-8 record and the ANSI identifier are widened to BSTRs, and ownership of those
        // BSTRs passes to the CComVariants, which free them.
        V_BSTR(&arguments[0]) = atl::CComBSTR(Utf8ToWide(std::string_view(m_eventText).substr(start))).Detach();
        V_VT(&arguments[1]) = VT_I4;
        V_I4(&arguments[1]) = 1;
        V_VT(&arguments[2]) = VT_BSTR;
        V_BSTR(&arguments[2]) = atl::CComBSTR(AnsiToWide(m_identifier)).Detach();
        V_VT(&arguments[3]) = VT_UI4;
        V_UI4(&arguments[3]) = m_processId;
        DISPPARAMS parameters = {arguments, nullptr, 4, 0};
        wchar_t methodName[] = L"OnTraceEvent";
        LPOLESTR names[] = {methodName};
        for (const atl::CComPtr<IDispatch>& listener : m_listeners) {
            DISPID id = DISPID_UNKNOWN;
            if (FAILED(listener->GetIDsOfNames(IID_NULL, names, 1, ListenerLocale, &id))) continue;
            // The dispatch ID is looked up again for every record. A failed lookup skips only that
            // listener, and the result of Invoke is ignored.
            listener->Invoke(id, IID_NULL, ListenerLocale, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
        }
    }
    m_eventText.clear();
}

// Initialize turns a new or closed driver into a working one: configuration, session, identity,
// channels for the model and the requested reset. Close undoes it. A failure once the driver
// counts as initialised leaves it as Close would, with the configuration of the attempt loaded.
#include <string>
#include "ComException.h"
#include "ComPtr.h"
#include "IviCom.h"
#include "core/Driver.h"
#include "core/IErrorReporter.h"
#include "core/TraceWriter.h"
#include "io/KeptErrorInfo.h"

HRESULT CDriver::Initialize(BSTR resourceName, VARIANT_BOOL idQuery, VARIANT_BOOL reset, BSTR optionString) {
    if (!resourceName) return CNode::ReportInvalidValue("Initialize", "ResourceName", 0L);
    if (m_initialized) return GetErrorReporter()->ReportAlreadyInitialized("");
    m_idQueryRequested = idQuery != VARIANT_FALSE;
    m_resetRequested = reset != VARIANT_FALSE;

    HRESULT hr = LoadConfiguration(resourceName, optionString);
    if (FAILED(hr)) return hr;
    if (m_interchangeCheck && !m_interchangeCheckSupported)
        return GetErrorReporter()->ReportBadOptionValue("True", "Interchange checking is not supported by the driver.");
    hr = GetTraceWriter()->StartTracing(m_identifier);
    if (FAILED(hr)) return hr;
    hr = OpenIoSession();
    if (FAILED(hr)) {
        // A file left open would refuse every later Initialize's trace.
        GetTraceWriter()->CloseTraceFile();
        return hr;
    }

    m_initialized = true;
    // A raised failure is undone like a returned one.
    hr = atl::ComGuard([&] { return IdentifyAndBuildTree(); });
    if (FAILED(hr)) UndoInitialize();
    return hr;
}

HRESULT CDriver::IdentifyAndBuildTree() {
    HRESULT hr = S_OK;
    if (m_queryInstrumentStatus) {
        hr = ClearStatus();
        if (FAILED(hr)) return hr;
    }
    hr = QueryInstrumentIdentity();
    if (FAILED(hr)) return hr;
    if (m_idQueryRequested && !InstrumentSupported()) {
        const std::string extra = "Unrecognized model: " + m_model + ".";
        return GetErrorReporter()->ReportIdQueryFailed(extra.c_str());
    }
    hr = AttachNode(this, nullptr);
    if (FAILED(hr)) return hr;
    hr = OnInitialize();
    if (FAILED(hr)) return hr;
    hr = InitializeChildren();
    if (FAILED(hr)) return hr;
    if (m_resetRequested) {
        // Through the COM member, so that the reset runs in its own frame and trace record.
        atl::CComPtr<IIviDriverUtility> utility;
        hr = QueryInterface(IID_IIviDriverUtility, reinterpret_cast<void**>(&utility));
        if (SUCCEEDED(hr)) hr = utility->Reset();
        if (FAILED(hr)) return GetErrorReporter()->ReportResetFailed("");
    }
    return S_OK;
}

void CDriver::UndoInitialize() {
    CKeptErrorInfo kept;
    CloseIoSession();
    m_initialized = false;
    // The channels would otherwise keep the driver alive for ever: a closed driver cannot be
    // closed again, and the next Initialize replaces them in the child map.
    ReleaseChildren();
    GetTraceWriter()->CloseTraceFile();
}

HRESULT CDriver::Close() {
    if (!m_initialized) return GetErrorReporter()->ReportNotInitialized("");
    // The trace file ends with Close's own record.
    GetTraceWriter()->SetCloseAfterCall();
    CloseIoSession();
    ClearAttributeCache();
    m_driverSetup.clear();
    m_initialized = false;
    HRESULT hr = CloseChildren();
    if (FAILED(hr)) return hr;
    hr = OnClose();
    if (FAILED(hr)) return hr;
    return ReleaseChildren();
}

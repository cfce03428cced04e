#include "core/TraceWriter.h"

HRESULT CTraceWriter::CancelTraceRequest() {
    if (!m_traceRequested) return S_OK;
    if (m_state == Closed) return E_UNEXPECTED;
    m_traceRequested = false;
    m_state = Closed;
    return S_OK;
}

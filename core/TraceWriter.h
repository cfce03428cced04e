#pragma once
// The driver's one method-trace writer. It holds the trace settings that DriverSetup gives, opens
// the trace file during Initialize, writes the XML of the method records, saves the file now and
// then, stops when the file grows too large, closes it after Close's own record and hands each
// finished outermost record to the registered trace listeners.
#include <windows.h>
#include <string>

class CTraceWriter {
public:
    // The writer's state as the records read it.
    enum State : long { Open = 0, Closed = 1, Stopped = 2 };

    CTraceWriter() = default;
    CTraceWriter(const CTraceWriter&) = delete;
    CTraceWriter& operator=(const CTraceWriter&) = delete;
    ~CTraceWriter() = default;

    // Settings, as DriverSetup gives them; they survive Close and the next Initialize.
    bool IsTraceRequested() const { return m_traceRequested; }
    void RequestTrace() { m_traceRequested = true; }
    // The DriverSetup item "Trace" false: nothing when no trace was requested; E_UNEXPECTED when
    // one was requested but no file is open yet; otherwise the request ends and so does the file.
    HRESULT CancelTraceRequest();
    State GetState() const { return m_state; }
    const std::string& GetTraceName() const { return m_traceName; }
    void SetTraceName(const std::string& name) { m_traceName = name; }
    const std::string& GetTraceTransform() const { return m_traceTransform; }
    void SetTraceTransform(const std::string& transform) { m_traceTransform = transform; }
    long GetTraceSizeMax() const { return m_traceSizeMax; }
    void SetTraceSizeMax(long bytes) { m_traceSizeMax = bytes; }
    bool IsTraceArray() const { return m_traceArray; }
    void SetTraceArray(bool enabled) { m_traceArray = enabled; }
    long GetTraceArraySizeMax() const { return m_traceArraySizeMax; }
    void SetTraceArraySizeMax(long elements) { m_traceArraySizeMax = elements; }
    long GetTraceSaveInterval() const { return m_traceSaveInterval; }
    void SetTraceSaveInterval(long minutes) { m_traceSaveInterval = minutes; }

private:
    std::string m_traceName;
    std::string m_traceTransform;
    State m_state = Closed;
    bool m_traceRequested = false;
    long m_traceSizeMax = 1000000;
    bool m_traceArray = false;
    long m_traceArraySizeMax = 10;
    long m_traceSaveInterval = 1;
};

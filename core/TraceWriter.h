#pragma once
// The driver's one method-trace writer. It holds the trace settings that DriverSetup gives, opens
// the trace file during Initialize, writes the XML of the method records, saves the file now and
// then, stops when the file grows too large, closes it after Close's own record and hands each
// finished outermost record to the registered trace listeners.
//
// The writer has no lock of its own: every caller holds the driver's object lock.
#include <windows.h>
#include <oaidl.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "ComPtr.h"

class CTraceWriter {
public:
    // The writer's state as the records read it.
    enum State : long { Open = 0, Closed = 1, Stopped = 2 };
    // How many names the driver's own file tries in one second ("<stem>.xml", then "_2" up to
    // "_1000"): a bound on the search, far above the sessions one second can start. When every one
    // is taken, StartTracing fails with the error of the last.
    static constexpr int StampedNameLimit = 1000;

    CTraceWriter();
    CTraceWriter(const CTraceWriter&) = delete;
    CTraceWriter& operator=(const CTraceWriter&) = delete;
    // Closes a file still open without ending its root element.
    ~CTraceWriter();

    // Settings, as DriverSetup gives them; they survive Close and the next Initialize.
    bool IsTraceRequested() const { return m_traceRequested; }
    void RequestTrace() { m_traceRequested = true; }
    // The DriverSetup item "Trace" false: the request ends, and so does a file still open. A file
    // closed by Close is the usual state here, so that a traced object can be traced no more.
    void CancelTraceRequest() noexcept;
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

    // Initialize's step: takes the driver's identifier, collects the listeners (whose failure is
    // the result whether or not a trace is requested) and, when one is requested, opens a new
    // trace file. E_UNEXPECTED while a file is open and written.
    HRESULT StartTracing(const std::string& identifier);
    // Ends the root element and closes the file, if one is open; the writer is closed afterwards.
    // For an Initialize that fails after tracing started.
    void CloseTraceFile() noexcept;
    // Close's request: the file closes at the end of the record that is running.
    void SetCloseAfterCall() noexcept { m_closeAfterCall = true; }
    const std::string& GetIdentifier() const noexcept { return m_identifier; }
    // The file's full path while one is open (or the last one opened).
    const std::string& GetFileName() const noexcept { return m_fileName; }

    // The element writer of the records. Every piece also goes to the listeners' record text when
    // copy is asked and there are listeners. Failed writes are ignored.
    void OpenElement(std::string_view name, bool copy);
    // The value is in the thread's ANSI code page, or in UTF-16; the file holds UTF-8 either way.
    void WriteAttribute(std::string_view name, std::string_view value);
    void WriteAttribute(std::string_view name, std::wstring_view value);
    void CloseElement(bool copy);
    // Open elements, the root included.
    long GetDepth() const noexcept { return m_depth; }

    // Run by every record at its end; written tells whether it wrote a record into the file.
    void AfterRecord(bool written);
    // Hands the record text collected since the last call to every listener.
    void FireTraceEvent();
    std::size_t GetListenerCount() const noexcept { return m_listeners.size(); }

private:
    template <class Text>
    void WriteAttributeText(std::string_view name, Text value);
    struct Element {
        std::string name;
        bool hasChildren;
        // Whether its start tag went to the listeners' record text, so that its attributes do too.
        bool copied;
    };

    HRESULT CollectTraceListeners();
    // Creates the file and writes the document's start.
    HRESULT OpenTraceFile();
    // The TraceName's file, replaced when it exists.
    HRESULT CreateNamedFile();
    // A file of the driver's own name, never one that exists: the identifier and the local time,
    // then "_2", "_3" and so on while the name is taken.
    HRESULT CreateStampedFile();
    HRESULT CreateTraceFile(const std::string& fileName, DWORD disposition);
    void Write(std::string_view text, bool copy);
    // Flushes the file and stops the writer once the file is above the size limit; false when the
    // flush or the size query fails.
    bool Save(std::int64_t now);

    std::string m_traceName;
    std::string m_identifier;
    std::string m_traceTransform;
    bool m_closeAfterCall = false;
    std::int64_t m_lastSaveTime = 0;
    DWORD m_processId = 0;
    State m_state = Closed;
    bool m_traceRequested = false;
    long m_traceSizeMax = 1000000;
    bool m_traceArray = false;
    long m_traceArraySizeMax = 10;
    long m_traceSaveInterval = 1;
    long m_depth = 0;
    bool m_startTagPending = false;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::string m_fileName;
    std::string m_eventText;
    std::vector<Element> m_elements;
    std::vector<atl::CComPtr<IDispatch>> m_listeners;
};

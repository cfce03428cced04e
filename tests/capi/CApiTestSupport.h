#pragma once
// Helpers of the C interface tests: a C session opened on a driver object as the session life
// cycle opens one (driver registered in the global interface table, cookie in the data pointer),
// the session's recorded error, and work run on a thread of its own.
#include <windows.h>
#include <unknwn.h>
#include <functional>
#include <string>
#include "ComPtr.h"
#include "IviCSession.h"

namespace capitest {

class TestSession {
public:
    // Registers the driver in the global interface table under IUnknown and stores the cookie in a
    // new session. The calling thread must be in a COM apartment.
    explicit TestSession(IUnknown* driver);
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;
    // Revokes the cookie and disposes of the session (unless Release took it).
    ~TestSession();

    ViSession Handle() const noexcept { return m_vi; }
    DWORD Cookie() const noexcept { return m_cookie; }
    // Leaves the session and the table entry in place.
    ViSession Release() noexcept;

private:
    ViSession m_vi = 0;
    DWORD m_cookie = 0;
};

struct SessionError {
    ViStatus code = 0;
    std::string text;
};

// The error recorded in the session (handle 0: the calling thread's).
SessionError ErrorOf(ViSession vi);

// Runs the function on a new thread that is in no COM apartment, and waits for it.
void RunOnNewThread(const std::function<void()>& function);

}  // namespace capitest

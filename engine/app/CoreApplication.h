// The process-wide part of every engine program: the one application
// object, the crash filter and symbol handler, the timer period, COM, the
// command-line arguments and the version.
#pragma once

#include "platform/system/ExceptionFilter.h"
#include "platform/system/SystemTypes.h"

namespace velmara::app {

// Answers a failed assert: true to continue, false to break.
using AssertHandler = bool (*)(const char* text);
// Receives the call-stack text of a crash. It runs inside the crash signal
// handler, so it should write its report before anything that may block.
using CrashHandler = void (*)(const char* stackText);

extern AssertHandler g_assertHandler;
extern CrashHandler g_crashHandler;
extern platform::HANDLE g_process;  // the handle the symbol handler was set up with
extern platform::LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter;

class CoreApplication {
public:
    CoreApplication(AssertHandler assertHandler, CrashHandler crashHandler);
    virtual ~CoreApplication();

    CoreApplication(const CoreApplication&) = delete;
    CoreApplication& operator=(const CoreApplication&) = delete;

    // The program's whole life after start-up; true when it ran.
    virtual bool run() = 0;

    // Stores the arguments (the count only when positive) and runs.
    bool execute(int argc, char** argv);
    void setVersion();
    static CoreApplication* instance();

    static CoreApplication* s_instance;

    int argc;
    char** argv;  // not owned: the process entry frees it after run
    int versionMajor;
    int versionMinor;
    int versionRevision;
    int buildNumber;
};

} // namespace velmara::app

// Process-wide set-up and release, in the order the services depend on.
#include "engine/app/CoreApplication.h"

#include "engine/app/CrashReport.h"
#include "platform/system/Clock.h"
#include "platform/system/Com.h"
#include "platform/system/Process.h"
#include "platform/system/Symbols.h"

namespace velmara::app {

// These globals are shared with the crash filter and assertFailed, which read them during a crash
// or a failed assert.
AssertHandler g_assertHandler = nullptr;
CrashHandler g_crashHandler = nullptr;
platform::HANDLE g_process = nullptr;
platform::LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;

CoreApplication* CoreApplication::s_instance = nullptr;

CoreApplication::CoreApplication(AssertHandler assertHandler, CrashHandler crashHandler)
    : argc(0), argv(nullptr), versionMajor(0), versionMinor(0), versionRevision(0), buildNumber(0)
{
    s_instance = this;
    // The handlers stay null during the set-up steps, so a crash there makes the filter hand the
    // crash on rather than call a handler.
    g_assertHandler = nullptr;
    g_crashHandler = nullptr;
    g_process = platform::GetCurrentProcess();
    // The previous filter is kept so that the destructor and shutdownCrashHandler can restore it.
    g_previousFilter = platform::SetUnhandledExceptionFilter(crashExceptionFilter);
    // A service that fails to start is simply missing; nothing depends on
    // the results.
    platform::SymInitialize(g_process, nullptr, 1);
    platform::CoInitializeEx(nullptr, platform::COINIT_APARTMENTTHREADED);
    // The 1 ms timer period is undone by the matching timeEndPeriod(1) in the destructor.
    platform::timeBeginPeriod(1);
    g_assertHandler = assertHandler;
    g_crashHandler = crashHandler;
}

CoreApplication::~CoreApplication()
{
    // The destructor releases the services in roughly reverse order, and it clears the handlers
    // before restoring the previous filter.
    platform::timeEndPeriod(1);
    g_assertHandler = nullptr;
    g_crashHandler = nullptr;
    platform::CoUninitialize();
    platform::SetUnhandledExceptionFilter(g_previousFilter);
    platform::SymCleanup(g_process);
    s_instance = nullptr;
}

bool CoreApplication::execute(int argc, char** argv)
{
    // A count of zero or less leaves the stored argc as it was, while argv is always replaced.
    if (argc > 0) {
        this->argc = argc;
    }
    this->argv = argv;
    return run();
}

void CoreApplication::setVersion()
{
    versionMajor = 1;
    versionMinor = 0;
    versionRevision = 0;
    buildNumber = 344;
}

CoreApplication* CoreApplication::instance()
{
    return s_instance;
}

} // namespace velmara::app

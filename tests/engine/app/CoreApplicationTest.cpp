/*
 * Tests what a CoreApplication does for as long as it lives. While it exists it is the object
 * returned by instance(), its handlers sit in g_assertHandler and g_crashHandler, and its own
 * SIGSEGV action replaces the earlier one. Destroying it, or calling shutdownCrashHandler, undoes
 * all three. CountingApplication supplies a run that counts its calls and returns a preset result,
 * so execute can be checked. The death tests install their own SIGSEGV handler first, so a later
 * null write shows whether the earlier action was put back.
 */
#include "engine/app/CoreApplication.h"
#include "engine/app/CrashReport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

// Null, but hidden from the optimiser, which would drop or replace the write.
int* volatile g_coreTestWriteThroughNullTarget = nullptr;

// noinline keeps a real frame for the fault. Turning off the sanitizers lets the null write raise
// a plain SIGSEGV that reaches the installed action.
extern "C" __attribute__((noinline, no_sanitize("address", "undefined"))) void coreTestWriteThroughNull()
{
    *g_coreTestWriteThroughNullTarget = 2;
}

namespace {

bool keepGoing(const char*)
{
    return true;
}

void report(const char* text)
{
    // write is used because it is async-signal-safe, which matters when this runs from the SIGSEGV
    // action.
    ssize_t ignored = write(STDERR_FILENO, "[report]", 8);
    ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

class CountingApplication : public velmara::app::CoreApplication {
public:
    // keepGoing and report are installed as the assert and crash handlers for the object's
    // lifetime.
    CountingApplication() : CoreApplication(keepGoing, report) {}
    bool run() override
    {
        ++runs;
        return result;
    }
    int runs = 0;
    bool result = true;
};

using SignalHandler = void (*)(int, siginfo_t*, void*);

SignalHandler currentSegvAction()
{
    // A null new action only reads the current SIGSEGV action.
    struct sigaction now{};
    sigaction(SIGSEGV, nullptr, &now);
    return now.sa_sigaction;
}

TEST(CoreApplication, HoldsTheInstanceAndHandlersForItsLife)
{
    const SignalHandler before = currentSegvAction();
    {
        CountingApplication application;
        EXPECT_EQ(velmara::app::CoreApplication::instance(), &application);
        EXPECT_EQ(velmara::app::g_assertHandler, &keepGoing);
        EXPECT_EQ(velmara::app::g_crashHandler, &report);
        EXPECT_NE(currentSegvAction(), before);
        // Before execute, the argument fields and all version numbers start at zero.
        EXPECT_EQ(application.argc, 0);
        EXPECT_EQ(application.argv, nullptr);
        EXPECT_EQ(application.versionMajor + application.versionMinor + application.versionRevision
                      + application.buildNumber,
                  0);
    }
    // Leaving the scope must clear the instance and both handlers and restore the SIGSEGV action
    // found before.
    EXPECT_EQ(velmara::app::CoreApplication::instance(), nullptr);
    EXPECT_EQ(velmara::app::g_assertHandler, nullptr);
    EXPECT_EQ(velmara::app::g_crashHandler, nullptr);
    EXPECT_EQ(currentSegvAction(), before);
}

TEST(CoreApplication, ExecuteStoresOnlyAPositiveCountButAlwaysTheArguments)
{
    char name[] = "program";
    char* arguments[] = {name, nullptr};
    CountingApplication application;
    application.result = false;
    // A zero count is not stored, so argc stays 0, but argv is stored anyway. run's false is
    // passed back.
    EXPECT_FALSE(application.execute(0, arguments));
    EXPECT_EQ(application.argc, 0);
    EXPECT_EQ(application.argv, arguments);
    EXPECT_EQ(application.runs, 1);

    application.result = true;
    EXPECT_TRUE(application.execute(3, nullptr));
    EXPECT_EQ(application.argc, 3);
    EXPECT_EQ(application.argv, nullptr);
    // -1 is not stored either, so argc keeps the 3 from the call before.
    EXPECT_TRUE(application.execute(-1, arguments));
    EXPECT_EQ(application.argc, 3);
}

TEST(CoreApplication, SetVersionStoresTheReleaseNumbers)
{
    CountingApplication application;
    // setVersion fills in the fixed numbers 1.0.0, build 344.
    application.setVersion();
    EXPECT_EQ(application.versionMajor, 1);
    EXPECT_EQ(application.versionMinor, 0);
    EXPECT_EQ(application.versionRevision, 0);
    EXPECT_EQ(application.buildNumber, 344);
}

void earlierHandler(int, siginfo_t*, void*)
{
    ssize_t ignored = write(STDERR_FILENO, "[earlier]", 9);
    (void)ignored;
    // _exit ends the child at once with code 9, which EXPECT_EXIT matches together with the stderr
    // text.
    _exit(9);
}

TEST(CoreApplicationDeathTest, ACrashAfterTheApplicationGoesToTheEarlierHandler)
{
    // The regex requires "[earlier]" to be the whole stderr. This shows the destroyed
    // application's report handler never ran and the fault went straight to the restored earlier
    // action.
    EXPECT_EXIT(
        {
            struct sigaction earlier{};
            earlier.sa_sigaction = earlierHandler;
            earlier.sa_flags = SA_SIGINFO;
            sigaction(SIGSEGV, &earlier, nullptr);
            { CountingApplication application; }
            coreTestWriteThroughNull();
        },
        testing::ExitedWithCode(9), "^\\[earlier\\]$");
}

TEST(CoreApplicationDeathTest, ShutdownCrashHandlerReleasesLikeTheDestructor)
{
    EXPECT_EXIT(
        {
            struct sigaction earlier{};
            earlier.sa_sigaction = earlierHandler;
            earlier.sa_flags = SA_SIGINFO;
            sigaction(SIGSEGV, &earlier, nullptr);
            CountingApplication application;
            velmara::shutdownCrashHandler();
            if (velmara::app::g_crashHandler == nullptr && velmara::app::g_assertHandler == nullptr) {
                // The fault is raised only if both handler pointers were cleared. Exit code 9 then
                // shows that shutdownCrashHandler also restored the earlier SIGSEGV action while
                // the object still exists.
                coreTestWriteThroughNull();
            }
        },
        testing::ExitedWithCode(9), "^\\[earlier\\]$");
}

} // namespace

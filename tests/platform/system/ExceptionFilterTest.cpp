/*
 * Tests the platform's unhandled-exception filter, which fatal signals such as SIGSEGV, SIGBUS and
 * SIGABRT reach. Each death test sets a filter in a child process and then causes a null write, an
 * abort, a stack overflow or a raised signal. It matches what the filter wrote to stderr and how
 * the child ended: by the original signal after EXCEPTION_EXECUTE_HANDLER, through an earlier
 * handler after EXCEPTION_CONTINUE_SEARCH, by SIGABRT when the filter crashes, or by SIGALRM when
 * it hangs.
 */
#include "platform/system/ExceptionFilter.h"
#include "platform/system/Process.h"
#include "platform/system/Symbols.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Outside any namespace and out of line so the walk can name them.
// Null, but hidden from the optimiser, which would drop or replace the write.
int* volatile g_filterTestWriteThroughNullTarget = nullptr;

// C linkage keeps the name unmangled, so the symbol lookup yields exactly the text the death test
// expects. Sanitizer checks are off so that the null write reaches the process as a plain SIGSEGV.
extern "C" __attribute__((noinline, no_sanitize("address", "undefined"))) void filterTestWriteThroughNull()
{
    *g_filterTestWriteThroughNullTarget = 1;
}

// Ends only when the stack runs out; the volatile limit hides that from the
// compiler.
volatile int g_recursionLimit = 1 << 30;

// Each level keeps a 512-byte frame, and the addition after the call keeps the recursion from
// becoming a loop, so every level stays on the stack.
extern "C" __attribute__((noinline)) int filterTestRecurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_recursionLimit) {
        return 0;
    }
    return filterTestRecurse(depth + 1) + frame[0];
}

namespace {

void say(const char* text)
{
    // Writes straight to descriptor 2 with write(), which may be called inside a signal handler,
    // unlike stdio; the death tests match this stderr text.
    ssize_t ignored = write(2, text, std::strlen(text));
    (void)ignored;
}

// Prints the exception kind, then walks one frame from the crash context and prints the symbol at
// that frame's address.
platform::LONG reportAndEnd(platform::EXCEPTION_POINTERS* pointers)
{
    say(pointers->ExceptionRecord->ExceptionCode == platform::EXCEPTION_ACCESS_VIOLATION ? "[access violation]"
                                                                                        : "[other]");
    // The first frame of the walk is the faulting function.
    platform::STACKFRAME frame{};
    if (platform::StackWalk(platform::IMAGE_FILE_MACHINE_HOST, platform::GetCurrentProcess(),
                            platform::GetCurrentThread(), &frame, pointers->ContextRecord, nullptr,
                            platform::SymFunctionTableAccess, platform::SymGetModuleBase)) {
        // The room holds the symbol record plus a 256-character name, and MaxNameLength tells the
        // lookup that capacity.
        char room[sizeof(platform::IMAGEHLP_SYMBOL) + 256];
        auto* symbol = reinterpret_cast<platform::IMAGEHLP_SYMBOL*>(room);
        symbol->MaxNameLength = 256;
        if (platform::SymGetSymFromAddr(platform::GetCurrentProcess(), frame.AddrPC.Offset, nullptr, symbol)) {
            say("[first ");
            say(symbol->Name);
            say("]");
        }
    }
    // The tests show the process then ends by the signal that caused the crash.
    return platform::EXCEPTION_EXECUTE_HANDLER;
}

platform::LONG handOnToPrevious(platform::EXCEPTION_POINTERS*)
{
    say("[filter]");
    // Hands the crash on to the signal handler that was in place before the filter.
    return platform::EXCEPTION_CONTINUE_SEARCH;
}

platform::LONG crashWhileReporting(platform::EXCEPTION_POINTERS*)
{
    say("[report]");
    // Crashing inside the filter must end the process without a second call of the filter.
    abort();
}

platform::LONG countAbort(platform::EXCEPTION_POINTERS* pointers)
{
    // An abort arrives as EXCEPTION_FATAL_APP_EXIT; anything else prints "[other]".
    say(pointers->ExceptionRecord->ExceptionCode == platform::EXCEPTION_FATAL_APP_EXIT ? "[abort]" : "[other]");
    return platform::EXCEPTION_EXECUTE_HANDLER;
}

platform::LONG hangForever(platform::EXCEPTION_POINTERS*)
{
    say("[stuck]");
    // Never returns, so only the filter's watchdog alarm can end the process.
    for (;;)
        pause();
}

void earlierHandler(int, siginfo_t*, void*)
{
    say("[earlier handler]");
    // Exit code 7 tells the test that this handler, not the default action, ended the process.
    _exit(7);
}

// Returns normally, so the code after the raise keeps running.
void earlierHandlerThatReturns(int, siginfo_t*, void*)
{
    say("[earlier handler]");
}

void (*currentSegvHandler())(int)
{
    struct sigaction now{};
    // A null new action only reads the current SIGSEGV disposition.
    sigaction(SIGSEGV, nullptr, &now);
    return now.sa_handler;
}

// The first call returns null and changes the SIGSEGV handler. Each later call returns the filter
// it replaces, and null restores the handlers that were there before.
TEST(ExceptionFilter, ReturnsThePreviousFilterAndNullPutsTheOldHandlersBack)
{
    auto before = currentSegvHandler();
    EXPECT_EQ(platform::SetUnhandledExceptionFilter(reportAndEnd), nullptr);
    EXPECT_NE(currentSegvHandler(), before);
    EXPECT_EQ(platform::SetUnhandledExceptionFilter(handOnToPrevious), reportAndEnd);
    EXPECT_EQ(platform::SetUnhandledExceptionFilter(nullptr), handOnToPrevious);
    EXPECT_EQ(currentSegvHandler(), before);
}

TEST(ExceptionFilterDeathTest, ExecuteHandlerEndsTheProcessByTheSignalAfterTheFilter)
{
    // SymInitialize runs first so that the symbol lookup in the filter can name the faulting
    // function.
    EXPECT_EXIT(
        {
            platform::SymInitialize(platform::GetCurrentProcess(), nullptr, 1);
            platform::SetUnhandledExceptionFilter(reportAndEnd);
            filterTestWriteThroughNull();
        },
        testing::KilledBySignal(SIGSEGV), "\\[access violation\\]\\[first filterTestWriteThroughNull\\]");
}

TEST(ExceptionFilterDeathTest, ContinueSearchHandsTheCrashToTheEarlierHandler)
{
    // The earlier SA_SIGINFO handler is installed before the filter, so the filter records it as
    // the one to hand on to.
    EXPECT_EXIT(
        {
            struct sigaction earlier{};
            earlier.sa_sigaction = earlierHandler;
            earlier.sa_flags = SA_SIGINFO;
            sigaction(SIGSEGV, &earlier, nullptr);
            platform::SetUnhandledExceptionFilter(handOnToPrevious);
            filterTestWriteThroughNull();
        },
        testing::ExitedWithCode(7), "\\[filter\\]\\[earlier handler\\]");
}

TEST(ExceptionFilterDeathTest, ContinueSearchWithTheDefaultActionEndsByTheSignal)
{
    // With the default action behind the filter, handing on ends the process by SIGSEGV itself.
    EXPECT_EXIT(
        {
            signal(SIGSEGV, SIG_DFL);
            platform::SetUnhandledExceptionFilter(handOnToPrevious);
            filterTestWriteThroughNull();
        },
        testing::KilledBySignal(SIGSEGV), "\\[filter\\]");
}

TEST(ExceptionFilterDeathTest, AbortReachesTheFilterOnce)
{
    // The anchored pattern requires stderr to be exactly one report, so the abort reaches the
    // filter once.
    EXPECT_EXIT(
        {
            platform::SetUnhandledExceptionFilter(countAbort);
            abort();
        },
        testing::KilledBySignal(SIGABRT), "^\\[abort\\]$");
}

TEST(ExceptionFilterDeathTest, ACrashInsideTheFilterEndsTheProcessWithoutASecondReport)
{
    // A single "[report]" with SIGABRT shows that the filter's own abort is not fed back into it.
    EXPECT_EXIT(
        {
            platform::SetUnhandledExceptionFilter(crashWhileReporting);
            filterTestWriteThroughNull();
        },
        testing::KilledBySignal(SIGABRT), "^\\[report\\]$");
}

TEST(ExceptionFilterDeathTest, StackOverflowIsReportedFromTheAlternateStack)
{
    // The filter runs although the main stack is exhausted, and the walk still names the recursing
    // function as the first frame.
    EXPECT_EXIT(
        {
            platform::SetUnhandledExceptionFilter(reportAndEnd);
            filterTestRecurse(0);
        },
        testing::KilledBySignal(SIGSEGV), "\\[access violation\\]\\[first filterTestRecurse\\]");
}

TEST(ExceptionFilterDeathTest, AFilterThatHangsIsEndedByTheWatchdog)
{
    // A filter that never returns is ended by SIGALRM.
    EXPECT_EXIT(
        {
            platform::SetUnhandledExceptionFilter(hangForever);
            filterTestWriteThroughNull();
        },
        testing::KilledBySignal(SIGALRM), "^\\[stuck\\]$");
}

TEST(ExceptionFilterDeathTest, AHandedOnCrashLeavesNoWatchdogBehind)
{
    // SIGALRM is ignored first and the earlier SIGBUS handler returns. alarm(0) reports any
    // pending alarm and cancels it, so "[disarmed]" shows no watchdog is left running, and
    // "[restored]" shows the ignored disposition was put back. _exit ends the child without
    // running exit handlers.
    EXPECT_EXIT(
        {
            signal(SIGALRM, SIG_IGN);
            struct sigaction earlier{};
            earlier.sa_sigaction = earlierHandlerThatReturns;
            earlier.sa_flags = SA_SIGINFO;
            sigaction(SIGBUS, &earlier, nullptr);
            platform::SetUnhandledExceptionFilter(handOnToPrevious);
            raise(SIGBUS);
            struct sigaction alarmNow{};
            sigaction(SIGALRM, nullptr, &alarmNow);
            bool armed = alarm(0) != 0;
            say(armed ? "[armed]" : "[disarmed]");
            say(alarmNow.sa_handler == SIG_IGN ? "[restored]" : "[replaced]");
            _exit(0);
        },
        testing::ExitedWithCode(0), "\\[filter\\]\\[earlier handler\\]\\[disarmed\\]\\[restored\\]");
}

} // namespace

// Crash signals routed to one filter. The handlers run on an alternate stack
// so that a stack overflow can still be reported, and under a watchdog alarm
// so that a filter that blocks (a lock the crashed thread held) cannot keep
// the process alive.
#include "platform/system/ExceptionFilter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform {

namespace {

// The order of this list is the index into g_previousActions, so the two arrays stay parallel.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kCrashSignalCount = sizeof(kCrashSignals) / sizeof(kCrashSignals[0]);

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
// Set to 1 while a crash is being reported. A crash signal on any thread that finds it already set
// ends the process without calling the filter.
std::atomic<int> g_handling{0};
// Flips only when the filter changes between null and non-null, so install and uninstall run once
// per switch.
bool g_installed = false;
// Filled by install, put back by uninstall and consulted by handOn.
struct sigaction g_previousActions[kCrashSignalCount];
stack_t g_previousStack;

// Large enough for the filter's two 4096-byte texts, a stack walk and the
// symbol look-ups, with room for sanitizer-instrumented frames.
alignas(64) char g_alternateStack[256 * 1024];

// Returns -1 for a signal that is not one of the crash signals.
int signalIndex(int signalNumber)
{
    for (int i = 0; i < kCrashSignalCount; ++i) {
        if (kCrashSignals[i] == signalNumber) {
            return i;
        }
    }
    return -1;
}

// Ends the process so that its exit status names the signal.
[[noreturn]] void endBySignal(int signalNumber)
{
    // The signal goes back to its default action so that raise kills the process instead of
    // entering onCrashSignal again.
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    // The signal is blocked while its own handler runs, so it must be unblocked first; otherwise
    // raise would leave it pending.
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signalNumber);
    // This is reached only if raise did not end the process. SIGSEGV (11), for example, gives exit
    // status 139.
    _exit(128 + signalNumber);
}

// What the watchdog replaced, put back when the filter hands the crash on.
struct Watchdog {
    struct sigaction previousAction;
    sigset_t previousMask;
    unsigned previousSeconds;
};

void startWatchdog(Watchdog* watchdog)
{
    // SIGALRM is set to its default action, so the alarm ends the process; the earlier action is
    // saved in the watchdog.
    struct sigaction ending{};
    ending.sa_handler = SIG_DFL;
    sigemptyset(&ending.sa_mask);
    sigaction(SIGALRM, &ending, &watchdog->previousAction);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    // The crashing thread may have SIGALRM blocked, and a blocked alarm would never end a stuck
    // filter.
    pthread_sigmask(SIG_UNBLOCK, &alarmOnly, &watchdog->previousMask);
    // alarm returns the seconds left on any earlier alarm; stopWatchdog arms that alarm again.
    watchdog->previousSeconds = alarm(kCrashWatchdogSeconds);
}

void stopWatchdog(const Watchdog& watchdog)
{
    // Passing 0 here cancels this alarm; a nonzero value re-arms the earlier one. The mask and the
    // handler are then put back as they were.
    alarm(watchdog.previousSeconds);
    pthread_sigmask(SIG_SETMASK, &watchdog.previousMask, nullptr);
    sigaction(SIGALRM, &watchdog.previousAction, nullptr);
}

// SIGFPE maps to the integer code only for integer divide or overflow; every other SIGFPE counts
// as a float error. SIGABRT and any unlisted signal become EXCEPTION_FATAL_APP_EXIT.
DWORD exceptionCode(int signalNumber, const siginfo_t* info)
{
    switch (signalNumber) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return EXCEPTION_IN_PAGE_ERROR;
    case SIGILL: return EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        return info && (info->si_code == FPE_INTDIV || info->si_code == FPE_INTOVF) ? EXCEPTION_INT_DIVIDE_BY_ZERO
                                                                                  : EXCEPTION_FLT_INVALID_OPERATION;
    default: return EXCEPTION_FATAL_APP_EXIT;
    }
}

// On architectures not listed below, and when the context is null, the caller's zeroed registers
// stay 0.
void readRegisters(const void* signalContext, CONTEXT* context)
{
    const auto* uc = static_cast<const ucontext_t*>(signalContext);
    if (!uc) {
        return;
    }
#if defined(__x86_64__)
    context->ProgramCounter = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
    context->StackPointer = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RSP]);
    context->FramePointer = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RBP]);
#elif defined(__i386__)
    context->ProgramCounter = static_cast<uint32_t>(uc->uc_mcontext.gregs[REG_EIP]);
    context->StackPointer = static_cast<uint32_t>(uc->uc_mcontext.gregs[REG_ESP]);
    context->FramePointer = static_cast<uint32_t>(uc->uc_mcontext.gregs[REG_EBP]);
#elif defined(__aarch64__)
    context->ProgramCounter = uc->uc_mcontext.pc;
    context->StackPointer = uc->uc_mcontext.sp;
    // Register x29 is the frame pointer under the AArch64 calling convention.
    context->FramePointer = uc->uc_mcontext.regs[29];
#endif
}

// Gives the signal to the handler that was in force before ours; a default
// or ignored disposition ends the process as the signal would have.
void handOn(int signalNumber, siginfo_t* info, void* signalContext)
{
    const int index = signalIndex(signalNumber);
    if (index < 0) {
        endBySignal(signalNumber);
    }
    const struct sigaction& previous = g_previousActions[index];
    // A previous SA_SIGINFO handler gets all three arguments; a plain handler gets only the signal
    // number.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signalNumber, info, signalContext);
        return;
    }
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signalNumber);
        return;
    }
    // A default or ignored disposition ends the process here.
    endBySignal(signalNumber);
}

void onCrashSignal(int signalNumber, siginfo_t* info, void* signalContext)
{
    // The filter and the watchdog calls may change errno. It is restored before handing on, so the
    // earlier handler sees the crashing thread's value.
    const int savedErrno = errno;
    if (g_handling.exchange(1) != 0) {
        endBySignal(signalNumber);  // crashed again while reporting
    }

    // With no filter installed, the result stays CONTINUE_SEARCH and the crash goes straight to
    // handOn.
    LONG result = EXCEPTION_CONTINUE_SEARCH;
    if (LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load()) {
        EXCEPTION_RECORD record{};
        record.ExceptionCode = exceptionCode(signalNumber, info);
        CONTEXT context{};
        context.signalNumber = signalNumber;
        context.signalContext = signalContext;
        readRegisters(signalContext, &context);
        // This is 0 on architectures that readRegisters does not read.
        record.ExceptionAddress = reinterpret_cast<void*>(static_cast<uintptr_t>(context.ProgramCounter));
        if (signalNumber == SIGSEGV || signalNumber == SIGBUS) {
            // Two parameters are reported: ExceptionInformation[0] stays 0 and [1] holds the
            // faulting data address.
            record.NumberParameters = 2;
            record.ExceptionInformation[1] = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
        }
        EXCEPTION_POINTERS pointers{&record, &context};
        Watchdog watchdog;
        // The watchdog covers only the filter call; handOn runs without it.
        startWatchdog(&watchdog);
        result = filter(&pointers);
        if (result == EXCEPTION_EXECUTE_HANDLER) {
            // The watchdog is left armed here, since endBySignal never returns.
            endBySignal(signalNumber);
        }
        stopWatchdog(watchdog);
    }
    errno = savedErrno;
    handOn(signalNumber, info, signalContext);
    // This is reached only when an earlier handler returned. The flag is cleared, so a later crash
    // is reported again.
    g_handling.store(0);
}

void install()
{
    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof(g_alternateStack);
    stack.ss_flags = 0;
    // The alternate stack that was in force before is saved so that uninstall can restore it.
    sigaltstack(&stack, &g_previousStack);

    struct sigaction action{};
    action.sa_sigaction = onCrashSignal;
    // SA_ONSTACK moves the handler onto g_alternateStack, so it can run even when the crash was a
    // stack overflow.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kCrashSignalCount; ++i) {
        sigaction(kCrashSignals[i], &action, &g_previousActions[i]);
    }
    g_installed = true;
}

void uninstall()
{
    for (int i = 0; i < kCrashSignalCount; ++i) {
        sigaction(kCrashSignals[i], &g_previousActions[i], nullptr);
    }
    // When there was no alternate stack before, ours is simply disabled instead of reinstalling
    // the saved record.
    if (g_previousStack.ss_flags & SS_DISABLE) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    } else {
        sigaltstack(&g_previousStack, nullptr);
    }
    g_installed = false;
}

} // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    // The pointer is swapped before the handlers are installed, so a crash right after
    // installation already sees the new filter. Going from one non-null filter to another only
    // swaps the pointer.
    LPTOP_LEVEL_EXCEPTION_FILTER previous = g_filter.exchange(filter);
    if (filter && !g_installed) {
        install();
    } else if (!filter && g_installed) {
        uninstall();
    }
    return previous;
}

} // namespace platform

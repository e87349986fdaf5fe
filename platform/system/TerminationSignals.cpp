// The watch on the signals that ask the process to end.
#include "platform/system/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr unsigned kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// What each signal did before the watch went on.
struct sigaction g_under[kSignalCount];
volatile sig_atomic_t g_came[kSignalCount];
volatile sig_atomic_t g_last = 0;
volatile sig_atomic_t g_endAtOnce = 0;
pid_t g_forkingProcess = 0;

void onTerminationSignal(int signalNumber, siginfo_t* info, void* context);

struct sigaction watchAction()
{
    struct sigaction action{};
    action.sa_sigaction = onTerminationSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return action;
}

bool isWatch(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == onTerminationSignal;
}

bool isLeftAs(const struct sigaction& action, void (*disposition)(int))
{
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == disposition;
}

void onTerminationSignal(int signalNumber, siginfo_t* info, void* context)
{
    const int savedError = errno;
    const unsigned index = signalNumber == kSignals[0] ? 0 : 1;
    g_came[index] = 1;
    g_last = signalNumber;
    if (g_endAtOnce != 0) {
        // The signal, raised again under its default action, ends the
        // process as it is let through; the exit is for one that is not.
        struct sigaction byDefault{};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(signalNumber, &byDefault, nullptr);
        raise(signalNumber);
        sigset_t pending;
        sigemptyset(&pending);
        sigaddset(&pending, signalNumber);
        sigprocmask(SIG_UNBLOCK, &pending, nullptr);
        _exit(128 + signalNumber);
    }
    const struct sigaction& under = g_under[index];
    if ((under.sa_flags & SA_SIGINFO) != 0) {
        if (under.sa_sigaction != nullptr)
            under.sa_sigaction(signalNumber, info, context);
    } else if (under.sa_handler != SIG_DFL && under.sa_handler != SIG_IGN && under.sa_handler != nullptr) {
        under.sa_handler(signalNumber);
    }
    // SDL's handler puts itself back with signal(): the watch goes on top
    // of it again.
    struct sigaction now{};
    if (sigaction(signalNumber, nullptr, &now) == 0 && !isWatch(now)) {
        const struct sigaction watch = watchAction();
        sigaction(signalNumber, &watch, nullptr);
    }
    errno = savedError;
}

// A process forked while the end comes at once (a library's box drawn by a
// copy of this process) goes when this one goes, as nothing is left to
// answer it.
void endWithTheForkingProcess()
{
    if (g_endAtOnce == 0)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_forkingProcess)
        _exit(1);
}

} // namespace

TerminationWatch watchTerminationSignals(bool overDefault)
{
    TerminationWatch put = 0;
    const struct sigaction watch = watchAction();
    for (unsigned i = 0; i < kSignalCount; ++i) {
        struct sigaction current{};
        if (sigaction(kSignals[i], nullptr, &current) != 0 || isWatch(current) || isLeftAs(current, SIG_IGN))
            continue;
        if (isLeftAs(current, SIG_DFL) && !overDefault)
            continue;
        g_under[i] = current;
        if (sigaction(kSignals[i], &watch, nullptr) == 0)
            put |= 1u << i;
    }
    return put;
}

void endTerminationWatch(TerminationWatch watch)
{
    for (unsigned i = 0; i < kSignalCount; ++i) {
        if ((watch & (1u << i)) != 0)
            sigaction(kSignals[i], &g_under[i], nullptr);
    }
    for (unsigned i = 0; i < kSignalCount; ++i) {
        if ((watch & (1u << i)) != 0 && g_came[i] != 0 && isLeftAs(g_under[i], SIG_DFL))
            raise(kSignals[i]);
    }
}

int terminationSignal()
{
    return g_last;
}

void setEndAtOnce(bool on)
{
    static const bool forksFollow = pthread_atfork(nullptr, nullptr, endWithTheForkingProcess) == 0;
    (void)forksFollow;
    g_forkingProcess = getpid();
    g_endAtOnce = on ? 1 : 0;
}

} // namespace platform

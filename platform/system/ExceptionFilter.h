// The process's last-chance handler for crashes: faults, bad instructions,
// arithmetic traps and aborts reach one filter with the crashing context.
#pragma once

#include "platform/system/SystemTypes.h"

namespace platform {

constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_FATAL_APP_EXIT = 0x40000015;

constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;

// What happened: the code above, the faulting instruction and, for access
// violations, the data address in ExceptionInformation[1].
struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    void* ExceptionAddress;
    DWORD NumberParameters;
    uintptr_t ExceptionInformation[15];
};

// The registers a stack walk starts from: program counter, stack pointer and
// frame pointer of the crashing thread at the moment of the crash.
struct CONTEXT {
    uint64_t ProgramCounter;
    uint64_t StackPointer;
    uint64_t FramePointer;
    int signalNumber;     // the POSIX signal behind the exception code
    void* signalContext;  // the signal's ucontext_t, for walkers that need more
};

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    CONTEXT* ContextRecord;
};

using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS*);

// Longer than writing a crash report ever takes.
constexpr unsigned kCrashWatchdogSeconds = 5;

// Installs filter and returns the one it replaces (null when none). The
// filter runs on the crashing thread, inside a signal handler on an
// alternate stack, so it must keep to what is safe there. Its result:
// EXCEPTION_EXECUTE_HANDLER ends the process, killed by the signal that
// crashed it; anything else hands the crash to whatever handled the signal
// before the first filter was installed. A null filter puts those earlier
// handlers back. A crash inside the filter itself ends the process at once,
// and so does a filter that is still running kCrashWatchdogSeconds after the
// crash (the alarm's SIGALRM ends it), so a filter that blocks on a lock the
// crashed thread held cannot leave the process hanging.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

} // namespace platform

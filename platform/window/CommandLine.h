// The program's command line in Windows form, built from main's arguments.
#pragma once

#include "platform/window/Win32Types.h"

namespace platform {

// Keeps the arguments main received (UTF-8), argv[0] included. Until it
// is called the command line is read from /proc/self/cmdline.
void setCommandLine(int argc, const char* const* argv);

// The whole command line: each argument quoted where Windows would need it.
LPCWSTR GetCommandLineW();
// Splits a command line by the Windows rules (quotes, backslashes before
// quotes, a first argument without escapes). The result is one block,
// freed with LocalFree; null on failure.
char16_t** CommandLineToArgvW(LPCWSTR commandLine, int* count);
HLOCAL LocalFree(HLOCAL memory);

} // namespace platform

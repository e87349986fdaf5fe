// Console forms of the crash and assert handlers, for programs without windows.
#pragma once

#include <cstdio>

namespace velmara::app {

// Prints the call-stack text between rules on standard output; returns the
// result of the last print.
int printCallStack(const char* text);
int printCallStack(const char* text, FILE* out);

// Prints the condition's text and asks on standard input until 'c'
// (continue: true) or 'd' (break: false) is answered. When the input ends
// or fails no answer can come, and it breaks.
bool consoleAssert(const char* text);
bool consoleAssert(const char* text, FILE* in, FILE* out);

} // namespace velmara::app

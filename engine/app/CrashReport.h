// Crash reports and assert answers: the crash filter turns the crashing
// thread's stack into text for the installed crash handler.
#pragma once

#include "engine/app/CoreApplication.h"
#include "platform/system/ExceptionFilter.h"

namespace velmara {

// The unhandled-exception filter: 0 (hand the crash on) without pointers
// or without a crash handler, else 1 after the handler has had the text.
platform::LONG crashExceptionFilter(platform::EXCEPTION_POINTERS* exceptionPointers);

void setCrashCallback(app::AssertHandler assertHandler, void* ignored, app::CrashHandler crashHandler);
// The application destructor's release steps, for programs without one.
void shutdownCrashHandler();

} // namespace velmara

namespace velmara::app {

// Size of the whole crash text and of one frame's line, terminator included.
constexpr unsigned kCrashTextSize = 4096;
constexpr unsigned kCrashLineNumberSize = 64;

// What the symbol handler knew of one stack frame; null parts are unknown.
struct CrashFrame {
    const char* moduleImage;  // the image's path; its file name is shown
    const char* symbol;
    const char* file;
    bool hasLine;
    unsigned line;
};

// Writes the frame's line into line (size bytes): "module!symbol()  Line n",
// shortened as parts are unknown. Returns its length.
unsigned formatCrashFrame(const CrashFrame& frame, char* line, unsigned size);

// Appends line and CR LF to the text of *length bytes when the result stays
// below size; otherwise leaves the text as it is and returns false.
bool appendCrashLine(char* text, unsigned* length, unsigned size, const char* line, unsigned lineLength);

// Asks the user with a box; true to continue. A box that cannot be shown
// counts as no permission to continue.
bool assertHandler(const char* text);
// Writes the text to standard error, then shows it in a box from a process
// of its own (platform::spawnMessageBox).
void defaultCrashHandler(const char* stackText);

} // namespace velmara::app

// The engine's own answers to a failed assert and to a crash.
#include "engine/app/CrashReport.h"

#include "engine/app/FatalError.h"
#include "engine/core/String.h"
#include "engine/core/Text.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"

#include <cstring>
#include <unistd.h>

namespace velmara::app {

bool assertHandler(const char* text)
{
    return showFatalError(String("Assert Failed!"), 1, 1, String(text ? text : "")) == 0;
}

void defaultCrashHandler(const char* stackText)
{
    const char* text = stackText ? stackText : "";
    // This runs inside the crash signal's handler, so the box comes from a
    // process of its own; the text on standard error survives a box that
    // cannot be shown at all.
    ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    (void)written;
    platform::spawnMessageBox("Call Stack:", text,
                              platform::MB_ICONASTERISK | platform::MB_TOPMOST | platform::MB_TASKMODAL);
}

} // namespace velmara::app

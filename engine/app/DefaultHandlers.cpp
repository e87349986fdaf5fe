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
    // The box may never appear after a crash (a broken heap or display
    // connection); the text on standard error survives that.
    ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    (void)written;

    static char16_t wideText[kCrashTextSize];
    static char16_t wideCaption[16];
    utf8ToWide(wideText, kCrashTextSize, text);
    utf8ToWide(wideCaption, 16, "Call Stack:");
    platform::MessageBoxW(platform::GetActiveWindow(), wideText, wideCaption,
                          platform::MB_ICONASTERISK | platform::MB_TOPMOST | platform::MB_TASKMODAL);
}

} // namespace velmara::app

// Window-system start-up and release around the program's run loop.
#include "engine/windowsystem/Application.h"

#include "engine/windowsystem/WindowSystem.h"
#include "platform/window/Cursor.h"
#include "platform/window/WindowClass.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace velmara::windowsystem {

namespace {

// The display's refresh period; 60 Hz where the display does not say.
std::chrono::nanoseconds refreshPeriod()
{
    const uint32_t rate = getDisplayMode().refreshRate;
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / (rate != 0 ? rate : 60u);
}

} // namespace

Application::Application(app::CrashHandler crashHandler)
    : CoreApplication(app::assertHandler, crashHandler ? crashHandler : app::defaultCrashHandler), exitCode(0)
{
    allocateMessagesHandlers();
    // Without the class no window can be made; the cursor stays as it is.
    if (registerWindowClass()) {
        platform::ShowCursor(platform::TRUE);
    }
}

Application::~Application()
{
    destroyCursors();
    platform::UnregisterClassW(g_windowClassName, platform::GetModuleHandleW(nullptr));
    if (g_messagesHandlers) {
        g_messagesHandlers->count = 0;
        freeMessagesHandlers();
    }
}

bool Application::run()
{
    if (!init()) {
        return false;
    }
    // A swap that waits for the display spends the refresh period itself;
    // where it returns at once (no vertical sync, a software renderer, a
    // virtual display) the loop waits out the rest of the period, so that
    // an idle screen does not draw as fast as the processor allows.
    using Clock = std::chrono::steady_clock;
    const std::chrono::nanoseconds period = refreshPeriod();
    Clock::time_point frameStart = Clock::now();
    while (frame()) {
        std::this_thread::sleep_until(std::max(frameStart + period, Clock::now() + std::chrono::milliseconds(1)));
        frameStart = Clock::now();
    }
    shutdown();
    return true;
}

} // namespace velmara::windowsystem

// Window-system start-up and release around the program's run loop.
#include "engine/windowsystem/Application.h"

#include "engine/windowsystem/WindowSystem.h"
#include "platform/system/Clock.h"
#include "platform/window/Cursor.h"
#include "platform/window/WindowClass.h"

namespace velmara::windowsystem {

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
    while (frame()) {
        platform::Sleep(1);
    }
    shutdown();
    return true;
}

} // namespace velmara::windowsystem

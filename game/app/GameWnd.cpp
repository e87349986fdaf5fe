// Activation, minimising, maximising and the system commands of the main
// window. Maximising is the way into full-screen play.
#include "game/app/GameWnd.h"

#include "engine/app/IniFile.h"
#include "engine/input/Keyboard.h"
#include "game/app/GameSettings.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"

namespace ruvo {

int32_t g_designWidth = 1366;
int32_t g_designHeight = 768;
GameWnd* g_mainWindow = nullptr;

namespace {

constexpr platform::UINT kClose = 0x10;
constexpr platform::UINT kDestroy = 0x02;
constexpr platform::UINT kSize = 0x05;
constexpr platform::UINT kActivate = 0x06;
constexpr platform::UINT kActivateApp = 0x1C;
constexpr platform::UINT kSysCommand = 0x112;

constexpr platform::WPARAM kSizeMinimized = 1;
constexpr platform::WPARAM kSizeMaximized = 2;

constexpr platform::WPARAM kScMinimize = 0xF020;
constexpr platform::WPARAM kScMaximize = 0xF030;
constexpr platform::WPARAM kScKeyMenu = 0xF100;
constexpr platform::WPARAM kScScreenSave = 0xF140;
constexpr platform::WPARAM kScMonitorPower = 0xF170;

void enterFullScreen(GameWnd* window)
{
    velmara::windowsystem::setFocus(window);
    velmara::app::inifile::setValue("scr_windowed", "false");
    applySettings();
}

} // namespace

GameWnd::GameWnd() = default;

bool GameWnd::handleMessage(velmara::windowsystem::MessageCall& call)
{
    const platform::MSG& message = *call.message;
    switch (message.message) {
    case kClose:
    case kDestroy: open = 0; break;
    case kSize:
        minimised = message.wParam == kSizeMinimized ? 1 : 0;
        if (message.wParam == kSizeMaximized)
            enterFullScreen(this);
        break;
    case kActivate: {
        // The low word tells the activation; the high word is the
        // minimised flag, which must not count as active.
        bool nowActive = (message.wParam & 0xFFFF) != 0;
        active = nowActive ? 1 : 0;
        if (nowActive)
            velmara::input::keyboard::resetState();
        break;
    }
    case kActivateApp:
        active = message.wParam != 0 ? 1 : 0;
        if (g_running && !isVideoWindowed())
            platform::ShowWindow(window, active ? platform::SW_MAXIMIZE : platform::SW_MINIMIZE);
        break;
    case kSysCommand: {
        // The low four bits carry how the command was given (a caption
        // double-click maximises with 0xF032).
        platform::WPARAM command = message.wParam & 0xFFF0;
        if (command == kScKeyMenu || command == kScScreenSave || command == kScMonitorPower) {
            call.result = 0;
            return true;
        }
        if (command == kScMaximize) {
            enterFullScreen(this);
            call.result = 0;
            return true;
        }
        if (command == kScMinimize)
            minimised = 1;
        break;
    }
    default: break;
    }
    return MainWindow::handleMessage(call);
}

} // namespace ruvo

// The game's application object on the engine's windowed application: the
// window rules, the user data folder, the ini file and the error boxes.
#pragma once

#include "engine/core/String.h"
#include "engine/windowsystem/Application.h"

#include <cstdint>

namespace ruvo {

class GameWnd;

class GameApp : public velmara::windowsystem::Application {
public:
    struct WindowSize {
        int32_t width;
        int32_t height;
    };

    // The crash handler is writeCrashLog.
    GameApp();

    // The outer size the window should have in that mode.
    static WindowSize computeWindowSize(bool windowed);
    // The windowed outer size for a work area of that size (less the frame
    // already) and what the frame adds.
    static WindowSize fitWindowed(int32_t workWidth, int32_t workHeight, int32_t frameWidth, int32_t frameHeight);
    static bool createMainWindow(bool windowed);
    static void applyWindowMode(bool windowed);
    static void showMainWindow();

    static velmara::String getUserDataPath();
    static bool saveIni();
    static void showFileNotFound(const char* fileName);
    // The crash handler: writes "ruvogame_crashlog.txt" to the user data
    // folder and tells the user. Runs inside the crash signal handler.
    static void writeCrashLog(const char* stackText);
};

} // namespace ruvo

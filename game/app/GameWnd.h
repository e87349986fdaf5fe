// The game's one native window and the three flags the game step reads.
#pragma once

#include "engine/windowsystem/MainWindow.h"

#include <cstdint>

namespace ruvo {

// The design size of the game's screens.
extern int32_t g_designWidth;   // 1366
extern int32_t g_designHeight;  // 768

// Engine style flags: caption, system menu and the minimise and maximise
// boxes without a resizing frame; and a borderless pop-up.
constexpr uint32_t kWindowedStyle = 14;
constexpr uint32_t kFullScreenStyle = 16;

class GameWnd : public velmara::windowsystem::MainWindow {
public:
    GameWnd();

    bool handleMessage(velmara::windowsystem::MessageCall& call) override;

    uint8_t open = 1;       // 0 once closed or destroyed
    uint8_t active = 0;
    uint8_t minimised = 0;
};

extern GameWnd* g_mainWindow;

} // namespace ruvo

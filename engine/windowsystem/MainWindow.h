// The engine's top-level window, made from the engine's window class.
#pragma once

#include "engine/windowsystem/Widget.h"

namespace velmara::windowsystem {

class MainWindow : public Widget {
public:
    struct WindowSize {
        int32_t width;
        int32_t height;
    };

    // Also keeps the outer rectangle from WM_MOVE and WM_SIZE.
    bool handleMessage(MessageCall& call) override;
    // The class name is not used: the window is of the engine's class, and
    // receives its own creation messages. Position and size are outer.
    bool create(const String& className, uint32_t styleFlags, int32_t x, int32_t y, int32_t width,
                int32_t height, Widget* parent, uint32_t id, platform::HFONT font) override;

    bool setStyle(uint32_t flags);
    bool setTitle(const String& text);

    // Top-left of the outer rectangle: in the parent's client coordinates
    // with a parent, else on the screen.
    Position windowPosition{0, 0};
    WindowSize windowSize{0, 0};
};

} // namespace velmara::windowsystem

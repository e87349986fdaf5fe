// An engine object around one native window.
#pragma once

#include "engine/core/String.h"
#include "engine/windowsystem/WindowMessagesHandler.h"

namespace velmara::windowsystem {

// Engine style flags of create and setStyle.
constexpr uint32_t STYLE_CHILD = 1;
constexpr uint32_t STYLE_CAPTION = 2;
constexpr uint32_t STYLE_SYSTEM_MENU = 4;
constexpr uint32_t STYLE_MINIMIZE_MAXIMIZE = 8;
constexpr uint32_t STYLE_POPUP = 16;
constexpr uint32_t STYLE_TOPMOST = 32;

// The native window style and extended style of engine style flags.
uint32_t nativeStyle(uint32_t styleFlags);
uint32_t nativeExStyle(uint32_t styleFlags);

class Widget : public WindowMessagesHandler {
public:
    struct Position {
        int32_t x;
        int32_t y;
    };
    struct Size {
        uint32_t width;
        uint32_t height;
    };

    Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Keeps the client position and size from WM_MOVE and WM_SIZE.
    bool handleMessage(MessageCall& call) override;
    ~Widget() override;
    // Makes the native window (a child window of any class); an existing
    // one is destroyed first. False when the window could not be made.
    virtual bool create(const String& className, uint32_t styleFlags, int32_t x, int32_t y, int32_t width,
                        int32_t height, Widget* parent, uint32_t id, platform::HFONT font);
    virtual void destroy();

    // ShowWindow(SW_SHOWNORMAL); whether the window was visible before.
    bool show();
    bool move(int32_t width, int32_t height, int32_t x, int32_t y);

    platform::HWND window = nullptr;
    uint32_t id = 0;
    uint32_t styleFlags = 0;
    Position clientPosition{0, 0};
    Size clientSize{0, 0};
};

// Gives the widget's window the keyboard focus.
bool setFocus(Widget* widget);

} // namespace velmara::windowsystem

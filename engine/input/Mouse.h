// The mouse's per-frame state: position and its change, button states, and
// this frame's button and wheel events, with the abstract mouse driver.
#pragma once

#include "engine/core/Unknown.h"
#include "platform/window/Win32Types.h"

#include <cstdint>

namespace velmara::input::mouse {

class Driver : public Unknown {
public:
    virtual void update(float frameTime) = 0;
    virtual void releaseCapture() = 0;
    virtual void setCursorPosition(const platform::POINT& point) = 0;
};

// Button indices, and the bits of a button event byte.
constexpr uint8_t BUTTON_LEFT = 0;
constexpr uint8_t BUTTON_RIGHT = 1;
constexpr uint8_t BUTTON_MIDDLE = 2;
constexpr uint8_t BUTTON_X1 = 3;
constexpr uint8_t BUTTON_X2 = 4;
constexpr uint8_t BUTTON_WHEEL = 8;
constexpr uint8_t EVENT_PRESS = 0x10;
constexpr uint8_t EVENT_DOUBLE_CLICK = 0x20;
constexpr uint32_t MAX_BUTTONS = 8;
constexpr uint32_t MAX_BUTTON_EVENTS = 16;

struct ButtonEvents {
    uint8_t codes[MAX_BUTTON_EVENTS];
    uint32_t count;
};

extern Driver* g_driver;
extern platform::POINT g_position;          // client pixels
extern platform::POINT g_previousPosition;  // before the last move
extern platform::POINT g_delta;             // the last move; 0 after each update
extern uint8_t g_buttons[MAX_BUTTONS];      // by button index, 1 = down
extern ButtonEvents g_buttonEvents;         // this frame's button and wheel events
extern int32_t g_wheel;                     // vertical wheel steps of this frame
extern int32_t g_horizontalWheel;
extern uint8_t g_cursorOutside;             // 1: outside, mouse-leave tracking not armed

// Each appends only while fewer than MAX_BUTTON_EVENTS are queued.
void addButtonEvent(uint8_t button, uint8_t bits);
void addWheelEvent(int32_t steps);            // 0x08 for steps > 0, else 0x18
void addHorizontalWheelEvent(int32_t steps);  // 0x38 for steps > 0, else 0x28
bool hasButtonEvent(uint8_t code);
// Removes the first occurrence, so no later widget and not the level acts on it.
void removeButtonEvent(uint8_t code);

// Places the cursor: position = previous = point, no delta.
void setPosition(const platform::POINT& point);
// Clears everything, and the driver pointer without releasing it (only
// used before a driver is set).
void resetState();

bool isLeftButtonDown();
int32_t getWheel();
platform::POINT getDelta();
platform::POINT getPosition();
bool isCursorOutside();
void setCursorOutside(bool outside);
// Ignored for an index outside the button array.
void setButtonState(uint32_t index, uint8_t value);

void setDriver(Driver* driver);
void releaseDriver();

} // namespace velmara::input::mouse

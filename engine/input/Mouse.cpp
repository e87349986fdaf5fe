// Mouse state and its event queue.
#include "engine/input/Mouse.h"

#include <cstring>

namespace velmara::input::mouse {

Driver* g_driver = nullptr;
platform::POINT g_position{0, 0};
platform::POINT g_previousPosition{0, 0};
platform::POINT g_delta{0, 0};
// Indexed by BUTTON_LEFT through BUTTON_X2; setButtonState ignores any index from MAX_BUTTONS up.
uint8_t g_buttons[MAX_BUTTONS];
ButtonEvents g_buttonEvents;
int32_t g_wheel = 0;
int32_t g_horizontalWheel = 0;
// Starts at 1 so that the first mouse move arms leave tracking.
uint8_t g_cursorOutside = 1;

void addButtonEvent(uint8_t button, uint8_t bits)
{
    if (g_buttonEvents.count < MAX_BUTTON_EVENTS)
        g_buttonEvents.codes[g_buttonEvents.count++] = static_cast<uint8_t>(button | bits);
}

void addWheelEvent(int32_t steps)
{
    // Wheel events use button 8, with the press bit marking a step down, so an up step is 0x08 and
    // a down step is 0x18.
    addButtonEvent(BUTTON_WHEEL, steps > 0 ? 0x00 : EVENT_PRESS);
}

void addHorizontalWheelEvent(int32_t steps)
{
    // The horizontal wheel puts 0x20 and 0x30 on button 8, so 0x28 and 0x38 never match the
    // vertical codes.
    addButtonEvent(BUTTON_WHEEL, steps > 0 ? 0x30 : 0x20);
}

bool hasButtonEvent(uint8_t code)
{
    for (uint32_t i = 0; i < g_buttonEvents.count; ++i) {
        if (g_buttonEvents.codes[i] == code)
            return true;
    }
    return false;
}

void removeButtonEvent(uint8_t code)
{
    for (uint32_t i = 0; i < g_buttonEvents.count; ++i) {
        if (g_buttonEvents.codes[i] != code)
            continue;
        // The codes are single bytes, so the byte count equals the number of codes moved.
        std::memmove(&g_buttonEvents.codes[i], &g_buttonEvents.codes[i + 1], g_buttonEvents.count - i - 1);
        --g_buttonEvents.count;
        return;
    }
}

void setPosition(const platform::POINT& point)
{
    g_position = point;
    g_previousPosition = point;
    g_delta = platform::POINT{0, 0};
    if (g_driver)
        g_driver->setCursorPosition(g_position);
}

void resetState()
{
    g_position = platform::POINT{0, 0};
    g_previousPosition = platform::POINT{0, 0};
    g_delta = platform::POINT{0, 0};
    g_wheel = 0;
    g_horizontalWheel = 0;
    std::memset(g_buttons, 0, sizeof(g_buttons));
    g_buttonEvents.count = 0;
    // The pointer is dropped without a release; see the header for when this is called.
    g_driver = nullptr;
    g_cursorOutside = 1;
}

bool isLeftButtonDown()
{
    return g_buttons[BUTTON_LEFT] != 0;
}

int32_t getWheel()
{
    return g_wheel;
}

platform::POINT getDelta()
{
    return g_delta;
}

platform::POINT getPosition()
{
    return g_position;
}

bool isCursorOutside()
{
    return g_cursorOutside != 0;
}

void setCursorOutside(bool outside)
{
    g_cursorOutside = outside ? 1 : 0;
}

void setButtonState(uint32_t index, uint8_t value)
{
    if (index < MAX_BUTTONS)
        g_buttons[index] = value;
}

void setDriver(Driver* driver)
{
    if (driver)
        driver->addRef();
    if (g_driver)
        g_driver->release();
    g_driver = driver;
}

void releaseDriver()
{
    if (g_driver)
        g_driver->release();
    g_driver = nullptr;
}

} // namespace velmara::input::mouse

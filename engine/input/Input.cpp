// Start-up, frame end and shutdown of the input drivers.
#include "engine/input/Input.h"

#include "engine/input/KeyboardDriverWin32.h"
#include "engine/input/MouseDriverWin32.h"
#include "engine/input/TouchscreenDriverWin32.h"

#include <cstring>

namespace velmara::input {

// FLAG_MOUSE and FLAG_TOUCHSCREEN record the devices initialize has started; shutdown leaves these
// bits set.
uint32_t g_flags = 0;

namespace {

// Makes the driver current and drops the creator's reference when it was
// made here, so that the current pointer holds the only one.
template <typename DriverType, typename SetDriver>
void install(DriverType* given, DriverType* made, SetDriver setDriver)
{
    // A caller's driver is used as given, and its own reference stays with the caller.
    setDriver(given ? given : made);
    if (made)
        made->release();
}

} // namespace

bool initialize(const InitParams& params)
{
    // Mouse and touch are made once; a start after a shutdown, which
    // dropped them but keeps the flags, makes them again.
    uint32_t present = g_flags;
    // A bit counts only while its driver is set, so a device is pending both on the first start
    // and on a start after shutdown.
    if (mouse::g_driver == nullptr)
        present &= ~FLAG_MOUSE;
    if (touchscreen::g_driver == nullptr)
        present &= ~FLAG_TOUCHSCREEN;
    uint32_t pending = (FLAG_MOUSE | FLAG_TOUCHSCREEN) & ~present;

    // The keyboard is reset and reinstalled on every call, whatever the flags say.
    std::memset(keyboard::g_keys, 0, sizeof(keyboard::g_keys));
    keyboard::g_keyEvents.count = 0;
    keyboard::g_chars.count = 0;
    keyboard::Driver* newKeyboard =
        params.keyboardDriver ? nullptr : new keyboard::DriverWin32(params.window);
    install<keyboard::Driver>(params.keyboardDriver, newKeyboard, keyboard::setDriver);

    if (pending & FLAG_MOUSE) {
        mouse::resetState();
        mouse::Driver* newMouse = params.mouseDriver ? nullptr : new mouse::DriverWin32(params.window);
        install<mouse::Driver>(params.mouseDriver, newMouse, mouse::setDriver);
    }

    if (pending & FLAG_TOUCHSCREEN) {
        touchscreen::Driver* made = nullptr;
        touchscreen::Driver* driver = params.touchscreenDriver;
        if (!driver)
            driver = made = new touchscreen::DriverWin32(params.window);
        // A driver that has error text or finds no device is replaced by a stub, and so is a
        // caller's driver. The touch calls therefore always have a driver to use.
        if (driver->getErrorText() == nullptr && driver->isAvailable()) {
            install<touchscreen::Driver>(params.touchscreenDriver, made, touchscreen::setDriver);
        } else {
            if (made)
                made->release();
            touchscreen::Driver* stub = new touchscreen::DriverStub;
            touchscreen::setDriver(stub);
            // After setDriver, the current pointer holds the stub's only reference, just as
            // install arranges for drivers made here.
            stub->release();
        }
    }

    g_flags |= pending;
    return true;
}

void update(float frameTime)
{
    // Events queued since the last call are applied to g_keys only now. The low 8 bits pick the
    // key and KEY_DOWN gives its state, so 0x41 with KEY_DOWN sets g_keys[0x41] to 1, and a
    // release later in the same batch clears it again.
    for (uint32_t i = 0; i < keyboard::g_keyEvents.count; ++i) {
        uint32_t code = keyboard::g_keyEvents.codes[i];
        keyboard::g_keys[code & 0xFF] = (code & keyboard::KEY_DOWN) ? 1 : 0;
    }
    // The queues are emptied before the driver runs, so afterwards they hold only what arrives
    // during this frame.
    keyboard::g_keyEvents.count = 0;
    keyboard::g_chars.count = 0;
    if (keyboard::g_driver)
        keyboard::g_driver->update();

    if (g_flags & FLAG_MOUSE) {
        // Button events, wheel turns and movement count per frame, so each starts again at zero.
        mouse::g_buttonEvents.count = 0;
        mouse::g_wheel = 0;
        mouse::g_horizontalWheel = 0;
        mouse::g_delta = platform::POINT{0, 0};
        if (mouse::g_driver)
            mouse::g_driver->update(frameTime);
    }

    if (g_flags & FLAG_TOUCHSCREEN) {
        for (touchscreen::Touch& touch : touchscreen::g_touches) {
            // A touch stays lifted for one frame; after that its slot is free for a new touch.
            if (touch.state == touchscreen::TOUCH_LIFTED)
                touch.state = touchscreen::TOUCH_FREE;
        }
        if (touchscreen::g_driver)
            touchscreen::g_driver->update();
    }
}

void shutdown()
{
    // Only the devices that initialize started are released; the keyboard is always started, so it
    // is always released.
    if (g_flags & FLAG_TOUCHSCREEN)
        touchscreen::releaseDriver();
    if (g_flags & FLAG_MOUSE)
        mouse::releaseDriver();
    keyboard::releaseDriver();
}

} // namespace velmara::input

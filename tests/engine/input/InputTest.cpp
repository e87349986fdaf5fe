/*
 * Checks how input starts and stops on a window. Initialize takes the given keyboard, mouse and
 * touch drivers or makes its own, takes references on them, and adds the keyboard and mouse to the
 * window's message-handler table. Shutdown releases the drivers and clears their global pointers
 * but leaves the flags set. A second start replaces the keyboard driver and its handler, and a
 * start after shutdown must make the mouse and touch drivers again.
 */
#include "InputFixture.h"

#include "engine/input/KeyboardDriverWin32.h"
#include "engine/input/MouseDriverWin32.h"

using namespace velmara::input;

namespace {

// Keyboard driver that counts update calls, to show that the input update reaches it.
struct CountingKeyboard : keyboard::Driver {
    void update() override { ++updates; }
    void cancel() override {}
    bool isCapsLockOn() override { return false; }
    int updates = 0;
};

// Mouse driver that records the last update time and the last point it was asked to place the
// cursor at.
struct CountingMouse : mouse::Driver {
    void update(float time) override { lastTime = time; }
    void releaseCapture() override {}
    void setCursorPosition(const platform::POINT& point) override { placed = point; }
    float lastTime = 0;
    platform::POINT placed{0, 0};
};

// Touch driver that says it is available yet reports an error text, so initialize puts a stub in
// its place.
struct UnusableTouch : touchscreen::Driver {
    bool isAvailable() override { return true; }
    void update() override {}
    void cancel() override {}
    const char* getErrorText() override { return "broken"; }
};

using Lifecycle = InputOnWindow;

TEST_F(Lifecycle, GivenDriversAreSharedAndReleasedAtShutdown)
{
    auto* keys = new CountingKeyboard;
    auto* mouseDriver = new CountingMouse;
    auto* touchDriver = new UnusableTouch;
    touchDriver->addRef();  // to see that it was dropped
    InitParams params{keys, mouseDriver, touchDriver, window_.window};
    ASSERT_TRUE(initialize(params));
    EXPECT_EQ(g_flags, FLAG_MOUSE | FLAG_TOUCHSCREEN);
    // Each kept driver holds 2 references: one from new and one taken by initialize. The touch
    // driver's second reference is the test's own addRef.
    EXPECT_EQ(keys->count(), 2u);
    EXPECT_EQ(mouseDriver->count(), 2u);
    EXPECT_EQ(touchDriver->count(), 2u);  // not kept: it reports an error
    EXPECT_NE(dynamic_cast<touchscreen::DriverStub*>(touchscreen::g_driver), nullptr);

    // setPosition is passed on to the mouse driver. update gives the frame time to the mouse and
    // one update call to the keyboard.
    mouse::setPosition(platform::POINT{3, 4});
    EXPECT_EQ(mouseDriver->placed.x, 3);
    update(0.25f);
    EXPECT_EQ(keys->updates, 1);
    EXPECT_EQ(mouseDriver->lastTime, 0.25f);

    // The extra references keep the drivers alive through shutdown so their counts can be read.
    // Shutdown drops one each, from 3 to 2, and the two releases per driver then free them.
    keys->addRef();
    mouseDriver->addRef();
    shutdown();
    EXPECT_EQ(keys->count(), 2u);
    EXPECT_EQ(mouseDriver->count(), 2u);
    EXPECT_EQ(keyboard::g_driver, nullptr);
    EXPECT_EQ(mouse::g_driver, nullptr);
    EXPECT_EQ(touchscreen::g_driver, nullptr);
    EXPECT_EQ(g_flags, FLAG_MOUSE | FLAG_TOUCHSCREEN);
    keys->release();
    keys->release();
    mouseDriver->release();
    mouseDriver->release();
    touchDriver->release();
    touchDriver->release();
}

TEST_F(Lifecycle, MouseAndTouchAreMadeOnlyOnce)
{
    startInput();
    mouse::Driver* firstMouse = mouse::g_driver;
    touchscreen::Driver* firstTouch = touchscreen::g_driver;
    // The second start clears a key left down but keeps the mouse and touch drivers made by the
    // first.
    keyboard::g_keys[7] = 1;
    startInput();
    EXPECT_EQ(mouse::g_driver, firstMouse);
    EXPECT_EQ(touchscreen::g_driver, firstTouch);
    EXPECT_EQ(keyboard::g_keys[7], 0);
    // The new keyboard driver replaced the old one in the handler table.
    send(platform::WM_KEYDOWN, 0x41, 0);
    EXPECT_EQ(keyboard::g_keyEvents.count, 1u);
    EXPECT_EQ(velmara::windowsystem::g_messagesHandlers->count, 3u);  // window, keyboard, mouse
}

// The game started again in the same process after its shutdown: the
// flags still say the drivers were made, but the shutdown dropped them,
// and the new start must make them again or the game has no mouse.
TEST_F(Lifecycle, AStartAfterTheShutdownMakesTheMouseAndTouchDriversAgain)
{
    startInput();
    shutdown();
    EXPECT_EQ(g_flags, FLAG_MOUSE | FLAG_TOUCHSCREEN);
    // A position set while stopped is not kept. The new mouse driver starts at 0 and then follows
    // the messages sent to the window.
    mouse::setPosition(platform::POINT{7, 9});
    startInput();
    ASSERT_NE(mouse::g_driver, nullptr);
    ASSERT_NE(touchscreen::g_driver, nullptr);
    EXPECT_EQ(velmara::windowsystem::g_messagesHandlers->count, 3u);  // window, keyboard, mouse
    EXPECT_EQ(mouse::getPosition().x, 0) << "the mouse starts afresh";
    send(platform::WM_MOUSEMOVE, 0, platform::makeLParam(40, 30));
    send(platform::WM_LBUTTONDOWN, 0, platform::makeLParam(40, 30));
    EXPECT_EQ(mouse::getPosition().x, 40);
    EXPECT_EQ(mouse::getPosition().y, 30);
    EXPECT_EQ(mouse::g_buttonEvents.count, 1u);
}

TEST_F(Lifecycle, DriversLeaveTheHandlerTableWhenReleased)
{
    startInput();
    EXPECT_EQ(velmara::windowsystem::g_messagesHandlers->count, 3u);
    shutdown();
    // After shutdown only the window's own handler remains, so key and button messages reach
    // neither list.
    EXPECT_EQ(velmara::windowsystem::g_messagesHandlers->count, 1u);
    send(platform::WM_KEYDOWN, 0x41, 0);
    send(platform::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(keyboard::g_keyEvents.count, 0u);
    EXPECT_EQ(mouse::g_buttonEvents.count, 0u);
}

} // namespace

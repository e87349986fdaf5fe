/*
 * Tests the mouse input layer from two sides: SDL events pushed into the fixture's queue and run
 * by drain(), and window messages sent straight to the Win32 driver with send(). Every test calls
 * startInput() first and then reads the mouse module's globals: position, delta, wheel, the button
 * array and the per-frame queue of button-event codes. update(dt) ends a frame. The tests cover
 * capture counting, wheel truncation, the 16-code queue limit, the cursor-outside flag, filtering
 * of touch-made mouse events, and what shutdown hands back.
 */
#include "InputFixture.h"

#include "engine/input/MouseDriverWin32.h"
#include "platform/window/Capture.h"
#include "platform/window/Cursor.h"

using namespace velmara::input;

namespace {

using Mouse = InputOnWindow;

// Copies only the first count codes of the global queue, so whole-queue contents can be compared
// with one EXPECT_EQ and stale codes past count are ignored.
std::vector<uint8_t> events()
{
    return std::vector<uint8_t>(mouse::g_buttonEvents.codes, mouse::g_buttonEvents.codes + mouse::g_buttonEvents.count);
}

// Only SDL_MOUSEBUTTONDOWN gives SDL_PRESSED; any other type is marked released. which defaults to
// 0, an ordinary mouse, and passing SDL_TOUCH_MOUSEID marks the event as made from touch.
SDL_Event buttonEvent(Uint32 type, Uint8 button, Uint8 clicks, Sint32 x, Sint32 y, Uint32 which = 0)
{
    SDL_Event e{};
    e.button.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST_F(Mouse, SdlButtonsMotionAndWheelReachTheFrameQueue)
{
    startInput();
    SDL_Event motion{};
    motion.motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 40;
    push(motion);
    // Two quick clicks: press, release, double-click, release.
    push(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 30, 40));
    push(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 30, 40));
    push(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 30, 40));
    push(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 30, 40));
    push(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 1, 30, 40));
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    push(wheel);
    drain();

    EXPECT_EQ(mouse::getPosition().x, 30);
    EXPECT_EQ(mouse::getPosition().y, 40);
    // A single motion to 30 gives a delta of 30 within the frame, so the first move is measured
    // from x 0.
    EXPECT_EQ(mouse::getDelta().x, 30);
    EXPECT_FALSE(mouse::isCursorOutside());
    // Six codes for six button and wheel events, in the order they were pushed. The press with
    // clicks set to 2 queues a different code from the first press, and the wheel turn adds the
    // last code.
    EXPECT_EQ(events(), (std::vector<uint8_t>{0x10, 0x00, 0x20, 0x00, 0x14, 0x08}));
    EXPECT_EQ(mouse::getWheel(), 2);
    // X2 sits at index 4 and stays held because no release for it was pushed.
    EXPECT_EQ(mouse::g_buttons[4], 1);

    // Ending the frame empties the queue and zeroes the wheel and the delta, while the position
    // carries over.
    update(0.016f);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(mouse::getWheel(), 0);
    EXPECT_EQ(mouse::getDelta().x, 0);
    EXPECT_EQ(mouse::getPosition().x, 30);
}

TEST_F(Mouse, CaptureStaysWhileAnyButtonIsHeld)
{
    startInput();
    send(platform::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(platform::GetCapture(), window_.window);
    // The right press is held through the left release, so the capture has to survive that
    // release.
    send(platform::WM_RBUTTONDOWN, 0, 0);
    send(platform::WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(platform::GetCapture(), window_.window);
    send(platform::WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(platform::GetCapture(), nullptr);

    // A double-click counts as a press.
    send(platform::WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(platform::GetCapture(), window_.window);
    // Releasing explicitly drops the capture even though the left button still counts as held. The
    // later up must not take the capture again.
    mouse::g_driver->releaseCapture();
    EXPECT_EQ(platform::GetCapture(), nullptr);
    send(platform::WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(platform::GetCapture(), nullptr);
}

TEST_F(Mouse, ReleaseWithoutPressDoesNotBreakTheNextCapture)
{
    startInput();
    send(platform::WM_LBUTTONUP, 0, 0);
    // The X button number travels in the high word of wParam.
    send(platform::WM_XBUTTONUP, static_cast<platform::WPARAM>(1) << 16, 0);
    // captureCount exists only on the Win32 driver; the ASSERT stops the test if another driver
    // was installed.
    auto* driver = dynamic_cast<mouse::DriverWin32*>(mouse::g_driver);
    ASSERT_NE(driver, nullptr);
    // Two releases with no press leave the count at 0 instead of below it, so the next press still
    // takes the capture.
    EXPECT_EQ(driver->captureCount(), 0);
    send(platform::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(platform::GetCapture(), window_.window);
    // Capture taken away while a button is held: the next press takes it again.
    send(platform::WM_CAPTURECHANGED, 0, 0);
    // A capture change resets the count to 0 even with the left button down.
    EXPECT_EQ(driver->captureCount(), 0);
    // Frees the capture at platform level, so the right press has to take it anew.
    platform::ReleaseCapture();
    send(platform::WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(platform::GetCapture(), window_.window);
}

TEST_F(Mouse, WheelStepsTruncateAndOneEventPerTurn)
{
    startInput();
    // Puts the delta into the high word as 16-bit two's complement, the way wheel messages carry
    // it; -60 becomes 0xFFC4.
    auto wheel = [](int delta) { return static_cast<platform::WPARAM>(static_cast<uint16_t>(delta)) << 16; };
    send(platform::WM_MOUSEWHEEL, wheel(240), 0);
    send(platform::WM_MOUSEWHEEL, wheel(-60), 0);
    send(platform::WM_MOUSEWHEEL, wheel(-250), 0);
    send(platform::WM_MOUSEHWHEEL, wheel(120), 0);
    send(platform::WM_MOUSEHWHEEL, wheel(-120), 0);
    // A delta divided by 120 truncates toward zero: 240 gives 2 steps, -60 gives 0 and queues
    // nothing, -250 gives -2. Every message with a non-zero step queues exactly one code, so five
    // messages queue four.
    EXPECT_EQ(events(), (std::vector<uint8_t>{0x08, 0x18, 0x38, 0x28}));
    EXPECT_EQ(mouse::getWheel(), 0);  // 2 + 0 - 2
    // The horizontal +1 and -1 cancel out.
    EXPECT_EQ(mouse::g_horizontalWheel, 0);
}

TEST_F(Mouse, ButtonIndicesAndTheFullQueue)
{
    startInput();
    send(platform::WM_XBUTTONDOWN, static_cast<platform::WPARAM>(2) << 16, 0);
    send(platform::WM_XBUTTONDBLCLK, static_cast<platform::WPARAM>(1) << 16, 0);
    send(platform::WM_XBUTTONDOWN, static_cast<platform::WPARAM>(6) << 16, 0);  // index 8: ignored
    send(platform::WM_MBUTTONDOWN, 0, 0);
    send(platform::WM_RBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(events(), (std::vector<uint8_t>{0x14, 0x23, 0x12, 0x21}));
    // Twenty presses overflow the queue; codes past the limit are dropped and nothing already
    // queued is overwritten.
    for (int i = 0; i < 20; ++i)
        send(platform::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(mouse::g_buttonEvents.count, 16u);

    // Removing the code at index 2 shifts the later codes down, so the right double-click moves
    // into index 2.
    mouse::removeButtonEvent(0x12);
    EXPECT_FALSE(mouse::hasButtonEvent(0x12));
    EXPECT_EQ(mouse::g_buttonEvents.codes[2], 0x21);
    mouse::setButtonState(200, 1);  // outside the array: nothing
    // The removal left 15 codes; the wheel code fills the freed slot and brings the count back to
    // the 16 limit.
    mouse::addWheelEvent(1);
    EXPECT_EQ(mouse::g_buttonEvents.count, 16u);
}

TEST_F(Mouse, MovesAndLeavesFollowTheOutsideFlag)
{
    startInput();
    // The cursor counts as outside until the first move arrives.
    EXPECT_TRUE(mouse::isCursorOutside());
    // A negative client x is accepted as it is.
    send(platform::WM_MOUSEMOVE, 0, platform::makeLParam(-20, 7));
    EXPECT_FALSE(mouse::isCursorOutside());
    send(platform::WM_MOUSEMOVE, 0, platform::makeLParam(-10, 17));
    // The second move gives a delta of (-10 - -20, 17 - 7) = (10, 10).
    EXPECT_EQ(mouse::g_previousPosition.x, -20);
    EXPECT_EQ(mouse::getDelta().x, 10);
    EXPECT_EQ(mouse::getDelta().y, 10);

    // Leaving the window arrives as WM_MOUSELEAVE, armed by the first move.
    SDL_Event leave{};
    leave.window.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    push(leave);
    drain();
    EXPECT_TRUE(mouse::isCursorOutside());

    // setPosition moves the previous point as well, so the jump shows up as no delta.
    mouse::setPosition(platform::POINT{5, 6});
    EXPECT_EQ(mouse::g_previousPosition.x, 5);
    EXPECT_EQ(mouse::getDelta().x, 0);
}

TEST_F(Mouse, MouseMadeByTouchIsIgnored)
{
    startInput();
    // The id marks this press as made from touch, so it must queue no code and take no capture.
    push(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 30, 40, SDL_TOUCH_MOUSEID));
    drain();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(platform::GetCapture(), nullptr);
    settleExtraInfo();
    // A plain window press afterwards is queued, so the touch filter does not stay on.
    send(platform::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(events(), (std::vector<uint8_t>{0x10}));
}

TEST_F(Mouse, DriverLeavesTheCursorShownAndTheCaptureFree)
{
    startInput();
    // Two hides push the display count to -2, and the press takes the capture. Shutdown has to
    // undo both.
    platform::ShowCursor(platform::FALSE);
    platform::ShowCursor(platform::FALSE);
    send(platform::WM_LBUTTONDOWN, 0, 0);
    shutdown();
    EXPECT_EQ(platform::GetCapture(), nullptr);
    EXPECT_EQ(platform::ShowCursor(platform::FALSE), -1);  // the count was 0
    // Sets the count back to 0 for the tests that follow.
    platform::ShowCursor(platform::TRUE);
}

} // namespace

/*
 * Tests touch input against a simulated touch device. WM_TOUCH messages built from TOUCHINPUT
 * records go through the Win32 driver, SDL finger events go through drain(), and a stub driver
 * stands in when touch is not available. Contacts fill the slots read with getTouch. The primary
 * contact takes slot 0 and also drives the mouse position, while the other contacts take higher
 * slots. The fixture turns the device on before each test, and touch() packs the records into a
 * handle and sends them. The tests follow slot states from down through moved and lifted to free,
 * and check dropped contacts, bad handles and the stub.
 */
#include "InputFixture.h"

#include "engine/input/TouchscreenDriverWin32.h"
#include "platform/window/Capture.h"

using namespace velmara::input;

namespace {

using DWORD = platform::DWORD;
using LONG = platform::LONG;

class Touchscreen : public InputOnWindow {
protected:
    // The simulated device is switched on after the base setup, so startInput() finds a touch
    // screen unless a test switches it off first.
    void SetUp() override
    {
        InputOnWindow::SetUp();
        platform::simulateTouchDevice(true);
    }

    // Screen points in hundredths of a pixel; the window's client area
    // starts at 100, 50.
    static platform::TOUCHINPUT record(DWORD id, DWORD flags, LONG screenX, LONG screenY)
    {
        // Only the id, flags and screen point are set; every other field stays zero.
        platform::TOUCHINPUT r{};
        r.dwID = id;
        r.dwFlags = flags;
        r.x = screenX;
        r.y = screenY;
        return r;
    }

    // The records are copied into a vector so makeTouchInput gets contiguous storage. wParam
    // carries the record count and lParam the handle. The ASSERT returns only from this helper.
    void touch(std::initializer_list<platform::TOUCHINPUT> records)
    {
        std::vector<platform::TOUCHINPUT> list(records);
        platform::HTOUCHINPUT input = platform::makeTouchInput(list.data(), static_cast<unsigned>(list.size()));
        ASSERT_NE(input, nullptr);
        send(platform::WM_TOUCH, list.size(), reinterpret_cast<platform::LPARAM>(input));
    }

    static constexpr DWORD kDown = platform::TOUCHEVENTF_DOWN;
    static constexpr DWORD kMove = platform::TOUCHEVENTF_MOVE;
    static constexpr DWORD kUp = platform::TOUCHEVENTF_UP;
    static constexpr DWORD kPrimary = platform::TOUCHEVENTF_PRIMARY;
};

TEST_F(Touchscreen, PrimaryContactTakesSlotZeroAndMovesTheMouse)
{
    startInput();
    ASSERT_NE(dynamic_cast<touchscreen::DriverWin32*>(touchscreen::g_driver), nullptr);
    touch({record(5, kDown | kPrimary, 15099, 7050)});
    const touchscreen::Touch& slot = touchscreen::getTouch(0);
    EXPECT_EQ(slot.state, touchscreen::TOUCH_DOWN);
    EXPECT_EQ(slot.x, 50);  // 150.99 truncates to 150, minus the client origin
    // 7050 truncates to 70, and 70 - 50 = 20.
    EXPECT_EQ(slot.y, 20);
    EXPECT_EQ(slot.dx, 0);
    // The primary contact moves the mouse to the same client point and sets its previous point
    // too, so the mouse delta stays 0.
    EXPECT_EQ(mouse::getPosition().x, 50);
    EXPECT_EQ(mouse::g_previousPosition.x, 50);
    EXPECT_EQ(mouse::getDelta().x, 0);

    // 16000 gives 160 - 100 = 60, so dx is 10. 7000 gives 70 again, so dy is 0.
    touch({record(5, kMove | kPrimary, 16000, 7000)});
    EXPECT_EQ(slot.state, touchscreen::TOUCH_MOVED);
    EXPECT_EQ(slot.dx, 10);
    EXPECT_EQ(slot.dy, 0);

    // Lifted: state 4 for one step, free after the update, point kept.
    touch({record(5, kUp | kPrimary, 16000, 7000)});
    EXPECT_EQ(slot.state, touchscreen::TOUCH_LIFTED);
    update(0.016f);
    EXPECT_EQ(slot.state, touchscreen::TOUCH_FREE);
    EXPECT_EQ(slot.x, 60);
}

TEST_F(Touchscreen, SecondaryFingerNeverTakesTheMouse)
{
    startInput();
    // Both contacts arrive in one message. The non-primary one takes slot 1 at 200 - 100 = 100.
    touch({record(1, kDown | kPrimary, 10000, 5000), record(2, kDown, 20000, 6000)});
    EXPECT_EQ(touchscreen::getTouch(1).state, touchscreen::TOUCH_DOWN);
    EXPECT_EQ(touchscreen::getTouch(1).x, 100);
    touch({record(1, kUp | kPrimary, 10000, 5000)});
    update(0.016f);

    // With slot 0 free, the secondary keeps its slot and a new one takes slot 2.
    touch({record(2, kMove, 21000, 6000), record(3, kDown, 30000, 6000)});
    EXPECT_EQ(touchscreen::getTouch(0).state, touchscreen::TOUCH_FREE);
    EXPECT_EQ(touchscreen::getTouch(1).dx, 10);
    EXPECT_EQ(touchscreen::getTouch(2).x, 200);
    // The mouse stays at the primary's last point, 100 - 100 = 0. Neither the secondary's move to
    // 110 nor the new contact at 200 moved it.
    EXPECT_EQ(mouse::getPosition().x, 0);
}

TEST_F(Touchscreen, ContactsBeyondTheFreeSlotsAreDropped)
{
    startInput();
    touch({record(100, kDown | kPrimary, 10000, 5000)});
    // Each id is placed at a screen x of 100 + id/100, so its client x equals its id, and the id a
    // slot got can be read back from its x.
    for (DWORD id = 1; id <= 10; ++id)
        touch({record(id, kDown, 10000 + static_cast<LONG>(id) * 100, 5000)});
    for (uint32_t i = 1; i < touchscreen::MAX_TOUCHES; ++i)
        EXPECT_EQ(touchscreen::getTouch(i).x, static_cast<int32_t>(i));
    // The primary contact at 10000 sits at client x 0 in slot 0. Ids that find no free slot are
    // dropped.
    EXPECT_EQ(touchscreen::getTouch(0).x, 0);
    EXPECT_EQ(touchscreen::getTouch(10).state, touchscreen::TOUCH_FREE);  // no such slot

    // A lifted slot's id is cleared at the next message after it was freed.
    touch({record(9, kUp, 10900, 5000)});
    update(0.016f);
    touch({record(11, kDown, 12000, 5000)});
    EXPECT_EQ(touchscreen::getTouch(9).x, 20);
    EXPECT_EQ(touchscreen::getTouch(9).dx, 0);
}

TEST_F(Touchscreen, BadHandlesAreHandledAndNothingChanges)
{
    startInput();
    // First a handle value that no makeTouchInput call returned, then a zero count with a null
    // handle; neither may touch a slot.
    send(platform::WM_TOUCH, 1, 12345);
    send(platform::WM_TOUCH, 0, 0);
    EXPECT_EQ(touchscreen::getTouch(0).state, touchscreen::TOUCH_FREE);
    // More records than the buffer holds: only the first ten are read.
    std::vector<platform::TOUCHINPUT> many;
    for (DWORD id = 0; id < 12; ++id)
        many.push_back(record(id + 1, kDown, 10000, 5000));
    platform::HTOUCHINPUT input = platform::makeTouchInput(many.data(), 12);
    // The message claims all 12 records, but slot 9 is still filled from the ten that are read.
    send(platform::WM_TOUCH, 12, reinterpret_cast<platform::LPARAM>(input));
    EXPECT_EQ(touchscreen::getTouch(9).state, touchscreen::TOUCH_DOWN);
}

TEST_F(Touchscreen, WithoutATouchScreenTheStubTakesItsPlace)
{
    // Switched off before startInput(), so the Win32 driver fails its probe.
    platform::simulateTouchDevice(false);
    {
        // Constructed directly and scoped so it is destroyed before startInput() installs the
        // drivers.
        touchscreen::DriverWin32 probe(window_.window);
        EXPECT_STREQ(probe.getErrorText(), "touchscreen not found.");
        EXPECT_FALSE(probe.isAvailable());
    }
    startInput();
    auto* stub = dynamic_cast<touchscreen::DriverStub*>(touchscreen::g_driver);
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->count(), 1u);
    // Unlike the failed probe, the stub reports itself available and gives no error text.
    EXPECT_TRUE(stub->isAvailable());
    EXPECT_EQ(stub->getErrorText(), nullptr);
}

TEST_F(Touchscreen, MissingTouchFunctionsGiveTheStubToo)
{
    // Hides the touch reader that the driver looks up in user32.dll.
    platform::hideEntryPoint("user32.dll", "GetTouchInputInfo");
    {
        touchscreen::DriverWin32 probe(window_.window);
        EXPECT_STREQ(probe.getErrorText(), "incompatible user32.dll, touch functions not found.");
        // A touch message then finds no reader and is not taken.
        platform::MSG msg{window_.window, platform::WM_TOUCH, 1, 0, 0, {0, 0}};
        velmara::windowsystem::MessageCall call{&msg, 0};
        // Without a reader the driver returns false, leaving the message to the rest of the
        // handling.
        EXPECT_FALSE(probe.handleMessage(call));
    }
    startInput();
    EXPECT_NE(dynamic_cast<touchscreen::DriverStub*>(touchscreen::g_driver), nullptr);
}

TEST_F(Touchscreen, SdlFingersArriveInTheSlots)
{
    startInput();
    SDL_Event down{};
    down.tfinger.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 42;
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.5f;
    // The window id ties the finger to the fixture's window.
    down.tfinger.windowID = SDL_GetWindowID(platform::sdlWindowOf(window_.window));
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    drain();
    EXPECT_EQ(touchscreen::getTouch(0).state, touchscreen::TOUCH_DOWN);
    // Finger positions are fractions of the client area, so 0.5, 0.5 lands at its centre, 320,
    // 240.
    EXPECT_EQ(touchscreen::getTouch(0).x, 320);
    EXPECT_EQ(touchscreen::getTouch(0).y, 240);
    SDL_Event up = down;
    up.tfinger.type = SDL_FINGERUP;
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    drain();
    // The finger up leaves the slot lifted until the next update.
    EXPECT_EQ(touchscreen::getTouch(0).state, touchscreen::TOUCH_LIFTED);
}

} // namespace

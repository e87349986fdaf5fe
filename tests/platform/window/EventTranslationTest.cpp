/*
 * Tests translateEvent, which turns one SDL event into up to maxMessagesPerEvent Windows MSG
 * records for the window in an EventContext, and virtualKeyOf, which maps an SDL key to a
 * virtual-key code. The context carries the window handle, its position and size, and state the
 * event itself lacks: held modifiers and buttons, whether the window is active or minimised, and
 * whether the class wants double clicks or leave tracking. Window events are compared against that
 * state, so only real changes produce messages. The helpers below build events and collect the
 * output into a vector.
 */
#include "platform/window/EventTranslation.h"
#include "platform/window/VirtualKeys.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace {

// A non-null handle that no window owns; the tests only compare it with each message's hwnd.
HWND fakeWindow()
{
    return reinterpret_cast<HWND>(uintptr_t{0x1000});
}

// The client area starts at screen point (100, 50) and is 800 by 600; the wheel test adds this
// origin, and the move and size tests compare against it.
EventContext context()
{
    EventContext c;
    c.window = fakeWindow();
    c.x = 100;
    c.y = 50;
    c.width = 800;
    c.height = 600;
    return c;
}

// n is the count of entries translateEvent filled, so only those are copied into the vector.
std::vector<MSG> translate(const SDL_Event& e, const EventContext& c)
{
    MSG out[maxMessagesPerEvent];
    unsigned n = translateEvent(e, c, out, maxMessagesPerEvent);
    return std::vector<MSG>(out, out + n);
}

// The state follows the type, and repeat marks an auto-repeated press, which sets bit 30 of the
// keystroke lParam.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode scan, Uint16 mod, Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    return e;
}

// clicks is SDL's click count, which decides double clicks in the tests below.
SDL_Event button(Uint32 type, Uint8 which, Uint8 clicks, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// data1 and data2 carry the new position or size for MOVED and SIZE_CHANGED.
SDL_Event windowEvent(Uint8 kind, int data1 = 0, int data2 = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

TEST(EventTranslation, KeyDownUpAndRepeatCarryTheWindowsKeyBits)
{
    auto down = translate(key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE), context());
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].hwnd, fakeWindow());
    EXPECT_EQ(down[0].message, WM_KEYDOWN);
    EXPECT_EQ(down[0].wParam, WPARAM{'A'});
    // Keystroke lParam: repeat count 1 in bits 0 to 15 and scan code 0x1E in bits 16 to 23; for a
    // first press bits 30 and 31 are clear.
    EXPECT_EQ(down[0].lParam, LPARAM{0x001E0001});

    auto repeat = translate(key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 1), context());
    ASSERT_EQ(repeat.size(), 1u);
    // Auto-repeat adds bit 30, the previous-state bit: 0x001E0001 | 0x40000000.
    EXPECT_EQ(repeat[0].lParam, LPARAM{0x401E0001});

    auto up = translate(key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_NONE), context());
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, WM_KEYUP);
    // A release sets both bit 30 and bit 31, the transition bit, giving 0xC01E0001.
    EXPECT_EQ(up[0].lParam, LPARAM{0xC01E0001});

    // Extended keys set bit 24.
    auto left = translate(key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE), context());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].wParam, WPARAM{VK_LEFT});
    // VK_LEFT has scan code 0x4B: 0x01000000 | 0x004B0000 | 1 gives 0x014B0001.
    EXPECT_EQ(left[0].lParam, LPARAM{0x014B0001});
}

TEST(EventTranslation, AltMakesSystemKeysButNotWithCtrl)
{
    auto altF4 = translate(key(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT), context());
    ASSERT_EQ(altF4.size(), 1u);
    EXPECT_EQ(altF4[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(altF4[0].wParam, WPARAM{VK_F4});
    // Bit 29 is the context code, set while Alt is held.
    EXPECT_NE(altF4[0].lParam & (LPARAM{1} << 29), 0);

    auto alt = translate(key(SDL_KEYDOWN, SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT), context());
    ASSERT_EQ(alt.size(), 1u);
    EXPECT_EQ(alt[0].message, WM_SYSKEYDOWN);
    // The right Alt key itself is a system key reported as the side-neutral VK_MENU, since its own
    // modifier is held.
    EXPECT_EQ(alt[0].wParam, WPARAM{VK_MENU});

    auto f10 = translate(key(SDL_KEYUP, SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE), context());
    ASSERT_EQ(f10.size(), 1u);
    // F10 is a system key even without Alt, on release as well.
    EXPECT_EQ(f10[0].message, WM_SYSKEYUP);

    // Right Alt with Ctrl is how AltGr arrives, so it must stay an ordinary WM_KEYDOWN rather than
    // a system key.
    auto altGr = translate(key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT | KMOD_LCTRL), context());
    ASSERT_EQ(altGr.size(), 1u);
    EXPECT_EQ(altGr[0].message, WM_KEYDOWN);
}

TEST(EventTranslation, ControlKeysAlsoTypeTheirCharacters)
{
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scan;
        UINT vk;
        WPARAM character;
    };
    // Each row pairs a key with the virtual key and the control character its WM_CHAR must carry;
    // keypad Enter shares VK_RETURN and character 13 with Return.
    const Case cases[] = {{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK, 8},
                          {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB, 9},
                          {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN, 13},
                          {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN, 13},
                          {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE, 27}};
    for (const Case& c : cases) {
        auto m = translate(key(SDL_KEYDOWN, c.sym, c.scan, KMOD_NONE), context());
        // Two messages in order, the key and then its character; the virtual key is streamed so a
        // failure names the row.
        ASSERT_EQ(m.size(), 2u) << c.vk;
        EXPECT_EQ(m[0].message, WM_KEYDOWN);
        EXPECT_EQ(m[0].wParam, WPARAM{c.vk});
        EXPECT_EQ(m[1].message, WM_CHAR);
        EXPECT_EQ(m[1].wParam, c.character);
        // Releasing types nothing.
        EXPECT_EQ(translate(key(SDL_KEYUP, c.sym, c.scan, KMOD_NONE), context()).size(), 1u);
    }
    // Keys SDL knows but Windows has no code for give nothing.
    EXPECT_TRUE(translate(key(SDL_KEYDOWN, SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT, 0), context()).empty());
}

TEST(EventTranslation, VirtualKeysFollowLayoutForLettersAndPositionOtherwise)
{
    // Letters follow the layout's keycode, not the position: on this layout the Y position types
    // z, giving 'Z'.
    EXPECT_EQ(virtualKeyOf(SDLK_z, SDL_SCANCODE_Y, 0), UINT{'Z'});  // a German layout
    // A letter keycode outside the Latin range falls back to the physical position, here the A
    // key.
    EXPECT_EQ(virtualKeyOf(0x0444, SDL_SCANCODE_A, 0), UINT{'A'});  // a Cyrillic letter
    EXPECT_EQ(virtualKeyOf(SDLK_7, SDL_SCANCODE_7, 0), UINT{'7'});
    // Left and right modifiers map to the shared, side-neutral codes.
    EXPECT_EQ(virtualKeyOf(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0), VK_SHIFT);
    EXPECT_EQ(virtualKeyOf(SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0), VK_CONTROL);
    EXPECT_EQ(virtualKeyOf(SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0), VK_CAPITAL);
    EXPECT_EQ(virtualKeyOf(SDLK_F12, SDL_SCANCODE_F12, 0), VK_F12);
    // Keypad digits depend on Num Lock in the modifiers: with KMOD_NUM this is VK_NUMPAD7, without
    // it the key acts as Home.
    EXPECT_EQ(virtualKeyOf(SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM), VK_NUMPAD0 + 7);
    EXPECT_EQ(virtualKeyOf(SDLK_KP_7, SDL_SCANCODE_KP_7, 0), VK_HOME);
    EXPECT_EQ(virtualKeyOf(SDLK_SPACE, SDL_SCANCODE_SPACE, 0), VK_SPACE);
}

TEST(EventTranslation, TextBecomesUtf16Characters)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // "é", "€", U+1F600 and a broken sequence.
    const char text[] = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x82";
    std::memcpy(e.text.text, text, sizeof(text));
    auto m = translate(e, context());
    // Five characters from four sequences: U+1F600 lies above U+FFFF and needs two UTF-16 units,
    // and the truncated tail gives one U+FFFD.
    ASSERT_EQ(m.size(), 5u);
    for (const MSG& msg : m)
        EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(m[0].wParam, WPARAM{0xE9});
    EXPECT_EQ(m[1].wParam, WPARAM{0x20AC});
    // The surrogate pair D83D, DE00 arrives as two separate WM_CHAR messages, high unit first.
    EXPECT_EQ(m[2].wParam, WPARAM{0xD83D});
    EXPECT_EQ(m[3].wParam, WPARAM{0xDE00});
    EXPECT_EQ(m[4].wParam, WPARAM{0xFFFD});

    // A text that fills the whole event without a terminator stays inside it.
    std::memset(e.text.text, 'x', sizeof(e.text.text));
    // The 'x' fill leaves no terminator, so translation stops at the buffer's end; each byte is
    // one character, so the count equals the buffer size.
    EXPECT_EQ(translate(e, context()).size(), sizeof(e.text.text));
}

TEST(EventTranslation, MouseButtonsCarryFlagsAndClientPoint)
{
    EventContext c = context();
    c.modifiers = KMOD_LSHIFT;
    c.mouseButtons = SDL_BUTTON_RMASK;
    auto down = translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, -5, 300), c);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, WM_LBUTTONDOWN);
    // wParam combines the context's held buttons and modifiers with the button going down: right
    // from mouseButtons, Shift from modifiers, left from the event. The point stays
    // client-relative and may be negative.
    EXPECT_EQ(down[0].wParam, MK_LBUTTON | MK_RBUTTON | MK_SHIFT);
    // signedLoWord and signedHiWord read the packed coordinates back as signed 16-bit values.
    EXPECT_EQ(signedLoWord(down[0].lParam), -5);
    EXPECT_EQ(signedHiWord(down[0].lParam), 300);

    c.mouseButtons = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    auto up = translate(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1, 2), c);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, WM_LBUTTONUP);
    // On release the button going up is removed, even though mouseButtons still lists it.
    EXPECT_EQ(up[0].wParam, MK_RBUTTON | MK_SHIFT);

    auto x2 = translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 1, 1, 2), context());
    ASSERT_EQ(x2.size(), 1u);
    EXPECT_EQ(x2[0].message, WM_XBUTTONDOWN);
    // For X buttons the high word names which one, XBUTTON2, and the low word holds its MK flag.
    EXPECT_EQ(x2[0].wParam, (XBUTTON2 << 16) | MK_XBUTTON2);
}

TEST(EventTranslation, DoubleClicksOnlyForClassesThatAskForThem)
{
    EventContext c = context();
    // doubleClicks is unset by default, so a second click stays a plain down.
    auto plain = translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 0, 0), c);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].message, WM_RBUTTONDOWN);

    c.doubleClicks = true;
    EXPECT_EQ(translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 0, 0), c)[0].message, WM_RBUTTONDBLCLK);
    EXPECT_EQ(translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2, 0, 0), c)[0].message, WM_MBUTTONDBLCLK);
    EXPECT_EQ(translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 2, 0, 0), c)[0].message, WM_XBUTTONDBLCLK);
    // A third click starts a new pair, as on Windows.
    EXPECT_EQ(translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 0, 0), c)[0].message, WM_LBUTTONDOWN);
    // Even click counts are double clicks and odd ones plain downs, so 4 pairs with 3.
    EXPECT_EQ(translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 4, 0, 0), c)[0].message, WM_LBUTTONDBLCLK);
    // Releases never become double-click messages.
    EXPECT_EQ(translate(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 0, 0), c)[0].message, WM_LBUTTONUP);
}

TEST(EventTranslation, WheelStepsAreMultiplesOfTheWheelDelta)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    e.wheel.x = 1;
    e.wheel.mouseX = 10;
    e.wheel.mouseY = 20;
    auto m = translate(e, context());
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].message, WM_MOUSEWHEEL);
    // The wheel amount is the signed high word of wParam: -2 notches times 120 gives -240, and the
    // x of 1 gives 120 in a second, horizontal message.
    EXPECT_EQ(static_cast<int16_t>(m[0].wParam >> 16), -240);
    // 10 + 100 and 20 + 50: the event's client point is moved by the context's origin.
    EXPECT_EQ(signedLoWord(m[0].lParam), 110);  // screen coordinates
    EXPECT_EQ(signedHiWord(m[0].lParam), 70);
    EXPECT_EQ(m[1].message, WM_MOUSEHWHEEL);
    EXPECT_EQ(static_cast<int16_t>(m[1].wParam >> 16), 120);

    // A flipped direction negates the amount, turning -2 into +240; with x at zero no horizontal
    // message is sent.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    e.wheel.x = 0;
    m = translate(e, context());
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(static_cast<int16_t>(m[0].wParam >> 16), 240);
}

TEST(EventTranslation, MouseMotionGivesClientPointAndHeldButtons)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = -20;
    e.motion.y = 700;
    e.motion.state = SDL_BUTTON_MMASK;
    auto m = translate(e, context());
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, WM_MOUSEMOVE);
    // Held buttons come from the event's state mask, and the point is not clipped to the 800 by
    // 600 client area.
    EXPECT_EQ(m[0].wParam, MK_MBUTTON);
    EXPECT_EQ(signedLoWord(m[0].lParam), -20);
    EXPECT_EQ(signedHiWord(m[0].lParam), 700);
}

TEST(EventTranslation, WindowEventsReportOnlyChanges)
{
    EventContext c = context();
    // Both closing the window and SDL_QUIT become WM_CLOSE.
    EXPECT_EQ(translate(windowEvent(SDL_WINDOWEVENT_CLOSE), c)[0].message, WM_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translate(quit, c)[0].message, WM_CLOSE);

    // A move to the position already in the context, (100, 50), is no change and gives nothing.
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_MOVED, 100, 50), c).empty());
    auto moved = translate(windowEvent(SDL_WINDOWEVENT_MOVED, -30, 40), c);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].message, WM_MOVE);
    EXPECT_EQ(signedLoWord(moved[0].lParam), -30);

    // Likewise a size equal to the context's 800 by 600.
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), c).empty());
    auto sized = translate(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 700), c);
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_EQ(sized[0].wParam, SIZE_RESTORED);
    // makeLParam packs the width into the low word and the height into the high one.
    EXPECT_EQ(sized[0].lParam, makeLParam(1024, 700));

    auto minimized = translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED), c);
    ASSERT_EQ(minimized.size(), 1u);
    EXPECT_EQ(minimized[0].wParam, SIZE_MINIMIZED);
    // A restore while the context does not see the window as minimised is no change.
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_RESTORED), c).empty());
    auto maximized = translate(windowEvent(SDL_WINDOWEVENT_MAXIMIZED), c);
    ASSERT_EQ(maximized.size(), 1u);
    EXPECT_EQ(maximized[0].wParam, SIZE_MAXIMIZED);

    c.minimized = true;
    // With the context minimised, another minimise is no change, and a restore reports
    // SIZE_RESTORED with the context's 800 by 600.
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED), c).empty());
    auto restored = translate(windowEvent(SDL_WINDOWEVENT_RESTORED), c);
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(restored[0].lParam, makeLParam(800, 600));
}

TEST(EventTranslation, FocusActivatesAndLeaveNeedsTracking)
{
    EventContext c = context();
    auto gained = translate(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), c);
    // Gaining focus sends WM_ACTIVATEAPP before WM_ACTIVATE, and losing it reverses that order;
    // losing focus while the context is inactive gives nothing.
    ASSERT_EQ(gained.size(), 2u);
    EXPECT_EQ(gained[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(gained[0].wParam, WPARAM{1});
    EXPECT_EQ(gained[1].message, WM_ACTIVATE);
    EXPECT_EQ(gained[1].wParam, WA_ACTIVE);
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), c).empty());

    c.active = true;
    auto lost = translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), c);
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].message, WM_ACTIVATE);
    EXPECT_EQ(lost[0].wParam, WA_INACTIVE);
    EXPECT_EQ(lost[1].message, WM_ACTIVATEAPP);
    EXPECT_EQ(lost[1].wParam, WPARAM{0});

    // Leaving gives WM_MOUSELEAVE only once trackMouseLeave is set.
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_LEAVE), c).empty());
    c.trackMouseLeave = true;
    EXPECT_EQ(translate(windowEvent(SDL_WINDOWEVENT_LEAVE), c)[0].message, WM_MOUSELEAVE);
}

TEST(EventTranslation, NoWindowOrNoRoomGivesNoMessages)
{
    EventContext c = context();
    c.window = nullptr;
    // A context without a window yields no messages, even for a close.
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_CLOSE), c).empty());

    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, "abcdef", 7);
    MSG out[3];
    // Output is cut to the room given: six letters into three slots give the first three, ending
    // with 'c'.
    EXPECT_EQ(translateEvent(e, context(), out, 3), 3u);
    EXPECT_EQ(out[2].wParam, WPARAM{'c'});
    // A null output array gets nothing written and returns zero.
    EXPECT_EQ(translateEvent(e, context(), nullptr, 3), 0u);
}

} // namespace

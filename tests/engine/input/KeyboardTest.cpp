/*
 * Checks the keyboard path from window messages and SDL events into the per-frame lists. Each
 * press or release is recorded as a code whose 0x8000 bit marks a press and whose low byte is the
 * virtual key, and typed characters go into a character queue. Update ends the frame by applying
 * the events to the key table and emptying both lists. Each list holds 32 entries and drops
 * anything beyond. SDL events are pushed into the queue and delivered through the window's message
 * pump.
 */
#include "InputFixture.h"

#include "engine/input/KeyboardDriverWin32.h"
#include "platform/window/VirtualKeys.h"

using namespace velmara::input;

namespace {

// Builds an SDL key event whose state matches its type; push stamps it with the window's ID.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint16 mod = KMOD_NONE)
{
    SDL_Event e{};
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

// Copies at most one byte less than the buffer size, so the zeroed last byte stays the terminator.
SDL_Event textEvent(const char* utf8)
{
    SDL_Event e{};
    e.text.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

using Keyboard = InputOnWindow;

TEST_F(Keyboard, SdlKeysReachTheFrameListsAsVirtualKeyEvents)
{
    startInput();
    push(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    push(keyEvent(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    push(keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A));
    push(keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
    push(keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN));
    push(keyEvent(SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB));
    push(keyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT));
    push(textEvent("a\xC3\xA9"));
    drain();

    // Seven key events: Escape's press and release, then the presses of A, Backspace, Enter, Tab
    // and Left. The text event adds none.
    ASSERT_EQ(keyboard::g_keyEvents.count, 7u);
    EXPECT_EQ(keyboard::g_keyEvents.codes[0], 0x801Bu);
    EXPECT_EQ(keyboard::g_keyEvents.codes[1], 0x001Bu);
    EXPECT_EQ(keyboard::g_keyEvents.codes[2], 0x8041u);
    EXPECT_EQ(keyboard::g_keyEvents.codes[3], 0x8008u);
    EXPECT_EQ(keyboard::g_keyEvents.codes[4], 0x800Du);
    EXPECT_EQ(keyboard::g_keyEvents.codes[5], 0x8009u);
    EXPECT_EQ(keyboard::g_keyEvents.codes[6], 0x8025u);

    // Escape, Backspace, Enter and Tab type their control characters.
    EXPECT_EQ(keyboard::popChar(), 27);
    EXPECT_EQ(keyboard::popChar(), 8);
    EXPECT_EQ(keyboard::popChar(), 13);
    EXPECT_EQ(keyboard::popChar(), 9);
    // The text event's characters, 'a' then 0xE9, follow the control characters in order. Left
    // types nothing, and an empty queue gives 0.
    EXPECT_EQ(keyboard::popChar(), u'a');
    EXPECT_EQ(keyboard::popChar(), 0xE9);
    EXPECT_EQ(keyboard::popChar(), 0);
}

TEST_F(Keyboard, KeyPressedAndReleasedInOneFrame)
{
    startInput();
    send(platform::WM_KEYDOWN, 0x41, 0);
    send(platform::WM_KEYUP, 0x41, 0);
    // A press and release in one frame still count as pressed, and both codes are listed, while
    // the key table already reads the key as up.
    EXPECT_TRUE(keyboard::wasKeyPressed(0x41));
    EXPECT_TRUE(keyboard::hasKeyEvent(0x8041));
    EXPECT_TRUE(keyboard::hasKeyEvent(0x41));
    EXPECT_FALSE(keyboard::hasKeyEvent(0x8042));
    EXPECT_EQ(keyboard::g_keys[0x41], 0);

    // The later event wins once the frame ends; the lists are empty then.
    update(0.016f);
    EXPECT_EQ(keyboard::g_keys[0x41], 0);
    EXPECT_FALSE(keyboard::wasKeyPressed(0x41));
    // A key held down across the frame end stays down in the table, and the character typed in
    // that frame is gone along with the list.
    send(platform::WM_KEYDOWN, 0x41, 0);
    send(platform::WM_CHAR, u'a', 0);
    update(0.016f);
    EXPECT_EQ(keyboard::g_keys[0x41], 1);
    EXPECT_EQ(keyboard::g_chars.count, 0u);

    // resetState clears the key table.
    keyboard::resetState();
    EXPECT_EQ(keyboard::g_keys[0x41], 0);
}

TEST_F(Keyboard, SystemKeysAreListedButLeftToTheDefaultProcedure)
{
    startInput();
    // A system key-down is listed, but handleMessage returns false so the default procedure also
    // sees it. A plain key-down is handled, and a dead-char message is passed on.
    platform::MSG msg{window_.window, platform::WM_SYSKEYDOWN, platform::VK_MENU, 0, 0, {0, 0}};
    velmara::windowsystem::MessageCall call{&msg, 0};
    auto* driver = dynamic_cast<keyboard::DriverWin32*>(keyboard::g_driver);
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->handleMessage(call));
    msg.message = platform::WM_KEYDOWN;
    EXPECT_TRUE(driver->handleMessage(call));
    msg.message = 0x103;  // WM_DEADCHAR
    EXPECT_FALSE(driver->handleMessage(call));
    update(0.0f);
    // The listed Alt press makes isAltDown true after the update.
    EXPECT_TRUE(keyboard::isAltDown());

    // Alt+F4 through the whole queue: listed, and the window closes.
    push(keyEvent(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT));
    drain();
    EXPECT_TRUE(keyboard::wasKeyPressed(platform::VK_F4));
    EXPECT_FALSE(platform::IsWindow(window_.window));
}

TEST_F(Keyboard, FullListsDropTheRestAndWideCodesAreCut)
{
    startInput();
    // Forty key codes from 0x100 up and forty characters overflow both 32-entry lists. The 32nd
    // key, 0x11F, is listed as 0x801F.
    for (int i = 0; i < 40; ++i) {
        send(platform::WM_KEYDOWN, 0x100 + static_cast<platform::WPARAM>(i), 0);
        send(platform::WM_CHAR, static_cast<platform::WPARAM>(u'A' + i), 0);
    }
    ASSERT_EQ(keyboard::g_keyEvents.count, 32u);
    EXPECT_EQ(keyboard::g_keyEvents.codes[31], 0x801Fu);  // only the low byte is the key
    EXPECT_EQ(keyboard::g_chars.count, 32u);
    // Once the lists are full, further key events and characters are dropped, and the oldest
    // characters stay at the front.
    keyboard::addKeyEvent(0x20, true);
    EXPECT_EQ(keyboard::g_keyEvents.count, 32u);
    keyboard::pushChar(u'x');
    EXPECT_EQ(keyboard::g_chars.count, 32u);
    EXPECT_EQ(keyboard::popChar(), u'A');
    EXPECT_EQ(keyboard::popChar(), u'B');
}

TEST_F(Keyboard, ConsumedEventIsRemovedOnce)
{
    startInput();
    send(platform::WM_KEYDOWN, platform::VK_ESCAPE, 0);
    send(platform::WM_KEYDOWN, platform::VK_RETURN, 0);
    send(platform::WM_KEYDOWN, platform::VK_ESCAPE, 0);
    // Removing a code takes only its first occurrence: the earlier Escape press goes, the later
    // one stays, and Enter moves to the front.
    keyboard::removeKeyEvent(0x801B);
    ASSERT_EQ(keyboard::g_keyEvents.count, 2u);
    EXPECT_EQ(keyboard::g_keyEvents.codes[0], 0x800Du);
    EXPECT_TRUE(keyboard::hasKeyEvent(0x801B));
    keyboard::removeKeyEvent(0x801B);
    EXPECT_FALSE(keyboard::hasKeyEvent(0x801B));
    keyboard::removeKeyEvent(0x801B);  // absent: nothing
    keyboard::removeKeyEvent(0x000D);  // the release is another event
    EXPECT_EQ(keyboard::g_keyEvents.count, 1u);
}

} // namespace

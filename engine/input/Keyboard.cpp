// Keyboard state and its queues.
#include "engine/input/Keyboard.h"

#include "platform/window/VirtualKeys.h"

#include <cstring>

namespace velmara::input::keyboard {

// Null until setDriver; readers of the state below do not need it.
Driver* g_driver = nullptr;
// Indexed by the low byte of a virtual-key code, so any code from 0 to 255 has a slot.
uint8_t g_keys[256];
KeyEvents g_keyEvents;
CharQueue g_chars;

void addKeyEvent(uint32_t virtualKey, bool down)
{
    // The window procedure checks the room first; other callers get the
    // same limit instead of writing past the list.
    if (g_keyEvents.count >= MAX_KEY_EVENTS)
        return;
    // A press and a release of the same key stay distinct entries, for example 0x41 | KEY_DOWN is
    // 0x8041 and the release is 0x41.
    g_keyEvents.codes[g_keyEvents.count++] = down ? (virtualKey | KEY_DOWN) : virtualKey;
}

bool wasKeyPressed(uint32_t virtualKey)
{
    // Only presses are looked for, so a key released this frame without a press in the list gives
    // false.
    return hasKeyEvent(virtualKey | KEY_DOWN);
}

bool hasKeyEvent(uint32_t eventCode)
{
    for (uint32_t i = 0; i < g_keyEvents.count; ++i) {
        if (g_keyEvents.codes[i] == eventCode)
            return true;
    }
    return false;
}

void removeKeyEvent(uint32_t eventCode)
{
    for (uint32_t i = 0; i < g_keyEvents.count; ++i) {
        if (g_keyEvents.codes[i] != eventCode)
            continue;
        // Shifts the tail down one place to keep the order of the remaining events; with count 5
        // and a match at i = 1, three codes move.
        std::memmove(&g_keyEvents.codes[i], &g_keyEvents.codes[i + 1],
                     (g_keyEvents.count - i - 1) * sizeof(g_keyEvents.codes[0]));
        --g_keyEvents.count;
        return;
    }
}

void pushChar(uint16_t unit)
{
    if (g_chars.count < MAX_CHARS)
        g_chars.units[g_chars.count++] = unit;
}

uint16_t popChar()
{
    // A returned 0 cannot be told apart from a queued unit of value 0.
    if (g_chars.count == 0)
        return 0;
    uint16_t unit = g_chars.units[0];
    // The queue is first in, first out, so each pop moves the rest to the front.
    std::memmove(&g_chars.units[0], &g_chars.units[1], (g_chars.count - 1) * sizeof(g_chars.units[0]));
    --g_chars.count;
    return unit;
}

void resetState()
{
    std::memset(g_keys, 0, sizeof(g_keys));
    g_keyEvents.count = 0;
    // The character queue is emptied as well, so text typed before activation is not delivered.
    g_chars.count = 0;
}

bool isAltDown()
{
    return g_keys[platform::VK_MENU] != 0;
}

bool wasKeyPressedWithAlt(uint32_t virtualKey)
{
    bool alt = isAltDown();
    // Starts from the key array and then replays this frame's events in order, so an Alt release
    // listed before the key cancels it. Example: the array has Alt up and the list is [VK_MENU |
    // KEY_DOWN, 'F' | KEY_DOWN], which gives true.
    for (uint32_t i = 0; i < g_keyEvents.count; ++i) {
        const uint32_t code = g_keyEvents.codes[i];
        // The low byte matches Alt's press and its release alike, and KEY_DOWN tells which one it
        // is.
        if ((code & 0xFF) == platform::VK_MENU)
            alt = (code & KEY_DOWN) != 0;
        else if (code == (virtualKey | KEY_DOWN) && alt)
            return true;
    }
    return false;
}

void setDriver(Driver* driver)
{
    assignReference(g_driver, driver);
}

void releaseDriver()
{
    releaseReference(g_driver);
}

} // namespace velmara::input::keyboard

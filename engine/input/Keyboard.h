// The keyboard's per-frame state: the key array, this frame's key events
// and the queue of typed characters, with the abstract keyboard driver.
#pragma once

#include "engine/core/Unknown.h"

#include <cstdint>

namespace velmara::input::keyboard {

// A keyboard driver. The state it fills lives in the module globals below,
// so that any reader works without a driver object.
class Driver : public Unknown {
public:
    virtual void update() = 0;
    virtual void cancel() = 0;
    virtual bool isCapsLockOn() = 0;
};

constexpr uint32_t KEY_DOWN = 0x8000;  // ORed into a key event when the key went down
constexpr uint32_t MAX_KEY_EVENTS = 32;
constexpr uint32_t MAX_CHARS = 32;

struct KeyEvents {
    uint32_t codes[MAX_KEY_EVENTS];
    uint32_t count;
};

struct CharQueue {
    uint16_t units[MAX_CHARS];
    uint32_t count;
};

extern Driver* g_driver;
extern uint8_t g_keys[256];     // by virtual-key code, 1 = down
extern KeyEvents g_keyEvents;   // this frame's key events
extern CharQueue g_chars;       // typed UTF-16 units, oldest first

// Appends the code (| KEY_DOWN when down); dropped when the list is full.
void addKeyEvent(uint32_t virtualKey, bool down);
// The list holds virtualKey | KEY_DOWN: the key went down this frame.
bool wasKeyPressed(uint32_t virtualKey);
// The list holds exactly eventCode (with KEY_DOWN for a press, without for a release).
bool hasKeyEvent(uint32_t eventCode);
// Removes the first event equal to eventCode, so nothing after the caller acts on it.
void removeKeyEvent(uint32_t eventCode);

// Appends when fewer than MAX_CHARS are queued.
void pushChar(uint16_t unit);
// The oldest unit, removed from the queue; 0 when empty.
uint16_t popChar();

// Clears the key array and the event list (the window was activated).
void resetState();
bool isAltDown();
// The key went down this frame while Alt was held: Alt down in the key
// array, or gone down earlier in this frame's list and not up again before
// the key. The two keys of a quick chord reach the game in one frame.
bool wasKeyPressedWithAlt(uint32_t virtualKey);

// Takes a reference to the driver and releases the previous one.
void setDriver(Driver* driver);
void releaseDriver();

} // namespace velmara::input::keyboard

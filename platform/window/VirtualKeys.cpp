// Key tables. SDL scan codes are USB usage ids; Windows speaks of virtual
// keys and of the PC keyboard's set-1 scan codes.
#include "platform/window/VirtualKeys.h"

namespace platform {

namespace {

// One key mapped by position: its virtual key, its set-1 scan code and the extended flag. Left and
// right Ctrl or Alt, and Enter against keypad Enter, share a virtual key and scan code and differ
// only in that flag.
struct KeyEntry {
    SDL_Scancode scancode;
    UINT vk;
    UINT scan;
    bool extended;
};

// Keys whose virtual key follows their position.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, 0x70, 0x3B, false},
    {SDL_SCANCODE_F2, 0x71, 0x3C, false},
    {SDL_SCANCODE_F3, 0x72, 0x3D, false},
    {SDL_SCANCODE_F4, 0x73, 0x3E, false},
    {SDL_SCANCODE_F5, 0x74, 0x3F, false},
    {SDL_SCANCODE_F6, 0x75, 0x40, false},
    {SDL_SCANCODE_F7, 0x76, 0x41, false},
    {SDL_SCANCODE_F8, 0x77, 0x42, false},
    {SDL_SCANCODE_F9, 0x78, 0x43, false},
    {SDL_SCANCODE_F10, 0x79, 0x44, false},
    {SDL_SCANCODE_F11, 0x7A, 0x57, false},
    {SDL_SCANCODE_F12, 0x7B, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
};

// Keypad digits and point: the number code with Num Lock, else the
// navigation key printed on them.
struct PadEntry {
    // Each entry has a Num Lock code (number), a code without Num Lock (navigation) and the scan
    // code, which is the same either way.
    SDL_Scancode scancode;
    UINT number;
    UINT navigation;
    UINT scan;
};

// VK_NUMPAD0 + n gives 0x60 to 0x69 in digit order. The scan codes equal those of the matching
// navigation keys in kKeys, which carry the extended flag there while these keypad keys do not:
// KP_1 and End both give 0x4F.
constexpr PadEntry kPad[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, VK_INSERT, 0x52}, {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END, 0x4F},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN, 0x50},   {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT, 0x51},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT, 0x4B},   {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR, 0x4C},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT, 0x4D},  {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME, 0x47},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP, 0x48},     {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR, 0x49},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE, 0x53},
};

// Set-1 scan codes of the letters A to Z and the digits 1 to 0, by
// their SDL scan code order.
constexpr UINT kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                   0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                   0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

} // namespace

// Checks run in order: letters by key code, digits by key code (keypad excluded), letters and
// digits by scan code, the keypad table, then the positional table.
UINT virtualKeyOf(SDL_Keycode key, SDL_Scancode scancode, uint16_t modifiers)
{
    // A lower-case key code gives the upper-case virtual key: 'q' gives 0x51 wherever the layout
    // puts it.
    if (key >= 'a' && key <= 'z')
        return static_cast<UINT>('A' + (key - 'a'));
    // Keypad digits also carry digit key codes. They are excluded so they reach kPad and follow
    // Num Lock. SDL numbers KP_1 through KP_9 and then KP_0, so this range covers all ten.
    if (key >= '0' && key <= '9' && !(scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0))
        return static_cast<UINT>(key);
    // Keys whose layout gives no letter or digit key code fall back to their position: scan code A
    // gives 'A'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<UINT>('A' + (scancode - SDL_SCANCODE_A));
    // SDL orders the digits 1 to 9 and then 0, so 0 is handled apart. Scan code 3 gives '1' + 2 =
    // '3'.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<UINT>('1' + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_0)
        return '0';
    for (const PadEntry& e : kPad) {
        if (e.scancode == scancode)
            return (modifiers & KMOD_NUM) != 0 ? e.number : e.navigation;
    }
    for (const KeyEntry& e : kKeys) {
        if (e.scancode == scancode)
            return e.vk;
    }
    // A key in none of the tables gives 0.
    return 0;
}

// Only the scan code counts here: the layout and Num Lock play no part, so a key keeps its scan
// code in every mode.
UINT scanCodeOf(SDL_Scancode scancode, bool* extended)
{
    bool ext = false;
    UINT scan = 0;
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        // kLetterScans is indexed by offset from A: SDL_SCANCODE_C is offset 2 and gives 0x2E.
        scan = kLetterScans[scancode - SDL_SCANCODE_A];
    } else if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        // Set-1 digits run from 0x02 for 1 up to 0x0B for 0, in the same 1-to-9-then-0 order as
        // SDL. Scan code 0 is offset 9 and gives 0x0B.
        scan = 0x02 + static_cast<UINT>(scancode - SDL_SCANCODE_1);
    } else {
        // No scan code appears in both tables, so at most one entry matches. A kPad match leaves
        // extended false.
        for (const PadEntry& e : kPad) {
            if (e.scancode == scancode)
                scan = e.scan;
        }
        for (const KeyEntry& e : kKeys) {
            if (e.scancode == scancode) {
                scan = e.scan;
                ext = e.extended;
            }
        }
    }
    // extended may be null when the caller needs only the scan code.
    if (extended != nullptr)
        *extended = ext;
    // A key in none of the tables gives 0, and extended false.
    return scan;
}

} // namespace platform

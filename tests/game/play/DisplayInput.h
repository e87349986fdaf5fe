// The player's hands on the X display: pointer moves, button presses and
// key strokes sent through the XTEST extension, so that they reach the game
// the way a real mouse and keyboard do, through the display server.
#pragma once

#include <cstdint>

typedef struct _XDisplay Display;
struct SDL_Window;

namespace testsupport {

class DisplayInput {
public:
    DisplayInput();
    ~DisplayInput();
    DisplayInput(const DisplayInput&) = delete;
    DisplayInput& operator=(const DisplayInput&) = delete;

    // False when DISPLAY names no display or it lacks XTEST.
    bool isOpen() const { return m_display != nullptr; }

    // The X window that shows an SDL window; 0 when it is none.
    static unsigned long windowOf(SDL_Window* window);
    // The pointer to a pixel of the window's inside; false without one.
    bool moveTo(SDL_Window* window, int32_t x, int32_t y);
    // Button 1 is the left, 3 the right one.
    void button(unsigned number, bool down);
    // A key by its X key symbol (XK_Escape, XK_a, ...).
    void key(unsigned long keySymbol, bool down);
    // The key that types a Latin-1 character, with Shift held around it
    // where the character is on the key's shifted level; false when no
    // key of the keyboard map types it.
    bool character(unsigned char c, bool down);
    // Waits until the server has handled everything sent so far.
    void sync();

private:
    Display* m_display = nullptr;
    // Whether the display's keys repeated before the hands turned it off.
    bool m_repeated = false;
};

} // namespace testsupport

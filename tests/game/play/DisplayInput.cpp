/*
 * Sends pointer motion, button presses and key strokes through the XTEST extension on the display
 * that DISPLAY names. The constructor opens the display, checks for XTEST and switches key
 * auto-repeat off; the destructor turns repeat back on only if it was on, then closes the display.
 * With no display or no XTEST, m_display stays null, so every input method does nothing or returns
 * false. Each method that sends an event ends with sync, so the server has handled it before the
 * caller steps the game's next frame.
 */
#include "tests/game/play/DisplayInput.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testsupport {

DisplayInput::DisplayInput()
{
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    // A key is held for a few frames of the game, and frames are slow on a
    // busy machine: held past the server's repeat delay, a key would be
    // pressed again. Nobody's keys repeat while the hands are on it.
    XKeyboardState keyboard;
    XGetKeyboardControl(m_display, &keyboard);
    // Remembered so the destructor turns repeat back on only when the display had it on.
    m_repeated = keyboard.global_auto_repeat == AutoRepeatModeOn;
    XAutoRepeatOff(m_display);
    sync();
}

DisplayInput::~DisplayInput()
{
    if (m_display == nullptr)
        return;
    if (m_repeated)
        XAutoRepeatOn(m_display);
    XCloseDisplay(m_display);
}

unsigned long DisplayInput::windowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A window on a backend other than X11 gives 0, so moveTo returns false for it.
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

bool DisplayInput::moveTo(SDL_Window* sdlWindow, int32_t x, int32_t y)
{
    const Window window = windowOf(sdlWindow);
    if (m_display == nullptr || window == 0)
        return false;
    int rootX = x, rootY = y;
    Window child = 0;
    // XTest motion takes root-window coordinates, and a screen of -1 means the pointer's current
    // screen.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
    sync();
    return true;
}

void DisplayInput::button(unsigned number, bool down)
{
    if (m_display == nullptr)
        return;
    XTestFakeButtonEvent(m_display, number, down ? True : False, CurrentTime);
    sync();
}

void DisplayInput::key(unsigned long keySymbol, bool down)
{
    if (m_display == nullptr)
        return;
    // A key symbol that no key of the current keyboard map produces is dropped without an event.
    const KeyCode code = XKeysymToKeycode(m_display, keySymbol);
    if (code == 0)
        return;
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    sync();
}

bool DisplayInput::character(unsigned char c, bool down)
{
    if (m_display == nullptr)
        return false;
    // The Latin-1 key symbols are the characters' own codes.
    const KeySym symbol = c;
    const KeyCode code = XKeysymToKeycode(m_display, symbol);
    if (code == 0)
        return false;
    // On a US layout, '!' sits on level 1 of the key whose level 0 is '1', so it is sent with
    // Shift.
    const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != symbol;
    if (shifted && XkbKeycodeToKeysym(m_display, code, 0, 1) != symbol)
        return false;
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    // Shift goes down before the key's press and comes up after its release, so a down call and an
    // up call pair around it.
    if (shifted && down)
        XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    if (shifted && !down)
        XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    sync();
    return true;
}

void DisplayInput::sync()
{
    if (m_display != nullptr)
        XSync(m_display, False);
}

} // namespace testsupport

// SDL events to window messages.
#include "platform/window/EventTranslation.h"

#include "platform/window/VirtualKeys.h"

#include <SDL_events.h>

namespace platform {

namespace {

// Appends messages to the caller's array, silently dropping any past capacity; each gets the
// context's window and time and a zero point.
struct Writer {
    MSG* out;
    unsigned capacity;
    unsigned count;
    const EventContext& context;

    void add(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (count >= capacity)
            return;
        out[count++] = MSG{context.window, message, wParam, lParam, context.time, POINT{0, 0}};
    }
};

// Only Shift and Ctrl map to MK_ flags; Alt is not reported here.
WPARAM keyFlags(uint16_t modifiers)
{
    WPARAM flags = 0;
    if ((modifiers & KMOD_SHIFT) != 0)
        flags |= MK_SHIFT;
    if ((modifiers & KMOD_CTRL) != 0)
        flags |= MK_CONTROL;
    return flags;
}

WPARAM buttonFlags(uint32_t buttons)
{
    WPARAM flags = 0;
    if ((buttons & SDL_BUTTON_LMASK) != 0)
        flags |= MK_LBUTTON;
    if ((buttons & SDL_BUTTON_RMASK) != 0)
        flags |= MK_RBUTTON;
    if ((buttons & SDL_BUTTON_MMASK) != 0)
        flags |= MK_MBUTTON;
    if ((buttons & SDL_BUTTON_X1MASK) != 0)
        flags |= MK_XBUTTON1;
    if ((buttons & SDL_BUTTON_X2MASK) != 0)
        flags |= MK_XBUTTON2;
    return flags;
}

// Each case compares with the state before the event, so a message goes out only for a real
// change.
void windowEvent(const SDL_WindowEvent& e, Writer& w)
{
    const EventContext& c = w.context;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: w.add(WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_MOVED:
        // A move to the position already known sends nothing.
        if (e.data1 != c.x || e.data2 != c.y)
            w.add(WM_MOVE, 0, makeLParam(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Size changes while minimized are dropped; wParam keeps the maximized state.
        if (!c.minimized && (e.data1 != c.width || e.data2 != c.height))
            w.add(WM_SIZE, c.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, makeLParam(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!c.minimized)
            w.add(WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Also sent when the window was maximized and then minimized, so coming back up reports
        // SIZE_MAXIMIZED with the known size.
        if (!c.maximized || c.minimized)
            w.add(WM_SIZE, SIZE_MAXIMIZED, makeLParam(c.width, c.height));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (c.minimized || c.maximized)
            w.add(WM_SIZE, SIZE_RESTORED, makeLParam(c.width, c.height));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // On gain the app is activated before the window; on loss the order is reversed.
        if (!c.active) {
            w.add(WM_ACTIVATEAPP, TRUE, 0);
            w.add(WM_ACTIVATE, WA_ACTIVE, 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (c.active) {
            w.add(WM_ACTIVATE, WA_INACTIVE, 0);
            w.add(WM_ACTIVATEAPP, FALSE, 0);
        }
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // The armed flag comes from the context; this function does not disarm it.
        if (c.trackMouseLeave)
            w.add(WM_MOUSELEAVE, 0, 0);
        break;
    default: break;
    }
}

// The character a key produces by itself, as TranslateMessage would post.
char16_t controlCharacterOf(UINT vk)
{
    // Only these four keys yield a character here; other characters come from SDL_TEXTINPUT
    // through textEvent.
    switch (vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: return 0;
    }
}

void keyEvent(const SDL_KeyboardEvent& e, Writer& w)
{
    uint16_t mods = e.keysym.mod;
    UINT vk = virtualKeyOf(e.keysym.sym, e.keysym.scancode, mods);
    // Keys with no virtual-key mapping produce no message.
    if (vk == 0)
        return;
    bool down = e.type == SDL_KEYDOWN;
    bool alt = (mods & KMOD_ALT) != 0;
    bool ctrl = (mods & KMOD_CTRL) != 0;
    // Alt turns keys into system keys (not with Ctrl, which makes AltGr);
    // F10 and Alt itself are system keys always.
    bool system = (alt && !ctrl) || vk == VK_F10 || (vk == VK_MENU && !ctrl);
    bool extended = false;
    UINT scan = scanCodeOf(e.keysym.scancode, &extended);
    // On a key down the previous-state bit follows SDL's repeat flag; on a key up both previous
    // state and transition are set.
    LPARAM lParam = keyLParam(1, scan, extended, alt, down ? e.repeat != 0 : true, !down);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    w.add(message, vk, lParam);
    // Control characters follow only a non-system key down and reuse the key's lParam.
    if (down && !system) {
        if (char16_t c = controlCharacterOf(vk))
            w.add(WM_CHAR, c, lParam);
    }
}

// Decodes the UTF-8 text into UTF-16 WM_CHAR messages, each with repeat count 1.
void textEvent(const SDL_TextInputEvent& e, Writer& w)
{
    const auto* s = reinterpret_cast<const unsigned char*>(e.text);
    size_t i = 0;
    while (i < sizeof(e.text) && s[i] != 0) {
        uint32_t c = s[i];
        size_t extra = 0;
        // The lead byte fixes how many continuation bytes follow: for the euro sign E2 82 AC, c
        // starts as 0x2, becomes 0x82 after 82 and 0x20AC after AC.
        if (c >= 0xF0 && c < 0xF8) {
            c &= 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            extra = 1;
        } else if (c >= 0x80) {
            c = 0xFFFD;  // a stray continuation byte
        }
        ++i;
        for (size_t k = 0; k < extra; ++k, ++i) {
            // A missing or non-continuation byte turns the character into U+FFFD; the break skips
            // the increment, so that byte starts the next character.
            if (i >= sizeof(e.text) || (s[i] & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (s[i] & 0x3F);
        }
        // Values beyond Unicode and surrogate code points become U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        // Above the BMP a surrogate pair is sent: U+1F600 leaves 0xF600 after subtracting, giving
        // high 0xD83D and low 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            w.add(WM_CHAR, 0xD800 + (c >> 10), 1);
            w.add(WM_CHAR, 0xDC00 + (c & 0x3FF), 1);
        } else {
            w.add(WM_CHAR, c, 1);
        }
    }
}

void buttonEvent(const SDL_MouseButtonEvent& e, Writer& w)
{
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    uint32_t mask = SDL_BUTTON(e.button);
    // The context holds the buttons before the event, so the changed button is added or removed to
    // give the state after it.
    uint32_t held = down ? (w.context.mouseButtons | mask) : (w.context.mouseButtons & ~mask);
    WPARAM flags = buttonFlags(held) | keyFlags(w.context.modifiers);
    // Only even click counts are double-clicks, and only for classes with CS_DBLCLKS: clicks 2 and
    // 4 give double-click messages, 3 a plain down.
    bool doubleClick = down && w.context.doubleClicks && e.clicks >= 2 && e.clicks % 2 == 0;
    LPARAM point = makeLParam(e.x, e.y);
    UINT base = 0;
    switch (e.button) {
    case SDL_BUTTON_LEFT: base = WM_LBUTTONDOWN; break;
    case SDL_BUTTON_RIGHT: base = WM_RBUTTONDOWN; break;
    case SDL_BUTTON_MIDDLE: base = WM_MBUTTONDOWN; break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2: {
        WPARAM which = e.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2;
        UINT message = !down ? WM_XBUTTONUP : (doubleClick ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN);
        // The X button's number goes in the high word of wParam, the key and button flags in the
        // low word.
        w.add(message, (which << 16) | flags, point);
        return;
    }
    // Other buttons produce nothing.
    default: return;
    }
    // The three messages of a button follow each other: down, up, double-click.
    UINT message = !down ? base + 1 : (doubleClick ? base + 2 : base);
    w.add(message, flags, point);
}

void wheelEvent(const SDL_MouseWheelEvent& e, Writer& w)
{
    // Flipped wheels report inverted values, so the sign turns them back.
    int sign = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    WPARAM flags = buttonFlags(w.context.mouseButtons) | keyFlags(w.context.modifiers);
    // Wheel messages carry the pointer in screen coordinates.
    LPARAM point = makeLParam(w.context.x + e.mouseX, w.context.y + e.mouseY);
    if (e.y != 0) {
        int delta = sign * e.y * WHEEL_DELTA;
        // The delta enters the high word as 16 bits: one notch down, -120, becomes 0xFF88.
        w.add(WM_MOUSEWHEEL, (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | flags, point);
    }
    if (e.x != 0) {
        int delta = sign * e.x * WHEEL_DELTA;
        w.add(WM_MOUSEHWHEEL, (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | flags, point);
    }
}

} // namespace

LPARAM keyLParam(UINT repeat, UINT scan, bool extended, bool altHeld, bool wasDown, bool released)
{
    // Bits 0-15 repeat count, 16-23 scan code, 24 extended, 29 Alt, 30 previous state, 31
    // transition: repeat 1, scan 0x1C, wasDown and released give 0xC01C0001.
    uint32_t v = (repeat & 0xFFFF) | ((scan & 0xFF) << 16);
    if (extended)
        v |= 1u << 24;
    if (altHeld)
        v |= 1u << 29;
    if (wasDown)
        v |= 1u << 30;
    if (released)
        v |= 1u << 31;
    // The 32 bits widen without sign, as on 64-bit Windows.
    return static_cast<LPARAM>(v);
}

unsigned translateEvent(const SDL_Event& event, const EventContext& context, MSG* out, unsigned capacity)
{
    // A null window or output array yields no messages.
    if (context.window == nullptr || out == nullptr)
        return 0;
    Writer w{out, capacity, 0, context};
    switch (event.type) {
    // SDL's quit request is delivered as WM_CLOSE to the context window.
    case SDL_QUIT: w.add(WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT: windowEvent(event.window, w); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: keyEvent(event.key, w); break;
    case SDL_TEXTINPUT: textEvent(event.text, w); break;
    case SDL_MOUSEMOTION:
        w.add(WM_MOUSEMOVE, buttonFlags(event.motion.state) | keyFlags(context.modifiers),
              makeLParam(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: buttonEvent(event.button, w); break;
    case SDL_MOUSEWHEEL: wheelEvent(event.wheel, w); break;
    default: break;
    }
    // Counts only the messages actually written, which capacity may have cut short.
    return w.count;
}

} // namespace platform

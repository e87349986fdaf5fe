// The main thread's queue: posted messages first-in first-out, refilled
// from SDL's event queue whenever the program looks for messages.
#include "platform/window/MessageQueue.h"

#include "platform/system/LastError.h"
#include "platform/window/EventTranslation.h"
#include "platform/window/SdlVideo.h"
#include "platform/window/Window.h"
#include "platform/window/WindowRecord.h"

#include <SDL.h>

#include <deque>

namespace platform {

namespace {

// A message together with the extra value that GetMessageExtraInfo reports once PeekMessageW has
// returned it.
struct Queued {
    MSG message;
    LPARAM extraInfo;
};

// The queue is a function-local static, so it exists on first use whatever order static objects
// start in.
std::deque<Queued>& queue()
{
    static std::deque<Queued> q;
    return q;
}

// Overwritten each time PeekMessageW returns a message, whether or not that message is removed.
LPARAM g_extraInfo = 0;
EventObserver g_observer = nullptr;

// The window an SDL event belongs to. SDL_QUIT goes to the first top-level window. Unlisted event
// types give null, so drainSdlEvents drops them once the observer has seen them.
HWND targetOf(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT: return firstTopLevelWindow();
    case SDL_WINDOWEVENT: return windowFromSdlId(e.window.windowID);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return windowFromSdlId(e.key.windowID);
    case SDL_TEXTINPUT: return windowFromSdlId(e.text.windowID);
    case SDL_MOUSEMOTION: return windowFromSdlId(e.motion.windowID);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return windowFromSdlId(e.button.windowID);
    case SDL_MOUSEWHEEL: return windowFromSdlId(e.wheel.windowID);
    default: return nullptr;
    }
}

// Mouse events that SDL emulates from touch carry SDL_TOUCH_MOUSEID and get touchMouseExtraInfo.
// Other mouse events and all other events get 0.
LPARAM extraInfoOf(const SDL_Event& e)
{
    Uint32 which = 0;
    switch (e.type) {
    case SDL_MOUSEMOTION: which = e.motion.which; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: which = e.button.which; break;
    case SDL_MOUSEWHEEL: which = e.wheel.which; break;
    default: return 0;
    }
    return which == SDL_TOUCH_MOUSEID ? touchMouseExtraInfo : 0;
}

// Keeps the layer's picture of the window in step with what SDL reported.
void noteEvent(const SDL_Event& e, WindowRecord* w, HWND window)
{
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MOVED:
            w->x = e.window.data1;
            w->y = e.window.data2;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            w->width = e.window.data1;
            w->height = e.window.data2;
            break;
        case SDL_WINDOWEVENT_MINIMIZED: w->minimized = true; break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            w->minimized = false;
            w->maximized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            w->minimized = false;
            w->maximized = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: noteActivation(window, true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: noteActivation(window, false); break;
        // Leaving the window ends mouse-leave tracking in the record. This leave itself was
        // already translated with tracking still on.
        case SDL_WINDOWEVENT_LEAVE: w->trackMouseLeave = false; break;
        default: break;
        }
    }
}

void drainSdlEvents()
{
    // Before SDL video is running nothing is polled, so PeekMessageW then sees only posted
    // messages.
    if (!isSdlVideoRunning())
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (g_observer != nullptr)
            g_observer(e);
        HWND window = targetOf(e);
        WindowRecord* w = liveWindow(window);
        // Events with no target, or whose window is no longer live, produce no messages.
        if (w == nullptr)
            continue;
        EventContext context;
        context.window = window;
        context.doubleClicks = (w->windowClass->style & CS_DBLCLKS) != 0;
        context.x = w->x;
        context.y = w->y;
        context.width = w->width;
        context.height = w->height;
        context.minimized = w->minimized;
        context.maximized = w->maximized;
        context.active = GetActiveWindow() == window;
        context.trackMouseLeave = w->trackMouseLeave;
        context.mouseButtons = SDL_GetMouseState(nullptr, nullptr);
        context.modifiers = static_cast<uint16_t>(SDL_GetModState());
        context.time = SDL_GetTicks();
        // The mouse state read above already includes this event's button. Clearing it on a press
        // and setting it on a release gives the buttons as they were before. For example, a left
        // press with nothing else held yields 0.
        if (e.type == SDL_MOUSEBUTTONDOWN)
            context.mouseButtons &= ~SDL_BUTTON(e.button.button);
        else if (e.type == SDL_MOUSEBUTTONUP)
            context.mouseButtons |= SDL_BUTTON(e.button.button);
        // A single event yields at most maxMessagesPerEvent messages; count is how many were
        // filled.
        MSG messages[maxMessagesPerEvent];
        unsigned count = translateEvent(e, context, messages, maxMessagesPerEvent);
        // The record is updated only after translation, so translateEvent sees the old size,
        // position and flags, not the values this event brings.
        noteEvent(e, w, window);
        LPARAM extra = extraInfoOf(e);
        for (unsigned i = 0; i < count; ++i)
            queue().push_back(Queued{messages[i], extra});
    }
}

// A null window matches any window. A range of 0, 0 matches any message; otherwise both bounds are
// inclusive.
bool matches(const MSG& m, HWND window, UINT filterMin, UINT filterMax)
{
    if (window != nullptr && m.hwnd != window)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return m.message >= filterMin && m.message <= filterMax;
}

} // namespace

// Removes every queued message for the window, posted or translated, and keeps the order of the
// rest.
void forgetQueuedMessages(HWND window)
{
    auto& q = queue();
    for (auto it = q.begin(); it != q.end();) {
        if (it->message.hwnd == window)
            it = q.erase(it);
        else
            ++it;
    }
}

// The procedure runs at once, ahead of anything still waiting in the queue.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return w->procedure(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (liveWindow(window) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The time is 0 before SDL video is running. Posted messages always carry the point (0, 0) and
    // an extra value of 0.
    DWORD time = isSdlVideoRunning() ? SDL_GetTicks() : 0;
    queue().push_back(Queued{MSG{window, message, wParam, lParam, time, POINT{0, 0}}, 0});
    return TRUE;
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (message == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    drainSdlEvents();
    auto& q = queue();
    // Takes the first message that matches. Earlier messages that do not match stay queued in
    // their order.
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!matches(it->message, window, filterMin, filterMax))
            continue;
        *message = it->message;
        g_extraInfo = it->extraInfo;
        if ((removeFlags & PM_REMOVE) != 0)
            q.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* message)
{
    // Reports TRUE for key-down messages only and adds nothing to the queue.
    return message != nullptr && (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) ? TRUE
                                                                                                         : FALSE;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (message == nullptr)
        return 0;
    // A message whose window has been destroyed meanwhile is dropped with result 0.
    WindowRecord* w = liveWindow(message->hwnd);
    if (w == nullptr)
        return 0;
    return w->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

LPARAM GetMessageExtraInfo()
{
    return g_extraInfo;
}

void setEventObserver(EventObserver observer)
{
    // Only one observer is kept: a new call replaces the previous one, and null turns observing
    // off.
    g_observer = observer;
}

} // namespace platform

// Other processes' windows over plain Xlib. Errors on our connection (a
// window vanishing between two requests) are caught and turned into false
// results; errors on any other connection, such as SDL's, still go to the
// handler that was there before.
#include "platform/window/ForeignWindow.h"

#include "platform/window/SdlVideo.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <memory>

#include <unistd.h>

namespace platform {

namespace {

// Records are never removed; a handle is a record's address and only resolves while the record's
// alive flag is set.
std::vector<std::unique_ptr<ForeignWindow>>& records()
{
    static std::vector<std::unique_ptr<ForeignWindow>> list;
    return list;
}

// Opened on first use and kept until the process ends.
Display* g_display = nullptr;
// Set once XOpenDisplay fails so the open is not retried; g_errorSeen is set by catchError while a
// trap is active.
bool g_displayFailed = false;
bool g_errorSeen = false;
XErrorHandler g_previousHandler = nullptr;

// Swallows errors only from our own connection; any other display's errors go to the handler the
// trap replaced.
int catchError(Display* display, XErrorEvent* event)
{
    if (display == g_display) {
        g_errorSeen = true;
        return 0;
    }
    return g_previousHandler != nullptr ? g_previousHandler(display, event) : 0;
}

// Catches the errors of our requests while it lives; the requests are
// synced before the previous handler comes back.
class ErrorTrap {
public:
    // The flag is cleared before the handler goes in, so only errors from this trap's requests
    // count.
    ErrorTrap()
    {
        g_errorSeen = false;
        g_previousHandler = XSetErrorHandler(catchError);
    }
    ~ErrorTrap()
    {
        // Syncing first makes errors of requests still in flight arrive while catchError is
        // installed.
        XSync(g_display, False);
        XSetErrorHandler(g_previousHandler);
        g_previousHandler = nullptr;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Syncs so every request so far has been answered before the flag is read.
    bool failed()
    {
        XSync(g_display, False);
        return g_errorSeen;
    }
};

// Foreign windows are looked at only when SDL runs its x11 driver; the connection used is a
// separate one.
bool onX11()
{
    if (!isSdlVideoRunning())
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

Display* display()
{
    // After one failure g_displayFailed keeps later calls from retrying, and they all return null.
    if (g_display == nullptr && !g_displayFailed) {
        g_display = XOpenDisplay(nullptr);
        g_displayFailed = g_display == nullptr;
    }
    return g_display;
}

// The first 32-bit item of a property of the expected type, or false.
bool readCardinal(Window window, Atom property, Atom type, unsigned long* value)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Asks for one 32-bit item without deleting the property; a wrong type, format or empty
    // property yields false.
    int status = XGetWindowProperty(g_display, window, property, 0, 1, False, type, &actualType,
                                    &actualFormat, &count, &remaining, &data);
    bool found = status == Success && actualType == type && actualFormat == 32 && count >= 1 &&
                 data != nullptr;
    if (found)
        *value = reinterpret_cast<unsigned long*>(data)[0];  // format 32 items are longs
    // Any returned buffer is freed, found or not.
    if (data != nullptr)
        XFree(data);
    return found;
}

struct Found {
    Window window;
    DWORD processId;
};

// Windows with a _NET_WM_PID are taken as they are; those without are searched one level further
// only when descend is set, so the walk reaches the root's children and their children.
void collect(Window parent, Atom pidAtom, bool descend, std::vector<Found>* found)
{
    Window root = None;
    Window parentOfParent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(g_display, parent, &root, &parentOfParent, &children, &count) == 0)
        return;
    unsigned long own = static_cast<unsigned long>(getpid());
    for (unsigned int i = 0; i < count; ++i) {
        unsigned long pid = 0;
        if (readCardinal(children[i], pidAtom, XA_CARDINAL, &pid)) {
            // Windows of this process are left out.
            if (pid != own)
                found->push_back({children[i], static_cast<DWORD>(pid)});
        } else if (descend) {
            collect(children[i], pidAtom, false, found);
        }
    }
    if (children != nullptr)
        XFree(children);
}

// A window seen again with the same pid keeps its record and handle and is marked alive; otherwise
// a new record is appended.
ForeignWindow* recordFor(Window window, DWORD processId)
{
    for (auto& r : records()) {
        if (r->xWindow == window && r->processId == processId) {
            r->alive = true;
            return r.get();
        }
    }
    records().push_back(std::make_unique<ForeignWindow>());
    ForeignWindow* r = records().back().get();
    r->xWindow = window;
    r->processId = processId;
    return r;
}

} // namespace

std::vector<HWND> listForeignWindows()
{
    // All records start stale; only windows found by this walk are marked alive again, so handles
    // of vanished windows stop resolving.
    for (auto& r : records())
        r->alive = false;
    std::vector<HWND> handles;
    // Off X11 or without a connection the list is empty and every earlier handle is stale.
    if (!onX11() || display() == nullptr)
        return handles;
    std::vector<Found> found;
    {
        // The trap ends before records are made, so its sync has run; a window vanishing mid-walk
        // only shortens the list.
        ErrorTrap trap;
        Atom pidAtom = XInternAtom(g_display, "_NET_WM_PID", False);
        collect(DefaultRootWindow(g_display), pidAtom, true, &found);
    }
    for (const Found& f : found)
        handles.push_back(reinterpret_cast<HWND>(recordFor(f.window, f.processId)));
    return handles;
}

ForeignWindow* liveForeignWindow(HWND window)
{
    if (window == nullptr)
        return nullptr;
    for (auto& r : records()) {
        // A known handle of a stale record gives null, as does an unknown one.
        if (reinterpret_cast<HWND>(r.get()) == window)
            return r->alive ? r.get() : nullptr;
    }
    return nullptr;
}

bool foreignIsIconic(const ForeignWindow* window)
{
    // 3 is the ICCCM IconicState; WM_STATE's property type is the WM_STATE atom itself.
    constexpr unsigned long iconicState = 3;
    if (g_display == nullptr)
        return false;
    ErrorTrap trap;
    Atom wmState = XInternAtom(g_display, "WM_STATE", False);
    unsigned long state = 0;
    bool read = readCardinal(window->xWindow, wmState, wmState, &state);
    // Any X error during the read makes the window count as not iconic.
    return read && !trap.failed() && state == iconicState;
}

bool foreignShow(const ForeignWindow* window)
{
    if (g_display == nullptr)
        return false;
    ErrorTrap trap;
    XWindowAttributes attributes{};
    // The result is the visibility before the call, not whether the map worked.
    bool wasViewable = XGetWindowAttributes(g_display, window->xWindow, &attributes) != 0 &&
                       attributes.map_state == IsViewable;
    XMapRaised(g_display, window->xWindow);
    // The flush sends the map request without waiting; the trap's sync then collects any error
    // from it.
    XFlush(g_display);
    return wasViewable && !trap.failed();
}

bool foreignActivate(const ForeignWindow* window)
{
    constexpr long fromPager = 2;  // the request comes on the user's behalf
    if (g_display == nullptr)
        return false;
    ErrorTrap trap;
    Window root = DefaultRootWindow(g_display);
    XRaiseWindow(g_display, window->xWindow);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = g_display;
    event.xclient.window = window->xWindow;
    event.xclient.message_type = XInternAtom(g_display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = fromPager;
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = 0;
    // Sent to the root with these masks, as EWMH expects, so the window manager acts on it rather
    // than the client.
    XSendEvent(g_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(g_display);
    // Success means only that no X error came back, not that the window manager honoured the
    // request.
    return !trap.failed();
}

} // namespace platform

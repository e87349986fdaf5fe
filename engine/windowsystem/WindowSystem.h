// The window system: start-up and shutdown, the window class and its
// procedure, the message-handler table, the message pump, cursors and the
// display queries.
#pragma once

#include "engine/windowsystem/WindowMessagesHandler.h"

#include <cstdint>

namespace velmara::windowsystem {

class Widget;

// The one window class of the engine.
extern const char16_t* const g_windowClassName;  // u"VelmaraEngine Window"
constexpr uint32_t WINDOW_CLASS_STYLE = 11;        // CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS

// Start-up: the handler table, the window class, the cursor shown.
// False when the class cannot be registered.
bool initialize();
// Destroys the cursors, unregisters the class, frees the handler table.
void shutdown();
bool registerWindowClass();
bool unregisterWindowClass();
// Loads icon 101 of the module as the class icons. False when that fails.
bool setWindowIcon(platform::HWND window);

// The message-handler table: pairs of a window and a handler for it.
constexpr uint32_t MAX_MESSAGES_HANDLERS = 16;
struct MessagesHandlerPair {
    platform::HWND window;
    WindowMessagesHandler* handler;
};
struct MessagesHandlerTable {
    MessagesHandlerPair pairs[MAX_MESSAGES_HANDLERS];
    uint32_t count;
};
// Null before start-up and after shutdown; registering then does nothing.
extern MessagesHandlerTable* g_messagesHandlers;
// Allocates the table with count 0 (keeps an existing one).
bool allocateMessagesHandlers();
// Empties and frees the table and sets it to null.
void freeMessagesHandlers();

bool registerMessagesHandler(platform::HWND window, WindowMessagesHandler* handler);
// Removes the first pair of that handler, whatever its window.
bool unregisterMessagesHandler(WindowMessagesHandler* handler);
// Removes every pair of the handler (a widget going away). True when any.
bool unregisterMessagesHandlerEverywhere(WindowMessagesHandler* handler);
// Hands the message to every handler of its window; true when any took it.
bool dispatchMessage(MessageCall& call);
// The procedure of the engine's window class.
platform::LRESULT windowProcedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                  platform::LPARAM lParam);

// Delivers every queued message.
void pumpMessages();

// The cursor table. Engine cursor ids index a fixed table of system cursors.
constexpr uint32_t MAX_CURSORS = 128;
constexpr uint32_t CURSOR_ARROW = 0;
constexpr uint32_t CURSOR_BLANK = 10;
constexpr uint32_t CURSOR_HAND = 13;
constexpr uint32_t CURSOR_APPSTARTING = 16;
struct CursorEntry {
    uint32_t id;
    platform::HCURSOR cursor;
};
struct CursorTable {
    CursorEntry entries[MAX_CURSORS];
    uint32_t count;
};
extern CursorTable g_cursors;
// The system cursor id (IDC_) of an engine cursor id; 0 for none (and
// for the blank cursor, which is built).
uintptr_t systemCursorId(uint32_t id);
// Appends the arrow, app-starting, hand and blank cursors. False when any
// failed to load (its entry is kept with a null handle).
bool loadCursors();
bool setCursor(uint32_t id, Widget* widget);
void destroyCursors();
void showCursor();

// The desktop display mode.
struct DisplayMode {
    uint32_t width;
    uint32_t height;
    uint32_t bitsPerPixel;
    uint32_t refreshRate;
    // 0 landscape, 1 portrait, 2 and 3 the same turned upside down.
    uint32_t orientation;
};
DisplayMode getDisplayMode();
// The orientation class of a mode of that size and Windows orientation.
uint32_t orientationClass(uint32_t width, uint32_t height, uint32_t displayOrientation);

struct ScreenSize {
    int32_t width;
    int32_t height;
};
// What the window frame adds to a client area.
ScreenSize getWindowFrameSize(bool includePaddedBorder);
// 0, 0 when no monitor is the primary one.
ScreenSize getPrimaryMonitorSize();
// Gives the widget's window the keyboard focus; false without a window.
bool setFocus(Widget* widget);
// Brings the first top-level window of the process to the front
// (restoring it when minimised). False when there is none.
bool activateProcessWindow(uint32_t processId);

} // namespace velmara::windowsystem

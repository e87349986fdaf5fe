// The engine's cursor table over the system cursors.
#include "engine/windowsystem/WindowSystem.h"

#include "engine/windowsystem/Widget.h"
#include "platform/window/Cursor.h"
#include "platform/window/WindowClass.h"

#include <cstring>

namespace velmara::windowsystem {

// Filled by loadCursors and emptied by destroyCursors; setCursor searches it from the front, so
// with a repeated id the earliest entry wins.
CursorTable g_cursors{};

namespace {

// System cursors by engine cursor id; 0 where the id has none.
constexpr uintptr_t kSystemCursors[22] = {
    platform::IDC_ARROW,    platform::IDC_UPARROW,     platform::IDC_CROSS,  platform::IDC_WAIT,
    platform::IDC_IBEAM,    platform::IDC_SIZENS,      platform::IDC_SIZEWE, platform::IDC_SIZENESW,
    platform::IDC_SIZENWSE, platform::IDC_SIZEALL,     0,                    0,
    0,                      platform::IDC_HAND,        platform::IDC_NO,     platform::IDC_HELP,
    platform::IDC_APPSTARTING, 0, 0, 0, 0, 0,
};

// A 32 by 32 monochrome cursor has 32 rows of 4 bytes, so each plane is 128 bytes; every AND bit
// set and every XOR bit clear leaves the screen unchanged, so the cursor draws nothing.
platform::HCURSOR makeBlankCursor()
{
    uint8_t andPlane[128];
    uint8_t xorPlane[128];
    std::memset(andPlane, 0xFF, sizeof(andPlane));
    std::memset(xorPlane, 0x00, sizeof(xorPlane));
    return platform::CreateCursor(platform::GetModuleHandleW(nullptr), 0, 0, 32, 32, andPlane, xorPlane);
}

bool appendCursor(uint32_t id)
{
    platform::HCURSOR cursor = nullptr;
    if (id == CURSOR_BLANK)
        cursor = makeBlankCursor();
    else if (systemCursorId(id) != 0)
        cursor = platform::LoadCursorA(nullptr, platform::MAKEINTRESOURCEA(systemCursorId(id)));
    // A failed cursor still takes its entry, so selecting it fails quietly.
    if (g_cursors.count < MAX_CURSORS)
        g_cursors.entries[g_cursors.count++] = CursorEntry{id, cursor};
    // Reports only whether the handle was made, not whether the table had room for it.
    return cursor != nullptr;
}

} // namespace

uintptr_t systemCursorId(uint32_t id)
{
    // Ids past the 22 entries give 0 rather than reading beyond the table: id 10 and id 30 both
    // give 0.
    return id < sizeof(kSystemCursors) / sizeof(kSystemCursors[0]) ? kSystemCursors[id] : 0;
}

bool loadCursors()
{
    // &= does not short-circuit, so all four cursors are tried even after one fails.
    bool ok = true;
    ok &= appendCursor(CURSOR_ARROW);
    ok &= appendCursor(CURSOR_APPSTARTING);
    ok &= appendCursor(CURSOR_HAND);
    ok &= appendCursor(CURSOR_BLANK);
    return ok;
}

bool setCursor(uint32_t id, Widget* widget)
{
    const CursorEntry* entry = nullptr;
    for (uint32_t i = 0; i < g_cursors.count; ++i) {
        if (g_cursors.entries[i].id == id) {
            entry = &g_cursors.entries[i];
            break;
        }
    }
    // False for an id never loaded and for one whose handle failed; true without a widget or
    // window, with nothing changed.
    if (entry == nullptr || entry->cursor == nullptr)
        return false;
    platform::HWND window = widget != nullptr ? widget->window : nullptr;
    if (window == nullptr)
        return true;
    auto handle = reinterpret_cast<platform::ULONG_PTR>(entry->cursor);
    // The cursor is set on the window's class, so it changes for every window of that class;
    // comparing first skips the set and the pointer nudge when it is already current.
    if (platform::GetClassLongA(window, platform::GCL_HCURSOR) != handle) {
        platform::SetClassLongA(window, platform::GCL_HCURSOR, static_cast<platform::LONG_PTR>(handle));
        // Moving the pointer onto itself makes the new class cursor show
        // without waiting for the next mouse move.
        platform::POINT point;
        if (platform::GetCursorPos(&point))
            platform::SetCursorPos(point.x, point.y);
    }
    return true;
}

void destroyCursors()
{
    // Destroys from the end and nulls each handle; count 0 lets loadCursors fill the table again.
    for (uint32_t i = g_cursors.count; i > 0; --i) {
        if (g_cursors.entries[i - 1].cursor != nullptr)
            platform::DestroyCursor(g_cursors.entries[i - 1].cursor);
        g_cursors.entries[i - 1].cursor = nullptr;
    }
    g_cursors.count = 0;
}

void showCursor()
{
    // Each call raises the system's cursor display counter by one; the cursor shows while that
    // counter is 0 or more.
    platform::ShowCursor(platform::TRUE);
}

} // namespace velmara::windowsystem

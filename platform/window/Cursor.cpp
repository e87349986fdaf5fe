// Cursors over SDL. A cursor handle stays valid even where SDL cannot make
// cursors (the dummy video driver): the pointer then simply keeps its shape.
#include "platform/window/Cursor.h"

#include "platform/system/LastError.h"
#include "platform/window/SdlVideo.h"
#include "platform/window/WindowRecord.h"

#include <SDL.h>

#include <memory>
#include <vector>

// Each handle is the address of one of these records, so a handle is checked by finding it in
// cursors(); sdl stays null when SDL could not build the cursor.
struct platform::CursorRecord {
    SDL_Cursor* sdl = nullptr;
    CursorInfo info{};
};

namespace platform {

namespace {

// Owns every live cursor record; a record leaves only through DestroyCursor, which also frees its
// SDL cursor.
std::vector<std::unique_ptr<CursorRecord>>& cursors()
{
    static std::vector<std::unique_ptr<CursorRecord>> list;
    return list;
}

// The cursor last passed to applyCursor, and the counter ShowCursor moves; the pointer is shown
// only while the counter is 0 or more.
HCURSOR g_current = nullptr;
int g_displayCount = 0;

// A handle is live only while its record is still in the list, so a destroyed handle is no longer
// found.
bool isLive(HCURSOR cursor)
{
    for (auto& c : cursors()) {
        if (c.get() == cursor)
            return true;
    }
    return false;
}

// Ids with no SDL shape of their own (the up arrow, help) fall back to the arrow; an id not listed
// makes LoadCursorA fail.
bool systemShape(uintptr_t id, SDL_SystemCursor* shape)
{
    switch (id) {
    case IDC_ARROW:
    case IDC_UPARROW:
    case IDC_HELP: *shape = SDL_SYSTEM_CURSOR_ARROW; return true;
    case IDC_IBEAM: *shape = SDL_SYSTEM_CURSOR_IBEAM; return true;
    case IDC_WAIT: *shape = SDL_SYSTEM_CURSOR_WAIT; return true;
    case IDC_CROSS: *shape = SDL_SYSTEM_CURSOR_CROSSHAIR; return true;
    case IDC_SIZENWSE: *shape = SDL_SYSTEM_CURSOR_SIZENWSE; return true;
    case IDC_SIZENESW: *shape = SDL_SYSTEM_CURSOR_SIZENESW; return true;
    case IDC_SIZEWE: *shape = SDL_SYSTEM_CURSOR_SIZEWE; return true;
    case IDC_SIZENS: *shape = SDL_SYSTEM_CURSOR_SIZENS; return true;
    case IDC_SIZEALL: *shape = SDL_SYSTEM_CURSOR_SIZEALL; return true;
    case IDC_NO: *shape = SDL_SYSTEM_CURSOR_NO; return true;
    case IDC_HAND: *shape = SDL_SYSTEM_CURSOR_HAND; return true;
    case IDC_APPSTARTING: *shape = SDL_SYSTEM_CURSOR_WAITARROW; return true;
    default: return false;
    }
}

HCURSOR keep(std::unique_ptr<CursorRecord> record)
{
    HCURSOR handle = record.get();
    cursors().push_back(std::move(record));
    return handle;
}

} // namespace

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name)
{
    SDL_SystemCursor shape;
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // A string resource name, or an id with no mapped shape, fails with
    // ERROR_RESOURCE_NAME_NOT_FOUND.
    if (!IS_INTRESOURCE(name) || !systemShape(id, &shape)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto record = std::make_unique<CursorRecord>();
    // Without a video driver the record is still kept, with a null SDL cursor and shownBySdl
    // false.
    if (ensureSdlVideo())
        record->sdl = SDL_CreateSystemCursor(shape);
    // System cursors report 32 by 32 with the hot spot at 0,0, whatever size SDL draws.
    record->info = CursorInfo{id, 32, 32, 0, 0, false, record->sdl != nullptr};
    return keep(std::move(record));
}

HCURSOR CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void* andPlane,
                     const void* xorPlane)
{
    // The hot spot must lie inside the cursor, and each side must be 1 to 256.
    if (andPlane == nullptr || xorPlane == nullptr || width <= 0 || height <= 0 || width > 256 ||
        height > 256 || hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Rows of the planes are padded to 16 bits, as Windows bitmaps are;
    // SDL wants rows of whole bytes for a width that is a multiple of 8.
    int rowBytes = (width + 15) / 16 * 2;
    // For width 20: rowBytes is 4 (two 16-bit words), sdlWidth 24 and sdlRowBytes 3, so the fourth
    // byte of each source row is never read.
    int sdlWidth = (width + 7) / 8 * 8;
    int sdlRowBytes = sdlWidth / 8;
    const auto* andBits = static_cast<const uint8_t*>(andPlane);
    const auto* xorBits = static_cast<const uint8_t*>(xorPlane);
    std::vector<uint8_t> data(static_cast<size_t>(sdlRowBytes) * height);
    std::vector<uint8_t> mask(data.size());
    bool invisible = true;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < sdlRowBytes; ++col) {
            uint8_t a = andBits[row * rowBytes + col];
            uint8_t x = xorBits[row * rowBytes + col];
            // Pad bits of the last byte are forced to AND 1 XOR 0, transparent: for width 10,
            // width % 8 is 2, used is 0xC0 and the low six bits become transparent.
            if (col == sdlRowBytes - 1 && width % 8 != 0) {
                uint8_t used = static_cast<uint8_t>(0xFF << (8 - width % 8));
                a |= static_cast<uint8_t>(~used);
                x &= used;
            }
            // Windows: AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0
            // transparent, AND 1 XOR 1 inverted. SDL: mask selects opaque
            // pixels, data black; data without mask inverts.
            mask[row * sdlRowBytes + col] = static_cast<uint8_t>(~a);
            // With this mapping AND 0 XOR 0 gives mask 1 data 1 (black), AND 0 XOR 1 mask 1 data 0
            // (white), AND 1 XOR 0 mask 0 data 0 (transparent), AND 1 XOR 1 mask 0 data 1
            // (inverted).
            data[row * sdlRowBytes + col] = static_cast<uint8_t>(~(a ^ x));
            // The cursor counts as invisible only when every byte, padding included, is fully
            // transparent.
            if (a != 0xFF || x != 0)
                invisible = false;
        }
    }
    auto record = std::make_unique<CursorRecord>();
    if (ensureSdlVideo())
        record->sdl = SDL_CreateCursor(data.data(), mask.data(), sdlWidth, height, hotX, hotY);
    record->info = CursorInfo{0, width, height, hotX, hotY, invisible, record->sdl != nullptr};
    return keep(std::move(record));
}

BOOL DestroyCursor(HCURSOR cursor)
{
    auto& list = cursors();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() != cursor)
            continue;
        // The current cursor is cleared so currentCursor never returns a handle whose record is
        // gone.
        if (g_current == cursor)
            g_current = nullptr;
        forgetClassCursor(cursor);
        if (cursor->sdl != nullptr)
            SDL_FreeCursor(cursor->sdl);
        // Erasing frees the record, so the handle is a dangling address from here on.
        list.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
}

void applyCursor(HCURSOR cursor)
{
    // An unknown non-null handle is ignored entirely: g_current stays as it was.
    if (cursor != nullptr && !isLive(cursor))
        return;
    // g_current is recorded even without running SDL video, so SetCursor and currentCursor still
    // report it.
    g_current = cursor;
    if (!isSdlVideoRunning())
        return;
    if (cursor != nullptr && cursor->sdl != nullptr)
        SDL_SetCursor(cursor->sdl);
    else if (cursor == nullptr || cursor->info.invisible)
        SDL_SetCursor(SDL_GetDefaultCursor());
    // A cursor SDL could not build keeps the pointer as it is, except that
    // a blank one must still hide it.
    if (cursor != nullptr && cursor->info.invisible && cursor->sdl == nullptr)
        SDL_ShowCursor(SDL_DISABLE);
    else
        SDL_ShowCursor(g_displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    // The previous cursor is returned even when the new one is rejected as not live.
    HCURSOR previous = g_current;
    applyCursor(cursor);
    return previous;
}

int ShowCursor(BOOL show)
{
    // No bounds: repeated hides drive the counter below zero, and each show undoes one hide.
    g_displayCount += show ? 1 : -1;
    if (isSdlVideoRunning()) {
        // Mirrors applyCursor: a blank cursor SDL could not build keeps the pointer hidden
        // whatever the count.
        bool blank = g_current != nullptr && g_current->info.invisible && g_current->sdl == nullptr;
        SDL_ShowCursor(g_displayCount >= 0 && !blank ? SDL_ENABLE : SDL_DISABLE);
    }
    return g_displayCount;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int x = 0;
    int y = 0;
    // Without running SDL video the position reads as 0,0 and the call still succeeds.
    if (isSdlVideoRunning())
        SDL_GetGlobalMouseState(&x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    if (!isSdlVideoRunning()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (SDL_WarpMouseGlobal(x, y) == 0)
        return TRUE;
    // Without a global warp, move the pointer inside the window under it.
    SDL_Window* focus = SDL_GetMouseFocus();
    if (focus == nullptr)
        focus = SDL_GetKeyboardFocus();
    if (focus == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    int wx = 0;
    int wy = 0;
    SDL_GetWindowPosition(focus, &wx, &wy);
    // Screen to window coordinates: with the window at 100,50, a target of 300,200 warps to
    // 200,150.
    SDL_WarpMouseInWindow(focus, x - wx, y - wy);
    return TRUE;
}

bool getCursorInfo(HCURSOR cursor, CursorInfo* info)
{
    // Info is copied only for a live handle and a non-null out pointer.
    if (!isLive(cursor) || info == nullptr)
        return false;
    *info = cursor->info;
    return true;
}

HCURSOR currentCursor()
{
    return g_current;
}

} // namespace platform

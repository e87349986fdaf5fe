// The class table of the layer. Classes are few (the engine registers one),
// so a list searched by name is enough.
#include "platform/window/WindowClass.h"

#include "platform/system/LastError.h"
#include "platform/window/Cursor.h"
#include "platform/window/SdlVideo.h"
#include "platform/window/WindowRecord.h"

#include <memory>
#include <vector>

namespace platform {

namespace {

// Keeps the registered window classes as owned records in a function-local list that is searched
// by name, and answers the class, module, stock-object and icon calls. Registration checks the
// description, refuses a duplicate name, starts SDL video and only then stores a record.
// Unregistering is refused while the record's windowCount is non-zero. A class's cursor and icons
// are read and changed through a live window of that class, and a new cursor is applied at once.
// Module and stock-object handles are only addresses of file-local chars.
std::vector<std::unique_ptr<ClassRecord>>& classes()
{
    static std::vector<std::unique_ptr<ClassRecord>> list;
    return list;
}

// Tokens that stand for objects this layer never draws with.
char g_module;
// Each stock object index from 0 to 19 maps to its own byte, so the handles are distinct and
// stable.
char g_stockObjects[20];

// Each successful registration returns the next value from here. A value freed by unregistering is
// never handed out again.
ATOM g_nextAtom = 0xC000;

} // namespace

ClassRecord* findClass(const char16_t* name)
{
    // Integer-resource names never match, because every class is stored under a string name;
    // RegisterClassExW rejects such names too.
    if (name == nullptr || IS_INTRESOURCE(name))
        return nullptr;
    for (auto& c : classes()) {
        // This compares the characters of the name, not pointers, so any copy of the name finds
        // the class.
        if (c->name == name)
            return c.get();
    }
    return nullptr;
}

void forgetClassCursor(HCURSOR cursor)
{
    for (auto& c : classes()) {
        if (c->cursor == cursor)
            c->cursor = nullptr;
    }
}

ATOM RegisterClassExW(const WNDCLASSEXW* description)
{
    if (description == nullptr || description->cbSize != sizeof(WNDCLASSEXW) ||
        description->lpszClassName == nullptr || IS_INTRESOURCE(description->lpszClassName) ||
        description->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Names are unique, so findClass and UnregisterClassW can stop at the first match.
    if (findClass(description->lpszClassName) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // Video starts only after the description has been checked. A rejected or duplicate
    // registration leaves it untouched.
    if (!ensureSdlVideo()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    auto record = std::make_unique<ClassRecord>();
    record->name = description->lpszClassName;
    record->style = description->style;
    record->procedure = description->lpfnWndProc;
    record->instance = description->hInstance;
    record->icon = description->hIcon;
    record->smallIcon = description->hIconSm;
    record->cursor = description->hCursor;
    record->background = description->hbrBackground;
    classes().push_back(std::move(record));
    return g_nextAtom++;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    ClassRecord* record = findClass(className);
    if (record == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (record->windowCount != 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& list = classes();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == record) {
            // Erasing frees the record through its unique_ptr. The loop stops here because the
            // iterator is no longer valid and no second record has that name.
            list.erase(it);
            break;
        }
    }
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* description)
{
    ClassRecord* record = findClass(className);
    if (record == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (description == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    description->style = record->style;
    description->lpfnWndProc = record->procedure;
    description->cbClsExtra = 0;
    description->cbWndExtra = 0;
    description->hInstance = record->instance;
    description->hIcon = record->icon;
    description->hCursor = record->cursor;
    description->hbrBackground = record->background;
    description->lpszMenuName = nullptr;
    // This hands back the caller's own pointer rather than the record's storage. Menu name and
    // extra bytes are reported as empty because records keep neither.
    description->lpszClassName = className;
    description->hIconSm = record->smallIcon;
    return TRUE;
}

ULONG_PTR GetClassLongA(HWND window, int index)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    ClassRecord* c = w->windowClass;
    switch (index) {
    case GCL_HCURSOR: return reinterpret_cast<ULONG_PTR>(c->cursor);
    case GCL_HICON: return reinterpret_cast<ULONG_PTR>(c->icon);
    case GCL_HICONSM: return reinterpret_cast<ULONG_PTR>(c->smallIcon);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

ULONG_PTR SetClassLongA(HWND window, int index, LONG_PTR value)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    ClassRecord* c = w->windowClass;
    ULONG_PTR previous = 0;
    switch (index) {
    case GCL_HCURSOR:
        previous = reinterpret_cast<ULONG_PTR>(c->cursor);
        c->cursor = reinterpret_cast<HCURSOR>(value);
        // The class cursor is what the pointer shows over the class's
        // windows; the program has one window, so show it at once.
        applyCursor(c->cursor);
        break;
    case GCL_HICON:
        previous = reinterpret_cast<ULONG_PTR>(c->icon);
        c->icon = reinterpret_cast<HICON>(value);
        break;
    case GCL_HICONSM:
        previous = reinterpret_cast<ULONG_PTR>(c->smallIcon);
        c->smallIcon = reinterpret_cast<HICON>(value);
        break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
    // Failure also returns 0, so a success whose previous value was null clears the last error.
    // The caller can then tell the two apart.
    if (previous == 0)
        SetLastError(ERROR_SUCCESS);
    return previous;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    // Only a null name, meaning the program itself, succeeds. Any named module is reported as not
    // found.
    if (moduleName != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return &g_module;
}

HGDIOBJ GetStockObject(int object)
{
    // An index outside 0 to 19 gives null without setting an error.
    if (object < 0 || object >= static_cast<int>(sizeof(g_stockObjects)))
        return nullptr;
    return &g_stockObjects[object];
}

HICON LoadIconW(HINSTANCE, LPCWSTR)
{
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

} // namespace platform

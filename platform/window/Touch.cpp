// Touch contacts from SDL finger events, handed out as WM_TOUCH records.
#include "platform/window/Touch.h"

#include "platform/system/LastError.h"
#include "platform/system/Library.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <cstring>

namespace platform {

namespace {

// One message's records. Handles carry a serial number, never a pointer, so
// a stale or foreign handle finds nothing instead of freed memory.
struct RecordSet {
    // 0 marks a free or closed set. Live sets take rising serials from s_nextSerial, so the
    // smallest nonzero serial belongs to the oldest set.
    uintptr_t serial;
    unsigned count;
    TOUCHINPUT records[kMaxTouchRecords];
};

// At most 32 sets are open at once; when all are taken, makeTouchInput overwrites the oldest.
constexpr unsigned kMaxRecordSets = 32;
RecordSet s_sets[kMaxRecordSets];
// Starts at 1 because serial 0 means a free slot and also a null handle.
uintptr_t s_nextSerial = 1;

// The fingers that are down, with the contact id each got at its touch-down.
struct Finger {
    SDL_FingerID finger;
    // Taken from s_nextContactId at touch-down and kept until the finger lifts, so every record of
    // one contact carries the same dwID.
    DWORD id;
    bool down;
    // Set only when the finger went down while no other finger was down. A later finger stays
    // non-primary even after the primary one lifts.
    bool primary;
};

Finger s_fingers[kMaxTouchContacts];
DWORD s_nextContactId = 1;

constexpr unsigned kMaxTouchWindows = 8;
// Null slots are free, so at most 8 windows can be registered for WM_TOUCH at once.
HWND s_touchWindows[kMaxTouchWindows];

bool s_simulatedDevice = false;

RecordSet* findSet(HTOUCHINPUT input)
{
    // The handle is the serial itself: a null handle never matches, and any other value is only
    // compared, never dereferenced.
    uintptr_t serial = reinterpret_cast<uintptr_t>(input);
    if (serial == 0)
        return nullptr;
    for (RecordSet& set : s_sets) {
        if (set.serial == serial)
            return &set;
    }
    return nullptr;
}

bool isTouchWindow(HWND window)
{
    for (HWND w : s_touchWindows) {
        if (w && w == window)
            return true;
    }
    return false;
}

Finger* findFinger(SDL_FingerID finger)
{
    for (Finger& f : s_fingers) {
        if (f.down && f.finger == finger)
            return &f;
    }
    return nullptr;
}

bool anyFingerDown()
{
    for (const Finger& f : s_fingers) {
        if (f.down)
            return true;
    }
    return false;
}

// The finger's contact, kept up to date with the event; null when the event
// cannot be followed (no room for another finger, or a finger never seen).
Finger* followFinger(const SDL_TouchFingerEvent& event, DWORD* flags)
{
    // A repeated down for a finger that is already tracked is reported as a move and keeps its id.
    Finger* finger = findFinger(event.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (finger) {
            *flags = TOUCHEVENTF_MOVE;
        } else {
            // Worked out before a slot is taken, so a finger is primary only when it is alone. For
            // example, the first finger gets primary, and a second finger that goes down while the
            // first is held does not.
            bool primary = !anyFingerDown();
            for (Finger& f : s_fingers) {
                if (!f.down) {
                    finger = &f;
                    break;
                }
            }
            // All 10 contact slots hold fingers that are down, so this event is dropped.
            if (!finger)
                return nullptr;
            finger->finger = event.fingerId;
            finger->id = s_nextContactId++;
            finger->down = true;
            finger->primary = primary;
            *flags = TOUCHEVENTF_DOWN;
        }
    } else if (event.type == SDL_FINGERMOTION) {
        *flags = TOUCHEVENTF_MOVE;
    } else {
        *flags = TOUCHEVENTF_UP;
    }
    // A motion or up event for a finger never seen going down finds no contact here.
    if (!finger)
        return nullptr;
    if (finger->primary)
        *flags |= TOUCHEVENTF_PRIMARY;
    return finger;
}

// SDL gives finger positions relative to the window, from 0 to 1.
bool screenPoint(const SDL_TouchFingerEvent& event, HWND target, LONG* x, LONG* y)
{
    // The window is chosen in order: the target's SDL window, then the event's own window, then
    // the window with mouse focus, then the window with keyboard focus.
    SDL_Window* window = sdlWindowOf(target);
    if (!window && event.windowID)
        window = SDL_GetWindowFromID(event.windowID);
    if (!window)
        window = SDL_GetMouseFocus();
    if (!window)
        window = SDL_GetKeyboardFocus();
    if (!window)
        return false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Positions come out in hundredths of a screen pixel. For a window at left 100 with width 800
    // and a finger at x 0.5, x is (100 + 400) * 100 = 50000.
    SDL_GetWindowPosition(window, &left, &top);
    SDL_GetWindowSize(window, &width, &height);
    *x = static_cast<LONG>((left + event.x * static_cast<float>(width)) * 100.0f);
    *y = static_cast<LONG>((top + event.y * static_cast<float>(height)) * 100.0f);
    return true;
}

// The user32 names that this layer answers; s_user32Touch hands over this table together with its
// entry count.
const LibraryExport kUser32Touch[] = {
    {"RegisterTouchWindow", reinterpret_cast<FARPROC>(&RegisterTouchWindow)},
    {"UnregisterTouchWindow", reinterpret_cast<FARPROC>(&UnregisterTouchWindow)},
    {"GetTouchInputInfo", reinterpret_cast<FARPROC>(&GetTouchInputInfo)},
    {"CloseTouchInputHandle", reinterpret_cast<FARPROC>(&CloseTouchInputHandle)},
};
// The window a finger event is for: the one under the finger, else the one
// window registered for touch.
HWND touchTarget(const SDL_TouchFingerEvent& event)
{
    // The event's own window is used only when it is registered for touch.
    HWND window = event.windowID ? windowFromSdlId(event.windowID) : nullptr;
    if (window && isTouchWindow(window))
        return window;
    // Otherwise the sole registered window is used. With two or more registered, the loop returns
    // null and no message is made.
    HWND only = nullptr;
    for (HWND w : s_touchWindows) {
        if (!w)
            continue;
        if (only)
            return nullptr;
        only = w;
    }
    return only;
}

// Sees every SDL event before the queue turns it into messages; finger
// events become WM_TOUCH messages posted to their window.
void observeEvent(const SDL_Event& event)
{
    if (event.type != SDL_FINGERDOWN && event.type != SDL_FINGERMOTION && event.type != SDL_FINGERUP)
        return;
    HWND window = touchTarget(event.tfinger);
    MSG message{};
    // A translated message owns a record set. If posting fails, the set is closed here so its slot
    // is freed at once.
    if (translateTouchEvent(event, window, &message)
        && !PostMessageW(window, message.message, message.wParam, message.lParam))
        CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(message.lParam));
}

// The count 4 must match the number of entries in kUser32Touch.
LibraryRegistration s_user32Touch("user32.dll", kUser32Touch, 4);

} // namespace

// The flags argument is ignored.
BOOL RegisterTouchWindow(HWND window, DWORD /*flags*/)
{
    if (!window) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The observer is set on every call, even for a window that is already registered or when
    // every slot is taken.
    setEventObserver(&observeEvent);
    // Registering the same window twice keeps one slot and succeeds.
    if (isTouchWindow(window))
        return TRUE;
    for (HWND& w : s_touchWindows) {
        if (!w) {
            w = window;
            return TRUE;
        }
    }
    // All 8 slots are taken.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
}

// A null handle never matches a slot, because empty slots are skipped; it fails with
// ERROR_INVALID_HANDLE.
BOOL UnregisterTouchWindow(HWND window)
{
    for (HWND& w : s_touchWindows) {
        if (w && w == window) {
            w = nullptr;
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL GetTouchInputInfo(HTOUCHINPUT input, UINT count, TOUCHINPUT* records, int recordSize)
{
    RecordSet* set = findSet(input);
    if (!set) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A count of 0 with null records is accepted and copies nothing.
    if (recordSize != static_cast<int>(sizeof(TOUCHINPUT)) || (count > 0 && !records)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Copies the smaller of count and the set's size: asking for 16 records from a one-record set
    // copies 1. The handle stays open until CloseTouchInputHandle.
    unsigned n = count < set->count ? count : set->count;
    std::memcpy(records, set->records, n * sizeof(TOUCHINPUT));
    return TRUE;
}

BOOL CloseTouchInputHandle(HTOUCHINPUT input)
{
    RecordSet* set = findSet(input);
    if (!set) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Zeroing the serial frees the slot, so a second close with the same handle finds nothing and
    // fails.
    set->serial = 0;
    set->count = 0;
    return TRUE;
}

HTOUCHINPUT makeTouchInput(const TOUCHINPUT* records, unsigned count)
{
    // Capping count at kMaxTouchRecords keeps the copy inside records[].
    if (count == 0 || count > kMaxTouchRecords || !records)
        return nullptr;
    RecordSet* target = nullptr;
    // A free slot wins at once. Otherwise the slot with the smallest serial, the oldest set, is
    // overwritten and its old handle goes stale.
    for (RecordSet& set : s_sets) {
        if (set.serial == 0) {
            target = &set;
            break;
        }
        if (!target || set.serial < target->serial)
            target = &set;
    }
    target->serial = s_nextSerial++;
    target->count = count;
    std::memcpy(target->records, records, count * sizeof(TOUCHINPUT));
    return reinterpret_cast<HTOUCHINPUT>(target->serial);
}

bool hasTouchDevice()
{
    if (s_simulatedDevice)
        return true;
    // SDL_WasInit guards the device count, so this query never needs SDL video to be running.
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0;
}

void simulateTouchDevice(bool present)
{
    s_simulatedDevice = present;
}

bool translateTouchEvent(const SDL_Event& event, HWND window, MSG* out)
{
    if (event.type != SDL_FINGERDOWN && event.type != SDL_FINGERMOTION && event.type != SDL_FINGERUP)
        return false;
    const SDL_TouchFingerEvent& finger = event.tfinger;
    DWORD flags = 0;
    // Finger state changes before the window check, so a later up still finds its finger even when
    // this event yields no message.
    Finger* contact = followFinger(finger, &flags);
    if (!contact)
        return false;
    // The id is read first, because an up event frees the slot on the next line.
    DWORD id = contact->id;
    if (finger.type == SDL_FINGERUP)
        contact->down = false;

    TOUCHINPUT record{};
    if (!isTouchWindow(window) || !screenPoint(finger, window, &record.x, &record.y))
        return false;
    record.dwID = id;
    record.dwFlags = flags;
    record.dwTime = finger.timestamp;
    HTOUCHINPUT input = makeTouchInput(&record, 1);
    out->hwnd = window;
    out->message = WM_TOUCH;
    // wParam is the record count (always 1 here), and lParam is the handle the receiver passes to
    // GetTouchInputInfo and then CloseTouchInputHandle.
    out->wParam = 1;
    out->lParam = reinterpret_cast<LPARAM>(input);
    out->time = finger.timestamp;
    // pt stays zero; the position travels in the record.
    out->pt = POINT{0, 0};
    return true;
}

} // namespace platform

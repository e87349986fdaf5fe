/*
 * Tests the touch emulation: translateTouchEvent turns SDL finger events for a window registered
 * with RegisterTouchWindow into WM_TOUCH messages whose lParam is a handle, read with
 * GetTouchInputInfo and released with CloseTouchInputHandle. The fixture registers a class,
 * creates a 200 by 100 window and records its screen origin, since touch records hold screen
 * pixels times 100. Other tests exercise the handle store directly through makeTouchInput, the
 * exports reached through LoadLibraryA, the simulated digitizer metrics, and mouse capture and
 * leave tracking.
 */
#include "platform/system/Library.h"
#include "platform/window/Capture.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/Touch.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The class procedure only forwards to the default one; these tests read translated records, not
// dispatched messages.
platform::LRESULT plainProcedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                 platform::LPARAM lParam)
{
    return platform::DefWindowProcW(window, message, wParam, lParam);
}

const char16_t* const kClass = u"Touch Test Window";

class TouchEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::WNDCLASSEXW c{};
        c.cbSize = sizeof(c);
        c.lpfnWndProc = plainProcedure;
        c.lpszClassName = kClass;
        ASSERT_NE(platform::RegisterClassExW(&c), 0) << SDL_GetError();
        window_ = platform::CreateWindowExW(0, kClass, u"", 0, 100, 50, 200, 100, nullptr, nullptr, nullptr,
                                            nullptr);
        ASSERT_NE(window_, nullptr);
        platform::RECT r{};
        // The window's screen origin, on which the expected touch coordinates are built.
        platform::GetWindowRect(window_, &r);
        left_ = r.left;
        top_ = r.top;
        // The window is registered for touch before any test translates fingers for it; TearDown
        // unregisters it first, then destroys it.
        ASSERT_EQ(platform::RegisterTouchWindow(window_, 0), platform::TRUE);
    }

    void TearDown() override
    {
        platform::UnregisterTouchWindow(window_);
        platform::DestroyWindow(window_);
        platform::MSG m;
        // Empties the queue so messages left by one test are not seen by the next.
        while (platform::PeekMessageW(&m, nullptr, 0, 0, platform::PM_REMOVE)) {
        }
        platform::UnregisterClassW(kClass, nullptr);
    }

    platform::HWND window() { return window_; }

    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event event{};
        event.tfinger.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        // The window ID ties the event to the SDL window behind window_, so events built here
        // match only that window.
        event.tfinger.windowID = SDL_GetWindowID(platform::sdlWindowOf(window_));
        return event;
    }

    // The one record of a translated message; its handle is closed.
    platform::TOUCHINPUT translate(const SDL_Event& event)
    {
        platform::MSG msg{};
        platform::TOUCHINPUT record{};
        EXPECT_TRUE(platform::translateTouchEvent(event, window(), &msg));
        EXPECT_EQ(msg.message, platform::WM_TOUCH);
        EXPECT_EQ(msg.hwnd, window());
        // wParam is the record count, one per translated finger event.
        EXPECT_EQ(msg.wParam, 1u);
        auto input = reinterpret_cast<platform::HTOUCHINPUT>(msg.lParam);
        EXPECT_EQ(platform::GetTouchInputInfo(input, 1, &record, sizeof(record)), platform::TRUE);
        // The handle is closed right after reading, so each translation frees its slot in the
        // store.
        EXPECT_EQ(platform::CloseTouchInputHandle(input), platform::TRUE);
        return record;
    }

    platform::HWND window_ = nullptr;
    int left_ = 0;
    int top_ = 0;
};

TEST_F(TouchEvents, FirstFingerIsPrimaryAndSecondNeverIs)
{
    platform::TOUCHINPUT down = translate(finger(SDL_FINGERDOWN, 501, 0.5f, 0.25f));
    EXPECT_EQ(down.dwFlags, platform::TOUCHEVENTF_DOWN | platform::TOUCHEVENTF_PRIMARY);
    // 0.5 of the width 200 is 100 pixels and 0.25 of the height 100 is 25; added to the window
    // origin and multiplied by 100.
    EXPECT_EQ(down.x, (left_ + 100) * 100);
    EXPECT_EQ(down.y, (top_ + 25) * 100);

    platform::TOUCHINPUT second = translate(finger(SDL_FINGERDOWN, 502, 0.1f, 0.1f));
    // A second finger while the first is down is never primary and gets its own contact ID.
    EXPECT_EQ(second.dwFlags, platform::TOUCHEVENTF_DOWN);
    EXPECT_NE(second.dwID, down.dwID);

    // The primary lifts; the secondary stays secondary while it moves.
    platform::TOUCHINPUT up = translate(finger(SDL_FINGERUP, 501, 0.5f, 0.25f));
    EXPECT_EQ(up.dwFlags, platform::TOUCHEVENTF_UP | platform::TOUCHEVENTF_PRIMARY);
    // The lift keeps the primary flag and the contact ID of its down.
    EXPECT_EQ(up.dwID, down.dwID);
    platform::TOUCHINPUT move = translate(finger(SDL_FINGERMOTION, 502, 0.2f, 0.2f));
    EXPECT_EQ(move.dwFlags, platform::TOUCHEVENTF_MOVE);
    EXPECT_EQ(move.dwID, second.dwID);
    translate(finger(SDL_FINGERUP, 502, 0.2f, 0.2f));

    // With no finger down the next one is primary again.
    platform::TOUCHINPUT next = translate(finger(SDL_FINGERDOWN, 503, 0.0f, 0.0f));
    // Once every finger has lifted, the primary role is free again.
    EXPECT_TRUE(next.dwFlags & platform::TOUCHEVENTF_PRIMARY);
    translate(finger(SDL_FINGERUP, 503, 0.0f, 0.0f));
}

TEST_F(TouchEvents, UnknownFingersAndOtherWindowsGiveNoMessage)
{
    platform::MSG msg{};
    // Motion or a lift for a finger never seen down has no contact and gives no message.
    EXPECT_FALSE(platform::translateTouchEvent(finger(SDL_FINGERMOTION, 900, 0.5f, 0.5f), window(), &msg));
    EXPECT_FALSE(platform::translateTouchEvent(finger(SDL_FINGERUP, 900, 0.5f, 0.5f), window(), &msg));
    platform::HWND otherWindow = platform::CreateWindowExW(0, kClass, u"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                                           nullptr, nullptr);
    ASSERT_NE(otherWindow, nullptr);
    // The event names window_'s SDL window, so translating it for otherWindow gives nothing.
    EXPECT_FALSE(platform::translateTouchEvent(finger(SDL_FINGERDOWN, 901, 0.5f, 0.5f), otherWindow, &msg));
    // The finger is still followed, so its lift is not taken for a new one.
    EXPECT_FALSE(platform::translateTouchEvent(finger(SDL_FINGERUP, 901, 0.5f, 0.5f), otherWindow, &msg));
    platform::DestroyWindow(otherWindow);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // Events that are not finger events are ignored.
    EXPECT_FALSE(platform::translateTouchEvent(key, window(), &msg));

    // More fingers than contacts: the extra ones are dropped.
    for (SDL_FingerID id = 1; id <= platform::kMaxTouchContacts; ++id)
        translate(finger(SDL_FINGERDOWN, id, 0.5f, 0.5f));
    // kMaxTouchContacts fingers fill every contact, so one more down is dropped; the loop after
    // lifts them all so TearDown starts clean.
    EXPECT_FALSE(platform::translateTouchEvent(finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f), window(), &msg));
    for (SDL_FingerID id = 1; id <= platform::kMaxTouchContacts; ++id)
        translate(finger(SDL_FINGERUP, id, 0.5f, 0.5f));
}

TEST(TouchInput, HandlesAreCheckedAndGoStale)
{
    platform::TOUCHINPUT records[2] = {};
    records[0].dwID = 7;
    records[1].dwID = 8;
    // Zero records and more than kMaxTouchRecords are both refused with a null handle.
    EXPECT_EQ(platform::makeTouchInput(records, 0), nullptr);
    EXPECT_EQ(platform::makeTouchInput(records, platform::kMaxTouchRecords + 1), nullptr);

    platform::HTOUCHINPUT input = platform::makeTouchInput(records, 2);
    ASSERT_NE(input, nullptr);
    platform::TOUCHINPUT out[3] = {};
    // The size argument must match the record size; 40 does not, so nothing is read.
    EXPECT_EQ(platform::GetTouchInputInfo(input, 3, out, 40), platform::FALSE);
    // Asking for fewer records than the set holds copies only those.
    EXPECT_EQ(platform::GetTouchInputInfo(input, 1, out, sizeof(platform::TOUCHINPUT)), platform::TRUE);
    EXPECT_EQ(out[0].dwID, 7u);
    EXPECT_EQ(out[1].dwID, 0u);  // only as many as asked for
    EXPECT_EQ(platform::CloseTouchInputHandle(input), platform::TRUE);
    // After closing, the handle is stale: reading and closing again both fail, as does a null
    // handle.
    EXPECT_EQ(platform::GetTouchInputInfo(input, 1, out, sizeof(platform::TOUCHINPUT)), platform::FALSE);
    EXPECT_EQ(platform::CloseTouchInputHandle(input), platform::FALSE);
    EXPECT_EQ(platform::GetTouchInputInfo(nullptr, 1, out, sizeof(platform::TOUCHINPUT)), platform::FALSE);

    // Sets never closed are reused oldest first.
    platform::HTOUCHINPUT first = platform::makeTouchInput(records, 1);
    for (int i = 0; i < 40; ++i)
        platform::makeTouchInput(records, 1);
    // Forty unclosed sets are more than the store keeps, so the slot of first has been reused and
    // its handle now fails.
    EXPECT_EQ(platform::GetTouchInputInfo(first, 1, out, sizeof(platform::TOUCHINPUT)), platform::FALSE);
}

TEST(TouchInput, FunctionsAreProvidedByUser32AndTheDigitizerIsReported)
{
    // GetProcAddress on this module must return the very function the program links, not a copy.
    platform::HMODULE user32 = platform::LoadLibraryA("USER32");
    ASSERT_NE(user32, nullptr);
    EXPECT_EQ(platform::GetProcAddress(user32, "GetTouchInputInfo"),
              reinterpret_cast<platform::FARPROC>(&platform::GetTouchInputInfo));
    EXPECT_NE(platform::GetProcAddress(user32, "RegisterTouchWindow"), nullptr);
    EXPECT_NE(platform::GetProcAddress(user32, "UnregisterTouchWindow"), nullptr);
    EXPECT_NE(platform::GetProcAddress(user32, "CloseTouchInputHandle"), nullptr);
    platform::FreeLibrary(user32);

    // simulateTouchDevice switches the reported digitizer: ready and multi-input with 10 touches
    // when on, 0 when off.
    platform::simulateTouchDevice(true);
    EXPECT_EQ(platform::GetSystemMetrics(platform::SM_DIGITIZER), platform::NID_READY | platform::NID_MULTI_INPUT);
    EXPECT_EQ(platform::GetSystemMetrics(platform::SM_MAXIMUMTOUCHES), 10);
    platform::simulateTouchDevice(false);
    EXPECT_EQ(platform::GetSystemMetrics(platform::SM_DIGITIZER), 0);
}

TEST_F(TouchEvents, CaptureFollowsTheLastCallAndLeaveTrackingNeedsAWindow)
{
    int a = 0;
    auto first = reinterpret_cast<platform::HWND>(&a);
    // SetCapture returns the previous capture; any pointer cast to a handle is accepted here.
    EXPECT_EQ(platform::SetCapture(first), nullptr);
    EXPECT_EQ(platform::SetCapture(window()), first);
    EXPECT_EQ(platform::GetCapture(), window());
    EXPECT_EQ(platform::ReleaseCapture(), platform::TRUE);
    EXPECT_EQ(platform::GetCapture(), nullptr);

    platform::TRACKMOUSEEVENT track{sizeof(track), platform::TME_LEAVE, window(), platform::HOVER_DEFAULT};
    // Leave tracking and its cancel need a live window: with a handle that is no window TME_LEAVE
    // fails, while TME_HOVER alone succeeds.
    EXPECT_EQ(platform::TrackMouseEvent(&track), platform::TRUE);
    track.dwFlags = platform::TME_LEAVE | platform::TME_CANCEL;
    EXPECT_EQ(platform::TrackMouseEvent(&track), platform::TRUE);
    track.hwndTrack = first;
    EXPECT_EQ(platform::TrackMouseEvent(&track), platform::FALSE);
    track.dwFlags = platform::TME_HOVER;
    EXPECT_EQ(platform::TrackMouseEvent(&track), platform::TRUE);
    track.cbSize = 0;
    // A wrong cbSize or a null record is refused, and RegisterTouchWindow rejects a handle that is
    // not a window.
    EXPECT_EQ(platform::TrackMouseEvent(&track), platform::FALSE);
    EXPECT_EQ(platform::TrackMouseEvent(nullptr), platform::FALSE);
    EXPECT_EQ(platform::RegisterTouchWindow(first, 0), platform::FALSE);
}

} // namespace

/*
 * Tests the emulated window layer: class registration, window creation and destruction, the
 * messages each step sends, state commands, geometry, child windows, the posted-message queue,
 * enumeration, titles and focus. recordingProcedure appends every message it sees to g_seen before
 * passing it to DefWindowProcW, so tests clear g_seen, act, and compare the recorded sequence. The
 * fixture registers one CS_DBLCLKS class per test, keeps each window made through make() so
 * TearDown destroys it, drains the queue, and then unregisters the class, which only succeeds once
 * no window of it is left.
 */
#include "platform/system/LastError.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// One recorded call; createParam is set only for WM_NCCREATE and WM_CREATE, where lParam points to
// a CREATESTRUCTW.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    void* createParam;
};

// Shared by the procedure and the tests, since a plain procedure has nowhere else to keep its
// records.
std::vector<Seen> g_seen;

LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    void* param = nullptr;
    // Only these two messages carry a CREATESTRUCTW in lParam; for others the value is not a
    // pointer.
    if (message == WM_NCCREATE || message == WM_CREATE)
        param = reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams;
    g_seen.push_back(Seen{window, message, wParam, lParam, param});
    return DefWindowProcW(window, message, wParam, lParam);
}

const char16_t* const kClass = u"Layer Test Window";

class WindowLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXW c{};
        c.cbSize = sizeof(c);
        c.style = CS_DBLCLKS;
        c.lpfnWndProc = recordingProcedure;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = kClass;
        // Registration must succeed in every SetUp, so TearDown has to unregister the class or the
        // next test would fail here.
        ASSERT_NE(RegisterClassExW(&c), 0) << SDL_GetError();
        g_seen.clear();
    }

    void TearDown() override
    {
        for (HWND w : made_)
            DestroyWindow(w);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        // Fails if a window of the class survived, since a class with live windows cannot be
        // unregistered.
        EXPECT_TRUE(UnregisterClassW(kClass, nullptr));
    }

    // Only windows that were created are remembered; TearDown destroys them all, and one already
    // destroyed is refused quietly.
    HWND make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, void* param = nullptr)
    {
        HWND window = CreateWindowExW(0, kClass, u"", style, x, y, w, h, parent, nullptr, nullptr, param);
        if (window != nullptr)
            made_.push_back(window);
        return window;
    }

    std::vector<UINT> messagesOf(HWND w) const
    {
        std::vector<UINT> list;
        for (const Seen& s : g_seen) {
            if (s.window == w)
                list.push_back(s.message);
        }
        return list;
    }

    std::vector<HWND> made_;
};

TEST_F(WindowLayer, ClassRegistryRefusesDuplicatesAndUnknownNames)
{
    WNDCLASSEXW c{};
    c.cbSize = sizeof(c);
    c.lpfnWndProc = DefWindowProcW;
    c.lpszClassName = kClass;
    // SetUp already registered kClass, so registering it again fails.
    EXPECT_EQ(RegisterClassExW(&c), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // A cbSize other than sizeof(WNDCLASSEXW) is refused even with a new name.
    c.cbSize = 12;
    c.lpszClassName = u"Other";
    EXPECT_EQ(RegisterClassExW(&c), 0);
    EXPECT_EQ(RegisterClassExW(nullptr), 0);

    WNDCLASSEXW info{};
    EXPECT_TRUE(GetClassInfoExW(nullptr, kClass, &info));
    EXPECT_EQ(info.style, CS_DBLCLKS);
    EXPECT_EQ(info.lpfnWndProc, &recordingProcedure);
    // "Other" was never registered, so lookup, unregistration and creation all fail, each with its
    // own error.
    EXPECT_FALSE(GetClassInfoExW(nullptr, u"Other", &info));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    EXPECT_FALSE(UnregisterClassW(u"Other", nullptr));
    EXPECT_EQ(CreateWindowExW(0, u"Other", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);

    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
    SetLastError(0);
    // Resource 101 is absent, so null comes back; clearing the last error first makes the nonzero
    // check meaningful.
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101)), nullptr);
    EXPECT_NE(GetLastError(), 0u);
}

TEST_F(WindowLayer, CreationDeliversItsMessagesThroughTheClassProcedure)
{
    int object = 0;
    HWND w = make(WS_CAPTION | WS_SYSMENU, 40, 30, 320, 200, nullptr, &object);
    ASSERT_NE(w, nullptr);
    // Creation sends exactly these four, in this order: the two create messages carry the param,
    // then the initial size and position.
    std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(messagesOf(w), expected);
    // g_seen was cleared in SetUp, so indexes 0 to 3 are this window's messages.
    EXPECT_EQ(g_seen[0].createParam, &object);
    EXPECT_EQ(g_seen[1].createParam, &object);
    EXPECT_EQ(g_seen[2].wParam, SIZE_RESTORED);
    EXPECT_EQ(g_seen[2].lParam, makeLParam(320, 200));
    EXPECT_EQ(g_seen[3].lParam, makeLParam(40, 30));

    // Without WS_VISIBLE the window starts hidden, but it already has its SDL window.
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_NE(sdlWindowOf(w), nullptr);
    EXPECT_EQ(windowFromSdl(sdlWindowOf(w)), w);
    // The style reads back as given; user data starts at zero and SetWindowLongW returns the old
    // value.
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE), LONG_PTR{WS_CAPTION | WS_SYSMENU});
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), 0);
    EXPECT_EQ(SetWindowLongW(w, GWL_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), 1234);

    // A class with live windows cannot go.
    EXPECT_FALSE(UnregisterClassW(kClass, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
}

TEST_F(WindowLayer, DestroyingTwiceIsRefusedQuietly)
{
    HWND w = make(WS_CAPTION, 0, 0, 100, 100);
    ASSERT_NE(w, nullptr);
    g_seen.clear();
    EXPECT_TRUE(DestroyWindow(w));
    // WM_DESTROY then WM_NCDESTROY, and nothing else.
    std::vector<UINT> expected{WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(messagesOf(w), expected);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // On a dead handle sending returns 0, posting fails and nothing is delivered.
    EXPECT_EQ(SendMessageW(w, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(w, WM_CLOSE, 0, 0));
    EXPECT_EQ(sdlWindowOf(w), nullptr);
    // A new window never gets the old handle.
    HWND again = make(WS_CAPTION, 0, 0, 100, 100);
    EXPECT_NE(again, w);
}

TEST_F(WindowLayer, CloseAndAltF4GoThroughTheDefaultProcedure)
{
    HWND w = make(WS_CAPTION, 0, 0, 100, 100);
    ASSERT_NE(w, nullptr);
    // The default WM_CLOSE handling destroys the window.
    SendMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));

    HWND v = make(WS_CAPTION, 0, 0, 100, 100);
    ASSERT_NE(v, nullptr);
    g_seen.clear();
    // F4 without Alt does nothing.
    SendMessageW(v, WM_SYSKEYDOWN, VK_F4, 0);
    EXPECT_TRUE(IsWindow(v));
    // With bit 29 set, Alt held, the default procedure turns F4 into SC_CLOSE, which closes and
    // destroys the window.
    SendMessageW(v, WM_SYSKEYDOWN, VK_F4, LPARAM{1} << 29);
    EXPECT_FALSE(IsWindow(v));
    ASSERT_GE(g_seen.size(), 4u);
    // Entries 0 and 1 are the two WM_SYSKEYDOWN calls; the second leads to WM_SYSCOMMAND, then
    // WM_CLOSE, then WM_DESTROY.
    EXPECT_EQ(g_seen[2].message, WM_SYSCOMMAND);
    EXPECT_EQ(g_seen[2].wParam, SC_CLOSE);
    EXPECT_EQ(g_seen[3].message, WM_CLOSE);
    EXPECT_EQ(g_seen[4].message, WM_DESTROY);
}

TEST_F(WindowLayer, WindowCommandsChangeStateAndReportTheSize)
{
    HWND w = make(WS_CAPTION, 0, 0, 300, 200);
    ASSERT_NE(w, nullptr);
    // ShowWindow returns whether the window was visible before: false the first time, true the
    // second; showing also activates it.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetForegroundWindow(), w);
    EXPECT_TRUE(ShowWindow(w, SW_SHOWNORMAL));

    g_seen.clear();
    SendMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(w));
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].message, WM_SIZE);
    // Entry 0 is the WM_SYSCOMMAND itself, and the size message follows; minimising also drops
    // activation.
    EXPECT_EQ(g_seen[1].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(GetActiveWindow(), nullptr);

    g_seen.clear();
    SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(messagesOf(w)[1], WM_SIZE);
    EXPECT_EQ(g_seen[1].wParam, SIZE_RESTORED);
    // A restore reports the client size kept from before minimising and reactivates the window.
    EXPECT_EQ(g_seen[1].lParam, makeLParam(300, 200));
    EXPECT_EQ(GetActiveWindow(), w);

    SendMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(w));
    // A style without the maximised bit ends the maximised state.
    SetWindowLongW(w, GWL_STYLE, WS_POPUP);
    EXPECT_FALSE(IsZoomed(w));
    // The style change does not hide the window.
    EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(WindowLayer, GeometryCallsReportOnlyRealChanges)
{
    HWND w = make(WS_CAPTION, 10, 20, 300, 200);
    ASSERT_NE(w, nullptr);
    g_seen.clear();
    // Same position and size: no messages.
    EXPECT_TRUE(MoveWindow(w, 10, 20, 300, 200, TRUE));
    EXPECT_TRUE(g_seen.empty());
    EXPECT_TRUE(MoveWindow(w, 15, 25, 640, 480, TRUE));
    // The size message comes before the move.
    std::vector<UINT> expected{WM_SIZE, WM_MOVE};
    EXPECT_EQ(messagesOf(w), expected);
    RECT r{};
    EXPECT_TRUE(GetWindowRect(w, &r));
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 25);
    // The frame adds nothing: 15 + 640 = 655 and 25 + 480 = 505, equal to the client size.
    EXPECT_EQ(r.right, 655);
    EXPECT_EQ(r.bottom, 505);
    EXPECT_TRUE(GetClientRect(w, &r));
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    POINT p{5, 5};
    EXPECT_TRUE(ClientToScreen(w, &p));
    // Client (5, 5) plus the origin (15, 25) gives (20, 30).
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 30);
    EXPECT_TRUE(ScreenToClient(w, &p));
    EXPECT_EQ(p.x, 5);

    g_seen.clear();
    // Only z-order, frame and visibility change: topmost sets WS_EX_TOPMOST, and no size or move
    // message may appear.
    EXPECT_TRUE(SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW));
    EXPECT_EQ(GetWindowLongW(w, GWL_EXSTYLE), LONG_PTR{WS_EX_TOPMOST});
    EXPECT_TRUE(IsWindowVisible(w));
    for (const Seen& s : g_seen)
        EXPECT_TRUE(s.message != WM_SIZE && s.message != WM_MOVE);
    // HWND_NOTOPMOST clears the extended style again.
    EXPECT_TRUE(SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE));
    EXPECT_EQ(GetWindowLongW(w, GWL_EXSTYLE), 0);
    EXPECT_FALSE(GetWindowRect(nullptr, &r));
    EXPECT_FALSE(GetWindowRect(w, nullptr));
}

TEST_F(WindowLayer, ChildWindowsLiveInTheirParentsClientArea)
{
    HWND parent = make(WS_CAPTION, 100, 50, 400, 300);
    ASSERT_NE(parent, nullptr);
    HWND child = make(WS_CHILD, 20, 10, 50, 40, parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetParent(parent), nullptr);
    // Child windows have no SDL window of their own.
    EXPECT_EQ(sdlWindowOf(child), nullptr);
    RECT r{};
    GetWindowRect(child, &r);
    // A child's position is relative to its parent's client origin: 100 + 20 and 50 + 10.
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 60);
    // WS_CHILD without a parent is refused.
    EXPECT_EQ(make(WS_CHILD, 0, 0, 1, 1, nullptr), nullptr);

    g_seen.clear();
    // Destroying the parent destroys the child too, which gets its own WM_DESTROY and
    // WM_NCDESTROY.
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(child));
    std::vector<UINT> childMessages{WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(messagesOf(child), childMessages);
}

TEST_F(WindowLayer, PostedMessagesComeBackInOrderAndDieWithTheirWindow)
{
    HWND a = make(WS_CAPTION, 0, 0, 10, 10);
    HWND b = make(WS_CAPTION, 0, 0, 10, 10);
    ASSERT_TRUE(a && b);
    PostMessageW(a, 0x400, 1, 0);
    PostMessageW(b, 0x401, 2, 0);
    PostMessageW(a, 0x402, 3, 0);
    MSG m{};
    // Filtering by window b finds b's message first although a's came earlier; PM_NOREMOVE leaves
    // it queued.
    EXPECT_TRUE(PeekMessageW(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, 0x401u);
    // Filtering by message range removes 0x402 out of order, leaving 0x400 and 0x401.
    EXPECT_TRUE(PeekMessageW(&m, nullptr, 0x402, 0x402, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM{3});
    // Destroying b drops its queued 0x401, so only a's 0x400 remains to dispatch.
    DestroyWindow(b);
    g_seen.clear();
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(m.hwnd, a);
        DispatchMessageW(&m);
    }
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, 0x400u);
    // With the queue empty and a null MSG, nothing is returned.
    EXPECT_FALSE(PeekMessageW(nullptr, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowLayer, EnumerationFindsThisProcessesTopLevelWindows)
{
    HWND a = make(WS_CAPTION, 0, 0, 10, 10);
    ASSERT_NE(a, nullptr);
    HWND child = make(WS_CHILD, 0, 0, 5, 5, a);
    ASSERT_NE(child, nullptr);
    std::vector<HWND> found;
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    // Only top-level windows are listed, so the child is not.
    EXPECT_EQ(found, std::vector<HWND>{a});
    DWORD pid = 0;
    // Windows belong to this process: the pid reported is getpid(), and a null handle gives 0.
    EXPECT_NE(GetWindowThreadProcessId(a, &pid), 0u);
    EXPECT_EQ(pid, static_cast<DWORD>(getpid()));
    EXPECT_EQ(GetWindowThreadProcessId(nullptr, &pid), 0u);
}

TEST_F(WindowLayer, TitleAndFocus)
{
    HWND w = make(WS_CAPTION, 0, 0, 10, 10);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(SetWindowTextW(w, u"Caf\u00E9"));
    EXPECT_EQ(std::u16string(windowTitle(w)), u"Caf\u00E9");
    // The UTF-16 title is passed on to SDL as UTF-8: é becomes the two bytes C3 A9.
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindowOf(w)), "Caf\xC3\xA9");
    // A null title clears it to empty.
    EXPECT_TRUE(SetWindowTextW(w, nullptr));
    EXPECT_EQ(std::u16string(windowTitle(w)), u"");
    SetFocus(w);
    EXPECT_EQ(GetFocus(), w);
    // Focusing a window also activates it; destroying it clears both.
    EXPECT_EQ(GetActiveWindow(), w);
    DestroyWindow(w);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

} // namespace

// Windows of other processes on a real X display: a child process opens an
// SDL window, the test finds it through EnumWindows and brings it forward.
#include "platform/system/LastError.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

#include <SDL.h>
#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool, Status) would clash with it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Set only in the re-executed child. Its value is the pipe's write end as a decimal number, which
// g_childChecked turns back into a descriptor.
const char* const kChildVariable = "VELMARA_FOREIGN_WINDOW_CHILD";

// The child side: the test program runs again with the variable set (a
// fresh process, with no X state copied from the parent), opens a window,
// says so on the pipe and waits until it is killed or its parent is gone.
[[noreturn]] void runChild(int readyFd)
{
    // The child sets the X11 driver itself so its window goes to the same X display the parent
    // queries; the D-Bus value is written with overwrite 0 and keeps any value already set.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        _exit(2);
    SDL_Window* window = SDL_CreateWindow("other process", 40, 40, 200, 150, SDL_WINDOW_SHOWN);
    if (window == nullptr)
        _exit(3);
    // Pumps events for about 100 ms so the window gets mapped before the parent is told. The
    // parent still polls the listings afterwards with waitUntil.
    for (int i = 0; i < 10; ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    char ready = 'r';
    if (write(readyFd, &ready, 1) != 1)
        _exit(4);
    // Lives while the test process is its parent. If the parent dies, the child is reparented,
    // getppid changes and the loop ends, so no window outlives the test; stopChild normally ends
    // it earlier with SIGKILL.
    pid_t parent = getppid();
    while (getppid() == parent) {
        SDL_PumpEvents();
        SDL_Delay(20);
    }
    _exit(0);
}

// Before main: a program started as the child never reaches the tests.
const bool g_childChecked = [] {
    // runChild never returns, so the child never runs the --gtest_list_tests it was started with.
    if (const char* fd = std::getenv(kChildVariable))
        runChild(std::atoi(fd));
    return true;
}();

LRESULT plainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

const char16_t* const kClass = u"Foreign Test Window";

struct Listed {
    std::vector<HWND> windows;
};

// EnumWindows callback: appends every handle to the Listed passed through lParam and returns TRUE
// so enumeration goes on.
BOOL collect(HWND window, LPARAM lParam)
{
    reinterpret_cast<Listed*>(lParam)->windows.push_back(window);
    return TRUE;
}

std::vector<HWND> listWindows()
{
    Listed listed;
    EXPECT_TRUE(EnumWindows(collect, reinterpret_cast<LPARAM>(&listed)));
    return listed.windows;
}

// Ignores GetWindowThreadProcessId's return value. For another process's window the tests expect
// it to return 0 yet still fill owner.
HWND findProcessWindow(pid_t pid)
{
    for (HWND w : listWindows()) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == static_cast<DWORD>(pid))
            return w;
    }
    return nullptr;
}

// The process id of the topmost viewable child of the root, 0 when there
// is none or it carries no _NET_WM_PID.
unsigned long topmostProcess(Display* display)
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree gives the root's children in stacking order, bottom-most first, so the loop below
    // walks from the top down.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    unsigned long pid = 0;
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    // Counts i from count-1 down to 0 and does nothing when count is 0; for example, count 3
    // visits 2, 1, 0.
    for (unsigned int i = count; i-- > 0;) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // One 32-bit item of _NET_WM_PID. Xlib hands back format-32 data as longs, hence the
        // unsigned long read.
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &remaining, &data) == Success &&
            type == XA_CARDINAL && format == 32 && items == 1)
            pid = reinterpret_cast<unsigned long*>(data)[0];
        if (data != nullptr)
            XFree(data);
        // Only the topmost viewable window counts. If it has no usable pid, the result stays 0 and
        // no lower window is tried.
        break;
    }
    if (children != nullptr)
        XFree(children);
    return pid;
}

// Checks every 20 ms for up to 10 s, pumping SDL events so this process's own windows keep
// handling X events. The final call after the deadline catches a change made during the last
// sleep.
bool waitUntil(const std::function<bool()>& condition)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        SDL_PumpEvents();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

class ForeignWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // SDL's D-Bus session keeps allocations the leak checker reports.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        WNDCLASSEXW c{};
        c.cbSize = sizeof(c);
        c.lpfnWndProc = plainProcedure;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = kClass;
        ASSERT_NE(RegisterClassExW(&c), 0) << SDL_GetError();
        // Set only after registration succeeded, so TearDown unregisters only what was registered.
        registered_ = true;
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        // A separate Xlib connection, used only by topmostProcess to read the stacking order.
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }

    void TearDown() override
    {
        // Each step is guarded, so TearDown works whichever assertion or skip ended SetUp or the
        // test early; the child is killed before the class and display go.
        stopChild();
        if (own_ != nullptr)
            DestroyWindow(own_);
        if (registered_)
            UnregisterClassW(kClass, nullptr);
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }

    void startChild()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        child_ = fork();
        ASSERT_GE(child_, 0);
        // The fork child puts the write end's number in the environment and re-executes the test
        // program; the descriptor stays open across exec because pipe() made it without
        // close-on-exec.
        if (child_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            setenv(kChildVariable, fd.c_str(), 1);
            execl("/proc/self/exe", "/proc/self/exe", "--gtest_list_tests", static_cast<char*>(nullptr));
            // Reached only when execl fails; _exit runs none of the copied process's exit
            // handlers.
            _exit(5);
        }
        // With its write end closed, the parent sees end of file instead of waiting forever when
        // the child dies before writing.
        close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        char byte = 0;
        // A 20 s timeout, end of file or a wrong byte all fail the assertion. child_ is already
        // set, so TearDown still kills the child.
        bool ok = poll(&ready, 1, 20000) == 1 && read(fds[0], &byte, 1) == 1 && byte == 'r';
        close(fds[0]);
        ASSERT_TRUE(ok) << "the child window did not come up";
    }

    void stopChild()
    {
        // -1 means no child is running; it is reset below, so a second call does nothing.
        if (child_ <= 0)
            return;
        kill(child_, SIGKILL);
        // Reaps the killed child so it does not stay behind as a zombie.
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }

    void makeOwnWindow()
    {
        own_ = CreateWindowExW(0, kClass, u"own", WS_OVERLAPPED | WS_CAPTION, 100, 100, 240, 180, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(own_, nullptr);
        ShowWindow(own_, SW_SHOW);
    }

    Display* display_ = nullptr;
    bool registered_ = false;
    pid_t child_ = -1;
    HWND own_ = nullptr;
};

TEST_F(ForeignWindows, AnotherProcessWindowIsFoundAndBroughtForward)
{
    ASSERT_NO_FATAL_FAILURE(startChild());
    ASSERT_NO_FATAL_FAILURE(makeOwnWindow());
    // Our window is raised first, so the later check sees the child's window move from below to
    // the top.
    ASSERT_TRUE(SetForegroundWindow(own_));
    unsigned long self = static_cast<unsigned long>(getpid());
    ASSERT_TRUE(waitUntil([&] { return topmostProcess(display_) == self; }))
        << "our own window did not go on top";

    HWND found = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (found = findProcessWindow(child_)) != nullptr; }));
    // A foreign window is listed with its owner, but IsWindow refuses it.
    EXPECT_FALSE(IsWindow(found));
    DWORD owner = 0;
    EXPECT_EQ(GetWindowThreadProcessId(found, &owner), 0u);
    EXPECT_EQ(owner, static_cast<DWORD>(child_));
    EXPECT_FALSE(IsIconic(found));

    // Our own windows come first.
    std::vector<HWND> all = listWindows();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), own_);

    found = findProcessWindow(child_);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(SetForegroundWindow(found));
    unsigned long child = static_cast<unsigned long>(child_);
    EXPECT_TRUE(waitUntil([&] { return topmostProcess(display_) == child; }))
        << "the other process's window is not on top";
    // ShowWindow returns whether the window was visible before the call, so true follows from the
    // child's window being viewable.
    EXPECT_TRUE(ShowWindow(found, SW_RESTORE)) << "it was viewable";
}

TEST_F(ForeignWindows, OrdinaryCallsRefuseAnotherProcessWindow)
{
    ASSERT_NO_FATAL_FAILURE(startChild());
    HWND found = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (found = findProcessWindow(child_)) != nullptr; }));
    // Cleared first so the expected error can only come from SetWindowTextW.
    SetLastError(0);
    EXPECT_FALSE(SetWindowTextW(found, u"taken"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    RECT r{};
    EXPECT_FALSE(GetWindowRect(found, &r));
    EXPECT_FALSE(DestroyWindow(found));
    EXPECT_FALSE(ShowWindow(found, SW_HIDE));
    EXPECT_EQ(windowTitle(found), nullptr);
    EXPECT_EQ(sdlWindowOf(found), nullptr);

    // Once the process is gone its window is no longer listed, and the
    // handle of the earlier listing stops working.
    pid_t gone = child_;
    // stopChild resets child_ to -1, so gone keeps the pid taken before it.
    stopChild();
    EXPECT_TRUE(waitUntil([&] { return findProcessWindow(gone) == nullptr; }));
    SetLastError(0);
    EXPECT_FALSE(SetForegroundWindow(found));
    DWORD owner = 0;
    EXPECT_EQ(GetWindowThreadProcessId(found, &owner), 0u);
    // The code checked is the one GetWindowThreadProcessId left for the stale handle.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(ForeignWindows, WithoutOtherProcessesOnlyOwnWindowsAreListed)
{
    ASSERT_NO_FATAL_FAILURE(makeOwnWindow());
    // Windows of processes that just ended may take a moment to go.
    EXPECT_TRUE(waitUntil([&] {
        // Exactly one window, our own; a child of an earlier test that is still listed makes this
        // false until its window goes.
        std::vector<HWND> all = listWindows();
        return all.size() == 1 && all.front() == own_;
    }));
}

} // namespace

// The game started from the build folder on the display, as a player
// starts it: its window shows the splash logos (read back from the screen)
// and closing it ends the game with the ini written.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Pixels of the whole screen that are not black, sampled on a grid.
int litSamples(Display* display)
{
    // Grabs the whole root window and tests one pixel in every 16 along each axis, so a 1920x1080
    // screen gives 120x68 = 8160 samples; returns -1 if the image cannot be read.
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;
    int lit = 0;
    for (int y = 0; y < attributes.height; y += 16) {
        for (int x = 0; x < attributes.width; x += 16) {
            // Only the low 24 colour bits count, so any padding or alpha bits never make a black
            // pixel look lit.
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0)
                ++lit;
        }
    }
    XDestroyImage(image);
    return lit;
}

TEST(GameWindowShot, TheSplashLogosShowOnScreenAndClosingEndsTheGame)
{
    const char* displayName = std::getenv("DISPLAY");
    if (displayName == nullptr)
        GTEST_SKIP() << "needs a display";
    ASSERT_TRUE(std::filesystem::exists(RUVO_BUILD_DIR "/data.dpak")) << "the packages are built with ruvo";
    Display* display = XOpenDisplay(displayName);
    ASSERT_NE(display, nullptr);
    // The baseline taken before the game starts lets the later threshold measure only what the
    // game added.
    int before = litSamples(display);

    testsupport::TempFolder data;
    std::string errors = data.file("stderr.txt");
    pid_t pid = fork();
    if (pid == 0) {
        // The child's output goes to a file so that a failure below can print it.
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        if (chdir(RUVO_BUILD_DIR) != 0)
            _exit(126);
        // The data folder becomes the temp folder, which is where the ini is looked for at the
        // end.
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        // Its own lock folder: a game the user runs is not this one.
        setenv("XDG_RUNTIME_DIR", data.path().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        execl("./ruvo", "./ruvo", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    int mostLit = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    int status = 0;
    bool ended = false;
    // Polls every 100 ms for up to 40 seconds, stopping early if the game exits or once more than
    // 100 samples above the baseline are lit.
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        int lit = litSamples(display);
        if (lit > mostLit)
            mostLit = lit;
        if (mostLit > before + 100)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(ended) << "the game ended early:\n" << testsupport::readAll(errors);
    EXPECT_GT(mostLit, before + 100) << "nothing was drawn on the screen";
    // SIGTERM stands for closing the game; it then has up to 60 seconds to exit.
    kill(pid, SIGTERM);
    end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            ended = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A game still running is killed and reaped so that no child outlives the test.
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "closing did not end the game";
    EXPECT_TRUE(WIFEXITED(status));
    // A zero exit status and the ini under the temp folder show that the game shut down normally
    // after the signal.
    EXPECT_EQ(WEXITSTATUS(status), 0) << testsupport::readAll(errors);
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/PemdalEntertainment/BriskoInteractive/ruvo/ruvogame.ini"));
    XCloseDisplay(display);
}

} // namespace

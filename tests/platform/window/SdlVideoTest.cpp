#include "platform/window/SdlVideo.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// In a fresh process without any display: SDL's own choice would be a
// driver that shows nothing; only the environment's explicit choice counts.
void startWithoutADisplay(const char* chosenDriver)
{
    SDL_Quit();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (chosenDriver)
        setenv("SDL_VIDEODRIVER", chosenDriver, 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    bool started = platform::ensureSdlVideo();
    const char* driver = SDL_GetCurrentVideoDriver();
    std::fprintf(stderr, "[%s %s]", started ? "started" : "refused", driver ? driver : "none");
    std::fflush(stderr);
    _exit(0);  // skip exit-time leak checks of the video libraries
}

TEST(SdlVideoDeathTest, WithoutADisplayTheInvisibleFallbackIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWithoutADisplay(nullptr), testing::ExitedWithCode(0), "\\[refused none\\]");
}

TEST(SdlVideoDeathTest, AnInvisibleDriverTheEnvironmentNamesIsUsed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWithoutADisplay("offscreen"), testing::ExitedWithCode(0), "\\[started offscreen\\]");
    EXPECT_EXIT(startWithoutADisplay("dummy"), testing::ExitedWithCode(0), "\\[started dummy\\]");
}

} // namespace

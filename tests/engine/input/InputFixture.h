// A main window with the input drivers on it, for the tests of this folder.
#pragma once

#include "engine/app/Libraries.h"
#include "engine/input/Input.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/system/Library.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Touch.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

class InputOnWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(velmara::windowsystem::initialize()) << SDL_GetError();
        velmara::app::readOsVersion();
        ASSERT_TRUE(window_.create("", 14, 100, 50, 640, 480, nullptr, 0, nullptr));
        window_.show();
        // The module state outlives a test; each starts from a new program.
        velmara::input::g_flags = 0;
        std::memset(velmara::input::touchscreen::g_touches, 0, sizeof(velmara::input::touchscreen::g_touches));
        settleExtraInfo();
    }

    void TearDown() override
    {
        velmara::input::shutdown();
        window_.destroy();
        drain();
        velmara::windowsystem::shutdown();
        velmara::app::freeLibraries();
        platform::simulateTouchDevice(false);
        platform::restoreHiddenLibraries();
    }

    void startInput()
    {
        velmara::input::InitParams params{nullptr, nullptr, nullptr, window_.window};
        ASSERT_TRUE(velmara::input::initialize(params));
    }

    platform::LRESULT send(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam)
    {
        return platform::SendMessageW(window_.window, message, wParam, lParam);
    }

    // Delivers every pending SDL event and queued message.
    void drain() { velmara::windowsystem::pumpMessages(); }

    // The extra value of the last message taken from the queue is read by
    // the mouse driver; a posted message resets it.
    void settleExtraInfo()
    {
        platform::PostMessageW(window_.window, platform::WM_NULL, 0, 0);
        drain();
    }

    void push(SDL_Event event)
    {
        if (SDL_Window* sdl = platform::sdlWindowOf(window_.window))
            event.key.windowID = SDL_GetWindowID(sdl);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    velmara::windowsystem::MainWindow window_;
};

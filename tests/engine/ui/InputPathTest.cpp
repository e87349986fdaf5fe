// A screen of controls driven the way the game step drives it: window
// messages reach the mouse driver, the frame's queue feeds the widgets, and
// whatever the widgets leave is what the level would see.
#include "engine/app/Libraries.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/system/Library.h"
#include "platform/window/MessageQueue.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/HeadlessVideo.h"

#include <gtest/gtest.h>

VELMARA_HEADLESS_VIDEO_FOR_ALL_TESTS()

namespace {

using namespace velmara;
using ui::Point;
using ui::Widget;

class InputPathTest : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(windowsystem::initialize());
        app::readOsVersion();
        ASSERT_TRUE(m_main.create("", 14, 100, 50, 640, 480, nullptr, 0, nullptr));
        m_main.show();
        input::g_flags = 0;
        input::InitParams params{nullptr, nullptr, nullptr, m_main.window};
        ASSERT_TRUE(input::initialize(params));
        // The mouse driver reads the extra value of the last message taken
        // from the queue; a posted message gives it the plain one.
        platform::PostMessageW(m_main.window, platform::WM_NULL, 0, 0);
        windowsystem::pumpMessages();

        screen = new test::RecordingWindow;
        screen->setPosition(Point{20, 20});
        button = new ui::Button(atlas, nullptr);
        button->setFrame(test::BUTTON_NORMAL, 0);
        button->setPosition(Point{0, 0});  // screen 20..119, 20..59
        Widget::setParent(button, screen);
        button->release();
        slider = new ui::Slider(atlas);
        slider->setFrame(test::SLIDER_FILL, true, true);
        slider->setPosition(Point{0, 100});  // screen 20..219, 120..139
        Widget::setParent(slider, screen);
        slider->release();
    }
    void TearDown() override
    {
        screen->release();
        input::shutdown();
        m_main.destroy();
        windowsystem::pumpMessages();
        windowsystem::shutdown();
        app::freeLibraries();
        platform::restoreHiddenLibraries();
        UiTest::TearDown();
    }

    void send(platform::UINT message, int32_t x, int32_t y)
    {
        const platform::LPARAM point = platform::LPARAM((uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF));
        platform::SendMessageW(m_main.window, message, 0, point);
    }

    // One game step: the screen reads the frame's input, the level would
    // read what is left, then the input update ends the frame.
    std::vector<uint8_t> step()
    {
        const platform::POINT cursor = input::mouse::getPosition();
        screen->update(0.016f, Point{cursor.x, cursor.y});
        screen->draw();
        const auto& q = input::mouse::g_buttonEvents;
        std::vector<uint8_t> left(q.codes, q.codes + q.count);
        input::update(0.016f);
        return left;
    }

    test::RecordingWindow* screen = nullptr;
    ui::Button* button = nullptr;
    ui::Slider* slider = nullptr;

private:
    windowsystem::MainWindow m_main;
};

TEST_F(InputPathTest, AClickOnAButtonActsOnceAndLeavesNothingBehind)
{
    send(platform::WM_MOUSEMOVE, 50, 30);
    send(platform::WM_LBUTTONDOWN, 50, 30);
    EXPECT_TRUE(step().empty());
    EXPECT_EQ(button->state, 2u);

    send(platform::WM_LBUTTONUP, 50, 30);
    EXPECT_TRUE(step().empty());
    ASSERT_EQ(screen->seen.size(), 1u);
    EXPECT_EQ(screen->seen[0].sender, button);

    EXPECT_TRUE(step().empty());
    EXPECT_TRUE(screen->seen.empty());
    EXPECT_EQ(button->state, 1u);
}

TEST_F(InputPathTest, ClicksBesideTheControlsReachTheLevel)
{
    send(platform::WM_MOUSEMOVE, 400, 300);
    send(platform::WM_LBUTTONDOWN, 400, 300);
    send(platform::WM_LBUTTONUP, 400, 300);
    EXPECT_EQ(step(), (std::vector<uint8_t>{0x10, 0x00}));
    EXPECT_TRUE(screen->seen.empty());
}

TEST_F(InputPathTest, ASliderDragFromPressToRelease)
{
    send(platform::WM_MOUSEMOVE, 70, 130);
    send(platform::WM_LBUTTONDOWN, 70, 130);
    EXPECT_TRUE(step().empty());
    send(platform::WM_MOUSEMOVE, 120, 200);
    EXPECT_TRUE(step().empty());
    EXPECT_FLOAT_EQ(slider->value, 0.5f);
    send(platform::WM_LBUTTONUP, 500, 200);  // far outside, still the slider's
    send(platform::WM_MOUSEMOVE, 500, 200);
    EXPECT_TRUE(step().empty());
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    EXPECT_EQ(slider->dragging, 0);
    ASSERT_EQ(screen->seen.size(), 2u);
    EXPECT_EQ(screen->seen[0].code, ui::EVENT_VALUE_CHANGED);
    EXPECT_EQ(screen->seen[1].code, ui::EVENT_DRAG_ENDED);
}

} // namespace

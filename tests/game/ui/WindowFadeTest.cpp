// The game's two window fades over the engine's widgets, and the colour
// blend of the splash logos.
#include "game/ui/WindowFade.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ruvo;
using velmara::ui::Point;
using velmara::ui::Widget;
using velmara::ui::Window;

namespace {

// Remembers what reached it: onShow calls and the cursor of each update.
class WatchedWindow : public Window {
public:
    void onShow(bool shown) override { shows.push_back(shown); }
    void update(float dt, Point cursor) override
    {
        cursors.push_back(cursor);
        Window::update(dt, cursor);
    }

    std::vector<bool> shows;
    std::vector<Point> cursors;
};

// Raises an event on every update it gets.
class Chatty : public Widget {
public:
    void update(float dt, Point cursor) override
    {
        Widget::update(dt, cursor);
        onEvent(velmara::ui::EVENT_CLICKED, nullptr);
    }
};

TEST(FadeWindow, AOneSecondFadeEachWayThatMovesByTheFramesTime)
{
    WatchedWindow window;
    window.alpha = 0.0f;
    fadeWindow(true, 0.25f, &window);
    EXPECT_FLOAT_EQ(window.alpha, 0.25f);
    EXPECT_EQ(window.fadeSpeed, 1.0f);
    ASSERT_EQ(window.shows.size(), 1u);
    EXPECT_TRUE(window.shows[0]);
    // Settled with no cursor over it.
    ASSERT_FALSE(window.cursors.empty());
    EXPECT_EQ(window.cursors[0].x, INT32_MIN);
    EXPECT_EQ(window.cursors[0].y, INT32_MIN);
    for (int i = 0; i < 4; ++i)
        fadeWindow(true, 0.25f, &window);
    EXPECT_EQ(window.alpha, 1.0f);
    EXPECT_TRUE(Widget::isShownWithParents(&window));
    fadeWindow(false, 0.5f, &window);
    EXPECT_FLOAT_EQ(window.alpha, 0.5f);
    EXPECT_FALSE(window.shows.back());
    fadeWindow(false, 0.5f, &window);
    EXPECT_EQ(window.alpha, 0.0f);
    EXPECT_FALSE(Widget::isShownWithParents(&window));
    EXPECT_EQ(window.getEffectiveAlpha(), 0.0f);
    fadeWindow(true, 1.0f, nullptr);  // nothing to fade
}

TEST(ShowWindow, AnimatedInATenthOutInHalfASecondElseAtOnce)
{
    WatchedWindow window;
    window.alpha = 0.0f;
    showWindow(true, 0.05f, true, &window);
    EXPECT_NEAR(window.alpha, 0.5f, 1e-6f);
    showWindow(true, 0.05f, true, &window);
    EXPECT_EQ(window.alpha, 1.0f);
    showWindow(false, 0.25f, true, &window);
    EXPECT_NEAR(window.alpha, 0.5f, 1e-6f);
    EXPECT_EQ(window.fadeSpeed, -2.0f);
    // Still shown while it fades out above the threshold.
    EXPECT_TRUE(Widget::isShownWithParents(&window));
    showWindow(true, 0.5f, false, &window);
    EXPECT_EQ(window.alpha, 1.0f);
    EXPECT_EQ(window.fadeSpeed, 0.0f);
    showWindow(false, 0.5f, false, &window);
    EXPECT_EQ(window.alpha, 0.0f);
    EXPECT_FALSE(Widget::isShownWithParents(&window));
    EXPECT_EQ(window.shows, (std::vector<bool>{true, true, false, true, false}));
    showWindow(true, 0.1f, true, nullptr);
}

TEST(ShowWindow, WhatTheSettlingUpdateRaisedIsNotKept)
{
    auto* window = new Window;
    auto* child = new Chatty;
    Widget::setParent(child, window);
    child->release();
    window->alpha = 0.0f;
    showWindow(true, 0.05f, true, window);
    // One event from the settling update (dropped), one from the fade step.
    EXPECT_EQ(window->events().size(), 1u);
    fadeWindow(true, 0.05f, window);
    EXPECT_EQ(window->events().size(), 1u);
    window->release();
}

TEST(ShowWindow, AHiddenParentHidesTheWindowWithIt)
{
    auto* parent = new Window;
    auto* window = new Window;
    Widget::setParent(window, parent);
    window->release();
    showWindow(true, 0.0f, false, window);
    EXPECT_TRUE(Widget::isShownWithParents(window));
    showWindow(false, 0.0f, false, parent);
    EXPECT_FALSE(Widget::isShownWithParents(window));
    EXPECT_EQ(window->getEffectiveAlpha(), 0.0f);
    parent->release();
}

TEST(LerpColor, EndsAndMiddleByteByByte)
{
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFFFFFFFFu, -1.0f), 0xFF000000u);
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFFFFFFFFu, 0.0f), 0xFF000000u);
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFFFFFFFFu, 1.0f), 0xFFFFFFFFu);
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFFFFFFFFu, 2.0f), 0xFFFFFFFFu);
    // Halves go to the nearer whole value above: 13.5 is 14, 127.5 is 128.
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFF1B3A5Cu, 0.5f), 0xFF0E1D2Eu);
    EXPECT_EQ(lerpColor(0x00FF00FFu, 0xFF00FF00u, 0.5f), 0x80808080u);
    EXPECT_EQ(lerpColor(0xFFFFFFFFu, 0xFFFFCC00u, 0.25f), 0xFFFFF2BFu);
}

} // namespace

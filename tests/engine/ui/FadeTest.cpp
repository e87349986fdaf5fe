// Visibility and fades: what a hidden widget skips, how alpha moves, and
// the settling update that a fade makes without any cursor.
#include "engine/ui/Widget.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace velmara;
using ui::Point;
using ui::Widget;
using test::Probe;

TEST(Fade, NearlyTransparentWidgetSkipsItsChildren)
{
    auto* root = new Widget;
    auto* child = new Probe;
    Widget::setParent(child, root);
    root->alpha = 0.005f;
    root->update(1.0f, Point{0, 0});
    root->draw();
    EXPECT_EQ(child->updates, 0);
    EXPECT_EQ(child->draws, 0);
    EXPECT_FALSE(Widget::isShownWithParents(child));

    root->alpha = 0.01f;  // the threshold itself is visible
    root->update(1.0f, Point{0, 0});
    root->draw();
    EXPECT_EQ(child->updates, 1);
    EXPECT_EQ(child->draws, 1);
    EXPECT_TRUE(Widget::isShownWithParents(child));
    child->release();
    root->release();
}

TEST(Fade, FadingOutOverHalfASecond)
{
    auto* w = new Probe;
    w->fade(false, 0.5f);
    EXPECT_FLOAT_EQ(w->fadeSpeed, -2.0f);
    EXPECT_FLOAT_EQ(w->alpha, 1.0f);  // left where it was
    for (int i = 0; i < 5; ++i)
        w->update(0.05f, Point{0, 0});
    EXPECT_NEAR(w->alpha, 0.5f, 1e-5f);
    for (int i = 0; i < 5; ++i)
        w->update(0.05f, Point{0, 0});
    EXPECT_NEAR(w->alpha, 0.0f, 1e-5f);
    w->update(0.05f, Point{0, 0});
    EXPECT_FLOAT_EQ(w->alpha, 0.0f);  // clamped, and now hidden
    EXPECT_FALSE(w->isVisible());
    EXPECT_FLOAT_EQ(w->fadeSpeed, -2.0f);
    w->release();
}

TEST(Fade, FadingInShowsAHiddenWidgetAtOnce)
{
    auto* root = new Widget;
    auto* child = new Probe;
    Widget::setParent(child, root);
    root->alpha = 0.0f;
    EXPECT_FALSE(root->isVisible());
    root->fade(true, 0.25f);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(child->updates, 1);  // the settling update reached it
    root->update(0.125f, Point{0, 0});
    EXPECT_NEAR(root->alpha, 0.5f, 1e-6f);
    root->update(1.0f, Point{0, 0});
    EXPECT_FLOAT_EQ(root->alpha, 1.0f);
    child->release();
    root->release();
}

TEST(Fade, ZeroDurationSwitchesAtOnce)
{
    auto* w = new Probe;
    w->fadeSpeed = 3.0f;
    w->fade(false, 0.0f);
    EXPECT_FLOAT_EQ(w->alpha, 0.0f);
    EXPECT_FLOAT_EQ(w->fadeSpeed, 0.0f);
    EXPECT_FALSE(w->isVisible());
    w->fade(true, -1.0f);
    EXPECT_FLOAT_EQ(w->alpha, 1.0f);
    w->release();
}

TEST(Fade, CallsOnShowThenUpdatesWithoutACursor)
{
    auto* root = new Probe;
    auto* child = new Probe;
    Widget::setParent(child, root);
    root->position = Point{300, 400};
    child->position = Point{7, 7};
    root->fade(false, 1.0f);
    EXPECT_EQ(root->shows, 1);
    EXPECT_FALSE(root->lastShown);
    EXPECT_EQ(root->updates, 1);
    EXPECT_EQ(root->lastCursor.x, INT32_MIN);
    // Below a widget that is not at the origin the point stays at the
    // bottom of the range rather than overflowing.
    EXPECT_EQ(child->lastCursor.x, INT32_MIN);
    EXPECT_EQ(child->lastCursor.y, INT32_MIN);
    child->release();
    root->release();
}

} // namespace

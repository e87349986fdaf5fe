// Windows: the queue of their descendants' events and their alignment in
// the target they are drawn into.
#include "engine/ui/Button.h"
#include "engine/ui/Window.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Video.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace velmara;
using ui::Point;
using ui::Widget;
using ui::Window;
using test::RecordingWindow;

using WindowTest = test::UiTest;

TEST_F(WindowTest, AnEventClimbsToTheNearestWindowOnly)
{
    auto* outer = new RecordingWindow;
    auto* inner = new RecordingWindow;
    auto* plain = new Widget;
    auto* button = new ui::Button(atlas, nullptr);
    button->setFrame(test::BUTTON_NORMAL, 0);
    Widget::setParent(inner, outer);
    Widget::setParent(plain, inner);
    Widget::setParent(button, plain);
    // The creator's references to inner, plain and button are dropped, so releasing outer frees
    // the whole tree.
    for (Widget* w : {static_cast<Widget*>(inner), plain, static_cast<Widget*>(button)})
        w->release();
    inner->position = Point{10, 10};
    plain->position = Point{5, 5};

    // A left-button release queued for this frame, so the button under the cursor emits a click.
    release();
    // 20 - 10 - 5 puts the cursor at 5,5 in plain's coordinates, inside the 100 x 40 button.
    outer->update(0.0f, Point{20, 20});
    ASSERT_EQ(inner->seen.size(), 1u);
    EXPECT_EQ(inner->seen[0].code, ui::EVENT_CLICKED);
    EXPECT_EQ(inner->seen[0].sender, button);
    // The event stops at inner, the nearest window, and outer's queue stays empty.
    EXPECT_TRUE(outer->seen.empty());
    // The queue has room for at least one event per descendant.
    EXPECT_GE(inner->events().capacity(), inner->countDescendants());
    // Empties the mouse queue, so the next update sees no release.
    endFrame();

    outer->update(0.0f, Point{20, 20});  // a new update starts empty
    EXPECT_TRUE(inner->seen.empty());
    outer->release();
}

TEST_F(WindowTest, ClearedEventsAreGoneUntilTheNextOnesArrive)
{
    auto* window = new Window;
    auto* child = new Widget;
    Widget::setParent(child, window);
    child->release();
    // The event goes straight into the window's queue without any update.
    child->onEvent(ui::EVENT_VALUE_CHANGED, nullptr);
    ASSERT_EQ(window->events().size(), 1u);
    EXPECT_EQ(window->events()[0].sender, child);
    window->clearEvents();
    EXPECT_TRUE(window->events().empty());
    child->onEvent(ui::EVENT_CLICKED, nullptr);
    ASSERT_EQ(window->events().size(), 1u);
    EXPECT_EQ(window->events()[0].code, ui::EVENT_CLICKED);
    window->release();
}

// The window's place after a draw, for an alignment and a size.
Point alignedAt(uint32_t alignment, ui::Size size)
{
    auto* window = new Window;
    // The window starts at 33,44, and the draw applies the alignment by rewriting position.
    window->setPosition(Point{33, 44});
    window->size = size;
    window->alignment = alignment;
    window->draw();
    const Point at = window->position;
    // getAlignedPosition agrees with the position the draw left behind.
    EXPECT_EQ(window->getAlignedPosition().x, at.x);
    window->release();
    return at;
}

TEST_F(WindowTest, AlignmentInTheBackBuffer)
{
    // Centred in the 800-wide back buffer: (800 - 200) / 2 = 300.
    EXPECT_EQ(alignedAt(ui::ALIGN_CENTER, {200, 100}).x, 300);
    EXPECT_EQ(alignedAt(ui::ALIGN_CENTER, {200, 100}).y, 44);  // the anchor
    // Right edge: 800 - 200 = 600.
    EXPECT_EQ(alignedAt(ui::ALIGN_RIGHT, {200, 100}).x, 600);
    EXPECT_EQ(alignedAt(ui::ALIGN_LEFT, {200, 100}).x, 0);
    // Middle of 600 rows: (600 - 100) / 2 = 250; x keeps the anchor 33.
    EXPECT_EQ(alignedAt(ui::ALIGN_MIDDLE, {200, 100}).y, 250);
    EXPECT_EQ(alignedAt(ui::ALIGN_MIDDLE, {200, 100}).x, 33);
    // Bottom edge: 600 - 100 = 500.
    EXPECT_EQ(alignedAt(ui::ALIGN_BOTTOM | ui::ALIGN_RIGHT, {200, 100}).y, 500);
    EXPECT_EQ(alignedAt(ui::ALIGN_TOP, {200, 100}).y, 0);
    // Halves truncate toward zero, also for a window wider than the target.
    EXPECT_EQ(alignedAt(ui::ALIGN_CENTER, {201, 100}).x, 299);
    // (800 - 1001) / 2 = -100.5 becomes -100.
    EXPECT_EQ(alignedAt(ui::ALIGN_CENTER, {1001, 100}).x, -100);
}

TEST_F(WindowTest, AlignmentInTheBoundRenderTarget)
{
    const int32_t size[2] = {1366, 768};
    auto* target = new video::RenderTarget(size);
    // With a target bound, its size is used instead of the back buffer's: (1366 - 366) / 2 = 500
    // and 768 - 68 = 700.
    video::g_renderTarget = target;
    EXPECT_EQ(alignedAt(ui::ALIGN_CENTER | ui::ALIGN_BOTTOM, {366, 68}).x, 500);
    EXPECT_EQ(alignedAt(ui::ALIGN_CENTER | ui::ALIGN_BOTTOM, {366, 68}).y, 700);
    video::g_renderTarget = nullptr;
    target->release();
}


} // namespace

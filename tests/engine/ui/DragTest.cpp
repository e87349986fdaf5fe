// Sliders and scroll bars dragged through the frame's mouse queue: where a
// drag starts, how the value follows and stops at the ends, and which
// events come out.
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace velmara;
using ui::Point;
using ui::Scrollbar;
using ui::Slider;
using ui::Widget;

class DragTest : public test::UiTest {
protected:
    // The window sits at (100, 50), so every widget at (0, 0) starts on screen at x 100, y 50.
    void SetUp() override
    {
        UiTest::SetUp();
        window = new test::RecordingWindow;
        window->setPosition(Point{100, 50});
    }
    void TearDown() override
    {
        window->release();
        UiTest::TearDown();
    }

    // 200 x 20 at (0, 0) in the window: screen x 100..299, y 50..69.
    Slider* addSlider()
    {
        // Track, fill and thumb frames give the slider its 200 x 20 size and its drawn parts.
        auto* s = new Slider(atlas);
        s->setFrame(test::SLIDER_TRACK, true, false);
        s->setFrame(test::SLIDER_FILL, true, true);
        s->setThumbFrame(true);
        Widget::setParent(s, window);
        s->release();
        return s;
    }

    // 20 x 200 at (0, 0); the thumb travels from y 0 to y 180.
    Scrollbar* addScrollbar()
    {
        // The two thumb points are the ends of the thumb's path: the one passed false is value 0
        // and the one passed true is value 1, here y 0 and y 180.
        auto* s = new Scrollbar(atlas);
        s->setFrame(test::SCROLL_TRACK, true, true);
        s->setFrame(test::SCROLL_THUMB, true, false);
        s->setThumbPoint(Point{0, 0}, false);
        s->setThumbPoint(Point{0, 180}, true);
        Widget::setParent(s, window);
        s->release();
        return s;
    }

    // One frame: update, draw (which places the thumb), then the queue ends.
    void frame(Point cursor)
    {
        window->update(0.016f, cursor);
        window->draw();
        endFrame();
    }

    // The recorded events cover only the latest frame, which is why a count can drop back to 0 in
    // later frames.
    size_t count(uint32_t code) const
    {
        size_t n = 0;
        for (const auto& e : window->seen)
            n += e.code == code;
        return n;
    }

    test::RecordingWindow* window = nullptr;
};


TEST_F(DragTest, PressInsideStartsADragThatFollowsTheCursor)
{
    Slider* s = addSlider();
    // With value 0 the thumb sits at the slider's left edge, screen x 100, so a press at x 250
    // misses it.
    frame(Point{250, 60});  // places the thumb at x 100
    press();
    frame(Point{250, 60});
    EXPECT_EQ(s->dragging, 1);
    EXPECT_FLOAT_EQ(s->value, 0.0f);  // from the next update on

    // A press off the thumb keeps no grab offset: the value is (250 - 100) / 200 = 0.75 and the
    // thumb is drawn at 100 + 150.
    frame(Point{250, 300});  // the cursor may leave the slider
    EXPECT_FLOAT_EQ(s->value, 0.75f);
    EXPECT_EQ(count(ui::EVENT_VALUE_CHANGED), 1u);
    EXPECT_EQ(s->thumb.x, 100 + 150);

    release();
    // The release frame still moves the value, to (150 - 100) / 200 = 0.25, and then ends the drag
    // with one DRAG_ENDED.
    frame(Point{150, 0});  // the release is taken anywhere
    EXPECT_FLOAT_EQ(s->value, 0.25f);
    EXPECT_EQ(s->dragging, 0);
    EXPECT_EQ(count(ui::EVENT_DRAG_ENDED), 1u);
    EXPECT_EQ(count(ui::EVENT_VALUE_CHANGED), 1u);

    // After the drag ends, cursor movement no longer changes the value.
    frame(Point{290, 60});
    EXPECT_FLOAT_EQ(s->value, 0.25f);
}

TEST_F(DragTest, BeyondTheEndsTheValueStopsAndStaysQuiet)
{
    Slider* s = addSlider();
    frame(Point{150, 60});
    press();
    frame(Point{150, 60});
    // Past the right end the value stops at 1 and reports one change; a further move past the end
    // reports none. The same holds at 0 on the left, and INT32_MIN does not overflow into a wrong
    // value.
    frame(Point{900, 60});
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    EXPECT_EQ(count(ui::EVENT_VALUE_CHANGED), 1u);
    frame(Point{950, 60});
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    EXPECT_EQ(count(ui::EVENT_VALUE_CHANGED), 0u);
    frame(Point{-500, 60});
    EXPECT_FLOAT_EQ(s->value, 0.0f);
    EXPECT_EQ(count(ui::EVENT_VALUE_CHANGED), 1u);
    frame(Point{INT32_MIN, 60});
    EXPECT_FLOAT_EQ(s->value, 0.0f);
    EXPECT_EQ(count(ui::EVENT_VALUE_CHANGED), 0u);
}

TEST_F(DragTest, PressOnTheThumbKeepsTheGrabOffset)
{
    Slider* s = addSlider();
    // At 0.5 the thumb is drawn at 100 + 0.5 x 200 = 200.
    s->setValue(0.5f);
    frame(Point{0, 0});  // thumb drawn at x 100 + 100
    ASSERT_EQ(s->thumb.x, 200);
    press();
    // A press at (205, 60) is 5 right of the thumb's left edge and 10 below the slider top (60 -
    // 50), and that offset is kept.
    frame(Point{205, 60});
    EXPECT_EQ(s->dragging, 1);
    EXPECT_EQ(s->dragOffset.x, 5);
    EXPECT_EQ(s->dragOffset.y, 10);
    EXPECT_FALSE(queued(ui::LEFT_PRESS));
    // The thumb's left edge follows the cursor less the offset: 225 - 5 = 220, giving (220 - 100)
    // / 200 = 0.6.
    frame(Point{225, 60});
    EXPECT_NEAR(s->value, 0.6f, 1e-6f);
}

TEST_F(DragTest, PressOutsideIsLeftAlone)
{
    Slider* s = addSlider();
    frame(Point{0, 0});
    press();
    // y 90 lies below the slider's rows 50..69.
    window->update(0.016f, Point{150, 90});
    EXPECT_EQ(s->dragging, 0);
    EXPECT_TRUE(queued(ui::LEFT_PRESS));
}

TEST_F(DragTest, SetValueClampsAndReportsOnlyRealChanges)
{
    Slider* s = addSlider();
    // The update gives the slider its window before the events are queued.
    window->update(0.0f, ui::NO_CURSOR);
    s->setValue(2.0f);
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    s->setValue(1.0f);
    // 1 - 1e-8 rounds to 1.0f in float, so this call and the NaN one change nothing; only 2.0
    // (clamped to 1) and -3.0 (clamped to 0) queue events, hence two.
    s->setValue(1.0f - 1e-8f);
    s->setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    s->setValue(-3.0f);
    EXPECT_FLOAT_EQ(s->value, 0.0f);
    // The events sit in the queue until the window's next update.
    ASSERT_EQ(window->events().size(), 2u);
    EXPECT_EQ(window->events()[0].code, ui::EVENT_VALUE_CHANGED);
    EXPECT_EQ(window->events()[0].sender, s);
}

TEST_F(DragTest, ASliderOfNoWidthKeepsItsValue)
{
    // With a width of 0 the value has no span to be mapped onto, and it stays at 0 instead of
    // turning NaN.
    auto* s = new Slider(atlas);  // no frames set: size 0 x 0
    Widget::setParent(s, window);
    s->release();
    s->size = ui::Size{0, 20};
    s->dragging = 1;
    frame(Point{150, 60});
    EXPECT_FLOAT_EQ(s->value, 0.0f);
    EXPECT_FALSE(std::isnan(s->value));
}

TEST_F(DragTest, DisabledSliderDoesNotDrag)
{
    Slider* s = addSlider();
    // The fill frame set with false, true is the one shown while disabled, and the size follows it
    // to 120 wide, so (150, 55) is inside and the press is still refused.
    s->setFrame(test::WIDE, false, true);
    s->setEnabled(false);
    EXPECT_EQ(s->fill.frameIndex, test::WIDE);
    EXPECT_EQ(s->size.width, 120);
    press();
    frame(Point{150, 55});
    EXPECT_EQ(s->dragging, 0);
}

TEST_F(DragTest, ScrollbarDragsAlongItsThumbPath)
{
    // The height of 200 comes from the track frame; at value 0 the thumb is drawn at y 50 + 0.
    Scrollbar* s = addScrollbar();
    EXPECT_EQ(s->size.height, 200);
    frame(Point{0, 0});
    EXPECT_EQ(s->thumb.y, 50);
    press();
    // A press off the thumb starts the drag with no offset: the next frame puts the thumb top at
    // the cursor, y 140, giving (140 - 50) / 180 = 0.5.
    frame(Point{110, 50 + 90});  // inside, below the thumb
    EXPECT_EQ(s->dragging, 1);
    frame(Point{110, 50 + 90});
    EXPECT_FLOAT_EQ(s->value, 0.5f);
    EXPECT_EQ(s->thumb.y, 50 + 90);
    EXPECT_EQ(count(ui::EVENT_VALUE_CHANGED), 1u);

    // The cursor may leave the bar sideways and below; the value stops at 1.
    frame(Point{500, 50 + 400});
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    release();
    frame(Point{500, 50 + 400});
    EXPECT_EQ(s->dragging, 0);
    EXPECT_EQ(count(ui::EVENT_DRAG_ENDED), 1u);
}

TEST_F(DragTest, ScrollbarThumbGrabOffset)
{
    Scrollbar* s = addScrollbar();
    // At 0.5 the thumb top is at 50 + 0.5 x 180 = 140; the press at 145 keeps an offset of 5, so
    // moving to 163 puts the top at 158, giving (158 - 50) / 180 = 0.6.
    s->setValue(0.5f);
    frame(Point{0, 0});
    ASSERT_EQ(s->thumb.y, 50 + 90);
    press();
    frame(Point{105, 50 + 95});
    EXPECT_EQ(s->dragOffset.y, 5);
    frame(Point{105, 50 + 95 + 18});
    EXPECT_NEAR(s->value, 0.6f, 1e-6f);
}

TEST_F(DragTest, ScrollbarWithoutThumbTravelKeepsItsValue)
{
    Scrollbar* s = addScrollbar();
    // Both thumb points equal leave no travel to divide by, so dragging keeps the value at 0 and
    // the thumb is drawn at the point, 50 + 30.
    s->setThumbPoint(Point{0, 30}, false);
    s->setThumbPoint(Point{0, 30}, true);
    press();
    frame(Point{110, 100});
    frame(Point{110, 180});
    EXPECT_FLOAT_EQ(s->value, 0.0f);
    window->draw();
    EXPECT_EQ(s->thumb.y, 50 + 30);
}

} // namespace

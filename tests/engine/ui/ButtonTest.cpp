// Buttons fed through the frame's mouse queue: hover, press, release, what
// they take out of the queue, and their looks.
#include "engine/ui/Button.h"
#include "engine/video/TextLabel.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace velmara;
using ui::Button;
using ui::Point;
using ui::Widget;

// A window at (10, 20) holding a 100 x 40 button at (30, 40): the button
// covers x 40..139, y 60..99 of the screen.
class ButtonTest : public test::UiTest {
protected:
    // Builds the window and button anew for every test, so each test starts with an empty event
    // record and a button in its normal state.
    void SetUp() override
    {
        UiTest::SetUp();
        window = new test::RecordingWindow;
        window->setPosition(Point{10, 20});
        button = addButton(Point{30, 40});
    }
    void TearDown() override
    {
        window->release();
        UiTest::TearDown();
    }

    // Look n gets atlas frame BUTTON_NORMAL + n, so the last look, LOOK_COUNT - 1, maps to
    // BUTTON_DISABLED. Once the window is the parent the test drops its own reference, and later
    // use of the returned pointer relies on the window still holding the button.
    Button* addButton(Point at, video::Font* captionFont = nullptr)
    {
        auto* b = new Button(atlas, captionFont);
        for (uint32_t look = 0; look < Button::LOOK_COUNT; ++look)
            b->setFrame(test::BUTTON_NORMAL + look, look);
        b->setPosition(at);
        Widget::setParent(b, window);
        b->release();
        return b;
    }

    // Tests that must inspect the queue or the recorded events before the frame ends call update
    // and endFrame separately instead.
    void frame(Point cursor)
    {
        window->update(0.016f, cursor);
        endFrame();
    }

    // Each recorded click from this sender adds the bool result, 0 or 1, so clicks from other
    // buttons are not counted.
    size_t clicks(const Widget* sender) const
    {
        size_t n = 0;
        for (const auto& e : window->seen)
            n += e.code == ui::EVENT_CLICKED && e.sender == sender;
        return n;
    }

    test::RecordingWindow* window = nullptr;
    Button* button = nullptr;
};

// (60, 70) lies inside x 40..139, y 60..99; (20, 70) is on the same row but left of x 40.
const Point kInside{60, 70};
const Point kOutside{20, 70};


TEST_F(ButtonTest, HoverPressAndClickOnRelease)
{
    // The button's state reads 0 for normal, 1 for hover and 2 for pressed, and its body frame
    // follows the look of that state.
    frame(kInside);
    EXPECT_EQ(button->state, 1u);
    EXPECT_EQ(button->body.frameIndex, test::BUTTON_HOVER);

    // The update is run without ending the frame, so the empty record shows that a press alone
    // sends no event.
    press();
    window->update(0.016f, kInside);
    EXPECT_EQ(button->state, 2u);
    EXPECT_EQ(button->body.frameIndex, test::BUTTON_PRESSED);
    EXPECT_TRUE(window->seen.empty());
    endFrame();

    window->update(0.016f, kInside);  // held
    EXPECT_EQ(button->state, 2u);

    release();
    window->update(0.016f, kInside);
    EXPECT_EQ(clicks(button), 1u);
    EXPECT_EQ(button->state, 2u);  // shows pressed in the frame of the release
    // The button takes the release out of the queue as well as clicking.
    EXPECT_FALSE(queued(ui::LEFT_RELEASE));
    endFrame();

    // In the next frame the click is not repeated, and the button drops back from pressed to
    // hover.
    frame(kInside);
    EXPECT_TRUE(window->seen.empty());
    EXPECT_EQ(button->state, 1u);
    frame(kOutside);
    EXPECT_EQ(button->state, 0u);
}

// The press over the button is taken out of the queue, while one away from it stays for others.
TEST_F(ButtonTest, APressOverTheButtonReachesNothingElse)
{
    press();
    window->update(0.016f, kInside);
    EXPECT_FALSE(queued(ui::LEFT_PRESS));
    endFrame();

    press();
    window->update(0.016f, kOutside);
    EXPECT_TRUE(queued(ui::LEFT_PRESS));  // for the level
}

TEST_F(ButtonTest, PressInsideReleaseOutsideIsNoClick)
{
    // No update runs between the press and release here, because the press is given a whole frame
    // inside the button first.
    press();
    frame(kInside);
    release();
    window->update(0.016f, kOutside);
    EXPECT_EQ(clicks(button), 0u);
    EXPECT_TRUE(queued(ui::LEFT_RELEASE));  // left for whoever is under the cursor
    EXPECT_EQ(button->state, 0u);
}

// Only the release has to land on the button; where the press happened plays no part.
TEST_F(ButtonTest, PressOutsideReleaseInsideIsOneClick)
{
    press();
    frame(kOutside);
    release();
    frame(kInside);
    EXPECT_EQ(clicks(button), 1u);
}

TEST_F(ButtonTest, PressAndReleaseInOneFrameClickOnce)
{
    // Both events are taken in one update: one click is recorded and the mouse queue is left
    // empty.
    press();
    release();
    window->update(0.016f, kInside);
    EXPECT_EQ(clicks(button), 1u);
    EXPECT_EQ(window->seen.size(), 1u);
    EXPECT_EQ(input::mouse::g_buttonEvents.count, 0u);
}

TEST_F(ButtonTest, OfTwoOverlappingButtonsOnlyTheEarlierSiblingClicks)
{
    // The second button sits at the same place but is added later, and a release alone is enough
    // to click the earlier one; the later one is left showing hover.
    Button* over = addButton(Point{30, 40});
    release();
    window->update(0.016f, kInside);
    EXPECT_EQ(clicks(button), 1u);
    EXPECT_EQ(clicks(over), 0u);
    EXPECT_EQ(over->state, 1u);
}

TEST_F(ButtonTest, DisabledButtonShowsItsLookAndTakesNothing)
{
    frame(kInside);
    button->enabled = 0;  // written directly, as the game's windows do
    press();
    release();
    window->update(0.016f, kInside);
    // look() reports disabled whatever the state, and neither queued event is taken.
    EXPECT_EQ(button->look(), Button::LOOK_DISABLED);
    EXPECT_EQ(button->body.frameIndex, test::BUTTON_DISABLED);
    EXPECT_TRUE(window->seen.empty());
    EXPECT_TRUE(queued(ui::LEFT_PRESS));
    EXPECT_TRUE(queued(ui::LEFT_RELEASE));
    endFrame();

    // The frame at the start of the test left the state at hover, and re-enabling shows that
    // state's frame again.
    button->setEnabled(true);
    EXPECT_EQ(button->body.frameIndex, test::BUTTON_HOVER);  // the state it had
}


TEST_F(ButtonTest, LooksOutOfRangeAreIgnored)
{
    // Look 4 and colour 7 are beyond the ranges, so the writes are dropped and the reads give 0;
    // look 3 still holds BUTTON_NORMAL + 3 from addButton.
    button->setFrame(test::WIDE, 4);
    button->setColor(7, 0x12345678, false);
    EXPECT_EQ(button->getFrame(4), 0u);
    EXPECT_EQ(button->getColor(7, true), 0u);
    EXPECT_EQ(button->getFrame(3), uint32_t(test::BUTTON_DISABLED));

    button->state = 9;  // a state written from outside reads as normal
    EXPECT_EQ(button->look(), Button::LOOK_NORMAL);
    button->updateAppearance();
    EXPECT_EQ(button->body.frameIndex, test::BUTTON_NORMAL);
}

TEST_F(ButtonTest, ColoursOfTheLookAndTheFadedCaption)
{
    // At (0, 200) the captioned button lies far from the cursor, so it stays in the normal look
    // whose colours are set below.
    Button* captioned = addButton(Point{0, 200}, font());
    ASSERT_NE(captioned->caption, nullptr);
    EXPECT_EQ(captioned->caption->alignment(), Button::CAPTION_ALIGNMENT);
    captioned->setColor(0, 0xFF102030, false);
    captioned->setColor(0, 0x80405060, true);
    EXPECT_EQ(captioned->body.color, 0xFF102030u);

    window->opacity = 0.5f;
    // With opacity 0.5 the body alpha becomes 0.5 x 255 = 127.5, truncated to 127, and the caption
    // colour's alpha byte 0x80 halves to 0x40; the caption box takes the button's 100 x 40.
    window->update(0.0f, kOutside);
    EXPECT_EQ(captioned->body.alpha, 127);
    EXPECT_EQ(captioned->caption->color(), 0x40405060u);
    EXPECT_EQ(captioned->caption->boxWidth(), 100);
    EXPECT_EQ(captioned->caption->boxHeight(), 40);
}

} // namespace

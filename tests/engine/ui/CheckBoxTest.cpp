// Check boxes: toggling on the release, the order of the event and the
// inversion, and boxes under hidden parents.
#include "engine/ui/CheckBox.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace velmara;
using ui::CheckBox;
using ui::Point;
using ui::Widget;

// Records the checked value that the box had when its event was queued.
class CheckWindow : public test::RecordingWindow {
public:
    void onEvent(uint32_t code, Widget* sender) override
    {
        // The checked value is read when onEvent is called, before anything else in this handler
        // runs.
        if (code == ui::EVENT_TOGGLED)
            checkedWhenQueued.push_back(static_cast<CheckBox*>(sender)->checked);
        // Handing the event on keeps the Window handling for every event code.
        Window::onEvent(code, sender);
    }
    std::vector<int> checkedWhenQueued;
};

class CheckBoxTest : public test::UiTest {
protected:
    // Frames passed with true set the box for the normal and hover looks, and the one passed with
    // false sets the check mark. The window stays at the origin, so the box at (4, 4) with width
    // 16 covers screen x 4..19, so (10, 10) is inside and (30, 10) outside.
    void SetUp() override
    {
        UiTest::SetUp();
        window = new CheckWindow;
        box = new CheckBox(atlas);
        box->setFrame(0, test::BOX, true);
        box->setFrame(1, test::BOX_HOVER, true);
        box->setFrame(0, test::MARK, false);
        box->setPosition(Point{4, 4});
        Widget::setParent(box, window);
        box->release();
    }
    void TearDown() override
    {
        window->release();
        UiTest::TearDown();
    }

    CheckWindow* window = nullptr;
    CheckBox* box = nullptr;
};

TEST_F(CheckBoxTest, ReleaseOverTheBoxToggles)
{
    // The width comes from the BOX frame set up for the current look.
    EXPECT_EQ(box->size.width, 16);
    // The press over the box is taken out of the queue but does not toggle, and the box shows
    // hover (state 1) instead of a pressed state.
    press();
    window->update(0.0f, Point{10, 10});
    EXPECT_FALSE(queued(ui::LEFT_PRESS));
    EXPECT_EQ(box->checked, 0);
    EXPECT_EQ(box->state, 1u);
    EXPECT_EQ(box->box.frameIndex, test::BOX_HOVER);
    endFrame();

    release();
    window->update(0.0f, Point{10, 10});
    ASSERT_EQ(window->seen.size(), 1u);
    EXPECT_EQ(window->seen[0].sender, box);
    // Queued before the inversion, read by the window after it.
    EXPECT_EQ(window->checkedWhenQueued, std::vector<int>{0});
    EXPECT_EQ(box->checked, 1);
    endFrame();

    // A release alone toggles the box back, with no press between.
    release();
    window->update(0.0f, Point{10, 10});
    EXPECT_EQ(box->checked, 0);
    endFrame();

    // A release outside leaves the value, returns the state to normal and stays queued.
    release();
    window->update(0.0f, Point{30, 10});  // outside
    EXPECT_EQ(box->checked, 0);
    EXPECT_EQ(box->state, 0u);
    EXPECT_TRUE(queued(ui::LEFT_RELEASE));
}

TEST_F(CheckBoxTest, DisabledBoxShowsItsLookAndIgnoresClicks)
{
    // Frame index 2 is the disabled look; disabling shows it at once and the size follows it,
    // becoming 50 wide. Index 3 is out of range and reads 0, and colour 0 reads as opaque white.
    box->setFrame(2, test::PICTURE, true);
    box->setEnabled(false);
    EXPECT_EQ(box->box.frameIndex, test::PICTURE);
    EXPECT_EQ(box->size.width, 50);
    release();
    window->update(0.0f, Point{10, 10});
    EXPECT_EQ(box->checked, 0);
    EXPECT_TRUE(window->seen.empty());
    EXPECT_EQ(box->getFrame(2, true), uint32_t(test::PICTURE));
    EXPECT_EQ(box->getFrame(3, true), 0u);
    EXPECT_EQ(box->getColor(0, false), 0xFFFFFFFFu);
}

// The hidden holder stops the box from being updated at all, so the release stays in the queue
// even though the box itself has full alpha.
TEST_F(CheckBoxTest, UnderAHiddenParentNeitherToggles)
{
    auto* holder = new Widget;
    Widget::setParent(holder, window);
    Widget::setParent(box, holder);
    holder->release();
    box->checked = 1;
    holder->alpha = 0.0f;
    release();
    window->update(0.0f, Point{10, 10});
    EXPECT_EQ(box->checked, 1);
    EXPECT_TRUE(queued(ui::LEFT_RELEASE));
}

} // namespace

// The task panel: the shown lines shared out over the band, the texts from
// the level's keys with their counts and what is left of a goal of more
// than one, and the stroke that crosses a met goal out.
#include "engine/ui/CheckBox.h"
#include "game/level/Level.h"
#include "game/ui/TaskPanel.h"
#include "tests/game/ui/InterfaceFiles.h"

#include <gtest/gtest.h>

using namespace ruvo;
using velmara::test::InterfaceSizes;

namespace {

constexpr int32_t kBox = 30;

class TaskPanelTest : public velmara::test::InterfaceFilesTest {
protected:
    void SetUp() override
    {
        velmara::test::InterfaceFilesTest::SetUp();
        provider.add("interface/ingame.tga", velmara::test::tgaImage(64, 64));
        provider.addText("interface/ingame.tai",
                         velmara::test::taiFrames(73, {{3, {418, 178}}, {36, {64, 8}}, {71, {kBox, kBox}}, {72, {kBox, kBox}}}));
        useStrings("lvl07_task01;Huts%COUNT%left%LEFT_COUNT%\r\nlvl07_task02;Wood%COUNT%\r\n"
                   "lvl07_task03;Ghosts\r\ntask_not_complette;+soon\r\n");
        level.name.assign("lvl07");
        g_level = &level;
        panel = new TaskPanel();
        panel->alignment = 0;
        panel->setPosition({100, 200});
    }
    void TearDown() override
    {
        panel->release();
        g_level = nullptr;
        velmara::test::InterfaceFilesTest::TearDown();
    }

    std::u16string text(uint32_t line, uint32_t code, uint32_t count, uint32_t progress)
    {
        level.tasks[line] = LevelTask{code, count, progress, true};
        panel->update(0.0f);
        const char16_t* shown = panel->lines[line]->text.text();
        return shown != nullptr ? shown : u"";
    }
    // The top of the line's check box as drawn, -1 when not drawn.
    int32_t boxTop(uint32_t line)
    {
        for (const auto& entry : log.drawn) {
            if (entry.sprite == &panel->lines[line]->checkBox->box)
                return entry.y;
        }
        return -1;
    }
    void redraw(float dt = 0.04f)
    {
        panel->update(dt);
        log.clearLog();
        panel->draw();
    }

    Level level;
    TaskPanel* panel = nullptr;
    velmara::test::DrawLog log;
};

TEST_F(TaskPanelTest, ShownLinesShareTheEightyPixelBandInTaskOrder)
{
    // Two goals, the second in the third slot: 40 pixels apart about y 90.
    level.tasks[0] = LevelTask{0x224, 3, 0, true};
    level.tasks[2] = LevelTask{0x301, 1, 0, true};
    redraw();
    EXPECT_EQ(panel->countLines(), 2u);
    EXPECT_EQ(boxTop(0), 200 + 70 - kBox / 2);
    EXPECT_EQ(boxTop(1), -1);
    EXPECT_EQ(boxTop(2), 200 + 110 - kBox / 2);
    EXPECT_EQ(log.drawn[1].x, 100 + 55);
    ASSERT_EQ(log.texts.size(), 2u);
    EXPECT_EQ(log.texts[1]->x(), 100 + 55 + kBox + 5);
    EXPECT_EQ(log.texts[1]->y(), 200 + 110 - InterfaceSizes::kBubbleLine / 2);
    // Three take a third each.
    level.tasks[1] = LevelTask{0x101, 50, 0, true};
    redraw();
    EXPECT_EQ(boxTop(0), 200 + 63 - kBox / 2);
    EXPECT_EQ(boxTop(2), 200 + 116 - kBox / 2);
    // The next level, of one goal, leaves none of these lines behind.
    Level next;
    next.tasks[1].code = 0x401;
    g_level = &next;
    redraw();
    EXPECT_EQ(panel->countLines(), 1u);
    EXPECT_EQ(boxTop(1), 200 + 90 - kBox / 2);
    g_level = nullptr;
    redraw();
    EXPECT_TRUE(log.texts.empty());
}

TEST_F(TaskPanelTest, GoalsOfMoreThanOneCarryWhatIsLeftUntilMet)
{
    EXPECT_EQ(text(0, 0x224, 3, 0), u"Huts3left3+soon");
    EXPECT_EQ(text(0, 0x224, 3, 2), u"Huts3left1+soon");
    EXPECT_EQ(text(0, 0x224, 3, 3), u"Huts3left0");
    EXPECT_EQ(text(0, 0x224, 3, 5), u"Huts3left0");  // passed: nothing left
    EXPECT_EQ(text(0, 0x224, 1, 0), u"Huts1left1");
    EXPECT_EQ(text(0, 0x409, 4, 3), u"Huts4left1+soon");
    EXPECT_EQ(text(1, 0x103, 40, 20), u"Wood40+soon");
    // Only a change rebuilds the text.
    level.tasks[1].count = 60;
    panel->update(0.0f);
    EXPECT_EQ(std::u16string(panel->lines[1]->text.text()), u"Wood40+soon");
    level.name.assign("lvl08");
    EXPECT_EQ(text(1, 0x103, 40, 20), u"+soon");
}

TEST_F(TaskPanelTest, AMetGoalIsCrossedOutOverHalfASecondAndTheStrokeShrinksWhenUnmet)
{
    text(1, 0x101, 50, 0);
    TaskLine& line = *panel->lines[1];
    const float width = float(6 * InterfaceSizes::kTextGlyph);  // "Wood50"
    level.tasks[1].setProgress(50);
    for (float done : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}) {
        redraw(0.125f);
        EXPECT_FLOAT_EQ(line.strike.scaleX, width * done / 64.0f);
        EXPECT_EQ(line.text.color(), (uint32_t((1.0f - done * 0.5f) * 255.0f) << 24) | 0x422002u);
        ASSERT_EQ(log.drawn.back().sprite, &line.strike);
        EXPECT_EQ(log.drawn.back().alpha, uint8_t(done * 255.0f));
    }
    // Along the middle of the letters from the first one; the box ticked.
    EXPECT_EQ(log.drawn.back().x, line.text.x());
    EXPECT_NEAR(log.drawn.back().y, 200 + 90, 2);
    EXPECT_EQ(log.countOf(&line.checkBox->mark), 1u);
    // Unmet: the stroke leaves the text at once and shrinks back unseen.
    level.tasks[1].setProgress(49);
    for (float done : {0.75f, 0.5f, 0.25f, 0.0f}) {
        redraw(0.125f);
        EXPECT_FLOAT_EQ(line.done, done);
        EXPECT_EQ(log.countOf(&line.strike), 0u);
        EXPECT_EQ(line.text.color() >> 24, uint32_t((1.0f - done * 0.5f) * 255.0f));
    }
    EXPECT_FLOAT_EQ(line.strike.scaleX, float(11 * InterfaceSizes::kTextGlyph) * 0.25f / 64.0f);  // "Wood50+soon"
    EXPECT_EQ(log.countOf(&line.checkBox->mark), 0u);
}

} // namespace

// The task panel: the shown lines shared out over the band, the texts from
// the level's keys with their counts and the half-done suffix, and the
// stroke that crosses a met goal out and goes when it is unmet again.
#include "engine/ui/CheckBox.h"
#include "engine/video/Video.h"
#include "game/level/Level.h"
#include "game/ui/TaskPanel.h"
#include "tests/game/ui/InterfaceFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace ruvo;
using velmara::test::InterfaceSizes;

namespace {

constexpr int32_t kBoxSize = 30;
constexpr int32_t kStrikeWidth = 64;

std::string atlasFrames(uint32_t count, const std::map<uint32_t, std::pair<int, int>>& sizes)
{
    std::string frames;
    for (uint32_t i = 0; i < count; ++i) {
        const auto it = sizes.find(i);
        const auto [width, height] = it != sizes.end() ? it->second : std::pair{8, 8};
        frames += velmara::test::taiImage(std::to_string(i), 0, 0, width, height);
    }
    return velmara::test::tai(frames);
}

std::u16string textOf(const velmara::video::TextLabel& label)
{
    return label.text() != nullptr ? std::u16string(label.text()) : std::u16string();
}

class TaskPanelTest : public velmara::test::InterfaceFilesTest {
protected:
    void SetUp() override
    {
        velmara::test::InterfaceFilesTest::SetUp();
        provider.add("interface/ingame.tga", velmara::test::tgaImage(64, 64));
        provider.addText("interface/ingame.tai",
                         atlasFrames(80, {{3, {418, 178}}, {36, {kStrikeWidth, 8}}, {71, {kBoxSize, kBoxSize}},
                                          {72, {kBoxSize, kBoxSize}}}));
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

    void setTask(uint32_t index, uint32_t code, uint32_t count, uint32_t progress)
    {
        level.tasks[index] = LevelTask{code, count, progress, true};
    }
    // The line's text after an update.
    std::u16string textAfterUpdate(uint32_t line)
    {
        panel->update(0.0f);
        return textOf(panel->lines[line]->text);
    }
    // Where the panel drew the check box of the line, or (-1, -1).
    velmara::ui::Point boxDrawnAt(uint32_t line) const
    {
        for (const auto& entry : log.drawn) {
            if (entry.sprite == &panel->lines[line]->checkBox->box)
                return {entry.x, entry.y};
        }
        return {-1, -1};
    }

    Level level;
    TaskPanel* panel = nullptr;
    velmara::test::DrawLog log;
};

TEST_F(TaskPanelTest, ShownLinesShareTheEightyPixelBandInTaskOrder)
{
    // Two goals, the second in the third slot: two lines, 40 pixels apart.
    setTask(0, 0x224, 3, 0);
    setTask(2, 0x301, 1, 0);
    panel->update(0.04f);
    EXPECT_EQ(panel->countLines(), 2u);
    panel->draw();
    const int32_t firstCentre = 200 + 50 + 20;
    EXPECT_EQ(boxDrawnAt(0).x, 100 + 55);
    EXPECT_EQ(boxDrawnAt(0).y, firstCentre - kBoxSize / 2);
    EXPECT_EQ(boxDrawnAt(2).y, firstCentre + 40 - kBoxSize / 2);
    EXPECT_EQ(boxDrawnAt(1).y, -1);
    // The texts start 5 pixels after their boxes, centred on them.
    ASSERT_EQ(log.texts.size(), 2u);
    EXPECT_EQ(log.texts[0], &panel->lines[0]->text);
    EXPECT_EQ(log.texts[0]->x(), 100 + 55 + kBoxSize + 5);
    EXPECT_EQ(log.texts[0]->y(), firstCentre - InterfaceSizes::kBubbleLine / 2);
    EXPECT_EQ(log.texts[1]->y(), firstCentre + 40 - InterfaceSizes::kBubbleLine / 2);
    EXPECT_EQ(textOf(*log.texts[1]), u"Ghosts");

    // One line sits in the middle of the band, three take a third each.
    setTask(2, 0, 0, 0);
    log.clearLog();
    panel->update(0.04f);
    panel->draw();
    EXPECT_EQ(boxDrawnAt(0).y, 200 + 90 - kBoxSize / 2);
    setTask(1, 0x101, 50, 0);
    setTask(2, 0x401, 2, 0);
    log.clearLog();
    panel->update(0.04f);
    panel->draw();
    EXPECT_EQ(boxDrawnAt(0).y, 200 + 63 - kBoxSize / 2);
    EXPECT_EQ(boxDrawnAt(1).y, 200 + 90 - kBoxSize / 2);
    EXPECT_EQ(boxDrawnAt(2).y, 200 + 116 - kBoxSize / 2);

    // The tooltip area: 38/40 in from the corner, 16 short of the far edges.
    EXPECT_TRUE(panel->containsPoint({100 + 38, 200 + 40}));
    EXPECT_FALSE(panel->containsPoint({100 + 37, 200 + 100}));
    EXPECT_FALSE(panel->containsPoint({100 + 200, 200 + 39}));
    EXPECT_FALSE(panel->containsPoint({100 + 418 - 16, 200 + 100}));
    EXPECT_TRUE(panel->containsPoint({100 + 418 - 17, 200 + 178 - 17}));
    EXPECT_FALSE(panel->containsPoint({100 + 200, 200 + 178 - 16}));

    // The next level, with one goal, leaves none of the three lines behind.
    Level next;
    next.name.assign("lvl07");
    next.tasks[1].code = 0x401;
    next.tasks[1].count = 2;
    g_level = &next;
    panel->update(0.04f);
    EXPECT_EQ(panel->countLines(), 1u);
    EXPECT_TRUE(panel->lines[1]->shown);

    // Without a level every line goes and the band is drawn empty.
    g_level = nullptr;
    log.clearLog();
    panel->update(0.04f);
    panel->draw();
    EXPECT_EQ(panel->countLines(), 0u);
    EXPECT_TRUE(log.texts.empty());
}

TEST_F(TaskPanelTest, StepGoalsHalfDoneCarryTheSuffixOnlyStrictlyBetweenNothingAndTheTarget)
{
    setTask(0, 0x224, 3, 0);
    EXPECT_EQ(textAfterUpdate(0), u"Huts3left3");
    EXPECT_FALSE(level.tasks[0].changed);
    level.tasks[0].setProgress(1);
    EXPECT_EQ(textAfterUpdate(0), u"Huts3left2+soon");
    level.tasks[0].setProgress(2);
    EXPECT_EQ(textAfterUpdate(0), u"Huts3left1+soon");
    EXPECT_FALSE(panel->lines[0]->checkBox->checked);
    level.tasks[0].setProgress(3);
    EXPECT_EQ(textAfterUpdate(0), u"Huts3left0");
    EXPECT_TRUE(panel->lines[0]->checkBox->checked);
    // Passed beyond its count the goal has nothing left.
    level.tasks[0].setProgress(5);
    EXPECT_EQ(textAfterUpdate(0), u"Huts3left0");
    // Quests and drops count in steps too; resources do not.
    setTask(0, 0x305, 4, 1);
    EXPECT_EQ(textAfterUpdate(0), u"Huts4left3+soon");
    setTask(0, 0x409, 4, 3);
    EXPECT_EQ(textAfterUpdate(0), u"Huts4left1+soon");
    setTask(1, 0x103, 40, 20);
    EXPECT_EQ(textAfterUpdate(1), u"Wood40");
    // The text is not rebuilt until the task says it changed.
    level.tasks[1].progress = 30;
    level.tasks[1].count = 60;
    EXPECT_EQ(textAfterUpdate(1), u"Wood40");
    level.tasks[1].markChanged();
    EXPECT_EQ(textAfterUpdate(1), u"Wood60");
    // A level without its keys shows its lines empty.
    level.name.assign("lvl08");
    setTask(1, 0x103, 40, 20);
    EXPECT_EQ(textAfterUpdate(1), u"");
    EXPECT_TRUE(panel->lines[1]->shown);
}

TEST_F(TaskPanelTest, AMetGoalIsCrossedOutOverHalfASecondAndTheStrokeShrinksBackWhenUnmet)
{
    setTask(1, 0x101, 50, 0);
    panel->update(0.0f);
    TaskLine& line = *panel->lines[1];
    const float textWidth = float(6 * InterfaceSizes::kTextGlyph);  // "Wood50"
    auto strikeDrawn = [&]() {
        log.clearLog();
        panel->draw();
        return log.countOf(&line.strike) == 1;
    };
    EXPECT_FALSE(strikeDrawn());
    EXPECT_EQ(line.text.color() >> 24, 255u);

    level.tasks[1].setProgress(50);
    const float met[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (float done : met) {
        panel->update(0.125f);
        EXPECT_FLOAT_EQ(line.done, done);
        EXPECT_FLOAT_EQ(line.strike.scaleX, textWidth * done / float(kStrikeWidth));
        EXPECT_EQ(line.strike.alpha, uint8_t(done * 255.0f));
        EXPECT_EQ(line.text.color() >> 24, uint32_t((1.0f - done * 0.5f) * 255.0f));
        EXPECT_EQ(line.text.color() & 0xFFFFFF, 0x422002u);
        ASSERT_TRUE(strikeDrawn());
    }
    // Over the letters, from the first one on; the check box is ticked.
    const int32_t centre = 200 + 90;
    EXPECT_EQ(log.drawn.back().x, line.text.x());
    EXPECT_NEAR(log.drawn.back().y, centre, 2);
    EXPECT_EQ(log.countOf(&line.checkBox->mark), 1u);

    // Unmet again: the stroke leaves the text at once while it shrinks
    // back over half a second, and the text comes back to full.
    level.tasks[1].setProgress(49);
    const float unmet[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float done : unmet) {
        panel->update(0.125f);
        EXPECT_FLOAT_EQ(line.done, done);
        if (done > 0.0f) {
            EXPECT_FLOAT_EQ(line.strike.scaleX, textWidth * done / float(kStrikeWidth));
        }
        EXPECT_EQ(line.strike.alpha, 0u);
        EXPECT_EQ(line.text.color() >> 24, uint32_t((1.0f - done * 0.5f) * 255.0f));
        EXPECT_FALSE(strikeDrawn());
    }
    EXPECT_EQ(log.countOf(&line.checkBox->mark), 0u);

    // Losing the level takes the stroke away for good.
    level.tasks[1].setProgress(50);
    panel->update(0.5f);
    EXPECT_EQ(line.done, 1.0f);
    g_level = nullptr;
    panel->update(0.04f);
    EXPECT_EQ(line.done, 0.0f);
    EXPECT_FALSE(line.shown);
}

} // namespace

// The dialog bubble: which speaker says a line, the click that goes on,
// the end of a dialog and what the scenario hears of it, the two layouts,
// keys that cannot be passed on, and the callers that open dialogs.
#include "engine/input/Mouse.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/level/Level.h"
#include "game/level/Scenario.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/DialogBubble.h"
#include "tests/game/ui/InterfaceFiles.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ruvo;
using velmara::String;
namespace mouse = velmara::input::mouse;

namespace {

// The button and event flags combined as one queued mouse entry. It is used to check whether the
// bubble took a left press.
constexpr uint8_t kLeftPress = mouse::BUTTON_LEFT | mouse::EVENT_PRESS;

// SetUp sets the render target width to 1366, because the right-hand layout measures from it.
// TearDown restores the saved width after the bubble is destroyed.
class DialogBubbleTest : public velmara::test::InterfaceFilesTest {
protected:
    void SetUp() override
    {
        velmara::test::InterfaceFilesTest::SetUp();
        mouse::resetState();
        createScenarioEvents();
        savedWidth = g_renderTargetWidth;
        g_renderTargetWidth = 1366;
        useStrings("intro_01_fimi_am;Hello there\r\n"
                   "intro_02_indus;Greetings\r\n"
                   "intro_02_fimi_am;Welcome\r\n"
                   "intro_03_leader;Go on\r\n"
                   "gap_01_leader;One\r\n"
                   "gap_02_bandit;Two\r\n"
                   "gap_04_leader;Four\r\n"
                   "talk_01_leader;Hi\r\n"
                   "talk_02_bandit;Pay\r\n"
                   "talk_03_leader;No\r\n");
        bubble = std::make_unique<DialogBubble>();
    }
    void TearDown() override
    {
        bubble.reset();
        deleteScenarioEvents();
        mouse::resetState();
        g_renderTargetWidth = savedWidth;
        velmara::test::InterfaceFilesTest::TearDown();
    }
    void click()
    {
        // Queues a left press and runs one 0.04 s frame, in which the bubble may take it.
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        bubble->update(0.04f);
    }
    // Copies the label's text, so the comparison does not depend on the label's buffer.
    std::u16string shownText() const { return std::u16string(bubble->text.text()); }

    std::unique_ptr<DialogBubble> bubble;
    int32_t savedWidth = 0;
};

TEST_F(DialogBubbleTest, TheLowestSpeakerWithTheFirstLineOpensTheDialog)
{
    velmara::test::SoundRecorder sounds;
    EXPECT_FALSE(bubble->isOpen());
    bubble->show(String("intro"), false);
    ASSERT_TRUE(bubble->isOpen());
    EXPECT_STREQ(bubble->dialogKey(), "intro");
    // keyLength is the 5 characters of "intro".
    EXPECT_EQ(bubble->keyLength, 5);
    EXPECT_EQ(bubble->line, 1);
    EXPECT_EQ(bubble->firstSpeaker, 3);
    EXPECT_EQ(bubble->speaker, 3);
    EXPECT_EQ(shownText(), u"Hello there");
    // The portrait frame is 15 plus the speaker: 18 for speaker 3, and 15 for the leader (speaker
    // 0), as checked later.
    EXPECT_EQ(bubble->portrait.frameIndex, 15u + 3u);
    EXPECT_EQ(sounds.count("sound/dialog_open.ogg"), 1);
    EXPECT_EQ(sounds.last("sound/dialog_open.ogg")->volume, 1.0f);
    // lineKey pads the line to two digits and maps the speaker number to its name: 3 to fimi_am, 7
    // to ghost_leader.
    EXPECT_EQ(DialogBubble::lineKey("intro", 1, 3), "intro_01_fimi_am");
    EXPECT_EQ(DialogBubble::lineKey("x", 12, 7), "x_12_ghost_leader");
}

TEST_F(DialogBubbleTest, AClickGoesOnToTheLowestSpeakerOfTheNextLineAndIsTaken)
{
    bubble->show(String("intro"), false);
    // Line 2 exists for speakers 3 and 5: speaker 3 says it.
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);  // a release is no click
    mouse::addButtonEvent(mouse::BUTTON_RIGHT, mouse::EVENT_PRESS);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    bubble->update(0.04f);
    EXPECT_EQ(bubble->line, 2);
    EXPECT_EQ(bubble->speaker, 3);
    EXPECT_EQ(shownText(), u"Welcome");
    EXPECT_FALSE(mouse::hasButtonEvent(kLeftPress));
    EXPECT_TRUE(mouse::hasButtonEvent(mouse::BUTTON_RIGHT | mouse::EVENT_PRESS));
    // The left release stays in the queue, so this query still finds a left-button entry.
    EXPECT_TRUE(mouse::hasButtonEvent(mouse::BUTTON_LEFT));
    // Without a press nothing moves on.
    bubble->update(0.04f);
    EXPECT_EQ(bubble->line, 2);
    click();
    EXPECT_EQ(bubble->line, 3);
    EXPECT_EQ(bubble->speaker, 0);
    // firstSpeaker keeps the speaker who opened the dialog, even when a lower speaker says a later
    // line.
    EXPECT_EQ(bubble->firstSpeaker, 3);
    EXPECT_EQ(shownText(), u"Go on");
    EXPECT_EQ(bubble->portrait.frameIndex, 15u);
}

TEST_F(DialogBubbleTest, TheLastLineClosesAndTellsTheScenarioOnceWithTheKey)
{
    velmara::test::SoundRecorder sounds;
    bubble->show(String("gap"), false);
    click();
    EXPECT_EQ(bubble->line, 2);
    // Speaker 6 is the bandit of gap_02_bandit.
    EXPECT_EQ(bubble->speaker, 6);
    EXPECT_TRUE(g_scenarioEvents->empty());
    // Line 3 is missing: line 4 is never reached.
    click();
    EXPECT_FALSE(bubble->isOpen());
    // Closing resets the line, both speakers and the key to their empty values.
    EXPECT_EQ(bubble->line, 0);
    EXPECT_EQ(bubble->speaker, 0);
    EXPECT_EQ(bubble->firstSpeaker, 0);
    EXPECT_STREQ(bubble->dialogKey(), "");
    ASSERT_EQ(g_scenarioEvents->size(), 1u);
    // One dialog-close event is queued, with the dialog key as its parameter.
    EXPECT_EQ((*g_scenarioEvents)[0].kind, uint32_t(kEventDialogClose));
    EXPECT_STREQ((*g_scenarioEvents)[0].parameter.c_str(), "gap");
    EXPECT_EQ(sounds.count("sound/dialog_close.ogg"), 1);
    // Closed: a click passes by, and a close changes nothing more.
    click();
    // A closed bubble leaves the press in the queue for others.
    EXPECT_TRUE(mouse::hasButtonEvent(kLeftPress));
    // A second close adds no event and plays no sound.
    bubble->close();
    EXPECT_EQ(g_scenarioEvents->size(), 1u);
    EXPECT_EQ(sounds.count("sound/dialog_close.ogg"), 1);
}

TEST_F(DialogBubbleTest, AnUnknownKeyLeavesTheBubbleAsItWas)
{
    velmara::test::SoundRecorder sounds;
    bubble->show(String("nothing"), false);
    EXPECT_FALSE(bubble->isOpen());
    bubble->show(String("intro"), false);
    click();
    // "gap_02" would need a key gap_02_01_ followed by a speaker, which is absent. Neither this
    // call nor the empty key touches the open dialog or its one-sided flag.
    bubble->show(String("gap_02"), true);  // no line 1 of that key
    bubble->show(String(""), true);
    EXPECT_STREQ(bubble->dialogKey(), "intro");
    EXPECT_EQ(bubble->line, 2);
    EXPECT_FALSE(bubble->twoSided);
    EXPECT_EQ(sounds.count("sound/dialog_open.ogg"), 1);
    // A known key replaces the open dialog at its line 1.
    bubble->show(String("talk"), true);
    EXPECT_STREQ(bubble->dialogKey(), "talk");
    EXPECT_EQ(bubble->line, 1);
    EXPECT_TRUE(bubble->twoSided);
}

TEST_F(DialogBubbleTest, AKeyTooLongForTheScenarioIsRefused)
{
    const std::string longest(31, 'k');
    const std::string tooLong(32, 'k');
    useStrings((longest + "_01_leader;a\r\n" + tooLong + "_01_leader;b\r\n").c_str());
    // The 32-character key is refused even though its line exists in the table, so the refusal
    // depends on length, not on lookup.
    bubble->show(String(tooLong.c_str()), false);
    EXPECT_FALSE(bubble->isOpen());
    const std::string huge(500, 'z');
    bubble->show(String(huge.c_str()), false);
    EXPECT_FALSE(bubble->isOpen());
    bubble->show(String(longest.c_str()), false);
    ASSERT_TRUE(bubble->isOpen());
    bubble->close();
    ASSERT_EQ(g_scenarioEvents->size(), 1u);
    // The close event's parameter carries all 31 characters of the longest accepted key.
    EXPECT_EQ(std::string((*g_scenarioEvents)[0].parameter.c_str()), longest);
}

TEST_F(DialogBubbleTest, OneSidedLinesStandLowOnTheLeft)
{
    bubble->show(String("talk"), false);
    for (int line = 1; line <= 3; ++line) {
        SCOPED_TRACE(line);
        // One-sided, every speaker stands at (116, 665). The bubble is offset by (58, 25), and the
        // text sits 20 further right and 74 above the bubble.
        EXPECT_EQ(bubble->portrait.x, 116);
        EXPECT_EQ(bubble->portrait.y, 665);
        EXPECT_FALSE(bubble->portrait.isMirrored());
        EXPECT_EQ(bubble->bubble.x, 116 + 58);
        EXPECT_EQ(bubble->bubble.y, 665 + 25);
        EXPECT_FALSE(bubble->bubble.isMirrored());
        EXPECT_EQ(bubble->text.x(), 116 + 58 + 20);
        EXPECT_EQ(bubble->text.y(), 665 + 25 - 74);
        click();
    }
    // Three lines take three clicks, and the third click closes the dialog.
    EXPECT_FALSE(bubble->isOpen());
}

TEST_F(DialogBubbleTest, TwoSidedTheOthersStandMirroredOnTheRight)
{
    bubble->show(String("talk"), true);
    EXPECT_EQ(bubble->portrait.x, 116);
    // Two-sided lines stand 100 pixels higher than one-sided ones, at 565.
    EXPECT_EQ(bubble->portrait.y, 565);
    EXPECT_FALSE(bubble->onRight());
    click();  // the bandit answers
    EXPECT_TRUE(bubble->onRight());
    // The answering side is measured from the 1366 width. The bubble sits 392 further left and the
    // text starts at the bubble's x, without the 20-pixel inset.
    EXPECT_EQ(bubble->portrait.x, 1366 - 116);
    EXPECT_EQ(bubble->portrait.y, 565);
    EXPECT_TRUE(bubble->portrait.isMirrored());
    EXPECT_EQ(bubble->bubble.x, 1366 - 116 - 392);
    EXPECT_EQ(bubble->bubble.y, 565 + 25);
    EXPECT_TRUE(bubble->bubble.isMirrored());
    EXPECT_EQ(bubble->text.x(), 1366 - 116 - 392);
    EXPECT_EQ(bubble->text.y(), 565 + 25 - 74);
    click();  // the leader again, back on the left
    EXPECT_EQ(bubble->portrait.x, 116);
    EXPECT_FALSE(bubble->portrait.isMirrored());
    EXPECT_FALSE(bubble->bubble.isMirrored());
}

TEST_F(DialogBubbleTest, TheTextIsLaidOutInItsBox)
{
    bubble->show(String("intro"), false);
    EXPECT_EQ(bubble->text.color(), 0xFF422002u);
    EXPECT_EQ(bubble->text.boxWidth(), 306);
    EXPECT_EQ(bubble->text.boxHeight(), 99);
    // The colour and alignment values are compared as stored. lineStep is the bubble line height
    // minus 3.
    EXPECT_EQ(bubble->text.alignment(), 0x44u);
    EXPECT_EQ(bubble->text.lineStep(), velmara::test::InterfaceSizes::kBubbleLine - 3);
    EXPECT_TRUE(bubble->text.wordWrap());
    // An update lays out the text, clearing the dirty flag and producing glyphs.
    bubble->update(0.0f);
    EXPECT_FALSE(bubble->text.isDirty());
    EXPECT_GT(bubble->text.glyphCount(), 0u);
}

TEST_F(DialogBubbleTest, OnlyAnOpenBubbleIsDrawnPortraitBubbleThenText)
{
    velmara::test::DrawLog log;
    bubble->draw();
    // A closed bubble draws nothing at all.
    EXPECT_TRUE(log.order.empty());
    bubble->show(String("intro"), false);
    bubble->draw();
    ASSERT_EQ(log.order.size(), 3u);
    EXPECT_EQ(log.order[0].item, &bubble->portrait);
    EXPECT_EQ(log.order[1].item, &bubble->bubble);
    EXPECT_EQ(log.order[2].item, &bubble->text);
    // Portrait frame 18 is 15 plus speaker 3. The bubble uses frame 23.
    EXPECT_EQ(log.drawn[0].frame, 18u);
    EXPECT_EQ(log.drawn[1].frame, 23u);
}

TEST_F(DialogBubbleTest, TheLevelsStartupDialogAndTheScenarioOpenItOneSided)
{
    DialogBubble* saved = g_dialogBubble;
    // The global bubble is swapped for the test's, so that Level and Scenario open it. It is
    // restored at the end.
    g_dialogBubble = bubble.get();
    {
        Level level;
        level.startupDialog = "talk";
        // start opens the level's startupDialog one-sided.
        level.start();
        EXPECT_TRUE(bubble->isOpen());
        EXPECT_STREQ(bubble->dialogKey(), "talk");
        EXPECT_FALSE(bubble->twoSided);
        bubble->close();
    }
    Scenario scenario;
    ScenarioTrigger trigger;
    trigger.kind = kEventLevelStart;
    // The trigger holds two actions in order: start_dialog with "intro", then lock_input with
    // "true".
    trigger.actionTypes.push_back(velmara::FixedString<32>("start_dialog"));
    trigger.actionParams.push_back(velmara::FixedString<32>("intro"));
    trigger.actionTypes.push_back(velmara::FixedString<32>("lock_input"));
    trigger.actionParams.push_back(velmara::FixedString<32>("true"));
    scenario.triggers.push_back(trigger);
    Level level;
    scenario.level = &level;
    ScenarioEventQueue queue{ScenarioEvent(kEventLevelStart, "")};
    scenario.step(&queue);
    EXPECT_STREQ(bubble->dialogKey(), "intro");
    EXPECT_FALSE(bubble->twoSided);
    // The dialog action lets the next one run.
    EXPECT_TRUE(level.hintRestriction);
    g_dialogBubble = saved;
}

TEST(DialogBubbleWithoutFiles, OpensAndClosesWithoutItsPicturesAndFont)
{
    StringTable* saved = g_strings;
    // Without a string table, show finds no line and leaves the bubble closed. The table is
    // restored before drawing.
    g_strings = nullptr;
    DialogBubble bubble;
    bubble.show(String("intro"), false);
    EXPECT_FALSE(bubble.isOpen());  // no table, no lines
    g_strings = saved;
    velmara::test::DrawLog log;
    bubble.draw();
    // releaseParts is called twice in a row on a bubble that never opened, and the draw before it
    // logs nothing.
    bubble.releaseParts();
    bubble.releaseParts();
    EXPECT_TRUE(log.order.empty());
}

} // namespace

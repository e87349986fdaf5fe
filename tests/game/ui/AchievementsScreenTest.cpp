// The achievements screen over the data set: each achievement's look by
// the profile's flags up to the last one, the totals, the way back by how
// the screen was entered, scrolling by the wheel and the scroll bar with
// its easing, the list's columns, and every caption whole in its box.
#include "tests/game/ui/MenuScreenFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/video/Font.h"
#include "game/ui/AchievementsScreen.h"

#include <string>

using namespace ruvo;

namespace {

constexpr float kFrame = 0.04f;

std::string textOf(const velmara::video::TextLabel& label)
{
    std::string text;
    if (const char16_t* units = label.text()) {
        for (; *units != 0; ++units)
            text.push_back(*units < 0x80 ? char(*units) : '?');
    }
    return text;
}

// Every line of the label within its box's width, and all its lines
// within its height.
void expectFits(velmara::video::TextLabel& label, const std::string& what)
{
    label.rebuild();
    ASSERT_GT(label.glyphCount(), 0u) << what;
    ASSERT_NE(label.font(), nullptr);
    uint32_t start = 0;
    int32_t lines = 0;
    while (lines < 16 && start < label.length()) {
        uint32_t next = start;
        EXPECT_LE(label.layoutLine(start, &next), label.boxWidth()) << what << " line " << lines;
        ++lines;
        if (next <= start)
            break;
        start = next;
    }
    EXPECT_LE((lines - 1) * label.lineStep() + label.font()->lineHeight(), label.boxHeight())
        << what << ": " << lines << " lines of " << textOf(label);
}

class AchievementsScreenTest : public menutest::MenuScreen {
protected:
    void SetUp() override
    {
        m_targetWidth = g_renderTargetWidth;
        MenuScreen::SetUp();
        player = &addNamed("Ari");
        screen = new AchievementsScreen();
        g_achievementsScreen = screen;
        g_gameState = 4;
        g_nextGameState = 4;
    }
    void TearDown() override
    {
        g_achievementsScreen = nullptr;
        delete screen;
        MenuScreen::TearDown();
        g_renderTargetWidth = m_targetWidth;
    }
    void step(velmara::ui::Point cursor = velmara::ui::NO_CURSOR, float seconds = kFrame)
    {
        screen->update(seconds, cursor);
        nextFrame();
        velmara::input::mouse::g_wheel = 0;
    }
    void escape()
    {
        pressKey(0x1B);
        step();
    }
    void clickOn(const velmara::ui::Widget* widget)
    {
        const velmara::ui::Point at = widget->getAbsolutePosition();
        const velmara::ui::Point middle{at.x + widget->size.width / 2, at.y + widget->size.height / 2};
        step(middle);
        leftPress();
        step(middle);
        leftRelease();
        step(middle);
    }
    const AchievementEntry& entry(int32_t id) const { return *screen->entries[size_t(id)]; }

    Profile* player = nullptr;
    AchievementsScreen* screen = nullptr;

private:
    int32_t m_targetWidth = 0;
};

TEST_F(AchievementsScreenTest, AFreshPlayerHasOnlyTheFirstTier)
{
    screen->refreshTotals(0);
    ASSERT_EQ(screen->entries.size(), 53u);
    EXPECT_TRUE(entry(0).earned);
    for (int32_t id = 1; id < 53; ++id)
        EXPECT_FALSE(entry(id).earned) << id;
    EXPECT_EQ(textOf(entry(0).title), "Newcomer");
    EXPECT_EQ(textOf(entry(7).title), "Island Lord");
    EXPECT_EQ(textOf(entry(7).text), "Score 650?000 points in all.") << "the digits kept together";
}

TEST_F(AchievementsScreenTest, Achievement7EarnedShowsItsGoldPictureAndOpenItsGreyOne)
{
    screen->refreshTotals(0);
    const AchievementEntry& seven = entry(7);
    EXPECT_EQ(seven.icon.atlasIndex, 1u) << "picture 68 is the eighth of the second atlas";
    EXPECT_EQ(seven.icon.frameIndex, 68u - 61u);
    EXPECT_EQ(seven.title.color(), 0xFFCDCDCDu);
    EXPECT_EQ(seven.text.color(), 0xFF272727u);
    EXPECT_EQ(seven.frame.frameIndex, 5u);
    EXPECT_EQ(seven.badge.frameIndex, 7u);
    // Tier 7 is achievement 7 of the profile, its flag element 6.
    player->achievements[6] = true;
    screen->refreshTotals(0);
    EXPECT_TRUE(seven.earned);
    EXPECT_EQ(seven.icon.atlasIndex, 0u);
    EXPECT_EQ(seven.icon.frameIndex, 15u);
    EXPECT_EQ(seven.title.color(), 0xFFFAD049u);
    EXPECT_EQ(seven.text.color(), 0xFF422002u);
    EXPECT_EQ(seven.frame.frameIndex, 4u);
    EXPECT_EQ(seven.badge.frameIndex, 6u);
    // The tiers below it are reached with it, the next one not.
    for (int32_t id = 0; id <= 7; ++id)
        EXPECT_TRUE(entry(id).earned) << id;
    EXPECT_FALSE(entry(8).earned);
}

TEST_F(AchievementsScreenTest, AFlagShowsOnItsOwnAchievementUpToTheLast)
{
    // Element k - 1 is achievement k: the flag of 51 lights 51 alone.
    player->achievements[50] = true;
    screen->refreshTotals(0);
    EXPECT_TRUE(entry(51).earned);
    EXPECT_FALSE(entry(52).earned);
    EXPECT_FALSE(entry(50).earned);
    // The last element is the last achievement, read inside the flags.
    player->achievements[50] = false;
    player->achievements[51] = true;
    screen->refreshTotals(0);
    EXPECT_TRUE(entry(52).earned);
    EXPECT_FALSE(entry(51).earned);
    EXPECT_EQ(entry(52).icon.atlasIndex, 0u);
    EXPECT_EQ(entry(52).icon.frameIndex, 60u);
    EXPECT_FALSE(AchievementsScreen::isEarned(player, 53));
    EXPECT_FALSE(AchievementsScreen::isEarned(player, -1));
    EXPECT_TRUE(AchievementsScreen::isEarned(nullptr, 0));
    EXPECT_FALSE(AchievementsScreen::isEarned(nullptr, 10));
}

TEST_F(AchievementsScreenTest, TheTotalsShowTheScoreAndTheCoinsOfTheCampaign)
{
    player->counters[0] = 1234567;
    player->levelResults[0] = 5;
    player->levelResults[1] = 3;
    player->levelResults[2] = 1;  // opened, not won
    screen->refreshTotals(0);
    const velmara::String score = formatNumber(1234567);
    EXPECT_EQ(textOf(screen->leftPart->totals->label), std::string("Score:\n") + score.c_str() + "\nCoins:\n4/192");
}

TEST_F(AchievementsScreenTest, EscapeFromTheMainMenuGoesBackThere)
{
    screen->refreshTotals(0);
    step();
    escape();
    EXPECT_EQ(g_nextGameState, 2);
    EXPECT_EQ(velmara::input::keyboard::g_keyEvents.count, 0u) << "the key is taken";
}

TEST_F(AchievementsScreenTest, FromTheWorldMapBackLeadsToTheMapOrToStatuesNotYetShown)
{
    screen->refreshTotals(1);
    step();
    escape();
    EXPECT_EQ(g_nextGameState, 3);
    // A level won with the best result whose statue the area has not shown.
    g_nextGameState = 4;
    player->levelResults[0] = 5;
    escape();
    EXPECT_EQ(g_nextGameState, 5);
    // Once shown, back is the map again; the back button leaves as Escape.
    g_nextGameState = 4;
    player->statueStages[0] = 1;
    clickOn(screen->leftPart->backButton);
    EXPECT_EQ(g_nextGameState, 3);
}

TEST_F(AchievementsScreenTest, AVisitFromTheCeremonialAreaKeepsTheWayBackOfTheVisitBefore)
{
    screen->refreshTotals(1);
    clickOn(screen->leftPart->ceremonialButton);
    EXPECT_EQ(g_nextGameState, 5);
    g_nextGameState = 4;
    screen->refreshTotals(2);
    EXPECT_EQ(screen->mode, 1);
    escape();
    EXPECT_EQ(g_nextGameState, 3);
    // From the main menu, then back from the area: the menu.
    screen->refreshTotals(0);
    screen->refreshTotals(2);
    g_nextGameState = 4;
    clickOn(screen->leftPart->backButton);
    EXPECT_EQ(g_nextGameState, 2);
}

TEST_F(AchievementsScreenTest, TheWheelMovesTheTargetWithinTheListAndTheShownScrollEasesAfterIt)
{
    screen->refreshTotals(0);
    // A wheel step up at the top stays at the top.
    velmara::input::mouse::g_wheel = 1;
    step();
    EXPECT_EQ(screen->scrollTarget, 0.0f);
    EXPECT_EQ(screen->scrollShown, 0.0f);
    // Three steps down: the target at once, the shown scroll a fifth of the
    // list per second after it.
    velmara::input::mouse::g_wheel = -3;
    step(velmara::ui::NO_CURSOR, 0.05f);
    EXPECT_FLOAT_EQ(screen->scrollTarget, 0.03f);
    EXPECT_FLOAT_EQ(screen->scrollShown, 0.01f);
    EXPECT_FLOAT_EQ(screen->rightPart->scrollbar->value, 0.03f) << "the bar follows the wheel";
    step(velmara::ui::NO_CURSOR, 0.05f);
    EXPECT_FLOAT_EQ(screen->scrollShown, 0.02f);
    step(velmara::ui::NO_CURSOR, 0.1f);
    EXPECT_FLOAT_EQ(screen->scrollShown, 0.03f) << "the last step lands on the target";
    step(velmara::ui::NO_CURSOR, 0.1f);
    EXPECT_FLOAT_EQ(screen->scrollShown, 0.03f);
    // Far past the bottom the target holds at the end.
    velmara::input::mouse::g_wheel = -500;
    step();
    EXPECT_EQ(screen->scrollTarget, 1.0f);
    for (int i = 0; i < 200; ++i)
        step(velmara::ui::NO_CURSOR, 0.04f);
    EXPECT_EQ(screen->scrollShown, 1.0f);
    // The first entry has gone up by the whole range.
    EXPECT_EQ(entry(0).y, 95 - screen->scrollRange());
}

TEST_F(AchievementsScreenTest, ADraggedScrollBarMovesTheListAtOnce)
{
    screen->refreshTotals(0);
    step();
    velmara::ui::Scrollbar* bar = screen->rightPart->scrollbar;
    ASSERT_GT(bar->size.height, 0);
    // The thumb pressed and dragged down to the middle of its travel.
    const velmara::ui::Point at = bar->getAbsolutePosition();
    const velmara::ui::Point top{at.x + bar->size.width / 2, at.y + 4};
    step(top);
    leftPress();
    step(top);
    const int32_t travel = int32_t(bar->thumbEnd.y - bar->thumbStart.y);
    const velmara::ui::Point middle{top.x, top.y + travel / 2};
    step(middle);
    leftRelease();
    step(middle);
    EXPECT_GT(bar->value, 0.3f);
    EXPECT_LT(bar->value, 0.7f);
    EXPECT_EQ(screen->scrollShown, screen->scrollTarget);
    EXPECT_EQ(screen->scrollTarget, bar->value);
    // Entering again starts at the top.
    screen->refreshTotals(0);
    EXPECT_EQ(bar->value, 0.0f);
    EXPECT_EQ(screen->scrollShown, 0.0f);
}

TEST_F(AchievementsScreenTest, TwoColumnsOnTheWidestTargetOneOnTheNarrowest)
{
    screen->refreshTotals(0);
    EXPECT_EQ(screen->columns(), 2);
    EXPECT_EQ(screen->scrollRange(), 4050 - 768 + 190);
    EXPECT_EQ(entry(0).y, 95);
    EXPECT_EQ(entry(1).y, 95);
    EXPECT_GT(entry(1).x, entry(0).x + AchievementEntry::kWidth) << "side by side, apart";
    EXPECT_EQ(entry(2).y, 95 + 150);
    // The last one alone in the middle of row 26.
    EXPECT_EQ(entry(52).y, 3995);
    EXPECT_EQ(entry(52).x, 366 + (1366 - 56 - 366 - 460) / 2);
    EXPECT_GE(entry(1).x + AchievementEntry::kWidth, 0);
    EXPECT_LE(entry(1).x + AchievementEntry::kWidth, 1366 - AchievementsUIRightPart::kWidth);

    g_renderTargetWidth = 1024;
    screen->refreshTotals(0);
    EXPECT_EQ(screen->columns(), 1);
    EXPECT_EQ(screen->scrollRange(), 7950 - 768 + 190);
    EXPECT_EQ(entry(52).y, 95 + 52 * 150);
    EXPECT_EQ(entry(0).x, entry(52).x);
    EXPECT_GE(entry(0).x, 366);
    EXPECT_LE(entry(0).x + AchievementEntry::kWidth, 1024 - AchievementsUIRightPart::kWidth);
}

TEST_F(AchievementsScreenTest, EveryCaptionFitsItsBox)
{
    player->counters[0] = 99999999u;
    for (unsigned level = 0; level < Profile::kLevelCount; ++level)
        player->levelResults[level] = 5;
    screen->refreshTotals(0);
    for (int32_t id = 0; id < AchievementsScreen::kEntryCount; ++id) {
        AchievementEntry& shown = *screen->entries[size_t(id)];
        EXPECT_EQ(textOf(shown.title).find("not found"), std::string::npos) << id;
        EXPECT_EQ(textOf(shown.text).find("not found"), std::string::npos) << id;
        expectFits(shown.title, "title " + std::to_string(id));
        expectFits(shown.text, "text " + std::to_string(id));
    }
    for (velmara::ui::Text* text : {screen->leftPart->title, screen->leftPart->totals}) {
        text->update(0.0f, velmara::ui::NO_CURSOR);
        expectFits(text->label, textOf(text->label));
    }
    for (velmara::ui::Button* button : {screen->leftPart->backButton, screen->leftPart->ceremonialButton}) {
        ASSERT_NE(button->caption, nullptr);
        EXPECT_LE(button->caption->layoutLine(0, nullptr), button->size.width) << textOf(*button->caption);
    }
}

} // namespace

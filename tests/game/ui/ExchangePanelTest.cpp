// The exchangers' speech cloud: the wants coloured by the stock, the arrow
// only between wants and a reward, and the fade by the "clouds" times.
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/ExchangePanel.h"
#include "tests/game/ui/InterfaceFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ruvo;
using velmara::test::InterfaceSizes;

namespace {

// Rock, wood, food, sandal, mana.
using Amounts = uint32_t[kResourceCount];

// Returns an empty string when the label holds no text, so the comparison never builds from a null
// pointer.
std::u16string textOf(const velmara::video::TextLabel& label)
{
    return label.text() != nullptr ? std::u16string(label.text()) : std::u16string();
}

// SetUp sets the cloud phases to 0.5 s appearing, 2 s shown and 1 s disappearing. It also gives
// the ingame atlas 35 frames, with the cloud frame sized 140 × 64.
class Panel : public velmara::test::InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        saved = g_balance;
        g_balance.ui.clouds.appear_time = 0.5f;
        g_balance.ui.clouds.show_time = 2.0f;
        g_balance.ui.clouds.disappear_time = 1.0f;
        provider.add("interface/ingame.tga", velmara::test::tgaImage(256, 256));
        provider.addText("interface/ingame.tai",
                         velmara::test::taiFrames(35, {{ExchangePanel::kCloudFrame, {140, 64}}}));
        panel = std::make_unique<ExchangePanel>();
    }
    void TearDown() override
    {
        panel.reset();
        g_balance = saved;
        InterfaceFilesTest::TearDown();
    }
    // How often the arrow and the labels are drawn once the cloud is up.
    std::pair<size_t, size_t> drawnShown()
    {
        // Updating by 0.5 s covers the whole appear time before drawing. The pair returned counts
        // arrow draws and text draws.
        panel->show();
        panel->update(0.5f);
        velmara::test::DrawLog log;
        panel->draw();
        return {log.countOf(&panel->text.arrow), log.texts.size()};
    }

    BalanceData saved;
    Level level;
    std::unique_ptr<ExchangePanel> panel;
};

TEST_F(Panel, TheWantsAreRedUntilTheStockCoversThemAndTheArrowLeadsOnlyToAReward)
{
    // The amounts are in rock, wood, food, sandal, mana order: 3 rock and 5 food.
    const Amounts needed = {3, 0, 5, 0, 0};
    level.stock[kResourceFood] = 4;
    // A stock of 4 food is short of 5, so the food want gets different colour markup than at 5.
    // The rock want keeps its markup because its stock is 0.
    panel->fill(needed, DropContent{}, &level);
    EXPECT_EQ(textOf(panel->text.costLabel), u"F^9105^C R^9103^C");
    level.stock[kResourceFood] = 5;
    panel->fill(needed, DropContent{}, &level);
    EXPECT_EQ(textOf(panel->text.costLabel), u"F^1515^C R^9103^C");
    // Without a reward, the wants share one line, with no arrow and one text.
    EXPECT_EQ(drawnShown(), (std::pair<size_t, size_t>{0, 1}));
    // With a reward the wants take a line each, then the arrow and the
    // reward.
    DropContent wood;
    wood.amounts[kResourceWood] = 10;
    panel->fill(needed, wood, &level);
    EXPECT_EQ(textOf(panel->text.costLabel), u"F^1515^C\nR^9103^C");
    EXPECT_EQ(textOf(panel->text.yieldLabel), u"W^96010^C");
    const int costs = 2 * InterfaceSizes::kSymbolGlyph;
    // contentWidth is two want glyphs, the arrow, an 8-pixel gap, and three glyphs for the reward.
    EXPECT_EQ(panel->contentWidth, costs + InterfaceSizes::kArrowWidth + 8 + 3 * InterfaceSizes::kSymbolGlyph);
    // The reward label starts where the wants, the arrow and the gap end.
    EXPECT_EQ(panel->text.yieldLabel.x(), panel->text.costLabel.x() + costs + InterfaceSizes::kArrowWidth + 8);
    EXPECT_EQ(drawnShown(), (std::pair<size_t, size_t>{1, 2}));
    // Wanting nothing for an item: its letter alone.
    DropContent shield;
    shield.kind = 5;
    // Kind 5 with no wants shows only the letter, one glyph wide, with no arrow.
    panel->fill(Amounts{}, shield, &level);
    EXPECT_EQ(textOf(panel->text.yieldLabel), u"e");
    EXPECT_EQ(panel->contentWidth, InterfaceSizes::kSymbolGlyph);
    EXPECT_EQ(drawnShown(), (std::pair<size_t, size_t>{0, 1}));
}

TEST_F(Panel, WithAnAppearTimeOfHalfASecondItIsFullyVisibleHalfASecondAfterShowing)
{
    panel->fill(Amounts{0, 1, 0, 0, 0}, DropContent{}, &level);
    panel->update(0.0f);
    // Before show, an update leaves the cloud at alpha 0.
    EXPECT_EQ(panel->cloud.alpha, 0);
    panel->show();
    // Fourteen frames of 1/30 s reach about 0.467 s, short of 0.5 s. The fifteenth frame reaches
    // 0.5 s and full alpha.
    for (int frame = 0; frame < 14; ++frame)
        panel->update(1.0f / 30.0f);
    EXPECT_LT(panel->cloud.alpha, 255);
    panel->update(1.0f / 30.0f);
    EXPECT_EQ(panel->cloud.alpha, 255);
    EXPECT_EQ(panel->text.costLabel.color(), 0xFFFFFFFFu);
    // Up until the show time is over, then gone a second later.
    panel->update(1.4f);
    EXPECT_EQ(panel->tail.alpha, 255);
    panel->update(0.5f);
    // 127 is 255 halved and truncated. The cost label's alpha byte follows the cloud's.
    EXPECT_EQ(panel->cloud.alpha, 127);
    EXPECT_EQ(panel->text.costLabel.color() >> 24, 127u);
    panel->update(0.5f);
    velmara::test::DrawLog log;
    panel->draw();
    // After one more half second the cloud draws nothing.
    EXPECT_TRUE(log.order.empty());
}

TEST_F(Panel, ACloudWithoutItsPictureOrAnAppearTimeStillShowsItsContentAtOnce)
{
    // The fixture's panel is dropped and the atlas text is replaced by three frames without the
    // cloud frame, before the bare panel is built.
    panel.reset();
    provider.addText("interface/ingame.tai", velmara::test::taiFrames(3, {}));
    g_balance.ui.clouds.appear_time = 0.0f;
    ExchangePanel bare;
    bare.fill(Amounts{0, 0, 0, 0, 1}, DropContent{}, &level);
    // With no cloud frame, the cloud keeps a scale of 1.
    EXPECT_EQ(bare.cloud.scaleX, 1.0f);
    bare.show();
    bare.update(0.0f);
    // An appear time of 0 gives full alpha on the first update after show.
    EXPECT_EQ(bare.alpha, 1.0f);
    velmara::test::DrawLog log;
    bare.draw();
    // The cloud itself is never drawn, while the one text still is.
    EXPECT_EQ(log.countOf(&bare.cloud), 0u);
    EXPECT_EQ(log.texts.size(), 1u);
}

} // namespace

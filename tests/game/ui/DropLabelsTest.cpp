// The drop labels: which label a collected drop takes, the icon's flight to
// its main-bar counter and the pop there, and the drop given back at the
// end.
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/ObjectAtlases.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/DropLabels.h"
#include "tests/support/InterfaceArt.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ruvo;
using velmara::test::InterfaceArt;

namespace {

class DropLabelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedBalance = g_balance;
        g_balance.ui.drop_upward_shower.velocity = {0.0f, -40.0f};
        g_balance.ui.drop_upward_shower.time = 1.0f;
        // The five resource icons at rest.
        art.addAtlas("spring/drop", InterfaceArt::atlasText(5, {}));
        labels = new DropLabels();
    }
    void TearDown() override
    {
        delete labels;
        for (LevelDrop* drop : drops)
            drop->release();
        releaseObjectAtlases();
        g_balance = savedBalance;
    }

    // A drop at rest at that point, the test holding its only reference.
    LevelDrop* makeDrop(uint32_t kind, ResourceIndex resource, uint32_t amount, int32_t x = 400, int32_t y = 300)
    {
        DropContent content;
        content.kind = kind;
        content.amounts[resource] = amount;
        auto* drop = new LevelDrop(0, nullptr, content);
        drop->update(LevelDrop::kFlightTime);
        drop->sprite.x = x;
        drop->sprite.y = y;
        drops.push_back(drop);
        return drop;
    }

    // The drop icons drawn by one draw of the labels.
    std::vector<velmara::test::RecordingRender2D::Drawn> drawIcons()
    {
        render.drawn.clear();
        render.texts.clear();
        labels->draw();
        return render.drawn;
    }

    // One icon drawn, of that frame, place and alpha.
    void expectIcon(uint32_t frame, int32_t x, int32_t y, uint8_t alpha)
    {
        const auto icons = drawIcons();
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].frame, frame);
        EXPECT_EQ(icons[0].x, x);
        EXPECT_EQ(icons[0].y, y);
        EXPECT_EQ(icons[0].alpha, alpha);
    }

    BalanceData savedBalance;
    InterfaceArt art;
    velmara::test::RecordingRender2D render;
    DropLabels* labels = nullptr;
    std::vector<LevelDrop*> drops;
};

TEST_F(DropLabelsTest, AFoodAndWoodDropFliesToTheFoodCounterAndPopsThereForThreeQuarterSeconds)
{
    // A missing "time" is read as 0, which flies for one second as well.
    for (const float time : {1.0f, 0.0f}) {
        g_balance.ui.drop_upward_shower.time = time;
        LevelDrop* drop = makeDrop(0, kResourceWood, 2);
        drop->content.amounts[kResourceFood] = 3;
        labels->add(drop);
        EXPECT_EQ(drop->sprite.alpha, 0u);  // the icon stands in for it
        EXPECT_EQ(drop->count(), 2u);
        expectIcon(0, 400, 300, 255);
        EXPECT_TRUE(render.texts.empty());  // the text fades in

        labels->update(0.5f);
        expectIcon(0, 304, 167, 165);  // halfway to (209, 35)
        ASSERT_EQ(render.texts.size(), 1u);
        EXPECT_EQ(render.texts[0].y, 280);  // risen by half a second at 40 px/s
        EXPECT_EQ(render.texts[0].color >> 24, 255u);
        EXPECT_FALSE(drop->released);

        labels->update(0.5f);
        expectIcon(0, 209, 35, 191);
        EXPECT_FLOAT_EQ(render.drawn[0].sprite->scaleX, 0.75f);
        EXPECT_TRUE(render.texts.empty());
        // The drop is let go at the counter for the level to apply.
        EXPECT_TRUE(drop->released);
        EXPECT_EQ(drop->count(), 1u);

        labels->update(0.5f);
        expectIcon(0, 209, 35, 63);
        labels->update(0.25f);
        EXPECT_TRUE(drawIcons().empty());
    }
}

TEST_F(DropLabelsTest, AThirtyThirdDropTakesOverTheLabelWithTheLargestProgressFinishingItAtOnce)
{
    for (unsigned i = 0; i < DropLabels::kCount; ++i) {
        labels->add(makeDrop(0, kResourceRock, 1));
        labels->update(0.01f);
    }
    LevelDrop* latest = makeDrop(0, kResourceMana, 4, 100, 100);
    labels->add(latest);
    EXPECT_TRUE(drops[0]->released);
    EXPECT_EQ(drops[0]->count(), 1u);
    EXPECT_EQ(drops[0]->sprite.x, 456);  // hidden at the rocks counter
    EXPECT_EQ(drops[0]->sprite.y, 35);
    EXPECT_FALSE(drops[1]->released);
    EXPECT_EQ(latest->count(), 2u);
    EXPECT_EQ(drawIcons().size(), size_t(DropLabels::kCount));
    EXPECT_EQ(render.drawn[0].frame, 4u);  // mana, in the first label
    EXPECT_EQ(render.drawn[0].x, 100);

    // Leaving the level gives every drop back.
    labels->reset();
    for (LevelDrop* drop : drops)
        EXPECT_EQ(drop->count(), 1u);
    EXPECT_TRUE(drawIcons().empty());
}

TEST_F(DropLabelsTest, ADropOfAnotherKindNeverOccupiesALabelAndOneWithoutAmountsOnlyShowsItsText)
{
    labels->add(nullptr);
    LevelDrop* shield = makeDrop(5, kResourceFood, 0);
    labels->add(shield);
    EXPECT_TRUE(shield->released);
    EXPECT_FALSE(shield->taken);  // it fades out by itself
    EXPECT_EQ(shield->count(), 1u);
    for (const DropLabel& label : labels->labels)
        EXPECT_TRUE(label.isFree());

    LevelDrop* empty = makeDrop(0, kResourceFood, 0);
    labels->add(empty);
    labels->update(0.5f);
    EXPECT_TRUE(drawIcons().empty());
    EXPECT_EQ(render.texts.size(), 1u);
    labels->update(0.5f);
    EXPECT_TRUE(empty->released);
}

} // namespace

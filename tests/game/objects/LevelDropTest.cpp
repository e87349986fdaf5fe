// A drop's animation choice, its two-hop flight, glow, fade and drawing.
#include "game/level/LevelGrid.h"
#include "game/objects/LevelDrop.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ruvo;

namespace {

// Fills the amounts from the front of the array in the order given, so {0, 3, 3} sets only the
// first three; unlisted amounts keep DropContent's defaults.
DropContent content(uint32_t kind, std::initializer_list<uint32_t> amounts)
{
    DropContent result;
    result.kind = kind;
    uint32_t i = 0;
    for (uint32_t amount : amounts)
        result.amounts[i++] = amount;
    return result;
}

uint32_t animationOf(const DropContent& carried)
{
    // Builds a drop on cell 0 with no source just to ask for its animation, then gives it back
    // with release() rather than delete.
    LevelDrop* drop = new LevelDrop(0, nullptr, carried);
    const uint32_t number = drop->pickAnimation();
    drop->release();
    return number;
}

TEST(Drop, TheAnimationShowsTheSpecialItemOrTheLargestAmount)
{
    // Amounts are rock, wood, food, sandal, mana; animations 0 food, 1 wood,
    // 2 rock, 3 sandal, 4 mana, ties going to the first of that order.
    EXPECT_EQ(animationOf(content(0, {})), 0u);
    EXPECT_EQ(animationOf(content(0, {5})), 2u);
    // Food 3 ties with wood 3, and food comes first in the animation order, so the answer is 0.
    EXPECT_EQ(animationOf(content(0, {0, 3, 3})), 0u);
    // Rock 4 ties with mana 4; rock comes before mana, so rock's animation 2 wins.
    EXPECT_EQ(animationOf(content(0, {4, 0, 0, 0, 4})), 2u);
    EXPECT_EQ(animationOf(content(0, {0, 0, 0, 2, 2})), 3u);
    EXPECT_EQ(animationOf(content(0, {0, 0, 0, 0, 1})), 4u);
    // A non-zero kind overrides the amounts: kind 1 gives 5 and kind 9 gives 13, four above the
    // kind in both cases.
    EXPECT_EQ(animationOf(content(1, {9})), 5u);
    EXPECT_EQ(animationOf(content(9, {})), 13u);
}

TEST(Drop, ItHopsTwiceAlongTheColumnStepAndGrowsToFullSize)
{
    const uint32_t cell = LevelGrid::cellIndex(10, 12);
    const GridPoint point = LevelGrid::cellToScreen(cell);
    // The fourth argument is 0.0f, so the drop stays in its column; the drop below uses 1.0f and
    // travels 60 pixels.
    LevelDrop* still = new LevelDrop(cell, nullptr, 0.0f, content(0, {1}));
    // The start is 16 pixels left of and 25 pixels above the cell's screen point.
    EXPECT_EQ(still->startX, point.x - 16);
    EXPECT_EQ(still->startY, point.y - 25);
    EXPECT_EQ(still->sprite.scaleX, 0.0f);
    int32_t highest = still->startY;
    // Twelve steps of 0.05 s make 0.6 s, which covers both hops; by then the drop is back on
    // startY at full scale.
    for (int step = 1; step <= 12; ++step) {
        still->update(0.05f);
        EXPECT_EQ(still->sprite.x, still->startX);
        highest = std::min(highest, still->sprite.y);
    }
    EXPECT_LE(highest, still->startY - 39);
    EXPECT_EQ(still->sprite.y, still->startY);
    EXPECT_FLOAT_EQ(still->sprite.scaleX, 1.0f);
    still->release();

    // Half way through the second hop's top; one cell along at the end.
    LevelDrop* away = new LevelDrop(cell, nullptr, 1.0f, content(0, {1}));
    away->update(0.15f);
    // After 0.15 s it is 15 of 60 pixels along, so x moves evenly over the 0.6 s flight.
    EXPECT_EQ(away->sprite.x, away->startX + 15);
    // int32_t(-36.25f) truncates toward zero, giving 36 pixels above the start.
    EXPECT_EQ(away->sprite.y, away->startY + int32_t(3.75f - 40.0f));
    // An over-long step clamps to the end of the flight: 60 pixels along and 15 below the start.
    away->update(1.0f);
    EXPECT_EQ(away->sprite.x, away->startX + 60);
    EXPECT_NEAR(away->sprite.y, away->startY + 15, 1);  // the hop's last trace truncates
    away->release();
}

TEST(Drop, ItGlowsWhileHoveredFadesOnceReleasedAndStaysPutOnceTaken)
{
    LevelDrop* drop = new LevelDrop(40, nullptr, 0.0f, content(5, {}));
    // Finishes the flight first, so only glow and fade change below.
    drop->update(1.0f);
    // The hover flag is set before each update because each update clears it.
    for (int i = 0; i < 4; ++i) {
        drop->hovered = true;
        drop->update(0.05f);
    }
    EXPECT_FLOAT_EQ(drop->glow, 1.0f);
    EXPECT_FALSE(drop->hovered);  // set again by the level each frame
    // Glow falls by 0.5 every 0.1 s, so it reaches 0 after 0.2 s.
    drop->update(0.1f);
    EXPECT_FLOAT_EQ(drop->glow, 0.5f);
    drop->update(0.1f);
    EXPECT_FLOAT_EQ(drop->glow, 0.0f);

    drop->released = true;
    // Once released, alpha falls by 4 a second: 0.125 s halves it, and 0.5 × 255 = 127.5 truncates
    // to 127.
    drop->update(0.125f);
    EXPECT_FLOAT_EQ(drop->alpha, 0.5f);
    EXPECT_EQ(drop->sprite.alpha, 127u);
    drop->update(0.125f);
    // The second half-step may land a float epsilon above zero instead of exactly 0.
    EXPECT_LE(drop->alpha, 1.1920929e-7f);
    EXPECT_EQ(drop->sprite.alpha, 0u);

    // A taken drop holds the scale, alpha and point given here through later updates; 0.8 × 255
    // gives 204.
    drop->placeAt(0.5f, 0.8f, velmara::video::Point{300, 200});
    EXPECT_TRUE(drop->taken);
    for (int i = 0; i < 3; ++i)
        drop->update(1.0f);
    EXPECT_EQ(drop->sprite.x, 300);
    EXPECT_EQ(drop->sprite.y, 200);
    EXPECT_FLOAT_EQ(drop->sprite.scaleX, 0.5f);
    EXPECT_FLOAT_EQ(drop->alpha, 0.8f);
    EXPECT_EQ(drop->sprite.alpha, 204u);
    drop->release();
}

TEST(Drop, AGlowingDropIsDrawnASecondTimeAtHalfItsGlow)
{
    velmara::test::RecordingRender2D render;
    LevelDrop* drop = new LevelDrop(40, nullptr, 0.0f, content(0, {1}));
    // Ends the flight so the first draw is at full alpha.
    drop->update(1.0f);
    drop->draw();
    ASSERT_EQ(render.drawn.size(), 1u);
    EXPECT_EQ(render.drawn[0].alpha, 255u);
    drop->glow = 1.0f;
    // Glow adds a second draw, so one call records two entries; the extra one is at half of glow
    // 1.0, so 127.
    drop->draw();
    ASSERT_EQ(render.drawn.size(), 3u);
    EXPECT_EQ(render.drawn[2].alpha, 127u);
    // The glow pass must put the sprite's alpha and blend mode back, or the next normal draw would
    // inherit them.
    EXPECT_EQ(drop->sprite.alpha, 255u);  // restored after the glow
    EXPECT_EQ(drop->sprite.blendMode, 0u);
    drop->release();
}

} // namespace

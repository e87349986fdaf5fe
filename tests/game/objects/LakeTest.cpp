// The lake over the data set's balance and pictures: what a
// level file makes of it, the fish it gives until none are left, and the
// rings and leaping fish on its water.
#include "engine/video/TextureAtlas.h"
#include "game/objects/Lake.h"
#include "tests/game/objects/ProductionFixture.h"
#include "tests/game/objects/SavedForm.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

using namespace ruvo;

namespace {

#ifdef RUVO_DATA_DIR

using testsupport::savedForm;

class LakeTest : public testsupport::ProductionFixture<Lake> {
protected:
    LakeTest() : ProductionFixture(0, 0) {}
    static Lake* read(const char* text)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(text));
        return dynamic_cast<Lake*>(LevelObject::create(document.first_child()));
    }
    // One worker's catch, worked to its end.
    static void fish(Lake& lake)
    {
        lake.startAction(1);
        int frames = 0;
        while (!lake.progressAction(1, kFrame) && ++frames < 10000) {
        }
        lake.completeAction();
    }

};

// The same without the lake's pictures.
class LakeWithoutArt : public testsupport::ProductionFixture<Lake> {
protected:
    LakeWithoutArt() : ProductionFixture(0, 0) {}
    void SetUp() override
    {
        ProductionFixture::SetUp();
        packages.reset();
    }
};

TEST_F(LakeTest, ALakeWithoutAttributesIsSmallAndEmptyAndATooLargeTypeIsTheLargest)
{
    Lake* plain = read("<lake position='30'/>");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->type, Lake::kSmall);
    EXPECT_EQ(plain->fishes, 0u);
    EXPECT_EQ(plain->getActionMask(), 0u);
    Lake* large = read("<lake type='5' fishes='2' position='40'/>");
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->type, 2u);
    EXPECT_EQ(large->getActionMask(), 1u);
    // The water and the shore of the largest size, by number.
    EXPECT_STREQ(large->shadowSprite->animation->name, "2");
    EXPECT_STREQ(large->mainSprite->animation->name, "5");
    delete plain;
    delete large;
}

TEST_F(LakeTest, ItSavesItsTypeAndTheFishesLeft)
{
    Lake* lake = read("<lake type='1' fishes='9' position='358'/>");
    ASSERT_NE(lake, nullptr);
    g_balance.objects.lake.yield[kResourceFood] = 3;
    std::copy(std::begin(g_balance.objects.lake.yield), std::end(g_balance.objects.lake.yield), lake->catchAmounts);
    fish(*lake);
    EXPECT_EQ(savedForm(*lake), "<lake position=\"358\" type=\"1\" fishes=\"6\"/>");
    delete lake;
}

// Each catch takes its food from the fishes; the action is offered while
// any are left, and the catch goes out as the lake's stored output.
TEST_F(LakeTest, NineFishesGiveThreeCatchesOfThreeThenOnlyRings)
{
    g_balance.objects.lake.yield[kResourceFood] = 3;
    Lake* lake = new Lake(200, 1, 9);
    level.addObject(lake);
    ASSERT_GT(g_balance.objects.lake.action.rate, 0.0f);
    for (uint32_t left : {9u, 6u, 3u}) {
        EXPECT_EQ(lake->fishes, left);
        ASSERT_EQ(lake->getActionMask(), 1u);
        fish(*lake);
    }
    EXPECT_EQ(lake->fishes, 0u);
    EXPECT_EQ(lake->getActionMask(), 0u);
    EXPECT_EQ(lake->output[kResourceFood], 9u);
}

// Two workers finish one catch in the same step, and a catch may be larger
// than what is left: the count ends at 0 and the lake stops offering work.
TEST_F(LakeTest, TheFishCountNeverWrapsBelowZero)
{
    g_balance.objects.lake.yield[kResourceFood] = 4;
    Lake* lake = new Lake(200, 0, 6);
    level.addObject(lake);
    fish(*lake);
    // The second worker on the same action.
    lake->completeAction();
    EXPECT_EQ(lake->fishes, 2u);
    EXPECT_EQ(lake->output[kResourceFood], 4u);
    fish(*lake);
    EXPECT_EQ(lake->fishes, 0u);
    EXPECT_EQ(lake->getActionMask(), 0u);
    EXPECT_EQ(savedForm(*lake), "<lake position=\"200\" type=\"0\" fishes=\"0\"/>");
}

// Without fish only rings come, each shortly after the last has spread,
// around the middle of the water; no fish leaps and nothing is heard.
TEST_F(LakeTest, AnEmptyLakeShowsRingAfterRingWithShortPauses)
{
    Lake* lake = new Lake(200, Lake::kSmall, 0);
    level.addObject(lake);
    const LevelPoint water{lake->shadowSprite->x, lake->shadowSprite->y};
    const velmara::video::AtlasFrame* frame = lake->shadowSprite->currentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(lake->centre.x, water.x + frame->offsetX + frame->width / 2);
    EXPECT_EQ(lake->centre.y, water.y + frame->offsetY + frame->height / 2);
    int rings = 0;
    float hiddenFor = 0.0f;
    float longestPause = 0.0f;
    bool shown = false;
    for (int i = 0; i < 30 * 20; ++i) {
        lake->update(kFrame);
        const bool now = lake->rings.alpha != 0;
        if (now && !shown) {
            ++rings;
            longestPause = std::max(longestPause, hiddenFor);
            EXPECT_EQ(std::strncmp(lake->rings.animation->name, "rings", 5), 0);
            // The small lake's second offsets are a third as wide.
            EXPECT_GE(lake->rings.x - lake->centre.x, -5);
            EXPECT_LE(lake->rings.x - lake->centre.x, 4);
            EXPECT_GE(lake->rings.y - lake->centre.y, -9);
            EXPECT_LE(lake->rings.y - lake->centre.y, 8);
        }
        hiddenFor = now ? 0.0f : hiddenFor + kFrame;
        shown = now;
        EXPECT_EQ(lake->fish.alpha, 0);
    }
    // A ring lasts at most 1.6 s and the pause is below half a second.
    EXPECT_GE(rings, 9);
    EXPECT_LT(longestPause, Lake::kMaxPause + kFrame);
    EXPECT_EQ(sounds.count("sound/lake_fish.ogg"), 0);
}

// With fish every jump is a leap: rings first, then, after the leap's
// delay, its splash and fish where the leap puts them, and a quiet splash.
TEST_F(LakeTest, AFishLeapsAfterItsRingsWithAQuietSplash)
{
    struct Expected {
        const char* fish;
        LevelPoint offset;
        float delay;
    };
    const Expected table[] = {{"fish11", {-7, -11}, 0.7f}, {"fish12", {-11, -3}, 0.6666667f},
                              {"fish13", {-10, -4}, 0.7f}, {"fish21", {26, 2}, 0.5f},
                              {"fish22", {27, 2}, 0.5666667f}, {"fish31", {-3, 2}, 0.5f},
                              {"fish32", {-3, 2}, 0.5f},     {"fish33", {-3, 2}, 0.5f}};
    Lake* lake = new Lake(200, 2, 5);
    level.addObject(lake);
    int leaps = 0;
    for (int i = 0; i < 30 * 20 && leaps < 6; ++i) {
        lake->update(kFrame);
        if (lake->rings.alpha == 0 || lake->rings.animationTime > 0.0f || lake->fish.animation == nullptr)
            continue;
        // A jump has just begun.
        ++leaps;
        EXPECT_EQ(sounds.count("sound/lake_fish.ogg"), leaps);
        EXPECT_FLOAT_EQ(sounds.last("sound/lake_fish.ogg")->volume.load(), Lake::kFishVolume);
        const Expected* leap = nullptr;
        for (const Expected& row : table)
            if (std::strcmp(row.fish, lake->fish.animation->name) == 0)
                leap = &row;
        ASSERT_NE(leap, nullptr) << lake->fish.animation->name;
        EXPECT_EQ(lake->fish.x - lake->rings.x, leap->offset.x);
        EXPECT_EQ(lake->fish.y - lake->rings.y, leap->offset.y);
        // Hidden until the delay has passed, then shown.
        float waited = 0.0f;
        while (waited + kFrame < leap->delay) {
            EXPECT_EQ(lake->fish.alpha, 0);
            EXPECT_EQ(lake->splash.alpha, 0);
            lake->update(kFrame);
            waited += kFrame;
        }
        lake->update(2 * kFrame);
        EXPECT_EQ(lake->fish.alpha, 255) << leap->fish;
        EXPECT_EQ(lake->splash.alpha, 255) << leap->fish;
    }
    EXPECT_EQ(leaps, 6);
}

// Until the lake's pictures are drawn it still runs, fishes and saves
// without them.
TEST_F(LakeWithoutArt, MissingPicturesAreHarmless)
{
    Lake* lake = new Lake(200, 1, 3);
    level.addObject(lake);
    EXPECT_EQ(Lake::atlases().get(0), nullptr);
    for (int i = 0; i < 300; ++i)
        lake->update(kFrame);
    for (uint32_t layer : {1u, 2u, 4u, 8u, 16u})
        lake->draw(layer);
    EXPECT_EQ(lake->getActionMask(), 1u);
    EXPECT_EQ(savedForm(*lake), "<lake position=\"200\" type=\"1\" fishes=\"3\"/>");
}

#endif

} // namespace

// The totem over the data set's balance: what a level file makes of it,
// the cells its light reaches, lighting it once, and its saved form.
#include "engine/filesystem/Providers.h"
#include "game/objects/LevelTotem.h"
#include "tests/game/objects/SavedForm.h"
#include "tests/game/objects/ProductionFixture.h"
#include "tests/support/MemoryProvider.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string>

using namespace ruvo;

namespace {

#ifdef RUVO_DATA_DIR

class Totem : public testsupport::ProductionFixture<LevelTotem> {
protected:
    Totem() : ProductionFixture(0, 0) {}
    void SetUp() override
    {
        ProductionFixture::SetUp();
        // A fire 20 pixels wide that asks to start as if burning a while.
        files.add("particles/totem_fire.emt",
                  std::string("<emitter width=\"0.2\" height=\"0.1\" maxparticles=\"8\" maxlifetime=\"1\" "
                              "startspeedfrom=\"0.5\" startspeedto=\"0.5\" flags=\"64\"/>"));
        velmara::filesystem::addProvider(&files);
    }
    void TearDown() override
    {
        ProductionFixture::TearDown();
        velmara::filesystem::removeProvider(&files);
    }
    LevelTotem* read(const char* text)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(text));
        auto* totem = dynamic_cast<LevelTotem*>(LevelObject::create(document.first_child()));
        if (totem != nullptr)
            level.addObject(totem);
        return totem;
    }
    static std::string savedForm(const LevelObject& object) { return testsupport::savedForm(object); }
    // The cells of the 7 x 7 square round the totem its light reaches, row
    // by row, "#" lit and "." not.
    static std::string lightAround(const LevelTotem& totem)
    {
        const GridCell own = LevelGrid::cellFromIndex(totem.cellIndex);
        std::string rows;
        for (int32_t dy = -3; dy <= 3; ++dy) {
            for (int32_t dx = -3; dx <= 3; ++dx)
                rows += totem.coversCell(own.column + dx, own.row + dy) ? '#' : '.';
            rows += '\n';
        }
        return rows;
    }

    velmara::test::MemoryProvider files;
};

TEST_F(Totem, RadiusOneLightsTheSquareRoundItAndRadiusZeroTheCross)
{
    LevelTotem* one = read("<totem position='204'/>");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->radius, 1u);
    EXPECT_EQ(lightAround(*one), ".......\n.......\n..###..\n..###..\n..###..\n.......\n.......\n");
    LevelTotem* none = read("<totem radius='0' position='204'/>");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(lightAround(*none), ".......\n.......\n...#...\n..###..\n...#...\n.......\n.......\n");
    LevelTotem* two = read("<totem radius='2' position='204'/>");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(lightAround(*two), ".......\n..###..\n.#####.\n.#####.\n.#####.\n..###..\n.......\n");
}

// A radius from the file beyond any use is cut to one that lights the whole
// map; its fire is that many times as wide, not without end.
TEST_F(Totem, AHugeRadiusIsBoundedAndStillLightsTheWholeMap)
{
    LevelTotem* small = read("<totem radius='2' position='204'/>");
    LevelTotem* huge = read("<totem radius='4294967295' active='1' position='0'/>");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->radius, LevelTotem::kMaxRadius);
    EXPECT_FLOAT_EQ(small->fire.width, 40.0f);
    EXPECT_FLOAT_EQ(huge->fire.width, 20.0f * float(LevelTotem::kMaxRadius));
    for (uint32_t cell = 0; cell < LevelGrid::kCellCount; ++cell) {
        const GridCell at = LevelGrid::cellFromIndex(cell);
        ASSERT_TRUE(huge->coversCell(at.column, at.row)) << cell;
    }
    EXPECT_EQ(savedForm(*huge), "<totem position=\"0\" active=\"true\" radius=\"38\"/>");
    huge->strength = 1e30f;
    EXPECT_TRUE(huge->coversCell(0, 0));
    EXPECT_FALSE(huge->coversCell(200, 0));
}

TEST_F(Totem, TheFileSaysWhetherItBurnsAndWhatLightingItCosts)
{
    LevelTotem* lit = read("<totem active='Yes' position='100'/>");
    ASSERT_NE(lit, nullptr);
    EXPECT_TRUE(lit->active);
    EXPECT_TRUE(lit->lit);
    EXPECT_EQ(lit->getActionMask(), 0u);
    EXPECT_GT(lit->fire.liveCount, 0u) << "burning from the start";
    LevelTotem* unlit = read("<totem active='no' radius='2' position='204'><needed mana='3' woods='2'/></totem>");
    ASSERT_NE(unlit, nullptr);
    EXPECT_FALSE(unlit->active);
    EXPECT_FALSE(unlit->lit);
    EXPECT_EQ(unlit->getActionMask(), 1u);
    EXPECT_EQ(unlit->getActionDesc(1)->cost[kResourceMana], 3u);
    EXPECT_EQ(unlit->getActionDesc(1)->cost[kResourceWood], 2u);
    EXPECT_EQ(unlit->getActionDesc(1)->rate, g_balance.objects.totem.action.rate);
    EXPECT_EQ(savedForm(*unlit), "<totem position=\"204\" radius=\"2\"><needed woods=\"2\" mana=\"3\"/></totem>");
    // Costing nothing it saves no "needed"; the radius is always written.
    LevelTotem* costless = read("<totem position='5'><needed/></totem>");
    ASSERT_NE(costless, nullptr);
    EXPECT_EQ(savedForm(*costless), "<totem position=\"5\" radius=\"1\"/>");
}

// Worked to its end it lights once: the flag the fog reads, the sound, the
// fire; the glow then pulses between half and full every 1/0.75 s.
TEST_F(Totem, LightingItOnceStartsFireAndGlowForTheRestOfTheLevel)
{
    LevelTotem* totem = read("<totem position='204'><needed mana='3'/></totem>");
    ASSERT_NE(totem, nullptr);
    const float rate = totem->action.rate;
    ASSERT_GT(rate, 0.0f);
    totem->startAction(1);
    int frames = 0;
    while (!totem->progressAction(1, kFrame) && ++frames < 10000) {
    }
    EXPECT_NEAR(frames * kFrame, 1.0f / rate, 2 * kFrame);
    totem->completeAction();
    // A second worker finishing the same lighting.
    totem->completeAction();
    EXPECT_TRUE(totem->active);
    EXPECT_TRUE(totem->lit);
    EXPECT_EQ(totem->getActionMask(), 0u);
    EXPECT_EQ(sounds.count("sound/totem_activated.ogg"), 1);
    EXPECT_FLOAT_EQ(sounds.last("sound/totem_activated.ogg")->volume.load(), 1.0f);
    EXPECT_GT(totem->fire.liveCount, 0u);
    uint8_t lowest = 255;
    uint8_t highest = 0;
    for (int i = 0; i < 60; ++i) {
        totem->update(kFrame);
        EXPECT_GE(totem->glowPhase, 0.0f);
        EXPECT_LT(totem->glowPhase, 1.0f);
        lowest = std::min(lowest, totem->glow.alpha);
        highest = std::max(highest, totem->glow.alpha);
    }
    EXPECT_NEAR(totem->glowPhase, 60 * kFrame * LevelTotem::kGlowSpeed - 1.0f, 1e-4f);
    EXPECT_NEAR(lowest, 127, 2);
    EXPECT_NEAR(highest, 255, 2);
    EXPECT_EQ(savedForm(*totem), "<totem position=\"204\" active=\"true\" radius=\"1\"><needed mana=\"3\"/></totem>");
}

#endif

} // namespace

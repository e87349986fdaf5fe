/*
 * Exercises the level building base and its factory. LevelBuilding::create maps an XML element's
 * type to a concrete class and reads the grade, the ruined state and kind-specific attributes, and
 * save writes the element back. The Shed subclass drives the shared runtime behaviour: damage,
 * actions, construction dust and loop sound, frame fades, the lives panel, the marker and output
 * stock. The Buildings fixture brackets each test with createScenarioEvents and
 * deleteScenarioEvents. Played sounds and drawn sprites are checked through recorder objects that
 * the tests create and then query.
 */
#include "engine/core/Random.h"
#include "engine/sound/Instance.h"
#include "engine/video/Sprite.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelGrid.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelBarrier.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelRam.h"
#include "game/objects/LevelRoad.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelRuvo.h"
#include "game/objects/LevelStatue.h"
#include "game/objects/LevelStatue2.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelTreeOfLove.h"
#include "game/objects/LevelWaterPump.h"
#include "engine/ui/Image.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <sstream>
#include <string>

using namespace ruvo;

namespace {

// Paths matched by SoundRecorder::count and last; they must equal the paths the building code
// plays, or the counts below read zero.
constexpr const char* kLoop = "sound/construct_repair_loop.ogg";
constexpr const char* kFinish = "sound/construct_finish.ogg";
constexpr const char* kDestroy = "sound/building_destroy.ogg";

// A building with a main sprite and nothing else of its own.
class Shed : public LevelBuilding {
public:
    // Gives the shed texture-less main and shadow sprites so draw has sprites to emit and the fade
    // test has a main sprite to inspect.
    explicit Shed(uint32_t cell = 0, Footprint size = Footprint{2, 2}) : LevelBuilding(cell, size, 1, false)
    {
        mainSprite = new velmara::video::Sprite(nullptr);
        shadowSprite = new velmara::video::Sprite(nullptr);
    }
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    // An empty mask: the tests start actions directly with chosen bits rather than offering them.
    uint32_t getActionMask() const override { return 0; }
};

class Buildings : public ::testing::Test {
protected:
    void SetUp() override { createScenarioEvents(); }
    void TearDown() override { deleteScenarioEvents(); }

    // Parses xml into the fixture's document, replacing the previous one, and hands its first
    // element to the factory; the document is kept in the fixture, so the element stays valid
    // while create reads it.
    LevelBuilding* make(const char* xml)
    {
        m_document.reset();
        EXPECT_TRUE(m_document.load_string(xml));
        return LevelBuilding::create(m_document.first_child());
    }

private:
    pugi::xml_document m_document;
};

TEST_F(Buildings, EveryTypeMakesItsClassWithItsFootprint)
{
    struct Case {
        const char* type;
        bool (*is)(const LevelBuilding*);
        Footprint size;
    };
// A captureless lambda, so it converts to the function pointer in Case; it checks the building's
// dynamic type.
#define KIND(T) [](const LevelBuilding* b) { return dynamic_cast<const T*>(b) != nullptr; }
    const Case cases[] = {
        {"altar", KIND(LevelAltar), {2, 2}},         {"arable", KIND(LevelArable), {2, 2}},
        {"barrier", KIND(LevelBarrier), {2, 2}},     {"bridge", KIND(LevelBridge), {1, 2}},
        {"grove", KIND(LevelGrove), {2, 2}},         {"hut", KIND(LevelHut), {2, 2}},
        {"market", KIND(LevelMarket), {2, 2}},       {"ruvo", KIND(LevelRuvo), {2, 2}},
        {"quarry", KIND(LevelQuarry), {2, 2}},       {"ram", KIND(LevelRam), {2, 2}},
        {"road", KIND(LevelRoad), {3, 3}},           {"statue", KIND(LevelStatue), {3, 3}},
        {"statue2", KIND(LevelStatue2), {3, 3}},     {"stockade", KIND(LevelStockade), {1, 1}},
        {"temple", KIND(LevelTemple), {3, 3}},       {"rock", KIND(LevelRock), {1, 1}},
        {"tree_of_love", KIND(LevelTreeOfLove), {2, 2}}, {"waterpump", KIND(LevelWaterPump), {3, 2}},
    };
#undef KIND
    for (const Case& entry : cases) {
        // Each case sets only the type, so everything else comes from the defaults create applies.
        const std::string xml = std::string("<building type='") + entry.type + "'/>";
        LevelBuilding* building = make(xml.c_str());
        ASSERT_NE(building, nullptr) << entry.type;
        EXPECT_TRUE(entry.is(building)) << entry.type;
        // No position attribute, so the cell index defaults to 0.
        EXPECT_EQ(building->cellIndex, 0u);
        // The kinds whose own issue sets their footprint keep their
        // stand-in's; the others have their own already.
        if (entry.size.width != 1 || entry.size.height != 1) {
            EXPECT_EQ(building->footprint.width, entry.size.width) << entry.type;
            EXPECT_EQ(building->footprint.height, entry.size.height) << entry.type;
        }
        // Objects from create are freed with release.
        building->release();
    }
    // The type lookup is exact: a missing or empty type, a different case or a trailing space each
    // give null.
    for (const char* xml : {"<building/>", "<building type=''/>", "<building type='Hut'/>", "<building type='hut '/>"})
        EXPECT_EQ(make(xml), nullptr) << xml;
}

TEST_F(Buildings, GradeAndRuinedStateComeFromTheElement)
{
    LevelBuilding* plain = make("<building type='barrier'/>");
    ASSERT_NE(plain, nullptr);
    // Without a grade attribute a building starts at grade 1, intact, with lives at its maximum.
    EXPECT_EQ(plain->grade, 1u);
    EXPECT_FALSE(plain->ruined);
    EXPECT_FLOAT_EQ(plain->lives, float(plain->maxLives));
    plain->release();
    // Every one of these spellings reads as true for destroyed, and the grade is still read
    // alongside it.
    for (const char* text : {"yes", "Y", "true", "T", "1"}) {
        const std::string xml = std::string("<building type='statue' grade='2' destroyed='") + text + "'/>";
        LevelBuilding* ruined = make(xml.c_str());
        ASSERT_NE(ruined, nullptr);
        EXPECT_TRUE(ruined->ruined) << text;
        EXPECT_EQ(ruined->grade, 2u);
        ruined->release();
    }
    // 'no' leaves the statue intact.
    LevelBuilding* intact = make("<building type='statue' destroyed='no'/>");
    EXPECT_FALSE(intact->ruined);
    intact->release();
    // Texts that are no unsigned grade read as the first built grade.
    for (const char* grade : {"-3", "4294967296", "x", ""}) {
        const std::string xml = std::string("<building type='hut' grade='") + grade + "'/>";
        LevelBuilding* hut = make(xml.c_str());
        ASSERT_NE(hut, nullptr);
        EXPECT_EQ(hut->grade, 1u) << grade;
        hut->release();
    }
    // Grade 0 is taken as given and leaves the building with no lives.
    LevelBuilding* unbuilt = make("<building type='hut' grade='0'/>");
    EXPECT_EQ(unbuilt->grade, 0u);
    EXPECT_FLOAT_EQ(unbuilt->lives, 0.0f);
    unbuilt->release();
}

TEST_F(Buildings, ABuildingElementSavesBackAsItWasRead)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<level><building type='rock' position='44' grade='3'/>"
                                     "<building type='rock' position='45' destroyed='yes'/></level>"));
    pugi::xml_document saved;
    for (pugi::xml_node element : document.first_child().children()) {
        LevelObject* object = LevelObject::create(element);
        ASSERT_NE(object, nullptr);
        pugi::xml_node node = saved.append_child("x");
        EXPECT_TRUE(object->save(node));
        object->release();
    }
    std::ostringstream text;
    // Raw format without a declaration gives one line without indents, so the text can be compared
    // exactly.
    saved.print(text, "", pugi::format_raw | pugi::format_no_declaration);
    // Save uses its own attribute order, writes destroyed as true whatever text was read, and
    // leaves out grade when it is 1, as the second element shows.
    EXPECT_EQ(text.str(), "<building type=\"rock\" grade=\"3\" position=\"44\"/><building type=\"rock\" "
                          "destroyed=\"true\" position=\"45\"/>");
}

TEST_F(Buildings, ABridgeReadsItsOrientationShiftAndRepairCost)
{
    LevelBuilding* building = make("<building type='bridge' orientation='horizontal' shift='1.7'>"
                                   "<cost rocks='3' woods='-1'/></building>");
    LevelBridge* bridge = dynamic_cast<LevelBridge*>(building);
    ASSERT_NE(bridge, nullptr);
    // Horizontal orientation sets the flag and turns the bridge's 1x2 footprint from the table
    // above into 3x1.
    EXPECT_EQ(bridge->horizontal, 1u);
    // The fraction of the shift is dropped: 1.7 reads as 1.
    EXPECT_FLOAT_EQ(bridge->shift, 1.0f);
    EXPECT_EQ(bridge->footprint.width, 3u);
    EXPECT_EQ(bridge->footprint.height, 1u);
    EXPECT_EQ(bridge->getActionDesc(64)->cost[kResourceRock], 3u);
    // The negative woods cost reads as 0 rather than wrapping to a huge unsigned price.
    EXPECT_EQ(bridge->getActionDesc(64)->cost[kResourceWood], 0u);
    building->release();
    // An orientation other than horizontal keeps the vertical bridge, and a nan shift reads as 0.
    LevelBuilding* free = make("<building type='bridge' orientation='up' shift='nan'/>");
    bridge = dynamic_cast<LevelBridge*>(free);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->horizontal, 0u);
    EXPECT_EQ(bridge->shift, 0.0f);
    EXPECT_EQ(bridge->footprint.height, 2u);
    // Without a cost child every price is 0.
    for (uint32_t amount : bridge->getActionDesc(64)->cost)
        EXPECT_EQ(amount, 0u);
    free->release();
    LevelBuilding* floating = make("<building type='market' subtype='float'/>");
    // Subtype 'float' sets floating; the match is case-sensitive, so 'Float' leaves the market on
    // land.
    EXPECT_EQ(static_cast<LevelMarket*>(floating)->floating, 1u);
    floating->release();
    LevelBuilding* land = make("<building type='market' subtype='Float'/>");
    EXPECT_EQ(static_cast<LevelMarket*>(land)->floating, 0u);
    land->release();
}

TEST_F(Buildings, DamageWhileRuinedOnlyRestartsTheRegrowthDelay)
{
    velmara::test::SoundRecorder sounds;
    Shed shed;
    // The second argument, 4, is the delay the repair timer is reset to on later damage.
    shed.setRepairSettings(10, 4.0f, 1.0f);
    // Damage of 10 ruins the shed and plays the destroy sound once.
    EXPECT_TRUE(shed.destroy(10));
    EXPECT_EQ(sounds.count(kDestroy), 1);
    shed.repairTimer = 0.5f;
    // Further damage on a ruined shed keeps lives at 0, resets the part-run timer from 0.5 back to
    // the full 4 and plays no second destroy sound.
    EXPECT_TRUE(shed.destroy(3));
    EXPECT_FLOAT_EQ(shed.lives, 0.0f);
    EXPECT_FLOAT_EQ(shed.repairTimer, 4.0f);
    EXPECT_EQ(sounds.count(kDestroy), 1);
}

TEST_F(Buildings, TearingDownLeavesASiteAndARepairPlaysTheFinish)
{
    velmara::test::SoundRecorder sounds;
    Shed shed(150);
    // Action 256, once complete, replaces the shed with a site on its own cell, 150, and plays no
    // finish sound.
    shed.startAction(256);
    shed.completeAction();
    EXPECT_TRUE(shed.replaced);
    LevelPlaceUnderConstruction* site = dynamic_cast<LevelPlaceUnderConstruction*>(shed.replacement);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->cellIndex, 150u);
    EXPECT_EQ(sounds.count(kFinish), 0);

    Shed repaired(151);
    // Action 64 completes in place, without a replacement, and plays the finish sound at volume
    // 0.4.
    repaired.startAction(64);
    repaired.completeAction();
    ASSERT_EQ(sounds.count(kFinish), 1);
    EXPECT_FLOAT_EQ(sounds.last(kFinish)->volume.load(), 0.4f);
    EXPECT_FALSE(repaired.replaced);
    // Own work is no construction: no finishing sound.
    repaired.startAction(1);
    repaired.completeAction();
    EXPECT_EQ(sounds.count(kFinish), 1);
    EXPECT_EQ(sounds.count(kLoop), 2);  // one per construction
}

TEST_F(Buildings, DustAndTheLoopSoundOnlyInTheMiddleOfAConstruction)
{
    velmara::test::SoundRecorder sounds;
    velmara::test::RecordingRender2D render;
    Shed shed(200);
    shed.startAction(128);
    velmara::sound::Instance* loop = sounds.last(kLoop);
    ASSERT_NE(loop, nullptr);
    // Clears the recording, draws and returns how many sprites followed the main sprite, which is
    // the dust drawn.
    auto dustDrawn = [&] {
        render.drawn.clear();
        shed.draw(8);
        return render.drawn.size() - 1;  // after the main sprite
    };

    // At 2% progress the loop is silent and no dust shows.
    shed.actionProgress = 0.02f;
    shed.update(0.1f);
    EXPECT_EQ(loop->playing.load(), 0);
    EXPECT_EQ(dustDrawn(), 0u);

    // Halfway through, the loop plays and every dust sprite is drawn.
    shed.actionProgress = 0.5f;
    shed.update(0.1f);
    EXPECT_NE(loop->playing.load(), 0);
    ASSERT_EQ(dustDrawn(), LevelBuilding::kDustCount);
    // Full strength in the middle: sin(pi / 2) x 0.85 x 255.
    EXPECT_EQ(render.drawn[1].alpha, uint8_t(std::trunc(0.85f * 255.0f)));

    // At 98% the loop is silent again and the dust is gone; cancelling then drops the loop sound.
    shed.actionProgress = 0.98f;
    shed.update(0.1f);
    EXPECT_EQ(loop->playing.load(), 0);
    EXPECT_EQ(dustDrawn(), 0u);
    shed.cancelAction();
    EXPECT_EQ(shed.loopSound, nullptr);
}

TEST_F(Buildings, DustStandsOnCellsOfTheFootprint)
{
    // Six footprint cells, numbered row by row back from the reference cell: cell k lies k % 3
    // columns and k / 3 rows back, so cell 4 is one column and one row back.
    Shed shed(0, Footprint{3, 2});
    shed.moveToCell(300);
    const GridCell reference = LevelGrid::cellFromIndex(shed.entranceCell());
    for (const DustEntry& entry : shed.dust) {
        ASSERT_LT(entry.cell, 6u);
        const int32_t column = reference.column - int32_t(entry.cell % 3);
        const int32_t row = reference.row - int32_t(entry.cell / 3);
        ASSERT_TRUE(LevelGrid::isValidCell(column, row));
        const GridPoint point = LevelGrid::cellToScreen(LevelGrid::cellIndex(column, row));
        EXPECT_EQ(entry.sprite->x, point.x) << entry.cell;
        EXPECT_EQ(entry.sprite->y, point.y) << entry.cell;
    }
    // A footprint of no cells keeps its dust on the reference cell.
    Shed none(0, Footprint{0, 0});
    for (const DustEntry& entry : none.dust)
        EXPECT_EQ(entry.cell, 0u);
}

TEST_F(Buildings, AFadeDrawsThePreviousFrameUnderTheCurrentOne)
{
    velmara::test::RecordingRender2D render;
    Shed shed;
    // Frames 3 and 2 differ, so a fade of 0.25 draws two sprites: the first at 255 x 0.75 and the
    // second at 255 x 0.25, both truncated, giving 191 and 63.
    shed.mainFrames = FramePair{3, 2};
    shed.frameFade = 0.25f;
    EXPECT_TRUE(shed.isFrameFading());
    shed.draw(8);
    ASSERT_EQ(render.drawn.size(), 2u);
    EXPECT_EQ(render.drawn[0].alpha, uint8_t(191));
    EXPECT_EQ(render.drawn[1].alpha, uint8_t(63));
    // After drawing, the main sprite is left at full alpha and white.
    EXPECT_EQ(shed.mainSprite->alpha, 255);
    EXPECT_EQ(shed.mainSprite->color, 0xFFFFFFFFu);
    // The shadow's pair does not differ: drawn once.
    render.drawn.clear();
    shed.draw(2);
    EXPECT_EQ(render.drawn.size(), 1u);
    shed.frameFade = 0.0f;
    EXPECT_FALSE(shed.isFrameFading());
}

TEST_F(Buildings, LivesPanelAndMarkerShowOnTheTopLayer)
{
    velmara::test::RecordingRender2D render;
    Shed shed;
    shed.moveToCell(120);
    // At full lives nothing shows for this argument.
    shed.draw(16);
    EXPECT_TRUE(render.drawn.empty());
    // Damage of 4 followed by an update puts the panel at 0.6, and the panel image is then drawn
    // once.
    shed.destroy(4);
    shed.update(0.0f);
    EXPECT_FLOAT_EQ(shed.livesPanel.value(), 0.6f);
    shed.draw(16);
    EXPECT_EQ(render.countOf(&shed.livesPanel.image->sprite), 1u);
    render.drawn.clear();
    // With the context button hidden, the marker is drawn over the building.
    shed.hideContextButton = true;
    shed.draw(16);
    EXPECT_EQ(render.countOf(&shed.markerSprite), 1u);
    // Not over a rock, and not over a decoration.
    LevelRock rock;
    rock.hideContextButton = true;
    render.drawn.clear();
    rock.draw(16);
    EXPECT_EQ(render.countOf(&rock.markerSprite), 0u);
    // A decoration draws nothing here, not even the panel of its damaged lives.
    shed.decoration = true;
    render.drawn.clear();
    shed.draw(16);
    EXPECT_TRUE(render.drawn.empty());
}

TEST_F(Buildings, OutputIsPendingWhileStoredOrLyingUntaken)
{
    Level level;
    Shed* shed = new Shed(10);
    level.addObject(shed);
    EXPECT_FALSE(shed->isOutputPending());
    // One unit of the resource at index 2, stored in the shed.
    const uint32_t amounts[kResourceCount] = {0, 0, 1, 0, 0};
    shed->addStock(amounts);
    EXPECT_TRUE(shed->isOutputPending());
    // Taking the drop empties the stored output, but the output stays pending while the drop is in
    // the level's list and untaken.
    LevelDrop* drop = shed->releaseOutputDrop();
    ASSERT_NE(drop, nullptr);
    EXPECT_FALSE(shed->hasStoredOutput());
    level.drops.push_back(drop);
    EXPECT_TRUE(shed->isOutputPending());
    // Once the drop is taken, nothing is pending.
    drop->taken = true;
    EXPECT_FALSE(shed->isOutputPending());
}

} // namespace

/*
 * Tests the shared level object: how an action runs and completes, and how stored output is
 * released as timed drops. Drop batch sizes follow the balance's drop limits, and the wait between
 * drops follows its wait time. Saving to XML, the factory that builds objects from elements,
 * placement of sprites and work cells, the progress and context-button overlays, resource
 * attributes and the action bit table are covered too. Stone is a minimal one-cell object whose
 * only action, bit 1, yields what a test sets. The ObjectBase fixture sets fixed drop limits and a
 * 2-second wait, and it creates and later deletes the global scenario event list around each test.
 */
#include "engine/core/Random.h"
#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/GhostSpawnPlace.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelDecoration.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelBandit.h"
#include "game/objects/LevelChest.h"
#include "game/objects/LevelIndus.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/Tree.h"
#include "engine/ui/Image.h"
#include "game/ui/ContextButton.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <vector>

using namespace ruvo;

namespace {

// An object kind whose single action yields what a test sets.
class Stone : public LevelObject {
public:
    // The sprite has no texture, but placement and drawing still have a sprite to move and record.
    explicit Stone(uint32_t cell = 0) : LevelObject(cell, Footprint{1, 1})
    {
        mainSprite = new velmara::video::Sprite(nullptr);
    }
    // Bit 1 answers with the test's record, and every other bit gets the shared default
    // description.
    const ActionDesc* getActionDesc(uint32_t bit) const override { return bit == 1 ? &record : defaultActionDesc(); }
    // The mask offers one action only, so with nothing running the current action is 1.
    uint32_t getActionMask() const override { return 1; }

    // completeAction stores the yield set here as output.
    ActionDesc record;
};

class ObjectBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        createScenarioEvents();
        // The old drop setting is saved so that TearDown can put it back for other tests.
        m_saved = g_balance.objects.drop;
        // Batch limits of 5 and a wait of 2 seconds: the batch arithmetic in the tests below rests
        // on these numbers.
        g_balance.objects.drop = DropKind{5, 2.0f, 5};
    }
    void TearDown() override
    {
        g_balance.objects.drop = m_saved;
        deleteScenarioEvents();
    }

    // Releases drops until the stored output is empty, one step of the
    // wait time apart: the amounts of each drop as "kind:r,w,f,s,m".
    static std::vector<std::string> drain(LevelObject& object)
    {
        std::vector<std::string> drops;
        for (int step = 0; step < 100 && object.hasStoredOutput(); ++step) {
            LevelDrop* drop = object.releaseOutputDrop();
            if (drop == nullptr) {
                object.update(1.0f);
                continue;
            }
            std::ostringstream text;
            text << drop->content.kind << ":";
            for (uint32_t i = 0; i < kResourceCount; ++i)
                text << (i ? "," : "") << drop->content.amounts[i];
            drops.push_back(text.str());
            drop->release();
        }
        return drops;
    }

    static std::string xmlOf(const pugi::xml_node& node)
    {
        std::ostringstream text;
        // Raw format prints no indentation or newlines, so the whole element can be compared as
        // one string.
        node.print(text, "", pugi::format_raw);
        return text.str();
    }

private:
    DropKind m_saved;
};

TEST_F(ObjectBase, ProgressRunsOnlyForTheRunningBit)
{
    Stone stone;
    // With no action running, progress reports done at once.
    EXPECT_TRUE(stone.progressAction(1, 0.3f));  // nothing runs
    stone.startAction(4);
    // Progress for a bit other than the running one is refused and adds nothing.
    EXPECT_FALSE(stone.progressAction(2, 0.7f));
    EXPECT_FLOAT_EQ(stone.actionProgress, 0.0f);
    EXPECT_FALSE(stone.progressAction(4, 0.5f));
    // 0.5 and 0.5 reach 1, so the second call reports done.
    EXPECT_TRUE(stone.progressAction(4, 0.5f));
    EXPECT_EQ(stone.getCurrentAction(), 4u);
    stone.cancelAction();
    EXPECT_EQ(stone.actionBit, 0u);
    // After cancelling, the current action falls back to the one the mask offers, and a disabled
    // object offers none.
    EXPECT_EQ(stone.getCurrentAction(), 1u);
    stone.disabled = true;
    EXPECT_EQ(stone.getCurrentAction(), 0u);
}

// Completion moves the record's yield into output and stops the action. It posts one finish-work
// event whose parameter is the cell index in text.
TEST_F(ObjectBase, CompletionStoresTheYieldAndPostsTheCell)
{
    Stone stone(77);
    stone.record.yield[kResourceRock] = 4;
    stone.record.yield[kResourceMana] = 1;
    stone.startAction(1);
    stone.completeAction();
    EXPECT_EQ(stone.output[kResourceRock], 4u);
    EXPECT_EQ(stone.output[kResourceMana], 1u);
    EXPECT_FALSE(stone.actionRunning);
    ASSERT_EQ(g_scenarioEvents->size(), 1u);
    EXPECT_EQ((*g_scenarioEvents)[0].kind, uint32_t(kEventWorkerFinishWork));
    EXPECT_STREQ((*g_scenarioEvents)[0].parameter.c_str(), "77");
}

TEST_F(ObjectBase, StoredOutputDropsInBatchesOfTheFirstResourceOnePerWait)
{
    Stone stone(40);
    const uint32_t amounts[kResourceCount] = {7, 3, 0, 0, 0};
    // 7 rocks and 3 wood: the batch comes from the rocks, the first resource, and the wood follows
    // in a drop of its own.
    stone.addOutput(amounts);
    velmara::math::setRandomSeed(9);
    LevelDrop* first = stone.releaseOutputDrop();
    ASSERT_NE(first, nullptr);
    // Rocks are the first resource and have priority, so the first drop carries 5 rocks and no
    // wood.
    EXPECT_EQ(first->content.amounts[kResourceRock], 5u);
    EXPECT_EQ(first->content.amounts[kResourceWood], 0u);
    EXPECT_EQ(first->source, &stone);
    // It starts from the cell's point.
    EXPECT_EQ(first->startX, LevelGrid::cellToScreen(40).x - 16);
    EXPECT_EQ(first->startY, LevelGrid::cellToScreen(40).y - 25);
    // More output is left: the drop flies off somewhere in [-1, 1).
    velmara::math::setRandomSeed(9);
    EXPECT_FLOAT_EQ(first->distance, 2.0f * velmara::math::randomFloat() - 1.0f);
    EXPECT_EQ(stone.batchSize, 5u);
    first->release();
    // Nothing until the wait is over.
    EXPECT_EQ(stone.releaseOutputDrop(), nullptr);
    // After 1.5 of the 2-second wait no drop is ready. The next 0.5 completes the wait.
    stone.update(1.5f);
    EXPECT_EQ(stone.releaseOutputDrop(), nullptr);
    stone.update(0.5f);
    LevelDrop* second = stone.releaseOutputDrop();
    ASSERT_NE(second, nullptr);
    // The 2 rocks that remain go out in a drop of their own.
    EXPECT_EQ(second->content.amounts[kResourceRock], 2u);
    second->release();
    stone.update(2.0f);
    LevelDrop* last = stone.releaseOutputDrop();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->content.amounts[kResourceWood], 3u);
    EXPECT_EQ(last->distance, 0.0f);  // the last drop lands on its cell
    last->release();
    EXPECT_EQ(stone.batchSize, 0u);
    EXPECT_FALSE(stone.hasStoredOutput());

    // The next filling chooses its own batch: 100 / 5 = 20 is not below 5
    // steps, so 100 / 5 + 1.
    const uint32_t hundred[kResourceCount] = {100, 0, 0, 0, 0};
    stone.addOutput(hundred);
    // This finishes the wait left over from the last drop, so drain's first release succeeds.
    stone.update(2.0f);
    // 21 × 4 = 84, which leaves 16 for the fifth drop.
    EXPECT_EQ(drain(stone), (std::vector<std::string>{"0:21,0,0,0,0", "0:21,0,0,0,0", "0:21,0,0,0,0",
                                                      "0:21,0,0,0,0", "0:16,0,0,0,0"}));
}

// A special item goes out with kind 6 and every stored amount in a single drop, after which the
// item is cleared.
TEST_F(ObjectBase, ASpecialItemTakesTheWholeStoreInOneDrop)
{
    Stone stone;
    const uint32_t amounts[kResourceCount] = {1, 2, 3, 4, 5};
    stone.setOutput(6, amounts);
    EXPECT_EQ(drain(stone), (std::vector<std::string>{"6:1,2,3,4,5"}));
    EXPECT_EQ(stone.specialItem, 0u);
    EXPECT_EQ(stone.releaseOutputDrop(), nullptr);  // nothing stored
}

TEST_F(ObjectBase, BatchLimitsOfZeroCountAsOne)
{
    // A settings file without the drop block leaves both limits at 0.
    g_balance.objects.drop = DropKind{0, 0.0f, 0};
    Stone stone;
    const uint32_t amounts[kResourceCount] = {0, 0, 3, 0, 0};
    stone.addOutput(amounts);
    // M = 1: 3 / 1 is not below S = 1, so batches of 3 / 1 + 1.
    EXPECT_EQ(drain(stone), (std::vector<std::string>{"0:0,0,3,0,0"}));
}

// 0xFFFFFFFF / 1 is not below 1, but adding 1 would wrap. The batch stays at the largest value
// instead, and the whole store leaves in one drop.
TEST_F(ObjectBase, HugeStoresDoNotOverflowTheBatch)
{
    g_balance.objects.drop = DropKind{1, 0.0f, 1};
    Stone stone;
    const uint32_t amounts[kResourceCount] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0};
    stone.addOutput(amounts);
    LevelDrop* drop = stone.releaseOutputDrop();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->content.amounts[kResourceRock], 0xFFFFFFFFu);
    EXPECT_EQ(stone.batchSize, 0xFFFFFFFFu);
    drop->release();
}

// Save always writes the cell as position, and writes decoration only when it is true.
TEST_F(ObjectBase, SaveWritesThePositionAndOnlyATrueDecoration)
{
    pugi::xml_document document;
    Stone stone(123);
    pugi::xml_node plain = document.append_child("stone");
    EXPECT_TRUE(stone.save(plain));
    EXPECT_EQ(xmlOf(plain), "<stone position=\"123\"/>");
    stone.decoration = true;
    pugi::xml_node dressed = document.append_child("stone");
    stone.save(dressed);
    EXPECT_EQ(xmlOf(dressed), "<stone position=\"123\" decoration=\"true\"/>");
    // A node that is no element gets nothing, and the save still succeeds.
    pugi::xml_node text = document.append_child(pugi::node_pcdata);
    EXPECT_TRUE(stone.save(text));
}

// A work cell's shift is counted in columns and rows from the object's cell. A shift that leads
// off the map gets kNoCell instead of a wrapped index.
TEST_F(ObjectBase, MovingToACellPlacesTheSpritesAndTheWorkCells)
{
    Stone stone;
    WorkCell cells[2];
    cells[0].shift = IntPoint{1, 0};
    cells[1].shift = IntPoint{-40, 0};  // off the map
    stone.insertCells(cells, 2);
    stone.moveToCell(200);
    const GridPoint point = LevelGrid::cellToScreen(200);
    EXPECT_EQ(stone.mainSprite->x, point.x);
    EXPECT_EQ(stone.mainSprite->y, point.y);
    const GridCell at = LevelGrid::cellFromIndex(200);
    EXPECT_EQ(stone.workCells[0].gridIndex, LevelGrid::cellIndex(at.column + 1, at.row));
    EXPECT_EQ(stone.workCells[1].gridIndex, LevelGrid::kNoCell);
    stone.clearCells();
    EXPECT_TRUE(stone.getCells(1).empty());
}

// The progress panel is drawn only while an action runs and is unfinished. update has to run
// before draw so that the panel's value and position are refreshed. The panel sits at the cell's
// point plus the panel's fixed offset, plus panelOffset when one is set.
TEST_F(ObjectBase, OverlaysShowTheProgressOnlyWhileWorkIsUnderWay)
{
    velmara::test::RecordingRender2D render;
    Stone stone;
    stone.moveToCell(100);
    stone.draw(16);
    EXPECT_TRUE(render.drawn.empty());
    stone.startAction(1);
    stone.progressAction(1, 0.5f);
    stone.update(0.0f);
    stone.draw(16);
    EXPECT_EQ(render.countOf(&stone.progressPanel.image->sprite), 1u);
    EXPECT_FLOAT_EQ(stone.progressPanel.value(), 0.5f);
    const GridPoint point = LevelGrid::cellToScreen(100);
    EXPECT_EQ(stone.progressPanel.position.x, point.x + ObjectInfoPanel::kOffsetX);
    EXPECT_EQ(stone.progressPanel.position.y, point.y + ObjectInfoPanel::kOffsetY);
    // A set offset moves the panel away from the sprite's frame.
    stone.panelOffset = LevelPoint{10, -50};
    stone.update(0.0f);
    EXPECT_EQ(stone.progressPanel.position.x, point.x + 10 + ObjectInfoPanel::kOffsetX);
    EXPECT_EQ(stone.progressPanel.position.y, point.y - 50 + ObjectInfoPanel::kOffsetY);
    render.drawn.clear();
    // This brings the progress to 1, so the action is finished and nothing is drawn.
    stone.progressAction(1, 0.5f);
    stone.draw(16);
    EXPECT_TRUE(render.drawn.empty());
}

TEST_F(ObjectBase, TheContextButtonShowsOnlyWhileTheObjectCanBeOrdered)
{
    velmara::test::RecordingRender2D render;
    Level level;
    // The stone is added to a level, which supplies the camera whose offset the button's screen
    // position needs.
    Stone* stone = new Stone;
    level.addObject(stone);
    stone->contextButton = new ContextButton;
    stone->moveToCell(50);
    const GridPoint point = LevelGrid::cellToScreen(50);
    EXPECT_EQ(stone->contextButton->base.x, point.x);
    EXPECT_EQ(stone->contextButton->icon.y, point.y);
    stone->draw(16);
    EXPECT_EQ(render.countOf(&stone->contextButton->base), 1u);
    EXPECT_EQ(render.countOf(&stone->contextButton->icon), 1u);
    // The button takes screen pixels: the map's scroll comes off.
    level.camera.position = 0.5f;
    stone->update(0.0f);
    EXPECT_EQ(stone->contextButton->button->position.x, point.x - level.cameraOffset().x);

    // Each pass sets exactly one of the four flags and clears the rest. Each one of them alone
    // hides the button.
    for (int flag = 0; flag < 4; ++flag) {
        stone->decoration = flag == 0;
        stone->hideContextButton = flag == 1;
        stone->actionRunning = flag == 2;
        stone->disabled = flag == 3;
        render.drawn.clear();
        stone->draw(16);
        EXPECT_EQ(render.countOf(&stone->contextButton->base), 0u) << flag;
    }
}

TEST_F(ObjectBase, TheContextButtonsPictureLiesOnItsDiscUnderItsRimWhereverTheMapIsScrolled)
{
    velmara::test::RecordingRender2D render;
    Level level;
    Stone* stone = new Stone;
    level.addObject(stone);
    stone->contextButton = new ContextButton;
    stone->moveToCell(50);
    level.camera.position = 0.5f;
    stone->update(0.0f);
    // A non-zero scroll is required, or the check that the picture stays with the disc could pass
    // by chance.
    ASSERT_NE(level.cameraOffset().x, 0);
    stone->draw(16);
    const ContextButton& button = *stone->contextButton;
    std::vector<const velmara::video::Sprite*> order;
    for (const auto& drawn : render.drawn)
        order.push_back(drawn.sprite);
    // Draw order: the picture first, then the button's body, then the base.
    EXPECT_EQ(order, (std::vector<const velmara::video::Sprite*>{&button.icon, &button.button->body, &button.base}));
    // On the map as the disc is, not at the widget's place in screen pixels.
    EXPECT_EQ(render.drawn[1].x, render.drawn[0].x);
    EXPECT_EQ(render.drawn[1].y, render.drawn[0].y);
}

TEST_F(ObjectBase, TheCenterIsTheAnchorWhenOneIsSet)
{
    Stone stone;
    stone.mainSprite->x = 100;
    stone.mainSprite->y = 200;
    EXPECT_EQ(stone.getCenter().x, 100);  // no frame: the sprite's point
    stone.anchor = LevelPoint{-5, 7};
    // The anchor is added to the sprite's point: 100 − 5 = 95 and 200 + 7 = 207.
    EXPECT_EQ(stone.getCenter().x, 95);
    EXPECT_EQ(stone.getCenter().y, 207);
}

class ElementFactory : public ObjectBase {
protected:
    // The document is a member and is reset for each call, because create reads from the node it
    // is given. The caller releases the object it gets back.
    LevelObject* make(const char* xml)
    {
        m_document.reset();
        EXPECT_TRUE(m_document.load_string(xml));
        return LevelObject::create(m_document.first_child());
    }

private:
    pugi::xml_document m_document;
};

// Each element name, together with its type where one is needed, makes the matching class at cell
// 30.
TEST_F(ElementFactory, EachElementNameMakesItsKindAtItsPosition)
{
    struct Case {
        const char* xml;
        bool (*is)(const LevelObject*);
    };
    const Case cases[] = {
        {"<building type='hut' position='30'/>", [](const LevelObject* o) { return dynamic_cast<const LevelHut*>(o) != nullptr; }},
        {"<decoration type='hovel' position='30'/>",
         [](const LevelObject* o) { return dynamic_cast<const LevelDecoration*>(o) != nullptr; }},
        {"<exchanger type='chest' position='30'/>",
         [](const LevelObject* o) { return dynamic_cast<const LevelChest*>(o) != nullptr; }},
        {"<exchanger type='bandit' position='30'/>",
         [](const LevelObject* o) { return dynamic_cast<const LevelBandit*>(o) != nullptr; }},
        {"<exchanger type='indus' position='30'/>",
         [](const LevelObject* o) { return dynamic_cast<const LevelIndus*>(o) != nullptr; }},
        {"<place_under_construction position='30'/>",
         [](const LevelObject* o) { return dynamic_cast<const LevelPlaceUnderConstruction*>(o) != nullptr; }},
        {"<ghostspawnplace position='30'/>",
         [](const LevelObject* o) { return dynamic_cast<const GhostSpawnPlace*>(o) != nullptr; }},
        {"<lake type='1' position='30'/>", [](const LevelObject* o) { return dynamic_cast<const Lake*>(o) != nullptr; }},
        {"<road_blocker type='rocks' position='30'/>",
         [](const LevelObject* o) { return dynamic_cast<const LevelRoadBlocker*>(o) != nullptr; }},
        {"<totem position='30'/>", [](const LevelObject* o) { return dynamic_cast<const LevelTotem*>(o) != nullptr; }},
        {"<tree type='palm01' position='30'/>", [](const LevelObject* o) { return dynamic_cast<const Tree*>(o) != nullptr; }},
    };
    for (const Case& entry : cases) {
        LevelObject* object = make(entry.xml);
        ASSERT_NE(object, nullptr) << entry.xml;
        EXPECT_TRUE(entry.is(object)) << entry.xml;
        EXPECT_EQ(object->cellIndex, 30u) << entry.xml;
        object->release();
    }
}

TEST_F(ElementFactory, OtherNamesAndPositionsOffTheMapMakeNothing)
{
    // Nothing is made for unknown element names, for names that differ only in case, for a missing
    // or unknown type, or for positions off the map. Position 468 is one past the last cell; −1
    // and an out-of-range number are also rejected.
    for (const char* xml : {"<settings position='3'/>", "<Building type='hut'/>", "<tasks/>", "<building/>",
                            "<building type='castle'/>", "<tree position='468'/>", "<tree position='-1'/>",
                            "<tree position='99999999999'/>", "<exchanger position='3'/>",
                            "<exchanger type='merchant' position='3'/>"}) {
        EXPECT_EQ(make(xml), nullptr) << xml;
    }
}

TEST_F(ElementFactory, AMissingPositionIsCellZeroAndDecorationIsRead)
{
    // A palm, whose picture shows where the factory placed it.
    LevelObject* plain = make("<tree type='palm01'/>");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->cellIndex, 0u);
    EXPECT_FALSE(plain->decoration);
    ASSERT_NE(plain->mainSprite, nullptr);
    EXPECT_EQ(plain->mainSprite->x, LevelGrid::cellToScreen(0).x);
    EXPECT_EQ(plain->mainSprite->y, LevelGrid::cellToScreen(0).y);
    plain->release();
    LevelObject* dressed = make("<tree type='palm01' position='12' decoration='yes'/>");
    ASSERT_NE(dressed, nullptr);
    EXPECT_TRUE(dressed->decoration);
    ASSERT_NE(dressed->mainSprite, nullptr);
    EXPECT_EQ(dressed->mainSprite->x, LevelGrid::cellToScreen(12).x);
    EXPECT_EQ(dressed->mainSprite->y, LevelGrid::cellToScreen(12).y);
    dressed->release();
    // A decoration stays one whatever its element says.
    LevelObject* decoration = make("<decoration type='hovel' decoration='false'/>");
    ASSERT_NE(decoration, nullptr);
    EXPECT_TRUE(decoration->decoration);
    // A decoration object offers no action.
    EXPECT_EQ(decoration->getCurrentAction(), 0u);
    decoration->release();
    LevelObject* spawn = make("<ghostspawnplace/>");
    ASSERT_NE(spawn, nullptr);
    // A ghost spawn place is made invisible.
    EXPECT_FALSE(spawn->visible);
    spawn->release();
}

// Attributes are named rocks, woods, food, sandal and mana. A missing value, a negative value, a
// non-number or a value beyond 32 bits leaves 0 in place of the old 9. Writing follows resource
// order and leaves out zeros.
TEST(ResourceAmounts, ReadAndWrittenInResourceOrderWithoutZeros)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<e mana='4' rocks='12' food='-3' sandal='4294967296' woods='x'/>"));
    uint32_t amounts[kResourceCount] = {9, 9, 9, 9, 9};
    readResourceAmounts(document.first_child(), amounts);
    EXPECT_EQ(amounts[kResourceRock], 12u);
    EXPECT_EQ(amounts[kResourceWood], 0u);
    EXPECT_EQ(amounts[kResourceFood], 0u);    // no sign
    EXPECT_EQ(amounts[kResourceSandal], 0u);  // beyond 32 bits
    EXPECT_EQ(amounts[kResourceMana], 4u);
    pugi::xml_node out = document.append_child("out");
    const uint32_t written[kResourceCount] = {0, 7, 0, 4294967295u, 1};
    writeResourceAmounts(out, written);
    std::ostringstream text;
    out.print(text, "", pugi::format_raw);
    EXPECT_EQ(text.str(), "<out woods=\"7\" sandal=\"4294967295\" mana=\"1\"/>");
}

// g_actionBits holds 1, 2, 4 and so on. The final doubling reaching 2048 shows that the table ends
// after bit 1024, eleven entries in all. The default description asks for one worker and reports
// itself as the default.
TEST(ActionBits, ElevenBitsInOrder)
{
    uint32_t expected = 1;
    for (uint32_t bit : g_actionBits) {
        EXPECT_EQ(bit, expected);
        expected <<= 1;
    }
    EXPECT_EQ(expected, 2048u);
    EXPECT_EQ(defaultActionDesc()->workers, 1u);
    EXPECT_TRUE(defaultActionDesc()->isDefault());
}

} // namespace

// The bandit, the indus and the chest over the data set: how a level file
// places them and how they are saved back, the talk and its fade, a bandit
// ordered with a click who drops his reward once and leaves, and a chest
// that is opened once and stays open across a save.
#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelBandit.h"
#include "game/objects/LevelChest.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelWorker.h"
#include "tests/game/objects/SavedForm.h"
#include "tests/support/DataSetPackages.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/LevelWriter.h"
#include "tests/support/MemoryProvider.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

using namespace ruvo;
using velmara::test::LevelWriter;
namespace mouse = velmara::input::mouse;

namespace {

#ifdef RUVO_DATA_DIR

// One frame at 30 frames a second; each frame() call passes it to both update and simulate.
constexpr float kFrame = 1.0f / 30.0f;
constexpr uint32_t kHutCell = 184;
constexpr uint32_t kWorkerCell = 209;
constexpr uint32_t kBanditCell = 147;

// Each test gets fresh packages, an empty in-memory level source, loaded settings, scenario
// events, a reset mouse and a fixed random seed, so runs are repeatable.
class Exchangers : public ::testing::Test {
protected:
    void SetUp() override
    {
        packages = std::make_unique<velmara::test::DataSetPackages>(RUVO_DATA_DIR);
        velmara::filesystem::addProvider(&levels);
        // Taken before Settings::load changes the global balance, and put back in TearDown so
        // later tests start from the same values.
        saved = g_balance;
        ASSERT_TRUE(Settings::load());
        createScenarioEvents();
        mouse::resetState();
        velmara::math::setRandomSeed(20250301u);
    }
    void TearDown() override
    {
        // The level is cleared first because its objects still hold atlases and fonts that come
        // from the packages released below.
        level.clear();
        // The clouds' labels took their fonts from the packages.
        velmara::video::FontCache::clear();
        releaseObjectAtlases();
        deleteScenarioEvents();
        mouse::resetState();
        g_balance = saved;
        velmara::filesystem::removeProvider(&levels);
        packages.reset();
    }

    // An exchanger read from its element, as the level's loader reads it.
    template <typename T = LevelExchanger>
    T* read(const char* xml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml)) << xml;
        // The same factory the level loader uses; the caller owns what it returns and must release
        // it.
        LevelObject* object = LevelObject::create(document.first_child());
        T* exchanger = dynamic_cast<T*>(object);
        // An object of another type is released here, so the caller only ever has to release a
        // non-null result.
        if (exchanger == nullptr && object != nullptr)
            object->release();
        return exchanger;
    }
    static std::string savedText(const LevelObject& object) { return testsupport::savedForm(object); }
    // A hut and its worker beside the exchanger element the test adds.
    void load(LevelWriter& file)
    {
        file.settings(0, 0, 10, 0, 0, 600);
        file.task("resource", "wood", 1000);
        file.object("building", kHutCell).set("type", "hut").set("grade", 1ll);
        file.worker(kWorkerCell);
        // The file is served from memory under this path; an ASSERT failure returns only from this
        // helper, not from the test.
        levels.add("levels/test_level.xml", file.bytes());
        ASSERT_TRUE(level.load(velmara::String("levels/test_level.xml")));
        level.start();
    }
    // A frame of the level with the cursor off the map, or over a cell.
    void frame(uint32_t cell = LevelGrid::kNoCell)
    {
        LevelPoint cursor{-500, -500};
        if (cell != LevelGrid::kNoCell) {
            const LevelPoint map = velmara::test::pixelOf(cell);
            // The map pixel is shifted by the camera's x offset to make a screen cursor; y is used
            // unchanged.
            cursor = LevelPoint{map.x - level.cameraOffset().x, map.y};
        }
        // Update with the cursor, then simulate, in the order the game runs a frame.
        level.update(kFrame, &cursor);
        level.simulate(kFrame);
    }
    bool onMap(const LevelObject* object) const
    {
        return std::find(level.objects.begin(), level.objects.end(), object) != level.objects.end();
    }

    std::unique_ptr<velmara::test::DataSetPackages> packages;
    velmara::test::MemoryProvider levels;
    velmara::test::SoundRecorder sounds;
    BalanceData saved;
    Level level;
};

TEST_F(Exchangers, EachKindIsReadFacingItsWayAndSavedBackAsWrittenAndUnknownOnesAreRefused)
{
    struct Case {
        const char* xml;
        const char* saved;
        int32_t workerColumn;  // the worker stands beside it, facing it
    };
    // Attributes are saved in position, direction, type order whatever order they were read in.
    const Case cases[] = {
        {"<exchanger type='bandit' direction='left' position='301'><needed food='5'/>"
         "<droped type='0' woods='10'/></exchanger>",
         "<exchanger position=\"301\" direction=\"left\" type=\"bandit\"><needed food=\"5\"/>"
         "<droped type=\"0\" woods=\"10\"/></exchanger>",
         -1},
        // No direction faces down; what holds nothing is not written.
        {"<exchanger type='chest' position='302'><needed/><droped type='9'/></exchanger>",
         "<exchanger position=\"302\" direction=\"down\" type=\"chest\"><droped type=\"9\"/></exchanger>", 0},
        {"<exchanger type='indus' direction='right' position='40'><needed mana='4000000000'/><droped type='0'/>"
         "</exchanger>",
         "<exchanger position=\"40\" direction=\"right\" type=\"indus\"><needed mana=\"4000000000\"/></exchanger>",
         1},
    };
    for (const Case& entry : cases) {
        LevelExchanger* exchanger = read(entry.xml);
        ASSERT_NE(exchanger, nullptr) << entry.xml;
        EXPECT_EQ(savedText(*exchanger), entry.saved);
        ASSERT_EQ(exchanger->workCells.size(), 1u) << entry.xml;
        const WorkCell& place = exchanger->workCells[0];
        EXPECT_EQ(place.shift.x, entry.workerColumn) << entry.xml;
        // Only the down-facing case puts the worker a row below; the side cases shift only the
        // column.
        EXPECT_EQ(place.shift.y, entry.workerColumn == 0 ? 1 : 0) << entry.xml;
        // The worker faces back toward the exchanger, so its direction is the negated shift.
        EXPECT_EQ(place.direction.x, -place.shift.x);
        EXPECT_EQ(place.direction.y, -place.shift.y);
        // Reading the saved form and saving it again must give the same text.
        LevelExchanger* again = read(savedText(*exchanger).c_str());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(savedText(*again), entry.saved);
        again->release();
        exchanger->release();
    }
    // An unknown type, or a reward of no drop kind, builds nothing.
    for (const char* xml : {"<exchanger type='Chest'/>", "<exchanger/>",
                            "<exchanger type='bandit'><droped type='10'/></exchanger>",
                            "<exchanger type='chest'><droped type='-1' food='3'/></exchanger>",
                            "<exchanger type='indus'><droped type='99999999999'/></exchanger>"}) {
        LevelExchanger* exchanger = read(xml);
        EXPECT_EQ(exchanger, nullptr) << xml;
        // Released only if the check above failed, so a failing case does not leak.
        if (exchanger != nullptr)
            exchanger->release();
    }
}

TEST_F(Exchangers, EachCharacterTalksFromItsStartAndFadesOverTheLastPart)
{
    struct Case {
        const char* xml;
        float talkStart;
        const char* sound;
        const char* dialog;
    };
    for (const Case& entry : {Case{"<exchanger type='bandit' direction='left'/>", 0.75f, "sound/bandit_talk.ogg",
                                   "dialog_left"},
                              Case{"<exchanger type='indus' direction='right'/>", 0.6f, "sound/indus_talk.ogg",
                                   "dialog_right"}}) {
        auto* character = read<LevelExchangeCharacter>(entry.xml);
        ASSERT_NE(character, nullptr);
        // Progress is set directly and advanced by zero time, so the state depends only on the
        // progress value.
        const auto at = [&](float progress) {
            character->actionProgress = progress;
            character->progressAction(1, 0.0f);
        };
        character->startAction(1);
        // Early in the action the dialog animation matching the facing is already shown.
        at(0.1f);
        EXPECT_STREQ(character->extraSprite->animation->name, entry.dialog);
        // Just under talkStart he must still be silent, so the talk begins exactly there.
        at(entry.talkStart - 0.01f);
        EXPECT_FALSE(character->talking);
        at(entry.talkStart);
        EXPECT_TRUE(character->talking && character->emitter.active);
        EXPECT_EQ(character->mainSprite->alpha, 255);
        // Half-way through the fade he is drawn at half alpha, silent.
        at(0.925f);
        // 255 × 0.5 truncates to 127, and both sprites fade together.
        EXPECT_EQ(character->mainSprite->alpha, 127);
        EXPECT_EQ(character->extraSprite->alpha, 127);
        EXPECT_FALSE(character->talking || character->emitter.active);
        // Several progress calls past talkStart still play the talk sound only once.
        EXPECT_EQ(sounds.count(entry.sound), 1);
        // Called off, he stands as before; the next talk starts over.
        character->cancelAction();
        EXPECT_EQ(character->mainSprite->alpha, 255);
        EXPECT_EQ(std::string(character->mainSprite->animation->name).rfind("idle", 0), 0u);
        character->startAction(1);
        at(0.1f);
        EXPECT_EQ(sounds.count(entry.sound), 2);
        character->release();
    }
}

TEST_F(Exchangers, ABanditOrderedWithAClickDropsHisRewardOnceForTwoWorkersAndLeaves)
{
    LevelWriter file;
    LevelWriter::Element& element = file.object("exchanger", kBanditCell);
    element.set("type", "bandit").set("direction", "left");
    element.add("needed").set("food", 5ll);
    element.add("droped").set("type", 3ll);
    // A second worker, next to the first, to join the talk.
    file.worker(kWorkerCell + 1);
    load(file);
    // The exchanger element is written before load() adds the hut, and the test relies on it being
    // first in level.objects.
    auto* bandit = dynamic_cast<LevelBandit*>(level.objects.front());
    ASSERT_NE(bandit, nullptr);
    // The extra reference keeps the bandit valid after the level drops him, so onMap, the source
    // check and the final release stay sound.
    bandit->addRef();
    // The stock covers his price: he asks for it with his cloud.
    frame();
    EXPECT_EQ(sounds.count("sound/dialog_open.ogg"), 1);
    EXPECT_GT(bandit->panel.showTimer, 0.0f);
    // The click pays him and sends a worker; a second one joins the talk.
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    frame(bandit->entranceCell());
    ASSERT_TRUE(bandit->actionRunning);
    EXPECT_EQ(level.stock[kResourceFood], 5u);
    LevelWorker* const* workers = level.workers.data();
    // Stops as soon as either worker is working, or after 60 s of frames.
    for (int n = 0; workers[0]->state != kWorkerWorking && workers[1]->state != kWorkerWorking && n < 1800; ++n)
        frame();
    LevelWorker* helper = workers[0]->state == kWorkerWorking ? workers[1] : workers[0];
    // The idle worker is put on the same job by hand, to check that a second worker does not bring
    // a second drop.
    helper->job.assign(LevelJob{bandit, 1, 1});
    helper->state = kWorkerWorking;

    size_t drops = 0;
    for (int n = 0; onMap(bandit) && n < 1800; ++n) {
        const size_t before = level.drops.size();
        frame();
        // New drops are counted frame by frame, so a drop added and later removed is still
        // counted.
        drops += level.drops.size() - before;
        // No co-worker brings him back once he has made his exchange.
        if (bandit->replaced) {
            EXPECT_EQ(bandit->mainSprite->alpha, 0);
        }
    }
    // One more second of frames catches any late drop or return after he leaves.
    for (int n = 0; n < 30; ++n)
        frame();
    EXPECT_FALSE(onMap(bandit));
    EXPECT_EQ(drops, 1u);
    ASSERT_EQ(level.drops.size(), 1u);
    EXPECT_EQ(level.drops[0]->content.kind, 3u);
    EXPECT_EQ(level.drops[0]->source, bandit);
    EXPECT_EQ(sounds.count("sound/bandit_talk.ogg"), 1);
    bandit->release();
}

TEST_F(Exchangers, AChestOpensOnceStaysOnTheMapAndStaysOpenAcrossASave)
{
    LevelWriter file;
    // Only the drop kind is given; with no needed element the order needs no payment.
    file.object("exchanger", kBanditCell).set("type", "chest").set("direction", "right").add("droped").set("type", 6ll);
    load(file);
    auto* chest = dynamic_cast<LevelChest*>(level.objects.front());
    ASSERT_NE(chest, nullptr);
    // Closed, facing right, its glint running rather than starting over.
    for (int n = 0; n < 10; ++n)
        frame();
    EXPECT_STREQ(chest->mainSprite->animation->name, "0");
    // After ten frames the glint's time passes five frames, so it is not restarted every frame.
    EXPECT_GT(chest->mainSprite->animationTime, 5 * kFrame);

    // Unlike the bandit, the chest is ordered directly rather than clicked.
    ASSERT_TRUE(level.placeOrder(chest, 1));
    for (int n = 0; !chest->opened && n < 1800; ++n)
        frame();
    for (int n = 0; n < 30; ++n)
        frame();
    // An action mask of 0 means it accepts no further orders once opened, yet it stays on the map.
    EXPECT_EQ(chest->getActionMask(), 0u);
    EXPECT_TRUE(onMap(chest));
    EXPECT_STREQ(chest->mainSprite->animation->name, "1");
    ASSERT_EQ(level.drops.size(), 1u);
    EXPECT_EQ(level.drops[0]->content.kind, 6u);
    EXPECT_EQ(level.countChests(true), 1u);

    // The saved form read back also has no actions, so the opened state survives a save.
    LevelChest* again = read<LevelChest>(savedText(*chest).c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getActionMask(), 0u);
    again->release();
    // Without a reward it opens and leaves nothing.
    LevelChest* empty = read<LevelChest>("<exchanger type='chest'/>");
    ASSERT_NE(empty, nullptr);
    // Starting and completing the action directly needs no level or worker.
    empty->startAction(1);
    empty->completeAction();
    EXPECT_EQ(empty->getActionMask(), 0u);
    // With no reward, the opened chest has nothing stored to drop.
    EXPECT_FALSE(empty->hasStoredOutput());
    empty->release();
}

#endif

} // namespace

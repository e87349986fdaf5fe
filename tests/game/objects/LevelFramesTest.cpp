// Map objects on a level read from a level file over the data set's
// packages, run frame by frame through the level's own update, simulate
// and draw: a hut going up on a building site, a worker's chops and the
// calls of workers waiting to be rescued.
#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/filesystem/Providers.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "tests/support/DataSetPackages.h"
#include "tests/support/ElementText.h"
#include "tests/support/LevelWriter.h"
#include "tests/support/MemoryProvider.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace ruvo;
using velmara::test::LevelWriter;

namespace {

#ifdef RUVO_DATA_DIR

constexpr float kFrame = 1.0f / 30.0f;
constexpr uint32_t kHutCell = 184;
constexpr uint32_t kSiteCell = 285;
constexpr uint32_t kPalmCell = 145;
constexpr uint32_t kEveryPass = kPassGroundObjects | kPassShadows | kPassObjects | kPassPostEffects;

class LevelFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        packages = std::make_unique<velmara::test::DataSetPackages>(RUVO_DATA_DIR);
        velmara::filesystem::addProvider(&levels);
        saved = g_balance;
        ASSERT_TRUE(Settings::load());
        createScenarioEvents();
        velmara::math::setRandomSeed(20240611u);
    }
    void TearDown() override
    {
        level.clear();
        releaseObjectAtlases();
        deleteScenarioEvents();
        g_balance = saved;
        velmara::filesystem::removeProvider(&levels);
        packages.reset();
    }

    // A level with plenty of wood and rock that lets the player raise
    // huts, and a task that keeps it running.
    static LevelWriter writer()
    {
        LevelWriter file("lvl_frames");
        file.settings(100, 100, 0, 0, 0, 600);
        file.add("maximum_grade").set("hut", 2ll);
        file.task("resource", "wood", 1000);
        return file;
    }
    void load(const LevelWriter& file)
    {
        levels.add("levels/lvl_frames.xml", file.bytes());
        ASSERT_TRUE(level.load(velmara::String("levels/lvl_frames.xml")));
        level.start();
    }
    // A hut with its worker, and a site to raise a second one on.
    LevelPlaceUnderConstruction* loadSite()
    {
        LevelWriter file = writer();
        file.object("building", kHutCell).set("type", "hut").set("grade", 1ll);
        file.object("place_under_construction", kSiteCell);
        file.worker(209);
        load(file);
        return first<LevelPlaceUnderConstruction>();
    }
    void frame()
    {
        level.update(kFrame, nullptr);
        level.simulate(kFrame);
    }
    template <typename T>
    T* first() const
    {
        for (LevelObject* object : level.objects)
            if (auto* found = dynamic_cast<T*>(object))
                return found;
        return nullptr;
    }
    // The kinds 4 (worker_finish_work) and 7 (construct_new_object) posted.
    static std::string finishAndConstruct()
    {
        std::string text;
        for (const ScenarioEvent& event : *g_scenarioEvents)
            if (event.kind == kEventWorkerFinishWork || event.kind == kEventConstructNewObject)
                text += std::to_string(event.kind) + ":" + event.parameter.c_str() + " ";
        return text;
    }

    std::unique_ptr<velmara::test::DataSetPackages> packages;
    velmara::test::MemoryProvider levels;
    velmara::test::SoundRecorder sounds;
    BalanceData saved;
    Level level;
};

TEST_F(LevelFrames, AHutGoesUpOnItsSiteWithItsFramesDustAndSoundAndThenTakesItsPlace)
{
    auto* site = loadSite();
    ASSERT_NE(site, nullptr);
    // Held here, as the level lets go of the site in the frame the hut
    // takes its place.
    site->addRef();
    ASSERT_TRUE(level.placeOrder(site, 2));
    LevelBuilding* hut = site->building;
    ASSERT_NE(dynamic_cast<LevelHut*>(hut), nullptr);

    velmara::test::RecordingRender2D render;
    std::set<uint32_t> hutFrames;
    size_t plotDrawn = 0;
    bool dust = false;
    bool looping = false;
    for (int n = 0; n < 30 * 60 && !site->replaced; ++n) {
        frame();
        if (site->replaced)
            break;
        render.drawn.clear();
        level.draw(kEveryPass);
        plotDrawn += render.countOf(site->mainSprite) + render.countOf(site->extraSprite);
        for (const auto& drawn : render.drawn) {
            if (drawn.sprite == hut->mainSprite)
                hutFrames.insert(drawn.frame);
            for (const DustEntry& entry : hut->dust)
                dust = dust || (drawn.sprite == entry.sprite && drawn.alpha > 0);
        }
        const velmara::sound::Instance* loop = sounds.last("sound/construct_repair_loop.ogg");
        looping = looping || (loop != nullptr && loop->playing != 0);
    }
    ASSERT_TRUE(site->replaced);
    site->release();
    // The plot's own picture gave way to the building's: the plot, the
    // posts and the finished hut of the hut's atlas.
    EXPECT_EQ(plotDrawn, 0u);
    EXPECT_EQ(hutFrames, (std::set<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(dust);
    EXPECT_TRUE(looping);
    EXPECT_EQ(sounds.last("sound/construct_repair_loop.ogg")->playing, 0u);
    EXPECT_EQ(finishAndConstruct(), "4:285 7:285 ");

    // The hut stands in the site's place, and brought its two workers.
    EXPECT_EQ(first<LevelPlaceUnderConstruction>(), nullptr);
    EXPECT_EQ(level.objectByEntranceCell(hut->entranceCell()), hut);
    EXPECT_EQ(level.workers.size(), 3u);
}

TEST_F(LevelFrames, ASiteOutOfReachShowsItsMarkerAndSavesAsAPlainSiteEvenWhileBuilding)
{
    auto* site = loadSite();
    ASSERT_NE(site, nullptr);
    velmara::test::RecordingRender2D render;
    const auto markerDrawn = [&] {
        frame();
        render.drawn.clear();
        level.draw(kEveryPass);
        return render.countOf(&site->marker);
    };
    EXPECT_EQ(markerDrawn(), 0u);
    site->hideContextButton = true;
    ASSERT_EQ(markerDrawn(), 1u);
    const LevelPoint centre = site->getCenter();
    EXPECT_EQ(render.drawn.back().sprite, &site->marker);
    EXPECT_EQ(render.drawn.back().frame, LevelBuilding::kMarkerFrame);
    EXPECT_EQ(render.drawn.back().x, centre.x);
    EXPECT_EQ(render.drawn.back().y, centre.y);
    site->decoration = true;
    EXPECT_EQ(markerDrawn(), 0u);
    site->decoration = false;
    site->hideContextButton = false;

    ASSERT_TRUE(level.placeOrder(site, 2));
    frame();
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("x");
    ASSERT_TRUE(site->save(node));
    EXPECT_EQ(velmara::test::elementText(node), "place_under_construction position=285");
    LevelObject* read = LevelObject::create(node);
    auto* again = dynamic_cast<LevelPlaceUnderConstruction*>(read);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->building == nullptr && !again->actionRunning && again->cellIndex == kSiteCell);
    read->release();
}

TEST_F(LevelFrames, AWorkerChoppingAPalmStrikesWithASoundEachTimeRound)
{
    LevelWriter file = writer();
    file.object("building", kHutCell).set("type", "hut").set("grade", 1ll);
    file.object("tree", kPalmCell).set("type", "palm01");
    file.worker(209);
    load(file);
    auto* palm = first<Tree>();
    ASSERT_NE(palm, nullptr);
    ASSERT_TRUE(level.placeOrder(palm, 1));
    LevelWorker* worker = level.workers.at(0);
    int chops = 0;
    int chopFrames = 0;
    for (int n = 0; n < 30 * 60 && !palm->chopped; ++n) {
        const int before = sounds.count("sound/worker_chopping_tree.ogg");
        const bool chopping = worker->animation.rfind("chopping_", 0) == 0;
        frame();
        const int struck = sounds.count("sound/worker_chopping_tree.ogg") - before;
        // One strike a frame at most, and only from the axe.
        EXPECT_LE(struck, 1) << "frame " << n;
        if (struck != 0) {
            EXPECT_TRUE(chopping) << "frame " << n << " " << worker->animation;
        }
        chops += struck;
        chopFrames += chopping;
    }
    ASSERT_TRUE(palm->chopped);
    // One strike every round of the three-frame swing at 6 frames a second.
    const float rounds = float(chopFrames) * kFrame / 0.5f;
    EXPECT_GE(chops, 3);
    EXPECT_NEAR(float(chops), rounds, 1.5f);
}

TEST_F(LevelFrames, WorkersWaitingForRescueLookAboutAndCallForHelpAtMostOnceInFiveSeconds)
{
    LevelWriter file = writer();
    // No hut: nobody comes to rescue them.
    file.worker(209);
    file.worker(260);
    load(file);
    ASSERT_EQ(level.workers.size(), 2u);
    level.state = kLevelRunning;  // as after the first order
    std::vector<float> calls;
    std::set<std::string> played;
    float clock = 0.0f;
    for (int n = 0; n < 30 * 60; ++n) {
        const int before = sounds.count("sound/worker_ask_help.ogg");
        frame();
        clock += kFrame;
        played.insert(level.workers[0]->animation);
        const int called = sounds.count("sound/worker_ask_help.ogg") - before;
        if (called == 0)
            continue;
        EXPECT_EQ(called, 1) << clock;
        calls.push_back(clock);
        // The call is the waving of one of them.
        EXPECT_TRUE(level.workers[0]->animation == "ask_help" || level.workers[1]->animation == "ask_help") << clock;
    }
    // One choice after another, not one animation for ever.
    EXPECT_GE(played.size(), 3u);
    ASSERT_GE(calls.size(), 2u);
    // The level's idle-hint timer starts at five seconds and every call
    // sets it again.
    EXPECT_GE(calls[0], 5.0f - kFrame);
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i] - calls[i - 1], 5.0f - kFrame) << i;
}

#endif

} // namespace

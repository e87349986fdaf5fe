// The first level of the data set played to the end the way a player plays
// it: the mouse through the frame's button events and the cursor on the
// game's target, the level's own update and simulate at a fixed frame time.
// The player orders every standing thing on the map it can pay for and
// passes the cursor over each drop it sees.
#include "engine/core/Random.h"
#include "engine/filesystem/Providers.h"
#include "engine/input/Input.h"
#include "engine/input/Mouse.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/GameApp.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/DropLabels.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/TradePanel.h"
#include "tests/support/DataSetPackages.h"
#include "tests/support/ImageWriters.h"
#include "tests/support/MemoryProvider.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace ruvo;
namespace filesystem = velmara::filesystem;
namespace mouse = velmara::input::mouse;
namespace video = velmara::video;

namespace {

#ifdef RUVO_DATA_DIR

constexpr float kFrameTime = 1.0f / 60.0f;
// Ten minutes of play: far beyond the level's time limit.
constexpr int kFrameLimit = 60 * 600;
// The player looks over the map for something to order every this many
// frames.
constexpr int kOrderPause = 20;
constexpr uint32_t kSeed = 20240601u;

// What a finished play leaves, to compare two plays.
struct PlayResult {
    int frames = 0;
    // The frames the level ran with its clock going.
    int runningFrames = 0;
    int clicks = 0;
    int32_t state = 0;
    int32_t startingStock[Level::kStockCount] = {};
    uint32_t stock[Level::kStockCount] = {};
    uint32_t coins = 0;
    uint32_t score = 0;
    float timeLeft = 0.0f;
    float playTime = 0.0f;
    // Standing palms and road blockers left, drops still on the map and
    // what they and the objects' stored output still hold.
    unsigned trees = 0;
    unsigned blockers = 0;
    unsigned dropsLying = 0;
    uint32_t notCollected[Level::kStockCount] = {};
    // The statistics' counts of palms and dry palms cleared, and of stone
    // dams.
    uint32_t treesCleared = 0;
    uint32_t damsCleared = 0;
    int32_t cameraX = 0;
    bool tasksMet = false;
    std::vector<float> workerPlaces;

    bool operator==(const PlayResult&) const = default;
};

// A drop picture for a data set without one: one 32 x 32 frame from the
// drop's point, and the fourteen animations the drops play by number.
std::string dropTai()
{
    std::string text = "<?xml version=\"1.0\"?><texture_atlas version=\"1\">"
                       "<image name=\"0\" x=\"0\" y=\"0\" width=\"32\" height=\"32\" offset_x=\"0\" offset_y=\"0\"/>";
    for (int i = 0; i < 14; ++i)
        text += "<animation name=\"drop" + std::to_string(i) + "\" fps=\"1\" frames_count=\"1\" frames=\"0\"/>";
    return text + "</texture_atlas>";
}

class LevelPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(RUVO_DATA_DIR "/data.dpak")) << "the packages are built with ruvo";
        m_packages = std::make_unique<velmara::test::DataSetPackages>(RUVO_DATA_DIR);
        // Behind the package: only what the data set does not hold yet.
        m_fallback.add("spring/drop.png", velmara::test::writePng(32, 32, velmara::test::Bytes(32 * 32 * 3, 0xC0),
                                                                  velmara::test::pngOptions(2)));
        m_fallback.addText("spring/drop.tai", dropTai());
        filesystem::addProvider(&m_fallback);
        m_savedBalance = g_balance;
        ASSERT_TRUE(Settings::load());
        // A 16:10 screen: the target is narrower than the map, and the
        // camera at the middle shows it from 69 pixels in.
        m_savedWidth = g_renderTargetWidth;
        m_savedHeight = g_renderTargetHeight;
        g_renderTargetWidth = GameApp::renderTargetWidthFor(1280, 800);
        g_renderTargetHeight = kRenderTargetHeight;
        createScenarioEvents();
        g_actionMenu = &m_menu;
        g_tradePanel = &m_panel;
        g_objectHint = &m_hint;
        g_dropLabels = &m_labels;
        // The frame's mouse queue is emptied by the input update at the end
        // of each frame, as the game's step does.
        velmara::input::g_flags |= velmara::input::FLAG_MOUSE;
        mouse::resetState();
        g_dropPickCooldown = 0.0f;
    }
    void TearDown() override
    {
        mouse::resetState();
        g_actionMenu = nullptr;
        g_tradePanel = nullptr;
        g_objectHint = nullptr;
        g_dropLabels = nullptr;
        deleteScenarioEvents();
        g_renderTargetWidth = m_savedWidth;
        g_renderTargetHeight = m_savedHeight;
        g_balance = m_savedBalance;
        releaseObjectAtlases();
        filesystem::removeProvider(&m_fallback);
        m_packages.reset();
    }

    // The cursor on the target over a map pixel.
    static LevelPoint cursorAt(const Level& level, LevelPoint map)
    {
        return LevelPoint{map.x - level.cameraOffset().x, map.y - level.cameraOffset().y};
    }

    // A point of the cell's diamond on the target, as near its middle as
    // the screen shows it; false when none of it is on the screen.
    static bool aimAtCell(const Level& level, uint32_t cell, LevelPoint* cursor)
    {
        const GridPoint corner = LevelGrid::cellToScreen(cell);
        const GridPoint middle{corner.x - (LevelGrid::s_cellStep.x + LevelGrid::s_rowStep.x) / 2,
                               corner.y - (LevelGrid::s_cellStep.y + LevelGrid::s_rowStep.y) / 2};
        for (int32_t reach = 0; reach < 40; ++reach) {
            for (int32_t dy = -reach; dy <= reach; ++dy) {
                for (int32_t dx = -reach; dx <= reach; ++dx) {
                    const LevelPoint map{middle.x + dx, middle.y + dy};
                    const LevelPoint screen = cursorAt(level, map);
                    if (screen.x < 0 || screen.x >= g_renderTargetWidth || screen.y < 0 ||
                        screen.y >= g_renderTargetHeight)
                        continue;
                    if (LevelGrid::screenToCell(map.x, map.y) == cell) {
                        *cursor = screen;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The middle of a drop's picture on the target, once it has landed.
    static bool aimAtDrop(const Level& level, const LevelDrop& drop, LevelPoint* cursor)
    {
        const video::AtlasFrame* frame = drop.sprite.currentFrame();
        if (frame == nullptr || drop.taken || drop.released || drop.timer > 0.0f)
            return false;
        const LevelPoint map{drop.sprite.x + frame->offsetX + (frame->right - frame->left) / 2,
                             drop.sprite.y + frame->offsetY + (frame->bottom - frame->top) / 2};
        *cursor = cursorAt(level, map);
        return cursor->x >= 0 && cursor->x < g_renderTargetWidth && cursor->y >= 0 &&
               cursor->y < g_renderTargetHeight;
    }

    // Something on the map that offers its one order, shows none running,
    // and whose order the stock covers.
    static LevelObject* nextToOrder(const Level& level)
    {
        for (LevelObject* object : level.objects) {
            if (object->decoration || object->replaced || object->actionRunning || object->hideContextButton)
                continue;
            if (object->getActionMask() != 1)
                continue;
            if (level.getAvailableActions(object, 1) == 1)
                return object;
        }
        return nullptr;
    }

    // One frame of the player: the cursor over the newest drop in sight,
    // else, now and then, a click on the next thing to order.
    static bool movePlayer(const Level& level, int frame, LevelPoint* cursor)
    {
        for (auto it = level.drops.rbegin(); it != level.drops.rend(); ++it) {
            if (aimAtDrop(level, **it, cursor))
                return false;
        }
        if (frame % kOrderPause != 0)
            return false;
        LevelObject* object = nextToOrder(level);
        return object != nullptr && aimAtCell(level, object->entranceCell(), cursor);
    }

    PlayResult play(uint32_t seed)
    {
        PlayResult result;
        velmara::math::setRandomSeed(seed);
        Level level;
        if (!level.load(velmara::String("levels/lvl01.xml"))) {
            ADD_FAILURE() << "lvl01 loads";
            return result;
        }
        level.start();
        clearScenarioEvents();
        LevelPoint cursor{g_renderTargetWidth / 2, g_renderTargetHeight / 2};
        for (int frame = 0; frame < kFrameLimit && level.state < kLevelCompletionImage; ++frame) {
            if (movePlayer(level, frame, &cursor)) {
                mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
                ++result.clicks;
            }
            mouse::setPosition(platform::POINT{cursor.x, cursor.y});
            // The game's step: the drop labels, the level's update with
            // the cursor, the scenario queue emptied, simulate while the
            // level runs, and the input update that ends the frame.
            m_labels.update(kFrameTime);
            level.update(kFrameTime, &cursor);
            clearScenarioEvents();
            if (level.simulates()) {
                result.runningFrames += level.state == kLevelRunning;
                level.simulate(kFrameTime);
            }
            velmara::input::update(kFrameTime);
            result.frames = frame + 1;
        }
        result.state = level.state;
        std::copy(std::begin(level.startingStock), std::end(level.startingStock), result.startingStock);
        std::copy(std::begin(level.stock), std::end(level.stock), result.stock);
        result.coins = level.statistics[0];
        result.score = level.statistics[1];
        result.timeLeft = level.timeLeft;
        result.playTime = level.playTime;
        result.trees = level.countTrees();
        result.blockers = level.countRoadBlockers();
        for (const LevelDrop* drop : level.drops) {
            result.dropsLying += !drop->taken && !drop->released;
            for (unsigned i = 0; i < Level::kStockCount; ++i)
                result.notCollected[i] += drop->content.amounts[i];
        }
        result.treesCleared = level.statistics[11];
        result.damsCleared = level.statistics[12];
        result.cameraX = level.cameraOffset().x;
        for (const LevelObject* object : level.objects) {
            for (unsigned i = 0; i < Level::kStockCount; ++i)
                result.notCollected[i] += object->output[i];
        }
        result.tasksMet = std::all_of(std::begin(level.tasks), std::end(level.tasks),
                                      [](const LevelTask& task) { return task.progress >= task.count; });
        for (const LevelWorker* worker : level.workers) {
            result.workerPlaces.push_back(worker->x);
            result.workerPlaces.push_back(worker->y);
        }
        level.clear();
        return result;
    }

    velmara::test::SoundRecorder m_sounds;
    std::unique_ptr<velmara::test::DataSetPackages> m_packages;
    velmara::test::MemoryProvider m_fallback;
    BalanceData m_savedBalance;
    int32_t m_savedWidth = 0;
    int32_t m_savedHeight = 0;
    ActionMenu m_menu;
    TradePanel m_panel;
    ObjectHint m_hint;
    DropLabels m_labels;
};

TEST_F(LevelPlay, TheFirstLevelIsWonByClickingItsPalmsAndBlockersAndPassingOverTheDrops)
{
    const PlayResult result = play(kSeed);
    ASSERT_EQ(result.state, kLevelCompletionImage) << "won within " << result.frames << " frames";
    EXPECT_TRUE(result.tasksMet);
    EXPECT_EQ(result.trees, 0u);
    EXPECT_EQ(result.blockers, 0u);
    // The clicks went through the camera: the map is wider than the target.
    EXPECT_EQ(result.cameraX, 683 - 1228 / 2);
    // One click per palm and blocker: every order was placed at the first
    // click and carried out once, none was cancelled.
    EXPECT_EQ(result.clicks, 9 + 3);
    EXPECT_EQ(result.treesCleared, 9u + 1u);
    EXPECT_EQ(result.damsCleared, 2u);
    EXPECT_EQ(m_sounds.count("sound/level_final.ogg"), 1);
    // Every drop that came out was taken by the cursor passing over it, or
    // still lies on the map.
    EXPECT_GT(m_sounds.count("sound/drop_take.ogg"), 0);
    EXPECT_EQ(m_sounds.count("sound/drop_take.ogg") + int(result.dropsLying), m_sounds.count("sound/drop.ogg"));

    // Nothing was counted twice or lost on the way: the stock holds the
    // starting stock and every yield, less what has not reached it yet.
    const auto& objects = g_balance.objects;
    for (unsigned i = 0; i < Level::kStockCount; ++i) {
        const uint32_t yields =
            9 * objects.tree.second.yield[i] + 2 * objects.stonedam.second.yield[i] + objects.drytree.second.yield[i];
        EXPECT_EQ(result.stock[i] + result.notCollected[i], uint32_t(result.startingStock[i]) + yields)
            << "resource " << i;
    }
    EXPECT_GE(result.stock[kResourceWood], 60u);

    // The clock ran from the first order to the win, one frame time a
    // frame; the reward is the one of the time left and the stock.
    ASSERT_EQ(result.playTime, 240.0f);
    const double left = double(result.playTime) - double(result.runningFrames) * double(kFrameTime);
    // Each frame's subtraction rounds by at most half a unit in the last
    // place of a float below 256.
    EXPECT_NEAR(result.timeLeft, left, result.runningFrames * std::ldexp(1.0, -17));
    EXPECT_GT(result.runningFrames, 0);
    const double share = left / double(result.playTime);
    const double gold = g_balance.time.gold;
    const double silver = g_balance.time.silver;
    const uint32_t coins = share >= gold ? 5 : share >= silver ? 4 : left > 0.0 ? 3 : 2;
    const uint32_t bonus = share >= gold ? 10000 : share >= silver ? 5000 : left > 0.0 ? 2500 : 0;
    const uint32_t* stock = result.stock;
    EXPECT_EQ(result.coins, coins);
    EXPECT_EQ(result.score, bonus + stock[kResourceMana] + 2 * stock[kResourceRock] + 2 * stock[kResourceFood] +
                                3 * stock[kResourceWood] + 3 * stock[kResourceSandal]);
}

TEST_F(LevelPlay, TheSamePlayFromTheSameSeedEndsTheSame)
{
    const PlayResult first = play(kSeed);
    m_sounds.clear();
    g_dropPickCooldown = 0.0f;
    const PlayResult second = play(kSeed);
    ASSERT_EQ(first.state, kLevelCompletionImage);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.workerPlaces, first.workerPlaces);
    EXPECT_TRUE(second == first);
}

#endif

} // namespace

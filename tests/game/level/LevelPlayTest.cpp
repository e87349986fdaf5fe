// The levels of the campaign played to the end the way a player plays them:
// the mouse through the frame's button events and the cursor on the game's
// target, the action menu's and the level's own updates and simulate at a
// fixed frame time. The player orders every standing thing on the map it
// can pay for, raises and upgrades what the level's tasks ask for through
// the ring of buttons over it, clicks the sign of each building problem
// and passes the cursor over each drop it sees.
#include "engine/core/Random.h"
#include "engine/filesystem/Providers.h"
#include "engine/input/Input.h"
#include "engine/input/Mouse.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/FileList.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettings.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/Settings.h"
#include "game/level/CursorState.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelBuildingShopping.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelBandit.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelChest.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelSoldier.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelRuvo.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/ContextButton.h"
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
    // Buttons clicked on the ring, and problem signs clicked.
    int menuClicks = 0;
    int signClicks = 0;
    // Clicks on the buttons objects show for their one order (a repair, a
    // cure), and those of them that gave the order.
    int buttonClicks = 0;
    int buttonOrders = 0;
    // Offers clicked on a shop's ring, and workers cured.
    int tradeClicks = 0;
    uint32_t cured = 0;
    // Clicks on ghosts, ghosts driven off, soldiers cheering at the end.
    int ghostClicks = 0;
    uint32_t ghostsKilled = 0;
    uint32_t cheering = 0;
    // The highest grade any quarry reached.
    uint32_t quarryGrade = 0;
    uint32_t groveGrade = 0;
    uint32_t fieldGrade = 0;
    // Totems burning, the fish left in the lakes, and the workers that
    // ever stood on a cell the fog covered.
    unsigned totemsLit = 0;
    uint32_t fishesLeft = 0;
    unsigned inTheFog = 0;
    // Ruined buildings, standing stockade segments and rocks, bandits and
    // closed chests left on the map, and bridges standing mended.
    unsigned ruined = 0;
    unsigned fences = 0;
    unsigned closedChests = 0;
    unsigned rocks = 0;
    unsigned bandits = 0;
    unsigned bridges = 0;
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
        // Made once the packages are there: its buttons take their size from
        // the interface's atlas.
        m_menu = std::make_unique<ActionMenu>();
        g_actionMenu = m_menu.get();
        m_panel = std::make_unique<TradePanel>();
        g_tradePanel = m_panel.get();
        g_objectHint = &m_hint;
        g_dropLabels = &m_labels;
        g_cursorState = &m_cursor;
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
        m_menu.reset();
        g_tradePanel = nullptr;
        m_panel.reset();
        g_objectHint = nullptr;
        g_dropLabels = nullptr;
        g_cursorState = nullptr;
        deleteScenarioEvents();
        g_renderTargetWidth = m_savedWidth;
        g_renderTargetHeight = m_savedHeight;
        g_balance = m_savedBalance;
        releaseObjectAtlases();
        // The cached fonts draw from the packages that go now.
        velmara::video::FontCache::clear();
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

    // The middle of a ghost's picture on the target while a kick can
    // reach it.
    static bool aimAtGhost(const Level& level, const LevelGhost& ghost, LevelPoint* cursor)
    {
        const video::AtlasFrame* frame = ghost.sprite != nullptr ? ghost.sprite->currentFrame() : nullptr;
        if (frame == nullptr || !ghost.isHittable() || ghost.lives == 0)
            return false;
        const LevelPoint map{
            ghost.sprite->x + ghost.sprite->offsetX + int32_t(float(frame->offsetX + frame->width / 2) * ghost.sprite->scaleX),
            ghost.sprite->y + ghost.sprite->offsetY + int32_t(float(frame->offsetY + frame->height / 2) * ghost.sprite->scaleY)};
        if (!ghost.hitTest(map))
            return false;
        *cursor = cursorAt(level, map);
        return cursor->x >= 0 && cursor->x < g_renderTargetWidth && cursor->y >= 0 &&
               cursor->y < g_renderTargetHeight;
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

    // Where the player clicks for an object's one order: the button the
    // object shows for it (a repair, a cure), else the object's own cell.
    static bool aimAtOrder(const Level& level, const LevelObject& object, LevelPoint* cursor)
    {
        if (object.contextButton == nullptr)
            return aimAtCell(level, object.entranceCell(), cursor);
        const video::Sprite& icon = object.contextButton->icon;
        *cursor = cursorAt(level, LevelPoint{icon.x, icon.y});
        return cursor->x >= 0 && cursor->x < g_renderTargetWidth && cursor->y >= 0 &&
               cursor->y < g_renderTargetHeight;
    }

    // Something on the map that offers its one order (or the repair its
    // button shows), shows none running, and whose order the stock covers.
    static LevelObject* nextToOrder(const Level& level)
    {
        for (LevelObject* object : level.objects) {
            // What the fog hides waits for a totem's light.
            if (object->decoration || object->replaced || object->actionRunning || object->hideContextButton ||
                object->disabled)
                continue;
            const uint32_t mask = object->getActionMask();
            // A palm's one order, or the one order a drawn button shows
            // (a repair, a cure).
            const uint32_t bit = mask == 1                                                            ? 1
                                 : object->contextButton != nullptr && object->contextButton->id == mask ? mask
                                                                                                        : 0;
            if (bit != 0 && level.getAvailableActions(object, bit) == bit)
                return object;
        }
        return nullptr;
    }

    // Whether the player runs short of the resource: any while a task
    // asks for more of it, wood also while a ruin's repair costs more than
    // the stock.
    static bool isShort(const Level& level, uint32_t resource)
    {
        if (std::any_of(std::begin(level.tasks), std::end(level.tasks), [resource](const LevelTask& task) {
                return task.code == 0x100u + resource + 1 && task.progress < task.count;
            }))
            return true;
        if (resource != kResourceWood)
            return false;
        return std::any_of(level.objects.begin(), level.objects.end(), [&](const LevelObject* object) {
            const auto* building = dynamic_cast<const LevelBuilding*>(object);
            return building != nullptr && building->ruined && !building->decoration &&
                   (building->getActionMask() & 64) != 0 &&
                   building->getActionDesc(64)->cost[kResourceWood] > level.stock[kResourceWood];
        });
    }

    // The biggest offer of the shop the stock pays that brings what the
    // player runs short of, never paid in sandals unless for mana; 0 for
    // none.
    static uint32_t wantedOffer(const Level& level, const LevelBuildingShopping& shop)
    {
        const uint32_t affordable = shop.getAffordableShopActions();
        for (uint32_t bit = 256; bit != 0; bit >>= 1) {
            if ((affordable & bit) == 0)
                continue;
            const ActionDesc* offer = shop.getShopActionDesc(bit);
            const bool forMana = offer->yield[kResourceMana] != 0;
            if (!forMana && offer->cost[kResourceSandal] != 0)
                continue;
            for (uint32_t r = 0; r < kResourceCount; ++r) {
                if (offer->yield[r] != 0 && isShort(level, r))
                    return bit;
            }
        }
        return 0;
    }

    // An idle shop with an offer the player wants, while a worker is free
    // to trade (the ring opens only then).
    static LevelBuildingShopping* nextToTrade(const Level& level, uint32_t* offer)
    {
        for (LevelObject* object : level.objects) {
            auto* shop = dynamic_cast<LevelBuildingShopping*>(object);
            if (shop == nullptr || shop->decoration || shop->actionRunning || shop->hideContextButton ||
                shop->getActionMask() != LevelBuildingShopping::kTradeBit || level.countFreeWorkers() == 0)
                continue;
            *offer = wantedOffer(level, *shop);
            if (*offer != 0)
                return shop;
        }
        return nullptr;
    }

    // The build or upgrade that a building task of the level, as its
    // panel reads, asks of the object, when the stock covers it; 0 for none.
    static uint32_t wantedConstruction(const Level& level, const LevelObject& object)
    {
        // The task's kind of building (hut 0, quarry 3, field 4, grove 5,
        // statue 6) and its build bit.
        struct Kind {
            uint32_t index;
            uint32_t buildBit;
            bool (*is)(const LevelObject&);
        };
        static const Kind kinds[] = {
            {0, 2, [](const LevelObject& o) { return dynamic_cast<const LevelHut*>(&o) != nullptr; }},
            {3, 4, [](const LevelObject& o) { return dynamic_cast<const LevelQuarry*>(&o) != nullptr; }},
            {4, 8, [](const LevelObject& o) { return dynamic_cast<const LevelArable*>(&o) != nullptr; }},
            {5, 16, [](const LevelObject& o) { return dynamic_cast<const LevelGrove*>(&o) != nullptr; }},
            {6, 32, [](const LevelObject& o) { return dynamic_cast<const LevelRuvo*>(&o) != nullptr; }},
        };
        if (object.decoration || object.replaced || object.actionRunning || object.hideContextButton)
            return 0;
        uint32_t offered = object.getActionMask();
        // Where the hint points, the ring offers only what it hints.
        if (g_objectHint != nullptr && g_objectHint->targetObject == &object && g_objectHint->actionMask != 0)
            offered &= g_objectHint->actionMask;
        for (const LevelTask& task : level.tasks) {
            if (task.progress >= task.count || (task.code & 0xF00) != 0x200)
                continue;
            const uint32_t grade = (task.code >> 4) & 0xF;
            for (const Kind& kind : kinds) {
                if ((task.code & 0xF) != kind.index + 1)
                    continue;
                uint32_t bit = 0;
                // A site already building the kind counts towards the task.
                const auto rising = std::count_if(level.objects.begin(), level.objects.end(), [&](const LevelObject* o) {
                    return dynamic_cast<const LevelPlaceUnderConstruction*>(o) != nullptr && o->actionRunning &&
                           o->actionBit == kind.buildBit;
                });
                if (dynamic_cast<const LevelPlaceUnderConstruction*>(&object) != nullptr &&
                    task.progress + uint32_t(rising) < task.count)
                    bit = kind.buildBit;
                else if (kind.is(object) && static_cast<const LevelBuilding&>(object).grade < grade)
                    bit = 128;
                if (bit != 0 && (offered & bit) != 0 && level.getAvailableActions(&object, bit) == bit)
                    return bit;
            }
        }
        return 0;
    }

    // The object the hint's arrow points at while it shows an order the
    // stock covers; null for none.
    const LevelObject* hintedOrder(const Level& level) const
    {
        const LevelObject* object = m_hint.targetObject;
        const uint32_t bit = m_hint.actionMask;
        if (object == nullptr || bit == 0 || !m_hint.isDrawn() || object->actionRunning || object->replaced)
            return nullptr;
        if (std::find(level.objects.begin(), level.objects.end(), object) == level.objects.end())
            return nullptr;
        if ((object->getActionMask() & bit) != bit || level.getAvailableActions(object, bit) != bit)
            return nullptr;
        return object;
    }

    // A building whose problem's sign waits for the player's click.
    static const BuildingProblem* waitingProblem(const Level& level)
    {
        for (const LevelObject* object : level.objects) {
            const auto* building = dynamic_cast<const LevelBuilding*>(object);
            if (building != nullptr && building->problem != nullptr &&
                building->problem->state == kProblemStateWaiting && building->problem->sign != nullptr)
                return building->problem;
        }
        return nullptr;
    }

    // One frame of the player: the button of the chosen order on the open
    // ring, else a problem's sign, else the cursor over the newest drop in
    // sight, else, now and then, a click on the next thing to order.
    bool movePlayer(const Level& level, int frame, LevelPoint* cursor)
    {
        if (m_panel->isOpen()) {
            if (m_panel->openDelay > 0.0f || frame % kOrderPause != 0)
                return false;
            for (const TradePanel::TradeOffer& offer : m_panel->offers) {
                if (offer.bit == m_wantedOffer && m_wantedOffer != 0) {
                    *cursor = LevelPoint{offer.disc.x, offer.disc.y};
                    ++m_tradeClicks;
                    return true;
                }
            }
            *cursor = LevelPoint{8, g_renderTargetHeight - 8};
            return true;
        }
        if (m_menu->isOpen()) {
            if (m_menu->openDelay > 0.0f || frame % kOrderPause != 0)
                return false;
            for (const ActionMenu::ActionButton& button : m_menu->buttons) {
                if (button.action == m_wanted && m_wanted != 0) {
                    *cursor = LevelPoint{button.icon.x, button.icon.y};
                    ++m_menuClicks;
                    return true;
                }
            }
            // Not what the player came for: a click off the ring closes it.
            *cursor = LevelPoint{8, g_renderTargetHeight - 8};
            return true;
        }
        if (frame % kOrderPause == 0) {
            if (const BuildingProblem* problem = waitingProblem(level)) {
                *cursor = cursorAt(level, LevelPoint{problem->sign->base.x, problem->sign->base.y});
                ++m_signClicks;
                return true;
            }
        }
        // A ghost in reach is kicked at once, a click a few frames.
        if (frame % 4 == 0) {
            for (const LevelGhost* ghost : level.ghosts) {
                if (aimAtGhost(level, *ghost, cursor)) {
                    ++m_ghostClicks;
                    return true;
                }
            }
        }
        for (auto it = level.drops.rbegin(); it != level.drops.rend(); ++it) {
            if (aimAtDrop(level, **it, cursor))
                return false;
        }
        if (frame % kOrderPause != 0)
            return false;
        // The hint's arrow over an order the stock covers: the player
        // does what it shows.
        if (const LevelObject* hinted = m_followsHint ? hintedOrder(level) : nullptr) {
            m_wanted = m_hint.actionMask;
            return aimAtCell(level, hinted->entranceCell(), cursor);
        }
        // A trade for what runs short comes before anything else.
        if (const LevelBuildingShopping* shop = nextToTrade(level, &m_wantedOffer))
            return aimAtCell(level, shop->entranceCell(), cursor);
        // The pointer goes there and clicks in the same frame.
        if (LevelObject* object = nextToOrder(level)) {
            if (object->contextButton != nullptr)
                m_buttonClicked = object;
            return aimAtOrder(level, *object, cursor);
        }
        for (LevelObject* object : level.objects) {
            m_wanted = wantedConstruction(level, *object);
            if (m_wanted != 0)
                return aimAtCell(level, object->entranceCell(), cursor);
        }
        return false;
    }

    // The game's step up to the level's update: the pointer on the target,
    // the ring of buttons and the hint, the drop labels, the level's update
    // with the cursor.
    void updateFrame(Level& level, LevelPoint cursor)
    {
        mouse::setPosition(platform::POINT{cursor.x, cursor.y});
        m_cursor.x = cursor.x;
        m_cursor.y = cursor.y;
        m_menu->update(kFrameTime);
        m_panel->update(kFrameTime);
        m_hint.update(kFrameTime);
        m_labels.update(kFrameTime);
        level.update(kFrameTime, &cursor);
    }
    // The rest of it: the scenario queue emptied, simulate while the level
    // runs, and the input update that ends the frame.
    static void endFrame(Level& level)
    {
        clearScenarioEvents();
        if (level.simulates())
            level.simulate(kFrameTime);
        velmara::input::update(kFrameTime);
    }
    // A whole frame, the left button pressed in it when press is set.
    void frame(Level& level, LevelPoint cursor, bool press = false)
    {
        if (press) {
            mouse::setButtonState(mouse::BUTTON_LEFT, 1);
            mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        } else if (mouse::isLeftButtonDown()) {
            mouse::setButtonState(mouse::BUTTON_LEFT, 0);
            mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
        }
        updateFrame(level, cursor);
        endFrame(level);
    }

    PlayResult play(uint32_t seed, const char* file = "levels/lvl01.xml")
    {
        PlayResult result;
        velmara::math::setRandomSeed(seed);
        m_menuClicks = m_signClicks = m_tradeClicks = m_ghostClicks = 0;
        m_wanted = 0;
        Level level;
        if (!level.load(velmara::String(file))) {
            ADD_FAILURE() << file << " loads";
            return result;
        }
        level.start();
        clearScenarioEvents();
        // The dialog the level opens with is read: its closing is the
        // scenario's first event, as the dialog bubble posts it.
        if (!level.startupDialog.empty())
            postScenarioEvent(ScenarioEvent(kEventDialogClose, level.startupDialog.c_str()));
        // The windows read the level the game plays.
        g_level = &level;
        LevelPoint cursor{g_renderTargetWidth / 2, g_renderTargetHeight / 2};
        int releaseAt = -1;
        for (int frame = 0; frame < kFrameLimit && level.state < kLevelCompletionImage; ++frame) {
            // A click is the button pressed, held a frame and let go.
            if (releaseAt == frame) {
                mouse::setButtonState(mouse::BUTTON_LEFT, 0);
                mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
            } else if (releaseAt < frame && movePlayer(level, frame, &cursor)) {
                mouse::setButtonState(mouse::BUTTON_LEFT, 1);
                mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
                releaseAt = frame + 2;
                ++result.clicks;
            }
            updateFrame(level, cursor);
            if (m_buttonClicked != nullptr) {
                ++result.buttonClicks;
                result.buttonOrders += m_buttonClicked->actionRunning ? 1 : 0;
                m_buttonClicked = nullptr;
            }
            result.runningFrames += level.simulates() && level.state == kLevelRunning;
            endFrame(level);
            for (const LevelWorker* worker : level.workers)
                result.inTheFog += level.isCellFogged(worker->cellIndex);
            result.frames = frame + 1;
        }
        // The soldiers' step of the frame after the last: the win shows.
        for (LevelSoldier* soldier : level.soldiers)
            soldier->update(kFrameTime);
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
        for (const LevelObject* object : level.objects) {
            if (const auto* quarry = dynamic_cast<const LevelQuarry*>(object))
                result.quarryGrade = std::max(result.quarryGrade, quarry->grade);
            if (const auto* grove = dynamic_cast<const LevelGrove*>(object))
                result.groveGrade = std::max(result.groveGrade, grove->grade);
            if (const auto* field = dynamic_cast<const LevelArable*>(object))
                result.fieldGrade = std::max(result.fieldGrade, field->grade);
            const auto* building = dynamic_cast<const LevelBuilding*>(object);
            const bool standing = building != nullptr && !building->ruined;
            result.rocks += standing && dynamic_cast<const LevelRock*>(object) != nullptr;
            result.fences += standing && dynamic_cast<const LevelStockade*>(object) != nullptr;
            const auto* chest = dynamic_cast<const LevelChest*>(object);
            result.closedChests += chest != nullptr && !chest->opened;
            result.bridges += standing && dynamic_cast<const LevelBridge*>(object) != nullptr;
            result.bandits += dynamic_cast<const LevelBandit*>(object) != nullptr;
            const auto* totem = dynamic_cast<const LevelTotem*>(object);
            result.totemsLit += totem != nullptr && totem->lit;
            if (const auto* lake = dynamic_cast<const Lake*>(object))
                result.fishesLeft += lake->fishes;
        }
        result.ruined = level.countRuinedBuildings();
        result.signClicks = m_signClicks;
        result.tradeClicks = m_tradeClicks;
        result.cured = level.statistics[9];
        result.ghostClicks = m_ghostClicks;
        result.ghostsKilled = level.ghostsKilled;
        result.cheering = uint32_t(std::count_if(level.soldiers.begin(), level.soldiers.end(),
                                                 [](const LevelSoldier* soldier) { return soldier->state > 1; }));
        result.menuClicks = m_menuClicks;
        result.tasksMet = std::all_of(std::begin(level.tasks), std::end(level.tasks),
                                      [](const LevelTask& task) { return task.progress >= task.count; });
        for (const LevelWorker* worker : level.workers) {
            result.workerPlaces.push_back(worker->x);
            result.workerPlaces.push_back(worker->y);
        }
        level.clear();
        g_level = nullptr;
        return result;
    }

    velmara::test::SoundRecorder m_sounds;
    CursorState m_cursor;
    // The object whose button the player clicks this frame; null for none.
    LevelObject* m_buttonClicked = nullptr;
    // The order the player opened the ring for; 0 for none.
    uint32_t m_wanted = 0;
    // Whether the player does what the hint's arrow shows.
    bool m_followsHint = false;
    // The offer the player opened a shop's ring for; 0 for none.
    uint32_t m_wantedOffer = 0;
    int m_menuClicks = 0;
    int m_signClicks = 0;
    int m_tradeClicks = 0;
    int m_ghostClicks = 0;
    std::unique_ptr<velmara::test::DataSetPackages> m_packages;
    velmara::test::MemoryProvider m_fallback;
    BalanceData m_savedBalance;
    int32_t m_savedWidth = 0;
    int32_t m_savedHeight = 0;
    std::unique_ptr<ActionMenu> m_menu;
    std::unique_ptr<TradePanel> m_panel;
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

// Every level in the game's list, won by the player's input alone: the
// first by chopping and clearing, the quarry's by raising it on its site
// and upgrading it through the ring of buttons, taking its rocks and
// clicking the flood's sign.
TEST_F(LevelPlay, EveryLevelOfTheCampaignIsWonThroughItsInput)
{
    loadLevelList();
    ASSERT_GE(g_levelList.count, 9u);
    m_followsHint = true;
    for (uint32_t i = 0; i < g_levelList.count; ++i) {
        const std::string file = g_levelList.entries[i].c_str();
        SCOPED_TRACE(file);
        m_sounds.clear();
        g_dropPickCooldown = 0.0f;
        const PlayResult result = play(kSeed + i, file.c_str());
        ASSERT_EQ(result.state, kLevelCompletionImage)
            << "won within " << result.frames << " frames; clicks " << result.clicks << ", on the ring "
            << result.menuClicks << ", on signs " << result.signClicks << "; quarry grade " << result.quarryGrade
            << "; grove " << result.groveGrade << ", field " << result.fieldGrade << "; rocks "
            << result.stock[kResourceRock] << ", wood " << result.stock[kResourceWood] << ", food "
            << result.stock[kResourceFood] << ", mana " << result.stock[kResourceMana] << "; ruins left "
            << result.ruined << ", offers bought " << result.tradeClicks << ", workers cured " << result.cured
            << "; ghosts kicked " << result.ghostClicks << ", driven off " << result.ghostsKilled;
        EXPECT_TRUE(result.tasksMet);
        EXPECT_GT(result.timeLeft, 0.0f);
        // The pointer reaches a button and clicks in the same frame: each
        // such click gave its order at once.
        EXPECT_EQ(result.buttonOrders, result.buttonClicks);
        EXPECT_EQ(m_sounds.count("sound/level_final.ogg"), 1);
        if (file == "levels/lvl04.xml") {
            // The quarry was raised and upgraded on the ring, its rocks
            // taken and the flood's sign clicked at least once.
            EXPECT_EQ(result.quarryGrade, 2u);
            EXPECT_GE(result.menuClicks, 2);
            EXPECT_GE(result.signClicks, 1);
            EXPECT_GE(result.stock[kResourceRock], 60u);
            EXPECT_GT(m_sounds.count("sound/quarry_crane.ogg"), 0);
        }
        if (file == "levels/lvl05.xml") {
            // The grove and the field were raised on the sites the hint
            // showed, the field upgraded, the drought's rain called, and
            // the field's mill turned.
            EXPECT_GE(result.groveGrade, 1u);
            EXPECT_EQ(result.fieldGrade, 2u);
            EXPECT_GE(result.menuClicks, 3);
            EXPECT_GE(result.signClicks, 1);
            EXPECT_GE(result.stock[kResourceFood], 40u);
            EXPECT_GE(result.stock[kResourceWood], 60u);
            EXPECT_GT(m_sounds.count("sound/arable_donkey.ogg"), 0);
            // Their years take the time of their animations: the harvest
            // does not come at once.
            EXPECT_GT(result.frames, 60 * 60);
        }
        if (file == "levels/lvl06.xml") {
            // The bridge was mended, which leaves no ruin that can be
            // repaired however many broken fences and rocks lie about;
            // over it the fence fell, the rock that held the tablet piece
            // broke, the chest was opened and the palms were felled, whose
            // wood and stone paid the bandit off.
            EXPECT_EQ(result.ruined, 0u);
            EXPECT_EQ(result.bridges, 1u);
            EXPECT_EQ(result.fences, 0u);
            EXPECT_EQ(result.rocks, 0u);
            EXPECT_EQ(result.closedChests, 0u);
            EXPECT_LE(result.trees, 1u);
            EXPECT_EQ(result.bandits, 0u);
            EXPECT_GT(m_sounds.count("sound/bandit_talk.ogg"), 0);
        }
        if (file == "levels/lvl07.xml") {
            // The market, the temple and the altar were mended; food was
            // traded for wood at the market, sandals for mana at the temple
            // with its shaman praying, and a worker who fell sick was cured
            // at the altar.
            EXPECT_EQ(result.ruined, 0u);
            EXPECT_GE(result.buttonClicks, 2);
            EXPECT_GE(result.tradeClicks, 2);
            EXPECT_GT(m_sounds.count("sound/trader_trade.ogg"), 0);
            EXPECT_GT(m_sounds.count("sound/shaman_pray.ogg"), 0);
            EXPECT_GE(result.stock[kResourceMana], 30u);
            EXPECT_GE(result.cured, 1u);
        }
        if (file == "levels/lvl08.xml") {
            // The statue rose on the site the hint showed and the second
            // grove on the other, which woke the ghosts: three were driven
            // off, by kicks and the statue's lightning, and the warriors
            // cheer the win.
            EXPECT_GE(result.ghostsKilled, 3u);
            EXPECT_GT(result.ghostClicks, 0);
            EXPECT_GT(m_sounds.count("sound/ghost_damage.ogg"), 0);
            EXPECT_EQ(result.cheering, 3u);
        }
        if (file == "levels/lvl09.xml") {
            // Both unlit totems at the edge of the first one's light were
            // lit with the mana; no worker ever stood in the fog. The
            // lake was fished and its food paid for wood at the floating
            // market, on top of the palms' wood.
            EXPECT_EQ(result.totemsLit, 3u);
            EXPECT_EQ(result.stock[kResourceMana], 0u);
            EXPECT_EQ(result.inTheFog, 0u);
            EXPECT_LT(result.fishesLeft, 24u);
            EXPECT_GE(result.tradeClicks, 1);
            EXPECT_GE(m_sounds.count("sound/totem_activated.ogg"), 2);
            EXPECT_GT(m_sounds.count("sound/trader_trade.ogg"), 0);
        }
    }
    clearPathList(g_levelList);
}

// On the temple shore the player rests the pointer on the altar's repair
// button, then moves it onto the temple's and clicks as it arrives: the
// temple's repair is ordered and paid, not the altar's the pointer left.
TEST_F(LevelPlay, TheRepairClickedIsTheOneOfTheButtonThePointerIsOn)
{
    Level level;
    ASSERT_TRUE(level.load(velmara::String("levels/lvl07.xml")));
    level.start();
    clearScenarioEvents();
    g_level = &level;
    LevelObject* temple = nullptr;
    LevelObject* altar = nullptr;
    for (LevelObject* object : level.objects) {
        if (dynamic_cast<LevelTemple*>(object) != nullptr)
            temple = object;
        if (dynamic_cast<LevelAltar*>(object) != nullptr)
            altar = object;
    }
    ASSERT_NE(temple, nullptr);
    ASSERT_NE(altar, nullptr);
    ASSERT_NE(temple->contextButton, nullptr);
    ASSERT_NE(altar->contextButton, nullptr);
    const uint32_t wood = level.stock[kResourceWood];
    const uint32_t price = temple->getActionDesc(64)->cost[kResourceWood];
    ASSERT_GE(wood, price);
    const auto onButton = [&level](const LevelObject* object) {
        const video::Sprite& icon = object->contextButton->icon;
        return cursorAt(level, LevelPoint{icon.x, icon.y});
    };
    for (int i = 0; i < 10; ++i)
        frame(level, onButton(altar));
    frame(level, onButton(temple), true);
    EXPECT_TRUE(temple->actionRunning);
    EXPECT_EQ(temple->actionBit, 64u);
    EXPECT_FALSE(altar->actionRunning);
    EXPECT_EQ(level.stock[kResourceWood], wood - price);
    frame(level, onButton(temple));
    m_hint.hide();
    level.clear();
    g_level = nullptr;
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

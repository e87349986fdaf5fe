// The levels of the data set: they load through the packages in the
// game's stages, the second and third hold what a small level needs, and a
// player who orders every job the level offers and passes the cursor over
// every drop meets their three tasks before the time runs out. What a
// level asks the player to reach stands where every screen shows it, clear
// of the level screen's panels, and so do its workers.
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/ui/Image.h"
#include "engine/video/DDSImageReader.h"
#include "engine/video/DriverStub.h"
#include "engine/video/FontCache.h"
#include "engine/video/JPGImageReader.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "game/app/FileList.h"
#include "game/app/GameSettings.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/Settings.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelGrid.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelHovel.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/MainBar.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/Tooltip.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace ruvo;
namespace filesystem = velmara::filesystem;
namespace video = velmara::video;

namespace {

#ifdef RUVO_DATA_DIR

class DataSetLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = std::make_unique<filesystem::PackageProvider>(velmara::String(RUVO_DATA_DIR "/data.dpak"));
        filesystem::addProvider(data.get());
        video::texturesmanager::registerImageReader(&dds);
        video::texturesmanager::registerImageReader(&jpg);
        video::texturesmanager::registerImageReader(&png);
        video::g_driver = &driver;
        createScenarioEvents();
        ASSERT_TRUE(Settings::load());
    }
    void TearDown() override
    {
        level.reset();
        deleteScenarioEvents();
        releaseObjectAtlases();
        // The fonts the bandits' clouds cached draw from the package that
        // goes now.
        video::FontCache::clear();
        video::g_driver = nullptr;
        video::texturesmanager::unregisterImageReader(&png);
        video::texturesmanager::unregisterImageReader(&jpg);
        video::texturesmanager::unregisterImageReader(&dds);
        filesystem::removeAllProviders();
    }

    // Loads in stages as the loading screen does, keeping the progress
    // after each; the stage count.
    int load(const char* file)
    {
        level = std::make_unique<Level>();
        velmara::String path(file);
        pugi::xml_document* document = nullptr;
        float progress = 0.0f;
        int stages = 0;
        progressSeen.clear();
        while (progress < 1.0f && stages < 20) {
            if (!level->loadByIterations(&path, &document, &progress))
                return -1;
            progressSeen.push_back(progress);
            ++stages;
        }
        return stages;
    }

    std::unique_ptr<filesystem::PackageProvider> data;
    video::DDSImageReader dds;
    video::JPGImageReader jpg;
    video::PNGImageReader png;
    video::DriverStub driver;
    std::unique_ptr<Level> level;
    std::vector<float> progressSeen;
};

TEST_F(DataSetLevels, TheFirstLevelLoadsFromThePackagesInElevenStagesWithTheirProgressValues)
{
    ASSERT_EQ(load("levels/lvl01.xml"), 11);
    EXPECT_EQ(progressSeen, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.55f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}));
    EXPECT_EQ(level->name, "lvl01");
    EXPECT_EQ(level->workers.size(), 3u);
    EXPECT_EQ(level->tasks[0].code, 0x102u);
}

TEST_F(DataSetLevels, TheSecondLevelHasAHutWorkersPalmsRocksOnThePathAndATimeLimit)
{
    EXPECT_EQ(load("levels/lvl02.xml"), 11);
    EXPECT_EQ(level->name, "lvl02");
    EXPECT_EQ(level->playTime, 300.0f);
    unsigned huts = 0, palms = 0, blockers = 0;
    for (const LevelObject* object : level->objects) {
        huts += dynamic_cast<const LevelHut*>(object) != nullptr;
        palms += dynamic_cast<const Tree*>(object) != nullptr;
        blockers += dynamic_cast<const LevelRoadBlocker*>(object) != nullptr;
    }
    EXPECT_EQ(huts, 1u);
    EXPECT_EQ(palms, 5u);
    EXPECT_EQ(blockers, 3u);
    EXPECT_EQ(level->workers.size(), 3u);
    // Wood in stock, the hut kept, the palms chopped.
    EXPECT_EQ(level->tasks[0].code, 258u);
    EXPECT_EQ(level->tasks[1].code, 529u);
    EXPECT_EQ(level->tasks[2].code, 775u);
}

TEST_F(DataSetLevels, TheThirdLevelHasTenPalmsToChop)
{
    EXPECT_EQ(load("levels/lvl03.xml"), 11);
    EXPECT_EQ(level->name, "lvl03");
    EXPECT_EQ(level->playTime, 360.0f);
    unsigned palms = 0;
    for (const LevelObject* object : level->objects)
        palms += dynamic_cast<const Tree*>(object) != nullptr;
    EXPECT_EQ(palms, 10u);
    EXPECT_EQ(level->workers.size(), 3u);
    EXPECT_EQ(level->tasks[0].code, 258u);
    EXPECT_EQ(level->tasks[1].code, 529u);
    EXPECT_EQ(level->tasks[2].code, 775u);
}

// At the first frame of every level of the game's list, each task line of
// a goal of more than one that is not met yet shows what is left of it.
TEST_F(DataSetLevels, EveryCountedTaskLineShowsWhatIsLeftFromTheFirstFrame)
{
    filesystem::PackageProvider texts(velmara::String(RUVO_DATA_DIR "/localization.dpak"));
    filesystem::addProvider(&texts);
    ASSERT_TRUE(loadLocalizationStrings());
    loadLevelList();
    ASSERT_GE(g_levelList.count, 1u);
    auto* panel = new TaskPanel();
    for (uint32_t i = 0; i < g_levelList.count; ++i) {
        SCOPED_TRACE(g_levelList.entries[i].c_str());
        ASSERT_EQ(load(g_levelList.entries[i].c_str()), 11);
        level->start();
        g_level = level.get();
        panel->update(0.0f);
        for (uint32_t t = 0; t < Level::kTaskCount; ++t) {
            const LevelTask& task = level->tasks[t];
            if (task.code == 0 || task.count < 2 || task.progress >= task.count)
                continue;
            std::string left = localize("task_not_complette").c_str();
            const std::string marker = "%LEFT_COUNT%";
            left.replace(left.find(marker), marker.size(), std::to_string(task.count - task.progress));
            const std::u16string text = panel->lines[t]->text.text();
            const std::string shown(text.begin(), text.end());
            EXPECT_TRUE(shown.find(left) != std::string::npos)
                << "task " << t + 1 << " of " << task.count << ": " << shown;
        }
        g_level = nullptr;
    }
    panel->release();
    clearPathList(g_levelList);
    deleteStrings();
    filesystem::removeProvider(&texts);
}

// The level's camera never moves: the narrowest target (1024 pixels, a 4:3
// or 5:4 screen) shows the middle 1024 of the map's 1366. Every palm,
// blocker, building and worker must stand there, with its whole cell, or a
// player on such a screen cannot reach the level's tasks.
TEST_F(DataSetLevels, EveryObjectAndWorkerStandsOnThePartOfTheMapTheNarrowestScreenShows)
{
    const int32_t savedWidth = g_renderTargetWidth;
    const int32_t savedHeight = g_renderTargetHeight;
    g_renderTargetWidth = 1024;
    g_renderTargetHeight = 768;
    for (const char* file :
         {"levels/lvl01.xml", "levels/lvl02.xml", "levels/lvl03.xml", "levels/lvl04.xml", "levels/lvl05.xml",
          "levels/lvl06.xml", "levels/lvl07.xml", "levels/lvl08.xml", "levels/lvl09.xml"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(load(file), 11);
        level->start();
        const int32_t left = level->cameraOffset().x;
        EXPECT_EQ(left, 683 - 512);
        auto onScreen = [left](uint32_t cell) {
            // The cell's diamond spans its corner and the corner less one
            // cell step and one row step.
            const GridPoint corner = LevelGrid::cellToScreen(cell);
            const int32_t x0 = corner.x + LevelGrid::s_rowStep.x - LevelGrid::s_cellStep.x - left;
            const int32_t x1 = corner.x - left;
            const int32_t y0 = corner.y - LevelGrid::s_cellStep.y - LevelGrid::s_rowStep.y;
            return x0 >= 0 && x1 < g_renderTargetWidth && y0 >= 0 && corner.y < g_renderTargetHeight;
        };
        unsigned checked = 0;
        for (const LevelObject* object : level->objects) {
            if (object->decoration)
                continue;
            ++checked;
            EXPECT_TRUE(onScreen(object->entranceCell())) << "object at cell " << object->entranceCell();
        }
        for (const LevelWorker* worker : level->workers) {
            EXPECT_TRUE(onScreen(worker->cellIndex)) << "worker at cell " << worker->cellIndex;
        }
        EXPECT_GT(checked, 5u);
    }
    g_renderTargetWidth = savedWidth;
    g_renderTargetHeight = savedHeight;
}

// A rectangle in target pixels, right and bottom excluded.
struct Box {
    int32_t left, top, right, bottom;
    bool holds(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool meets(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The pictures of the widget's children and theirs, the widget at corner.
void addChildBoxes(const velmara::ui::Widget& widget, velmara::ui::Point corner, std::vector<Box>& boxes)
{
    for (const velmara::ui::Widget* child : widget.children()) {
        const velmara::ui::Point at{corner.x + child->position.x, corner.y + child->position.y};
        boxes.push_back(Box{at.x, at.y, at.x + child->size.width, at.y + child->size.height});
        addChildBoxes(*child, at, boxes);
    }
}

// Where the sprite's current frame is drawn on the target at the camera.
Box drawnBox(const video::Sprite& sprite, LevelPoint camera)
{
    const video::AtlasFrame* frame = sprite.currentFrame();
    if (frame == nullptr)
        return Box{0, 0, 0, 0};
    const int32_t x = sprite.x + sprite.offsetX + frame->offsetX - sprite.pivotX - camera.x;
    const int32_t y = sprite.y + sprite.offsetY + frame->offsetY - sprite.pivotY - camera.y;
    return Box{x, y, x + (frame->right - frame->left), y + (frame->bottom - frame->top)};
}

// On the narrowest and the widest target the game makes (the panels keep to
// its corners, the map to its middle: clear on both is clear between), every
// level of the game's list at its starting camera: the picture of everything
// the player clicks, and of the village's hovel, has its middle, and the
// point a quarter of the way down it, clear of the level screen's panels (the
// main bar, its column, the task panel and the tasks' title over it), and a
// worker anywhere it may walk shows whole on the target, clear of them all.
TEST_F(DataSetLevels, WhatThePlayerClicksAndTheWorkersShowClearOfThePanels)
{
    filesystem::PackageProvider localization(velmara::String(RUVO_DATA_DIR "/localization.dpak"));
    filesystem::addProvider(&localization);
    ASSERT_TRUE(loadLocalizationStrings());
    const int32_t savedWidth = g_renderTargetWidth;
    const int32_t savedHeight = g_renderTargetHeight;
    const int32_t savedTarget[2] = {video::currentTargetSize()[0], video::currentTargetSize()[1]};
    const uint8_t savedWindowed = video::getDriverConfig()->windowed;
    loadLevelList();
    ASSERT_GE(g_levelList.count, 1u);
    for (const int32_t width : {kRenderTargetMinWidth, kRenderTargetMaxWidth}) {
        g_renderTargetWidth = width;
        g_renderTargetHeight = kRenderTargetHeight;
        const int32_t target[2] = {width, kRenderTargetHeight};
        video::setBackBufferSize(target, 1);
        auto* bar = new MainBar();
        auto* panel = new TaskPanel();
        std::vector<Box> covered;
        addChildBoxes(*bar, bar->getAlignedPosition(), covered);
        addChildBoxes(*panel, panel->getAlignedPosition(), covered);
        Tooltip title;
        title.setText(localize("tooltip_tasksbar"));
        ASSERT_TRUE(title.isShown());
        const velmara::ui::Point titleCorner =
            panel->tooltipAnchor(velmara::ui::Size{title.width(), title.height()});
        covered.push_back(Box{titleCorner.x, titleCorner.y, titleCorner.x + title.width(),
                              titleCorner.y + title.height()});
        for (uint32_t i = 0; i < g_levelList.count; ++i) {
            const std::string file = g_levelList.entries[i].c_str();
            SCOPED_TRACE(file + " on a target " + std::to_string(width) + " wide");
            ASSERT_EQ(load(file.c_str()), 11);
            level->start();
            const LevelPoint camera = level->cameraOffset();
            // Where the workers may walk: the open cells of the map and its
            // roads, a worker standing in the middle of each.
            ASSERT_FALSE(level->workers.empty());
            LevelWorker& walker = *level->workers.front();
            for (uint32_t cell = 0; cell < LevelGrid::kCellCount; ++cell) {
                if (level->blocked[cell] != 0 && level->roads[cell] == 0)
                    continue;
                const GridCell at = LevelGrid::cellFromIndex(cell);
                walker.cellIndex = cell;
                walker.x = float(at.column) + 0.5f;
                walker.y = float(at.row) + 0.5f;
                walker.refreshSprites();
                const Box shown = drawnBox(*walker.bodySprite, camera);
                const bool hidden = std::any_of(covered.begin(), covered.end(),
                                                [&shown](const Box& box) { return box.meets(shown); });
                EXPECT_TRUE(shown.left >= 0 && shown.top >= 0 && shown.right <= width &&
                            shown.bottom <= kRenderTargetHeight && !hidden)
                    << "a worker walks at cell " << cell << " (" << at.column << ", " << at.row << "), drawn from "
                    << shown.left << "," << shown.top << " to " << shown.right << "," << shown.bottom
                    << (hidden ? ", under a panel" : ", off the target");
            }
            for (const LevelObject* object : level->objects) {
                const bool hovel = dynamic_cast<const LevelHovel*>(object) != nullptr;
                if ((object->decoration || object->getCurrentAction() == 0) && !hovel)
                    continue;
                Box picture{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
                for (const video::Sprite* sprite : {object->mainSprite, object->extraSprite}) {
                    if (sprite == nullptr || sprite->currentFrame() == nullptr)
                        continue;
                    const Box at = drawnBox(*sprite, camera);
                    picture = Box{std::min(picture.left, at.left), std::min(picture.top, at.top),
                                  std::max(picture.right, at.right), std::max(picture.bottom, at.bottom)};
                }
                // The middle, and a quarter of the way down: a palm's crown.
                const int32_t x = picture.left + (picture.right - picture.left) / 2;
                for (const int32_t y : {picture.top + (picture.bottom - picture.top) / 4,
                                        picture.top + (picture.bottom - picture.top) / 2}) {
                    for (const Box& box : covered) {
                        EXPECT_FALSE(box.holds(x, y)) << typeid(*object).name() << " at cell " << object->cellIndex
                                                      << ": its picture at " << x << "," << y;
                    }
                }
            }
        }
        panel->release();
        bar->release();
    }
    video::setBackBufferSize(savedTarget, savedWindowed);
    clearPathList(g_levelList);
    deleteStrings();
    filesystem::removeProvider(&localization);
    g_renderTargetWidth = savedWidth;
    g_renderTargetHeight = savedHeight;
}

// Every kind the levels place, and every building their sites raise, alone
// on its level at grades 0 to 4, standing and ruined: a click on what it
// draws on the ground (a field's soil, a grove's lawn, a lake's water, a
// site's dug ground; not its shadows), away from its entrance cell, gives
// it. The pointer and the highlight follow the same pick.
TEST_F(DataSetLevels, AClickOnWhatEachKindDrawsOnTheGroundGivesItAtEachGrade)
{
    loadLevelList();
    std::set<std::string> seen, withGround;
    const auto clickTheGround = [&](LevelObject& object, uint32_t state) {
        level->objects = {&object};
        velmara::test::RecordingRender2D render;
        object.draw(kLayerGround);
        object.draw(kLayerShadow);
        for (const auto& drawn : render.drawn) {
            const Box at = drawnBox(*drawn.sprite, LevelPoint{0, 0});
            for (int32_t y = at.top; y < at.bottom; y += 3) {
                for (int32_t x = at.left; x < at.right; x += 3) {
                    const bool ground = drawn.sprite->mode != video::Sprite::kModeShadow &&
                                        drawn.sprite->opaqueAt(video::Point{x, y});
                    if (!ground || LevelGrid::screenToCell(x, y) == object.entranceCell())
                        continue;
                    withGround.insert(typeid(object).name());
                    ASSERT_EQ(level->pickObject(LevelPoint{x, y}), &object)
                        << typeid(object).name() << " in state " << state << " at " << x << "," << y;
                }
            }
        }
    };
    for (uint32_t i = 0; i < g_levelList.count; ++i) {
        SCOPED_TRACE(g_levelList.entries[i].c_str());
        ASSERT_EQ(load(g_levelList.entries[i].c_str()), 11);
        level->start();
        std::vector<LevelObject*> kinds;  // a reference to each
        for (LevelObject* object : level->objects) {
            object->addRef();
            kinds.push_back(object);
            auto* site = dynamic_cast<LevelPlaceUnderConstruction*>(object);
            for (uint32_t bit = 2; site != nullptr && bit <= 32; bit <<= 1) {
                if ((site->getActionMask() & bit) == 0)
                    continue;
                auto* raising = new LevelPlaceUnderConstruction(site->cellIndex);
                raising->level = level.get();
                raising->startAction(bit);
                raising->completeAction();
                raising->replacement->addRef();
                kinds.push_back(raising->replacement);
                raising->release();
            }
        }
        std::vector<LevelObject*> all;
        all.swap(level->objects);
        for (LevelObject* object : kinds) {
            auto* building = dynamic_cast<LevelBuilding*>(object);
            const bool first = !object->decoration && seen.insert(typeid(*object).name()).second;
            for (uint32_t state = 0; first && state < (building != nullptr ? 10u : 1u); ++state) {
                if (building != nullptr) {
                    building->setRuined(state >= 5);
                    building->setGrade(state % 5);
                    building->frameFade = 0.0f;
                }
                clickTheGround(*object, state);
            }
            object->release();
        }
        level->objects.swap(all);
    }
    // The field, the grove, the quarry, the lake and the site at least.
    EXPECT_GE(withGround.size(), 5u);
}

#else

TEST(DataSetLevels, BuiltWithThePackages)
{
    GTEST_SKIP() << "the packages are not part of this build";
}

#endif

} // namespace

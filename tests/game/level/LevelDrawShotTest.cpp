// A loaded level as the player sees it: its two passes drawn through the
// Direct3D 9Ex driver into the game's off-screen target, read back where
// the map grid puts the background, a road tile and a hut of the data set.
#include "engine/filesystem/Providers.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/BuildingProblem.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelBuildingProblemVisualFixer.h"
#include "game/level/LevelFog.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelDecoration.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/LevelWorker.h"
#include "platform/d3dgl/Testing.h"
#include "tests/support/GameShotFixture.h"
#include "tests/support/ShotFile.h"
#include "tests/support/ImageWriters.h"
#include "tests/support/LevelWriter.h"
#include "tests/support/MemoryProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace ruvo;
namespace video = velmara::video;
namespace testing_gl = platform::d3dgl::testing;
using velmara::test::Bytes;
using velmara::test::LevelWriter;
using velmara::test::MemoryProvider;
using velmara::test::near;

namespace {

#ifdef RUVO_DATA_DIR

// Size the fixture opens the driver with. The first test asserts that the game's target has this
// same size, so target pixels can be indexed as screen pixels with no scaling.
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
// Flat colours of the test's own map picture and road tiles. Every read compares against them with
// near(), so filtering or blending may move a pixel slightly off these values.
constexpr uint32_t kSand = 0xC8AA6E;
constexpr uint32_t kRoad = 0x5A3C1E;
// Each tile's atlas offsets of -22 and -12 are minus half of 44 and 24, which puts the sprite's
// position in the tile's middle: the tile covers x from -22 to +21 and y from -12 to +11 around
// it.
constexpr uint32_t kRoadTileWidth = 44;
constexpr uint32_t kRoadTileHeight = 24;
// One atlas frame per tile code. The loader's road codes are 128 plus a frame index, so these 26
// frames cover codes 128 to 153.
constexpr uint32_t kRoadTiles = 26;
// Both tests that write a level serve it from m_memory at this path, so each one overwrites what
// the other added.
const char* const kPath = "levels/lvl90.xml";

// Builds width * height * 3 RGB bytes, taking each pixel's bytes from rgb high byte first, and
// encodes them with the test support's PNG writer. The size is multiplied in size_t, so a large
// map picture cannot overflow int.
Bytes solidPng(int width, int height, uint32_t rgb)
{
    Bytes pixels(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = uint8_t(rgb >> 16);
        pixels[i + 1] = uint8_t(rgb >> 8);
        pixels[i + 2] = uint8_t(rgb);
    }
    return velmara::test::writePng(width, height, pixels, velmara::test::pngOptions(2));
}

// Tiles side by side, each centred on its sprite's position.
std::string roadTai()
{
    // Image i starts at x = i * 44 on a single row. Tile 3, for example, spans x 132 to 175 of the
    // 1144-pixel-wide road picture.
    std::string text = "<?xml version=\"1.0\"?><texture_atlas version=\"1\">";
    for (uint32_t i = 0; i < kRoadTiles; ++i) {
        text += "<image name=\"" + std::to_string(i) + "\" x=\"" + std::to_string(i * kRoadTileWidth) +
                "\" y=\"0\" width=\"" + std::to_string(kRoadTileWidth) + "\" height=\"" +
                std::to_string(kRoadTileHeight) + "\" offset_x=\"-22\" offset_y=\"-12\"/>";
    }
    return text + "</texture_atlas>";
}

// A bare level object with a 2 by 2 footprint and no actions. It exists only so a test can put any
// atlas frame on the grid through mainSprite.
class ShownObject : public LevelObject {
public:
    explicit ShownObject(video::TextureAtlas* atlas) : LevelObject(0, Footprint{2, 2})
    {
        mainSprite = new video::Sprite(atlas);
    }
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

// Opens the Direct3D driver at the test size over the data set, and layers the test's memory files
// in front of the data package so that test files win on equal paths.
class LevelDrawShot : public velmara::test::GameShotFixture {
protected:
    void SetUp() override
    {
        // When open fails, SetUp returns early and adds neither provider nor package.
        if (!open(kWidth, kHeight, RUVO_DATA_DIR))
            return;
        // The test's own files come before the data set's.
        velmara::filesystem::addProvider(&m_memory);
        addPackage("data.dpak");
    }
    void TearDown() override
    {
        // The level is cleared first because its objects' sprites point into atlases held in
        // m_atlases, which are deleted next. The fixture's own teardown runs last.
        m_level.clear();
        video::deleteAtlases(m_atlases);
        GameShotFixture::TearDown();
    }

    // Both calls of a level frame, with the origin at the camera, read
    // back from the game's target.
    // The bright warm pixels of a flame over an emitter's point: a fire
    // that burns.
    int warmOver(const testing_gl::Pixels& shot, const velmara::particlesystem::Emitter& fire) const
    {
        // The emitter's position is in map pixels, so the camera offset is subtracted to reach
        // target pixels. The box read is 20 wide and 30 tall, ending just above the emitter's
        // point, so at most 600 pixels can count.
        const LevelPoint camera = m_level.cameraOffset();
        const int32_t fx = int32_t(fire.position.x) - camera.x;
        const int32_t fy = int32_t(fire.position.y) - camera.y;
        int warm = 0;
        for (int32_t y = fy - 30; y < fy; ++y)
            for (int32_t x = fx - 10; x < fx + 10; ++x) {
                const uint32_t argb = shot.at(unsigned(x), unsigned(y));
                const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
                // A pixel counts as warm when red is above 200, green above 90, and red exceeds
                // blue by more than 60.
                warm += r > 200 && g > 90 && r > b + 60;
            }
        return warm;
    }
    // A cell on screen, away from its edges, whose square of cells
    // reaching `reach` cells round it holds nothing; kCellCount for none.
    // A spot on the screen with the reach free round it; the level's
    // dressing is taken off first, so that the object alone shows there,
    // and with `bareMap` every other object of the level too.
    uint32_t freeSpot(int32_t reach, bool bareMap = false)
    {
        // Without bareMap only decorations are removed; with it every object is. Each removed
        // object is released as it is erased.
        std::erase_if(m_level.objects, [bareMap](LevelObject* object) {
            if (!bareMap && dynamic_cast<LevelDecoration*>(object) == nullptr)
                return false;
            object->release();
            return true;
        });
        // Occupancy must be rebuilt, or objectAtCell below would still report the cells of the
        // objects just removed.
        m_level.rebuildOccupancy();
        const LevelPoint camera = m_level.cameraOffset();
        const auto freeCell = [&](int32_t column, int32_t row) {
            return LevelGrid::isValidCell(column, row) &&
                   m_level.objectAtCell(LevelGrid::cellIndex(column, row)) == nullptr;
        };
        // kCellCount means no spot was found. The loop stops at the first cell in index order that
        // qualifies.
        uint32_t spot = LevelGrid::kCellCount;
        for (uint32_t cell = 0; cell < LevelGrid::kCellCount && spot == LevelGrid::kCellCount; ++cell) {
            const GridCell at = LevelGrid::cellFromIndex(cell);
            const GridPoint point = LevelGrid::cellToScreen(cell);
            const bool onScreen = point.x - camera.x > 200 && point.x - camera.x < kWidth - 200 && point.y > 300 &&
                                  point.y < kHeight - 100;
            bool open = onScreen;
            // Offsets run from -reach-1 to reach. For reach 1 that is -2 through 1 in each
            // direction, a 4 by 4 block. Any cell off the grid fails isValidCell and rules the
            // spot out.
            for (int32_t dy = -reach - 1; dy <= reach && open; ++dy)
                for (int32_t dx = -reach - 1; dx <= reach && open; ++dx)
                    open = freeCell(at.column + dx, at.row + dy);
            if (open)
                spot = cell;
        }
        return spot;
    }
    // Draws a frame as the game does. It clears the target to opaque black, draws the ground call
    // (mask 0x0f), then the standing call (mask 0x70), with the origin at the camera so that map
    // pixels land at map minus camera.
    testing_gl::Pixels drawFrame()
    {
        return shoot(0xFF000000, [&] {
            const LevelPoint offset = m_level.cameraOffset();
            video::g_render2D->setOrigin(video::Point{offset.x, offset.y});
            m_level.draw(0x0f);
            m_level.draw(0x70);
            // The origin is reset so that later drawing on this renderer does not inherit the
            // camera shift.
            video::g_render2D->resetOrigin();
        });
    }

    MemoryProvider m_memory;
    Level m_level;
    std::vector<video::TextureAtlas*> m_atlases;
};

TEST_F(LevelDrawShot, TheBackgroundARoadTileAndAHutShowWhereTheGridPutsThem)
{
    // The pixel reads below depend on this driver and on the game's target at the test size; the
    // test stops at the first of these that does not hold.
    ASSERT_NE(dynamic_cast<video::DriverD3D9ExWin32*>(video::g_driver), nullptr);
    ASSERT_NE(g_renderTarget, nullptr);
    ASSERT_EQ(g_renderTargetWidth, kWidth);
    ASSERT_EQ(g_renderTargetHeight, kHeight);

    // The map picture and the road tiles are the test's own; the hut is
    // the data set's.
    m_memory.add("test/sand.png", solidPng(Level::kMapWidth, kHeight, kSand));
    m_memory.add("test/roads.png", solidPng(int(kRoadTileWidth * kRoadTiles), int(kRoadTileHeight), kRoad));
    m_memory.addText("test/roads.tai", roadTai());
    const uint32_t roadCell = LevelGrid::cellIndex(12, 8);
    const uint32_t hutCell = LevelGrid::cellIndex(16, 14);
    const uint32_t emptyCell = LevelGrid::cellIndex(8, 20);
    ASSERT_TRUE(LevelGrid::isValidCell(12, 8) && LevelGrid::isValidCell(16, 14) && LevelGrid::isValidCell(8, 20));
    // One character per grid cell, where '1' marks a road and '0' none. Only roadCell is a road.
    std::string roads(LevelGrid::kCellCount, '0');
    roads[roadCell] = '1';
    LevelWriter writer("lvl90");
    writer.attribute("background", "test/sand");
    writer.attribute("camera_position", "0.5");
    writer.settings(0, 0, 0, 0, 0, 600);
    writer.roads(roads, "test/roads");
    m_memory.add(kPath, writer.bytes());
    ASSERT_TRUE(m_level.load(velmara::String(kPath)));
    ASSERT_NE(m_level.background, nullptr);
    ASSERT_NE(m_level.roadSprite, nullptr);
    // The loader turns the lone road into tile code 128, which is frame 0 of the road atlas.
    ASSERT_EQ(m_level.roads[roadCell], 128);

    // The data set's hut atlas goes into m_atlases, so TearDown deletes it after the level has let
    // go of the hut.
    video::TextureAtlas* hutAtlas = video::loadAtlas("spring/hut");
    ASSERT_NE(hutAtlas, nullptr) << "the data set's hut";
    m_atlases.push_back(hutAtlas);
    auto* hut = new ShownObject(hutAtlas);
    // setFrame(2) must succeed, so the data set's hut atlas has to have a frame at index 2.
    ASSERT_TRUE(hut->mainSprite->setFrame(2));
    hut->moveToCell(hutCell);
    m_level.addObject(hut);
    // The hut is placed, added, and then sorted into drawing order before the frame is shot.
    m_level.sortForDrawing();

    const testing_gl::Pixels pixels = drawFrame();
    ASSERT_EQ(pixels.width, unsigned(kWidth));
    ASSERT_EQ(pixels.height, unsigned(kHeight));
    // Saves the shot in the data directory so it can be inspected by eye.
    velmara::test::writeShot(pixels, RUVO_DATA_DIR "/level_draw_shot.png");

    // Map pixels to target pixels: the camera stands at the middle of the
    // map, 683 - 512 = 171 pixels from its left edge.
    const LevelPoint camera = m_level.cameraOffset();
    ASSERT_EQ(camera.x, 171);
    // Converts a map pixel to a target pixel by subtracting the camera offset.
    const auto at = [&](GridPoint map) { return pixels.at(unsigned(map.x - camera.x), unsigned(map.y - camera.y)); };

    const GridPoint empty = LevelGrid::cellToScreen(emptyCell);
    EXPECT_TRUE(near(at(empty), kSand)) << std::hex << at(empty);
    // A pixel in the target's top-left corner must also be sand, so the background covers the
    // screen and not just the middle.
    EXPECT_TRUE(near(pixels.at(2, 2), kSand)) << std::hex << pixels.at(2, 2);

    // The tile covers its cell's point, and ends where the tile does.
    const GridPoint road = LevelGrid::cellToScreen(roadCell);
    EXPECT_TRUE(near(at(road), kRoad)) << std::hex << at(road);
    // Offsets +21 and +11 are the tile's last column and row inside it. Offset +23 lies past its
    // right edge, and -13 lies above its top row at -12, so both must read sand.
    EXPECT_TRUE(near(at(GridPoint{road.x + 21, road.y + 11}), kRoad));
    EXPECT_TRUE(near(at(GridPoint{road.x + 23, road.y}), kSand));
    EXPECT_TRUE(near(at(GridPoint{road.x, road.y - 13}), kSand));

    // The hut's frame lies around its cell's point: most of it differs from
    // the sand, and nothing outside it does in its neighbourhood.
    const video::AtlasFrame* frame = hut->mainSprite->currentFrame();
    ASSERT_NE(frame, nullptr);
    const GridPoint hutPoint = LevelGrid::cellToScreen(hutCell);
    // The hut's frame box on the target is the cell's point plus the frame's offsets, minus the
    // camera.
    const int32_t left = hutPoint.x + frame->offsetX - camera.x;
    const int32_t top = hutPoint.y + frame->offsetY - camera.y;
    // A margin of four pixels on every side keeps the rows and columns read outside the box within
    // the target.
    ASSERT_GE(left, 4);
    ASSERT_GE(top, 4);
    ASSERT_LE(left + frame->width + 4, kWidth);
    ASSERT_LE(top + frame->height + 4, kHeight);
    int inside = 0;
    for (int32_t y = top; y < top + frame->height; ++y) {
        for (int32_t x = left; x < left + frame->width; ++x)
            inside += !near(pixels.at(unsigned(x), unsigned(y)), kSand, 8);
    }
    // More than a quarter of the frame's pixels must differ from sand by more than the tolerance
    // of 8. Transparent parts of the hut may show sand.
    EXPECT_GT(inside, frame->width * frame->height / 4);
    int outside = 0;
    // The rows read are three rows above the box and three rows below its last row, each widened
    // by four columns on both sides.
    for (int32_t x = left - 4; x < left + frame->width + 4; ++x) {
        outside += !near(pixels.at(unsigned(x), unsigned(top - 3)), kSand, 8);
        outside += !near(pixels.at(unsigned(x), unsigned(top + frame->height + 2)), kSand, 8);
    }
    EXPECT_EQ(outside, 0);
}

TEST_F(LevelDrawShot, WithoutABackgroundAMovedObjectLeavesNoTrail)
{
    // A 40 by 40 box centred on its sprite's position, so it covers its cell's point with 20
    // pixels to spare on every side.
    constexpr uint32_t kBox = 0xD02020;
    m_memory.add("test/box.png", solidPng(40, 40, kBox));
    m_memory.addText("test/box.tai", "<?xml version=\"1.0\"?><texture_atlas version=\"1\"><image name=\"0\" x=\"0\" "
                                     "y=\"0\" width=\"40\" height=\"40\" offset_x=\"-20\" offset_y=\"-20\"/>"
                                     "</texture_atlas>");
    LevelWriter writer("lvl90");
    writer.attribute("camera_position", "0.5");
    m_memory.add(kPath, writer.bytes());
    ASSERT_TRUE(m_level.load(velmara::String(kPath)));
    // No background attribute was written, so the level loads without a background sprite.
    ASSERT_EQ(m_level.background, nullptr);
    video::TextureAtlas* atlas = video::loadAtlas("test/box");
    ASSERT_NE(atlas, nullptr);
    m_atlases.push_back(atlas);
    auto* box = new ShownObject(atlas);
    ASSERT_TRUE(box->mainSprite->setFrame(0));
    const uint32_t from = LevelGrid::cellIndex(10, 12);
    const uint32_t to = LevelGrid::cellIndex(16, 12);
    box->moveToCell(from);
    m_level.addObject(box);

    // Frames as the game draws them, over whatever the last one left.
    const auto frame = [&] {
        // Unlike drawFrame, each shot is drawn over the previous frame's pixels. The from cell
        // reading black in the second frame therefore shows that the level's draw replaced the
        // box's old pixels itself.
        return shootOverLastFrame([&] {
            const LevelPoint offset = m_level.cameraOffset();
            video::g_render2D->setOrigin(video::Point{offset.x, offset.y});
            m_level.draw(0x0f);
            m_level.draw(0x70);
            video::g_render2D->resetOrigin();
        });
    };
    const LevelPoint camera = m_level.cameraOffset();
    const auto at = [&](const testing_gl::Pixels& pixels, uint32_t cell) {
        const GridPoint map = LevelGrid::cellToScreen(cell);
        return pixels.at(unsigned(map.x - camera.x), unsigned(map.y - camera.y));
    };
    const testing_gl::Pixels first = frame();
    ASSERT_EQ(first.width, unsigned(kWidth));
    EXPECT_TRUE(near(at(first, from), kBox)) << std::hex << at(first, from);
    box->moveToCell(to);
    const testing_gl::Pixels second = frame();
    EXPECT_TRUE(near(at(second, to), kBox)) << std::hex << at(second, to);
    EXPECT_TRUE(near(at(second, from), 0x000000)) << std::hex << at(second, from);
}

// Pixels of a box of the target that differ between two frames.
int changedIn(const testing_gl::Pixels& a, const testing_gl::Pixels& b, int32_t left, int32_t top, int32_t width,
              int32_t height)
{
    // The box is clipped to the target, so a box wholly off screen counts 0. A pixel counts when
    // the two frames differ by more than the tolerance of 8.
    int changed = 0;
    for (int32_t y = std::max(top, 0); y < std::min(top + height, kHeight); ++y) {
        for (int32_t x = std::max(left, 0); x < std::min(left + width, kWidth); ++x)
            changed += !near(a.at(unsigned(x), unsigned(y)), b.at(unsigned(x), unsigned(y)), 8);
    }
    return changed;
}

TEST_F(LevelDrawShot, TheFirstLevelOfTheDataSetShowsItsHutAndRoadsWhereTheGridPutsThem)
{
    ASSERT_TRUE(m_level.load(velmara::String("levels/lvl01.xml")));
    ASSERT_NE(m_level.background, nullptr);
    ASSERT_NE(m_level.roadSprite, nullptr);
    LevelObject* hut = nullptr;
    // The loop keeps overwriting hut, so the last building with a sprite in the objects list is
    // the one tested.
    for (LevelObject* object : m_level.objects) {
        if (dynamic_cast<LevelBuilding*>(object) != nullptr && object->mainSprite != nullptr)
            hut = object;
    }
    ASSERT_NE(hut, nullptr) << "lvl01 places a hut";
    // A road cell with nothing on it, inside the screen at the start camera.
    const LevelPoint start = m_level.cameraOffset();
    // Finds the first road cell in index order that holds no object and lies at least 20 pixels
    // inside the screen at the starting camera.
    uint32_t roadCell = LevelGrid::kCellCount;
    for (uint32_t cell = 0; cell < LevelGrid::kCellCount && roadCell == LevelGrid::kCellCount; ++cell) {
        const GridPoint point = LevelGrid::cellToScreen(cell);
        const bool onScreen = point.x - start.x > 20 && point.x - start.x < kWidth - 20 && point.y > 20 &&
                              point.y < kHeight - 20;
        if (m_level.roads[cell] != 0 && m_level.objectAtCell(cell) == nullptr && onScreen)
            roadCell = cell;
    }
    ASSERT_LT(roadCell, LevelGrid::kCellCount) << "lvl01 has a free road cell on screen";

    const testing_gl::Pixels whole = drawFrame();
    ASSERT_EQ(whole.width, unsigned(kWidth));
    velmara::test::writeShot(whole, RUVO_DATA_DIR "/lvl01_shot.png");
    const LevelPoint camera = m_level.cameraOffset();

    // Without the hut, its frame's box changes; without the road, the
    // road cell's point does.
    const video::AtlasFrame* frame = hut->mainSprite->currentFrame();
    ASSERT_NE(frame, nullptr);
    // The hut's box is taken from its sprite's position rather than its cell, since the level file
    // places it.
    const int32_t left = hut->mainSprite->x + frame->offsetX - camera.x;
    const int32_t top = hut->mainSprite->y + frame->offsetY - camera.y;
    // The road code is saved and set to 0 only for the bare frame, then restored, so the level is
    // left as loaded.
    const int32_t savedCode = m_level.roads[roadCell];
    m_level.roads[roadCell] = 0;
    LevelObject* kept = hut;
    // The extra reference keeps the hut alive through the release that follows its removal from
    // objects. addObject then hands the hut back to the level.
    kept->addRef();
    std::erase(m_level.objects, hut);
    hut->release();
    const testing_gl::Pixels bare = drawFrame();
    m_level.roads[roadCell] = savedCode;
    m_level.addObject(kept);

    // More than a quarter of the hut's frame box must change once the hut is gone.
    EXPECT_GT(changedIn(whole, bare, left, top, frame->width, frame->height), frame->width * frame->height / 4);
    // A cell's point is its front corner: the middle of its diamond lies
    // half a cell step and half a row step back from it.
    const GridPoint corner = LevelGrid::cellToScreen(roadCell);
    const GridPoint road{corner.x - (LevelGrid::s_cellStep.x + LevelGrid::s_rowStep.x) / 2,
                         corner.y - (LevelGrid::s_cellStep.y + LevelGrid::s_rowStep.y) / 2};
    // A 12 by 6 box around the diamond's middle must have more than 20 changed pixels once its
    // road code is cleared.
    EXPECT_GT(changedIn(whole, bare, road.x - camera.x - 6, road.y - camera.y - 3, 12, 6), 20);
    // Far from both, nothing changed.
    EXPECT_EQ(changedIn(whole, bare, road.x - camera.x + 200, 0, 8, 8) +
                  changedIn(whole, bare, 0, kHeight - 8, 8, 8),
              0);
}

TEST_F(LevelDrawShot, AProblemsSignStandsOverItsBuildingAndTheRainCloudRisesAboveIt)
{
    ASSERT_TRUE(m_level.load(velmara::String("levels/lvl01.xml")));
    LevelBuilding* hut = nullptr;
    for (LevelObject* object : m_level.objects) {
        // As in the previous test, the last building with a sprite is the one used.
        if (dynamic_cast<LevelBuilding*>(object) != nullptr && object->mainSprite != nullptr)
            hut = static_cast<LevelBuilding*>(object);
    }
    ASSERT_NE(hut, nullptr) << "lvl01 places a hut";
    // The data set's drought: a tan tint, twenty seconds for the player.
    struct Restore {
        // Restore's destructor puts the data set's drought back even when an assertion ends the
        // test early, so later tests see the original record.
        ProblemRecord saved = g_balance.problems.drought;
        ~Restore() { g_balance.problems.drought = saved; }
    } restore;
    g_balance.problems.drought = ProblemRecord{0xFFC0A040u, 0.5f, 1.5f, 20.0f, 1, 3};
    const testing_gl::Pixels plain = drawFrame();
    hut->attachProblem(kProblemDrought);
    BuildingProblem& problem = *hut->problem;
    // With no cycles left the problem cannot work, which lets it run on to the waiting state.
    problem.cyclesLeft = 0;
    ASSERT_FALSE(problem.canWork());
    // Sixty updates of 1/30 s make two seconds of problem time, after which it must be waiting.
    for (int frame = 0; frame < 60; ++frame)
        problem.update(1.0f / 30.0f, &m_level);
    ASSERT_EQ(problem.state, kProblemStateWaiting);
    hut->update(0.0f);
    const testing_gl::Pixels waiting = drawFrame();
    velmara::test::writeShot(waiting, RUVO_DATA_DIR "/problem_sign_shot.png");
    const LevelPoint camera = m_level.cameraOffset();
    const LevelPoint center = hut->getCenter();
    // More than half of a 40 by 40 box around the hut's centre must differ from the frame without
    // a problem: that change is the sign.
    EXPECT_GT(changedIn(plain, waiting, center.x - camera.x - 20, center.y - camera.y - 20, 40, 40), 40 * 40 / 2);

    problem.start();
    for (int frame = 0; frame < 30; ++frame)  // half way: the cloud at the top of its arc
        problem.update(1.0f / 30.0f, &m_level);
    hut->update(0.0f);
    const testing_gl::Pixels fixing = drawFrame();
    velmara::test::writeShot(fixing, RUVO_DATA_DIR "/problem_fix_shot.png");
    const video::Sprite& cloud = problem.fixer->main;
    // Screen y grows downward, so a smaller y means the cloud is drawn above the hut's centre.
    EXPECT_LT(cloud.y, center.y);
    // A 40 by 20 box around the cloud sprite's position must be more than half changed against the
    // plain frame.
    EXPECT_GT(changedIn(plain, fixing, cloud.x - camera.x - 20, cloud.y - camera.y - 10, 40, 20), 40 * 20 / 2);
}

TEST_F(LevelDrawShot, AnAltarShowsItsFiresItsCureSignAndTheCureSparklesOverThePrayingWorker)
{
    // The altar's cells and cure come from the data set's balance.
    struct Restore {
        // The whole balance is saved before Settings::load replaces it, and it is restored when
        // the test ends.
        BalanceData saved = g_balance;
        ~Restore() { g_balance = saved; }
    } restore;
    ASSERT_TRUE(Settings::load());
    ASSERT_TRUE(m_level.load(velmara::String("levels/lvl01.xml")));
    ASSERT_FALSE(m_level.workers.empty());
    // A free spot on screen for the altar and its cure cells.
    const uint32_t spot = freeSpot(1);
    ASSERT_LT(spot, LevelGrid::kCellCount);
    const LevelPoint camera = m_level.cameraOffset();
    auto* altar = new LevelAltar(spot);
    m_level.addObject(altar);
    m_level.sortForDrawing();
    ASSERT_GT(altar->fire[0].liveCount, 0u) << "the fires burn from the start";

    // A sick worker kneels on the first cure cell.
    LevelWorker* worker = m_level.workers[0];
    const uint32_t cureCell = altar->cureCells[0].gridIndex;
    const GridCell kneel = LevelGrid::cellFromIndex(cureCell);
    worker->cellIndex = cureCell;
    // The worker's tile position is set to the middle of the kneeling cell, to match its
    // cellIndex.
    worker->x = float(kneel.column) + 0.5f;
    worker->y = float(kneel.row) + 0.5f;
    worker->askHelp(true);
    altar->update(0.0f);
    // After the worker asks for help and the altar updates once with no elapsed time, the altar
    // must show its cure sign.
    ASSERT_TRUE(altar->showsCureSign());
    const testing_gl::Pixels signed_ = drawFrame();
    velmara::test::writeShot(signed_, RUVO_DATA_DIR "/altar_cure_sign_shot.png");

    // The cure runs: the sign goes, the sparkles rise over the worker.
    worker->state = kWorkerWorking;
    worker->job.assign(LevelJob{altar, LevelAltar::kCure, 1});
    worker->chooseAnimation();
    worker->updateSprites(0.0f);
    altar->startAction(LevelAltar::kCure);
    const float rate = altar->getActionDesc(LevelAltar::kCure)->rate;
    // Progress sits 0.001 short of the point kEffectLead * rate before completion. The cure effect
    // is therefore not active in `before`, and the 0.01 step below must switch it on, which the
    // next assertion checks.
    altar->actionProgress = 1.0f - LevelAltar::kEffectLead * rate - 0.001f;
    const testing_gl::Pixels before = drawFrame();
    altar->progressAction(LevelAltar::kCure, 0.01f);
    ASSERT_EQ(altar->cureEffect.active, 1u);
    // Ten updates of 0.1 s give the sparkle emitter a second to put live particles out.
    for (int step = 0; step < 10; ++step)
        altar->update(0.1f);
    ASSERT_GT(altar->cureEffect.liveCount, 0u);
    const testing_gl::Pixels curing = drawFrame();
    velmara::test::writeShot(curing, RUVO_DATA_DIR "/altar_cure_shot.png");

    const LevelPoint sign = altar->getCenter();
    // The sign frame and the frame after the cure starts must differ over more than a third of a
    // 40 by 40 box at the altar's centre: the sign has gone.
    EXPECT_GT(changedIn(signed_, before, sign.x - camera.x - 20, sign.y - camera.y - 20, 40, 40), 40 * 40 / 3);
    const LevelPoint sparkles = altar->cureEffectPoint;
    EXPECT_GT(changedIn(before, curing, sparkles.x - camera.x - 30, sparkles.y - camera.y - 30, 60, 60), 30);
    // Each bowl burns: bright warm pixels over its rim.
    for (const auto& fire : altar->fire)
        EXPECT_GT(warmOver(curing, fire), 10);
    // The worker goes back to idle before the level is cleared.
    worker->setIdle();
}

TEST_F(LevelDrawShot, AnIntactTempleBurnsAndItsShamanStandsOnItOrBesideItsRuin)
{
    struct Restore {
        BalanceData saved = g_balance;
        ~Restore() { g_balance = saved; }
    } restore;
    ASSERT_TRUE(Settings::load());
    ASSERT_TRUE(m_level.load(velmara::String("levels/lvl01.xml")));
    // A temple wants more room than the first level's palms leave it.
    const uint32_t spot = freeSpot(2, true);
    ASSERT_LT(spot, LevelGrid::kCellCount);
    const LevelPoint camera = m_level.cameraOffset();
    auto* temple = new LevelTemple(spot);
    m_level.addObject(temple);
    m_level.sortForDrawing();
    temple->update(0.0f);
    // The shaman is part of the picture: without him his spot shows the
    // temple alone.
    const auto shamanPixels = [&](const testing_gl::Pixels& with) {
        // Hides the shaman by setting the alpha of his body and shadow to 0, shoots a frame, and
        // restores the alpha. It then counts the changed pixels in a 60 by 100 box rising from his
        // tile point.
        const uint8_t alpha = temple->shaman->bodySprite.alpha;
        temple->shaman->bodySprite.alpha = 0;
        temple->shaman->shadowSprite.alpha = 0;
        const testing_gl::Pixels without = drawFrame();
        temple->shaman->bodySprite.alpha = alpha;
        temple->shaman->shadowSprite.alpha = alpha;
        const LevelPoint at = temple->shaman->tileToScreen();
        return changedIn(with, without, at.x - camera.x - 30, at.y - camera.y - 100, 60, 100);
    };
    const testing_gl::Pixels intact = drawFrame();
    velmara::test::writeShot(intact, RUVO_DATA_DIR "/temple_shot.png");
    EXPECT_GT(shamanPixels(intact), 200) << "the shaman on the terrace";
    for (const auto& fire : temple->fire)
        EXPECT_GT(warmOver(intact, fire), 10) << "the braziers burn";

    // Marking the temple ruined and refreshing its sprites and update must put the shaman into the
    // calling state before the ruin is shot.
    temple->ruined = true;
    temple->refreshSprites();
    temple->update(0.0f);
    ASSERT_EQ(temple->shaman->state, kShamanCalling);
    const testing_gl::Pixels ruin = drawFrame();
    velmara::test::writeShot(ruin, RUVO_DATA_DIR "/temple_ruin_shot.png");
    EXPECT_GT(shamanPixels(ruin), 200) << "the shaman beside the ruin";
}

// Fog over the first level: a veil, gone round a lit totem (the far corner
// of its cell) and thin at the edge of its light, sliding as it drifts.
TEST_F(LevelDrawShot, TheFogVeilsTheMapClearsRoundALitTotemAndDrifts)
{
    struct Restore {
        BalanceData saved = g_balance;
        ~Restore() { g_balance = saved; }
    } restore;
    ASSERT_TRUE(Settings::load());
    ASSERT_TRUE(m_level.load(velmara::String("levels/lvl01.xml")));
    const uint32_t spot = freeSpot(1);
    ASSERT_LT(spot, LevelGrid::kCellCount);
    // The totem is added without sortForDrawing. Only the fog is compared here, so the objects'
    // draw order does not matter.
    m_level.addObject(new LevelTotem(spot, true, 3));
    const testing_gl::Pixels bare = drawFrame();
    // The fog needs the level's flag set, a layer created, initialised against the level, and
    // refreshed before it shows.
    m_level.fog = true;
    m_level.fogLayer = new LevelFog();
    m_level.fogLayer->init(&m_level);
    m_level.fogLayer->refresh(&m_level);
    const testing_gl::Pixels fogged = drawFrame();
    velmara::test::writeShot(fogged, RUVO_DATA_DIR "/fog_shot.png");
    const LevelPoint camera = m_level.cameraOffset();
    const GridCell own = LevelGrid::cellFromIndex(spot);
    // The totem's target point is a linear function of its column and row, less the camera. For
    // column 10 and row 20 it is 600 - 560 + 232 = 272 across and 150 + 700 - 293 = 557 down,
    // before the camera is subtracted.
    const int32_t cx = 60 * own.column - 28 * own.row + 232 - camera.x;
    const int32_t cy = 15 * own.column + 35 * own.row - 293 - camera.y;
    // Four cell steps away from the totem, the fog must cover more than three quarters of a 40 by
    // 20 box, that is more than 600 pixels.
    const int32_t fx = cx + 4 * LevelGrid::s_cellStep.x;
    const int32_t fy = cy + 4 * LevelGrid::s_cellStep.y;
    // Round the lit totem, fewer than 40 pixels of the 40 by 20 box may change.
    EXPECT_LT(changedIn(bare, fogged, cx - 20, cy - 10, 40, 20), 40);
    EXPECT_GT(changedIn(bare, fogged, fx - 20, fy - 10, 40, 20), 40 * 20 * 3 / 4);
    // An 8 by 8 box two and a half cells out is expected to change a little: the thin edge of the
    // light.
    EXPECT_GT(changedIn(bare, fogged, cx + 5 * 60 / 2 - 4, cy + 5 * 15 / 2 - 4, 8, 8), 0);

    // Three hundred updates of 1/30 s make ten seconds of drift.
    for (int step = 0; step < 30 * 10; ++step)
        m_level.fogLayer->update(1.0f / 30.0f);
    const testing_gl::Pixels drifted = drawFrame();
    // Away from the totem, more than a quarter of an 80 by 40 box must change as the fog drifts,
    // while the cleared area round the totem stays under 40 changed pixels.
    EXPECT_GT(changedIn(fogged, drifted, fx - 40, fy - 20, 80, 40), 80 * 40 / 4);
    EXPECT_LT(changedIn(fogged, drifted, cx - 20, cy - 10, 40, 20), 40);
}

#endif

} // namespace

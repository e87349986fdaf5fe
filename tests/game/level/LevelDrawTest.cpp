// The level's drawing seen through a renderer that records each draw: the
// layers each pass mask paints and their order, the depth order of the
// objects pass across cells, the road tiles and the clouds' quad.
#include "engine/video/IRender2D.h"
#include "engine/video/Quad.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/level/Level.h"
#include "game/level/LevelFog.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelBandit.h"
#include "game/objects/LevelDecoration.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelIndus.h"
#include "game/objects/LevelSoldier.h"
#include "game/objects/LevelWorker.h"
#include "tests/support/MemoryFile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ruvo;
namespace video = velmara::video;

namespace {

using Log = std::vector<std::string>;

// Names each sprite it is told about and logs every draw by that name.
class RecordingRender2D : public video::IRender2D {
public:
    // Only drawSprite, drawQuad and drawMesh log anything. Every other call is accepted and
    // ignored.
    bool resetOrigin() override { return true; }
    void setOrigin(const video::Point&) override {}
    void drawEmitter(const velmara::particlesystem::Emitter&) override {}
    void drawText(const video::TextLabel&) override {}
    void drawSpriteSector(const video::Sprite&, float, float) override {}
    void drawSprite(const video::Sprite& sprite, const video::Rect*) override
    {
        // An unnamed sprite logs "?". frames and points grow by one per sprite drawn, so their
        // index matches the order of the sprite draws.
        const auto it = names.find(&sprite);
        log->push_back(it != names.end() ? it->second : "?");
        frames.push_back(sprite.frameIndex);
        points.push_back({sprite.x, sprite.y});
    }
    void drawQuad(const video::Quad& quad) override
    {
        // Every quad is logged as "clouds"; in these tests the level draws a quad only for its
        // clouds.
        log->push_back("clouds");
        quads.push_back(quad);
    }
    void drawMesh(const video::Mesh&) override { log->push_back("mesh"); }
    void drawScreenQuad(uint32_t, video::Texture*) override {}
    void drawTextWithBackground(const velmara::String&) override {}
    void drawRect(const video::Rect&, uint32_t, bool) override {}
    void setFont(video::Font*) override {}

    // Points at the fixture's log and is set in SetUp; a draw before that would dereference null.
    Log* log = nullptr;
    std::map<const video::Sprite*, std::string> names;
    std::vector<uint32_t> frames;
    std::vector<GridPoint> points;
    std::vector<video::Quad> quads;
};

// An object that logs each layer it is asked to draw as "name/layer".
template <typename Base>
class Logged : public Base {
public:
    // Replaces the object's own drawing with one log entry per layer it is asked for, so a test
    // sees which layers each mask reaches and in what order.
    Logged(Log& log, std::string name, uint32_t cell) : Base(cell), m_log(log), m_name(std::move(name)) {}
    void draw(uint32_t layer) override { m_log.push_back(m_name + "/" + std::to_string(layer)); }

private:
    // A reference to the fixture's log, which must outlive every logged object.
    Log& m_log;
    std::string m_name;
};

// The smallest placeable object: one cell and no actions.
class PlainObject : public LevelObject {
public:
    explicit PlainObject(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

// Its cell is set directly, because the decoration is built without one.
class Decoration : public LevelDecoration {
public:
    explicit Decoration(uint32_t cell) { cellIndex = cell; }
};

class LevelDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        render.log = &log;
        video::g_render2D = &render;
        // The target size is set because the level reads it for the clouds' quad: the clouds test
        // expects a quad 1024 by 768.
        g_renderTargetWidth = 1024;
        g_renderTargetHeight = 768;
        const int32_t size[2] = {256, 128};
        // A 256 by 128 target backs every atlas this fixture builds.
        texture = new video::RenderTarget(size);
    }
    void TearDown() override
    {
        // The level is cleared while the atlases and the texture still exist. The globals are then
        // reset so that no later test draws into this recorder.
        level.clear();
        video::g_render2D = nullptr;
        g_renderTargetWidth = 0;
        g_renderTargetHeight = 0;
        atlases.clear();
        texture->release();
    }

    // A sprite of no atlas that the renderer logs by name.
    video::Sprite* sprite(const std::string& name)
    {
        // No atlas: the recorder names the sprite, and nothing of it is ever rendered.
        auto* made = new video::Sprite(nullptr);
        render.names[made] = name;
        return made;
    }
    // An atlas of frames of 8 x 8 over the test texture, kept by the level.
    video::TextureAtlas* atlas(int frames)
    {
        std::string body;
        for (int i = 0; i < frames; ++i) {
            // Frames are 8 by 8 and laid 32 to a row, so frame 33 sits at x 8 and y 8.
            body += "<image name=\"" + std::to_string(i) + "\" x=\"" + std::to_string(8 * (i % 32)) + "\" y=\"" +
                    std::to_string(8 * (i / 32)) + "\" width=\"8\" height=\"8\"/>";
        }
        const std::string text = "<?xml version=\"1.0\"?><texture_atlas version=\"1\">" + body + "</texture_atlas>";
        velmara::test::MemoryFile description("t.tai", std::vector<uint8_t>(text.begin(), text.end()));
        // The atlas reads its description from the in-memory file and is kept by the fixture's
        // atlases list until TearDown.
        atlases.push_back(std::make_unique<video::TextureAtlas>(texture, &description, nullptr));
        return atlases.back().get();
    }

    LevelObject* object(const std::string& name, uint32_t cell)
    {
        auto* made = new Logged<PlainObject>(log, name, cell);
        level.addObject(made);
        return made;
    }
    // A background record drawn with the given pass bit. Its position is the cell whose turn in
    // the objects pass it waits for.
    void record(const std::string& name, int32_t pass, int32_t position = 0)
    {
        BackgroundSprite made;
        made.sprite = sprite(name);
        made.pass = pass;
        made.position = position;
        level.backgroundSprites.push_back(made);
    }
    LevelWorker* worker(const std::string& name, uint32_t cell)
    {
        auto* made = new LevelWorker(cell);
        // The worker's own sprites are deleted and replaced by named ones. It is pushed straight
        // onto the list, so the list keeps the order of the calls.
        delete made->bodySprite;
        delete made->shadowSprite;
        made->bodySprite = sprite(name);
        made->shadowSprite = sprite(name + " shadow");
        level.workers.push_back(made);
        return made;
    }
    LevelSoldier* soldier(const std::string& name, uint32_t cell)
    {
        auto* made = new LevelSoldier(cell);
        delete made->bodySprite;
        delete made->shadowSprite;
        made->bodySprite = sprite(name);
        made->shadowSprite = sprite(name + " shadow");
        level.soldiers.push_back(made);
        return made;
    }
    LevelGhost* ghost(const std::string& name, uint32_t cell)
    {
        auto* made = new LevelGhost(cell);
        delete made->sprite;
        made->sprite = sprite(name);
        level.ghosts.push_back(made);
        return made;
    }
    // Clouds over a texture of 256 x 128.
    void clouds()
    {
        level.clouds = new video::Sprite(atlas(1));
        // Alpha 128 becomes the top byte of the quad's colour, 0x80FFFFFF, as the clouds test
        // checks.
        level.clouds->alpha = 128;
    }

    // What one call of draw logs.
    Log drawn(uint32_t mask)
    {
        // The log is cleared first, so the result holds only this call's draws.
        log.clear();
        level.draw(mask);
        return log;
    }

    Log log;
    RecordingRender2D render;
    Level level;
    video::RenderTarget* texture = nullptr;
    std::vector<std::unique_ptr<video::TextureAtlas>> atlases;
};

TEST_F(LevelDraw, TheGroundCallThenTheStandingCallPaintEveryLayerInItsOrder)
{
    level.background = sprite("background");
    record("back 1", 1);
    record("road record", 2);
    for (int32_t pass : {4, 8, 16, 64})
        record("never " + std::to_string(pass), pass);
    record("objects record", 32, 7);
    object("a", 5);
    object("b", 7);
    worker("worker", 6);
    soldier("soldier", 7);
    ghost("ghost", 9);
    clouds();

    // The ground call draws the background, then pass 1 and pass 2 records, then every object's
    // layer 2, then every object's layer 1. Records of passes 4, 8, 16 and 64 appear in neither
    // call.
    EXPECT_EQ(drawn(0x0f), (Log{"background", "back 1", "road record", "a/2", "b/2", "a/1", "b/1"}));
    // In the standing call, layer 8 walks the cells: b in cell 7 comes before the record at
    // position 7, and that record comes before the soldier in the same cell. Shadows of all units
    // precede layer 8, and the clouds come last.
    EXPECT_EQ(drawn(0x70), (Log{"a/4", "b/4", "worker shadow", "soldier shadow", "a/8", "worker", "b/8",
                                "objects record", "soldier", "ghost", "a/16", "b/16", "a/32", "b/32", "clouds"}));
}

TEST_F(LevelDraw, PostEffectsAndCloudsBelongToTheCallThatDrawsTheObjects)
{
    object("a", 3);
    worker("worker", 3);
    clouds();

    // Post-effects alone: no call of the game asks for them so.
    EXPECT_EQ(drawn(0x40), Log{});
    EXPECT_EQ(drawn(0x60), (Log{"a/8", "worker", "a/16", "a/32", "clouds"}));
    // The clouds come with the objects whether or not post-effects do, and
    // never with the ground.
    EXPECT_EQ(drawn(0x20), (Log{"a/8", "worker", "clouds"}));
    EXPECT_EQ(drawn(0x0f), (Log{"a/2", "a/1"}));
}

TEST_F(LevelDraw, InTheFogBanditsAndIndusesAreDrawnOnceMoreAboveIt)
{
    level.addObject(new Logged<LevelBandit>(log, "bandit", 2));
    level.addObject(new Logged<LevelIndus>(log, "indus", 4));
    auto* hidden = new Logged<LevelBandit>(log, "decoration bandit", 5);
    hidden->decoration = true;
    level.addObject(hidden);
    auto* disabled = new Logged<LevelIndus>(log, "disabled indus", 6);
    disabled->disabled = true;
    level.addObject(disabled);
    object("hut", 8);

    const Log withoutFog{"bandit/16", "indus/16", "decoration bandit/16", "disabled indus/16", "hut/16"};
    // Over it all, the fog too, what the player must read.
    const Log overTheMap{"bandit/32", "indus/32", "decoration bandit/32", "disabled indus/32", "hut/32"};
    // With no fog layer, 0x60 logs five objects each for layers 8, 16 and 32.
    EXPECT_EQ(drawn(0x40 | 0x20).size(), 5u + 5u + 5u);
    log.clear();
    level.draw(0x60);
    Log expected = withoutFog;
    expected.insert(expected.end(), overTheMap.begin(), overTheMap.end());
    // The first five entries are the layer 8 ones.
    EXPECT_EQ(Log(log.begin() + 5, log.end()), expected);

    // With a fog layer, only the bandit and the indus that are neither decoration nor disabled get
    // a second layer 16 draw, after every object's layer 16 and before layer 32.
    level.fogLayer = new LevelFog();
    log.clear();
    level.draw(0x60);
    expected = withoutFog;
    expected.push_back("bandit/16");
    expected.push_back("indus/16");
    expected.insert(expected.end(), overTheMap.begin(), overTheMap.end());
    EXPECT_EQ(Log(log.begin() + 5, log.end()), expected);
}

TEST_F(LevelDraw, WithinACellObjectsComeBeforeRecordsThenWorkersSoldiersAndGhosts)
{
    // Added in reverse of the drawing order, each list on its own.
    ghost("ghost", 12);
    soldier("soldier", 12);
    worker("worker", 12);
    record("record", 32, 12);
    object("object", 12);
    object("later object", 13);
    worker("earlier worker", 11);
    // Sorting puts each list into cell order. Within cell 12 the order is the object, the record,
    // the worker, the soldier, then the ghost.
    level.sortForDrawing();

    EXPECT_EQ(drawn(0x20), (Log{"earlier worker", "object/8", "record", "worker", "soldier", "ghost", "later object/8"}));
}

TEST_F(LevelDraw, ARecordBeyondTheLastCellIsDrawnAfterEveryObjectAndNoneIsLost)
{
    record("far record", 32, 500);
    record("negative record", 32, -5);
    record("middle record", 32, 200);
    object("first", 0);
    object("last cell", LevelGrid::kCellCount - 1);

    // Out of cell order the records behind the far one wait for it, but
    // each is drawn, and once.
    EXPECT_EQ(drawn(0x20), (Log{"first/8", "last cell/8", "far record", "negative record", "middle record"}));

    // In cell order, as the loader leaves them, a record below cell 0
    // counts as cell 0 and the far one comes after every object.
    std::stable_sort(level.backgroundSprites.begin(), level.backgroundSprites.end(),
                     [](const BackgroundSprite& a, const BackgroundSprite& b) { return a.position < b.position; });
    // Once sorted, the record at -5 comes right after cell 0's object, and the record at 200 comes
    // before the last cell's object.
    EXPECT_EQ(drawn(0x20), (Log{"first/8", "negative record", "middle record", "last cell/8", "far record"}));
}

TEST_F(LevelDraw, AUnitThatWalksIntoTheNextCellIsDrawnAfterThatCellsObjectsOnceResorted)
{
    object("object 40", 40);
    object("object 41", 41);
    LevelWorker* walker = worker("walker", 40);
    LevelWorker* standing = worker("standing", 41);
    walker->x = 3.2f;
    walker->y = 2.5f;
    standing->x = 3.5f;
    standing->y = 2.5f;
    // Both workers are in row order, since the walker's cell 40 comes before cell 41.
    ASSERT_TRUE(Level::isSortedByRowThenDistance(level.workers));
    EXPECT_EQ(drawn(0x20), (Log{"object 40/8", "walker", "object 41/8", "standing"}));

    // It walks on into cell 41, further from the cell's corner than the
    // one standing there.
    walker->cellIndex = 41;
    walker->x = 3.9f;
    // In cell 41 the walker's x of 3.9 is past the standing worker's 3.5, so the list is out of
    // order until keepInDrawingOrder re-sorts it.
    EXPECT_FALSE(Level::isSortedByRowThenDistance(level.workers));
    Level::keepInDrawingOrder(level.workers);
    EXPECT_TRUE(Level::isSortedByRowThenDistance(level.workers));
    EXPECT_EQ(drawn(0x20), (Log{"object 40/8", "object 41/8", "standing", "walker"}));
}

TEST_F(LevelDraw, WorkersThatWalkedPastEachOtherAreDrawnInTheirNewCellsOrder)
{
    object("palm 60", 60);
    LevelWorker* away = worker("away", 30);
    LevelWorker* behind = worker("behind", 100);
    ASSERT_EQ(level.workers, (std::vector<LevelWorker*>{away, behind}));
    // They walk: one on past the palm, the other up behind it.
    away->cellIndex = 150;
    behind->cellIndex = 50;
    // The workers' list was never re-sorted after they swapped cells, yet the draw follows the new
    // cells: behind (cell 50), the palm (60), then away (150). A second draw gives the same order.
    EXPECT_EQ(drawn(0x20), (Log{"behind", "palm 60/8", "away"}));
    EXPECT_EQ(drawn(0x20), (Log{"behind", "palm 60/8", "away"}));
}

TEST_F(LevelDraw, UnitsOfOneCellGoByDistanceAndEqualsKeepTheirOrder)
{
    LevelSoldier* a = soldier("a", 20);
    LevelSoldier* b = soldier("b", 20);
    LevelSoldier* c = soldier("c", 19);
    a->x = 2.0f;
    b->x = 2.0f;
    c->x = 9.0f;
    // Cell 19 comes before cell 20. a and b are equal, so neither precedes the other, and
    // keepInDrawingOrder leaves them in their list order.
    EXPECT_TRUE(Level::compareByRowThenDistance(c, a));
    EXPECT_FALSE(Level::compareByRowThenDistance(a, b));
    EXPECT_FALSE(Level::compareByRowThenDistance(b, a));
    Level::keepInDrawingOrder(level.soldiers);
    EXPECT_EQ(level.soldiers, (std::vector<LevelSoldier*>{c, a, b}));
    b->y = 0.1f;
    a->y = 0.4f;
    Level::keepInDrawingOrder(level.soldiers);
    // With x equal, b at y 0.1 now comes before a at y 0.4.
    EXPECT_EQ(level.soldiers, (std::vector<LevelSoldier*>{c, b, a}));
}

TEST_F(LevelDraw, DecorationsOfOneCellGoByTheirShiftOtherObjectsKeepTheirOrder)
{
    auto* farther = new Decoration(30);
    farther->shift = {0.5f, 0.5f};
    auto* nearer = new Decoration(30);
    nearer->shift = {0.6f, 0.0f};
    LevelObject* hut = object("hut", 30);
    LevelObject* tree = object("tree", 30);
    level.addObject(farther);
    level.addObject(nearer);
    LevelObject* before = object("before", 29);
    level.sortForDrawing();
    // In cell 30 the hut and the tree keep the order they were added in, and both come before the
    // decorations. The decoration shifted by (0.6, 0) comes before the one shifted by (0.5, 0.5).
    EXPECT_EQ(level.objects, (std::vector<LevelObject*>{before, hut, tree, nearer, farther}));
}

TEST_F(LevelDraw, RoadTilesAreDrawnAtTheirCellsWithTheirTileFrames)
{
    level.roadSprite = new video::Sprite(atlas(26));
    render.names[level.roadSprite] = "road";
    // A lone cell, and a run of three down one column.
    const uint32_t lone = LevelGrid::cellIndex(2, 3);
    const uint32_t top = LevelGrid::cellIndex(6, 10);
    const uint32_t middle = LevelGrid::cellIndex(6, 11);
    const uint32_t bottom = LevelGrid::cellIndex(6, 12);
    for (uint32_t cell : {lone, top, middle, bottom})
        level.roads[cell] = 1;
    // Turns each road cell marked 1 into tile code 128 plus a frame chosen from its neighbours.
    level.buildRoadTiles();
    EXPECT_EQ(drawn(0x02), (Log{"road", "road", "road", "road"}));
    const std::vector<uint32_t> cells{lone, top, middle, bottom};
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        const GridPoint point = LevelGrid::cellToScreen(cells[i]);
        EXPECT_EQ(render.points[i].x, point.x);
        EXPECT_EQ(render.points[i].y, point.y);
        EXPECT_EQ(render.frames[i], uint32_t(level.roads[cells[i]] - 128));
    }
    // The lone cell gets frame 0. The column of three gets frames 4, 5 and 1 from top to bottom,
    // which is code 133 for the middle cell.
    EXPECT_EQ(render.frames, (std::vector<uint32_t>{0, 4, 133 - 128, 1}));
}

TEST_F(LevelDraw, ARoadCellWithoutATileOrItsFrameIsNotDrawn)
{
    level.roadSprite = new video::Sprite(atlas(4));
    render.names[level.roadSprite] = "road";
    // Codes below 128 are not tile codes and draw nothing. Code 140 would be frame 12, beyond the
    // 4-frame atlas, so it is skipped too; code 300 also draws nothing.
    level.roads[10] = 3;    // a road kind never turned into a tile code
    level.roads[20] = 130;  // frame 2
    level.roads[30] = 140;  // frame 12: the atlas has 4
    level.roads[40] = 300;  // no tile code at all
    // Only cell 20 draws, with frame 2 at its cell's point.
    EXPECT_EQ(drawn(0x02), Log{"road"});
    EXPECT_EQ(render.frames, std::vector<uint32_t>{2});
    EXPECT_EQ(render.points[0].x, LevelGrid::cellToScreen(20).x);
}

TEST_F(LevelDraw, TheCloudsCoverTheScreenAtTheCameraShiftedByTheirOffset)
{
    clouds();
    level.camera.position = 0.5f;  // the map's pixel 683, less half the screen: 171
    level.cloudOffsetX = 0.25f;
    level.cloudOffsetY = -0.5f;
    drawn(0x20);
    ASSERT_EQ(render.quads.size(), 1u);
    const video::Quad& quad = render.quads[0];
    const LevelPoint origin = level.cameraOffset();
    ASSERT_EQ(origin.x, 171);
    // The quad spans the 1024 by 768 screen from the camera's x of 171.
    const int32_t xs[4] = {171, 171 + 1024, 171, 171 + 1024};
    const int32_t ys[4] = {0, 0, 768, 768};
    // The texture is 256 x 128: four repeats across, six down.
    const float us[4] = {0.25f, 4.25f, 0.25f, 4.25f};
    const float vs[4] = {-0.5f, -0.5f, 5.5f, 5.5f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quad.corners[i].x, xs[i]);
        EXPECT_EQ(quad.corners[i].y, ys[i]);
        EXPECT_FLOAT_EQ(quad.corners[i].u, us[i]);
        EXPECT_FLOAT_EQ(quad.corners[i].v, vs[i]);
        EXPECT_EQ(quad.corners[i].color, 0x80FFFFFFu);
    }
    EXPECT_EQ(quad.first, level.clouds->currentAtlas());

    // Fully transparent clouds are not drawn at all.
    level.clouds->alpha = 0;
    EXPECT_EQ(drawn(0x20), Log{});
}

TEST_F(LevelDraw, ALevelWithNothingLoadedDrawsNothing)
{
    // With no background, objects, units, records or clouds, every mask draws nothing, including
    // both game calls together as 0x7f.
    for (uint32_t mask : {0x0fu, 0x70u, 0x7fu})
        EXPECT_EQ(drawn(mask), Log{});
}

} // namespace

// Drawing the level: the ground layers, the standing objects and units in
// depth order cell by cell, what lies over them, and the clouds; and the
// orders of the lists that the depth order walks.
#include "engine/video/IRender2D.h"
#include "engine/video/Quad.h"
#include "engine/video/Sprite.h"
#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/level/Level.h"
#include "game/level/LevelFog.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelBandit.h"
#include "game/objects/LevelDecoration.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelIndus.h"
#include "game/objects/LevelSoldier.h"
#include "game/objects/LevelWorker.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ruvo {

namespace {

// The road tile codes; a tile's frame in the road atlas is its code less
// the first.
constexpr int32_t kFirstRoadTile = 128;
constexpr int32_t kLastRoadTile = 153;
// What a level without a background picture stands on.
constexpr uint32_t kNoBackgroundColour = 0xFF000000u;

void drawSprite(const velmara::video::Sprite* sprite)
{
    if (sprite != nullptr && velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawSprite(*sprite, nullptr);
}

// The cell at which a background record of the objects pass is drawn.
uint32_t recordCell(const BackgroundSprite& record)
{
    return record.position > 0 ? uint32_t(record.position) : 0u;
}

// The next record of the objects pass from index on; the list's size when
// there is none.
size_t nextObjectsRecord(const std::vector<BackgroundSprite>& records, size_t index)
{
    while (index < records.size() && records[index].pass != int32_t(kPassObjects))
        ++index;
    return index;
}

// The square length of the decoration's shift; an object that is no
// decoration stands on its cell's reference point.
float shiftDistance(const LevelObject* object)
{
    const auto* decoration = dynamic_cast<const LevelDecoration*>(object);
    return decoration != nullptr ? decoration->shiftDistance() : 0.0f;
}

} // namespace

void Level::draw(uint32_t passMask)
{
    // 1.
    if (passMask & kPassBackground) {
        // The game clears only the depth of its target each frame; without
        // a picture to cover it, what moved last frame would stay behind.
        if (background != nullptr) {
            drawSprite(background);
        } else {
            const uint32_t black = kNoBackgroundColour;
            velmara::video::clear(velmara::video::kClearColour, &black, 1.0f);
        }
        drawSpritesOfLayer(kPassBackground);
    }
    // 2.
    if (passMask & kPassRoad) {
        drawRoads();
        drawSpritesOfLayer(kPassRoad);
    }
    // 3.
    if (passMask & kPassGroundObjects)
        drawObjectsOfLayer(kLayerGround);
    // 4.
    if (passMask & kPassGroundInterface)
        drawObjectsOfLayer(kLayerGroundInterface);
    // 5.
    if (passMask & kPassShadows)
        drawShadows();
    // 6. The merge walks each unit list in cell order: units that walked
    // into other cells since the last frame are put back in order first,
    // or one behind a palm would be drawn over its leaves.
    if (passMask & kPassObjects) {
        keepInDrawingOrder(workers);
        keepInDrawingOrder(soldiers);
        keepInDrawingOrder(ghosts);
        drawCellsInDepthOrder();
    }
    // 7. What lies over the standing objects belongs to the call that drew
    // them: the ground call never draws it.
    if (passMask & kPassObjects) {
        if (passMask & kPassPostEffects)
            drawPostEffects();
        drawClouds();
    }
}

void Level::drawSpritesOfLayer(int32_t pass)
{
    for (const BackgroundSprite& record : backgroundSprites) {
        if (record.pass == pass)
            drawSprite(record.sprite);
    }
}

void Level::drawRoads()
{
    if (roadSprite == nullptr)
        return;
    for (uint32_t cell = 0; cell < kCellCount; ++cell) {
        const int32_t code = roads[cell];
        // A road kind that no tile code replaced has no tile to show, and
        // a frame the atlas lacks would leave the previous tile showing.
        if (code < kFirstRoadTile || code > kLastRoadTile)
            continue;
        if (!roadSprite->setFrame(uint32_t(code - kFirstRoadTile)))
            continue;
        const GridPoint point = LevelGrid::cellToScreen(cell);
        roadSprite->x = point.x;
        roadSprite->y = point.y;
        drawSprite(roadSprite);
    }
}

void Level::drawObjectsOfLayer(uint32_t layer)
{
    for (LevelObject* object : objects)
        object->draw(layer);
}

void Level::drawShadows()
{
    drawObjectsOfLayer(kLayerShadow);
    for (LevelWorker* worker : workers)
        worker->draw(true);
    for (LevelSoldier* soldier : soldiers)
        soldier->draw(true);
}

void Level::drawCellsInDepthOrder()
{
    // Each list has its own cursor. The walk goes straight to the lowest
    // cell any cursor waits at rather than stepping through empty cells,
    // so a record placed far beyond the map costs nothing; and a cursor
    // takes every entry up to the current cell, so an entry out of order
    // is drawn late but never lost.
    size_t object = 0;
    size_t record = nextObjectsRecord(backgroundSprites, 0);
    size_t worker = 0;
    size_t soldier = 0;
    size_t ghost = 0;
    constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
    for (;;) {
        uint64_t cell = kNone;
        if (object < objects.size())
            cell = std::min<uint64_t>(cell, objects[object]->cellIndex);
        if (record < backgroundSprites.size())
            cell = std::min<uint64_t>(cell, recordCell(backgroundSprites[record]));
        if (worker < workers.size())
            cell = std::min<uint64_t>(cell, workers[worker]->cellIndex);
        if (soldier < soldiers.size())
            cell = std::min<uint64_t>(cell, soldiers[soldier]->cellIndex);
        if (ghost < ghosts.size())
            cell = std::min<uint64_t>(cell, ghosts[ghost]->cellIndex);
        if (cell == kNone)
            return;
        for (; object < objects.size() && objects[object]->cellIndex <= cell; ++object)
            objects[object]->draw(kLayerBody);
        while (record < backgroundSprites.size() && recordCell(backgroundSprites[record]) <= cell) {
            drawSprite(backgroundSprites[record].sprite);
            record = nextObjectsRecord(backgroundSprites, record + 1);
        }
        for (; worker < workers.size() && workers[worker]->cellIndex <= cell; ++worker)
            workers[worker]->draw(false);
        for (; soldier < soldiers.size() && soldiers[soldier]->cellIndex <= cell; ++soldier)
            soldiers[soldier]->draw(false);
        for (; ghost < ghosts.size() && ghosts[ghost]->cellIndex <= cell; ++ghost)
            ghosts[ghost]->draw();
    }
}

void Level::drawPostEffects()
{
    for (LevelDrop* drop : drops)
        drop->draw();
    drawObjectsOfLayer(kLayerPostEffect);
    if (fogLayer != nullptr) {
        fogLayer->draw();
        for (LevelObject* object : objects) {
            if (drawnAboveFog(*object))
                object->draw(kLayerPostEffect);
        }
    }
    drawObjectsOfLayer(kLayerOverMap);
}

bool Level::drawnAboveFog(const LevelObject& object)
{
    // The characters a worker has to talk with stay visible in the fog.
    if (object.decoration || object.disabled)
        return false;
    return dynamic_cast<const LevelBandit*>(&object) != nullptr || dynamic_cast<const LevelIndus*>(&object) != nullptr;
}

void Level::drawClouds()
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    if (clouds == nullptr || render == nullptr || clouds->alpha == 0)
        return;
    velmara::video::TextureAtlas* atlas = clouds->currentAtlas();
    const velmara::video::Texture* texture = atlas != nullptr ? atlas->texture() : nullptr;
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0)
        return;
    const int32_t width = g_renderTargetWidth;
    const int32_t height = g_renderTargetHeight;
    if (width <= 0 || height <= 0)
        return;
    // The quad covers the screen whatever the camera: it stands at the
    // origin the level is drawn with. The texture repeats across it,
    // shifted by the offset the wind has moved it.
    velmara::video::Quad quad{};
    velmara::video::initQuad(quad, atlas);
    const LevelPoint origin = cameraOffset();
    const float uSpan = float(width) / float(texture->width());
    const float vSpan = float(height) / float(texture->height());
    const uint32_t colour = (uint32_t(clouds->alpha) << 24) | 0x00FFFFFFu;
    for (unsigned i = 0; i < 4; ++i) {
        velmara::video::QuadCorner& corner = quad.corners[i];
        const bool right = (i & 1) != 0;
        const bool bottom = (i & 2) != 0;
        corner.x = origin.x + (right ? width : 0);
        corner.y = origin.y + (bottom ? height : 0);
        corner.u = cloudOffsetX + (right ? uSpan : 0.0f);
        corner.v = cloudOffsetY + (bottom ? vSpan : 0.0f);
        corner.color = colour;
    }
    render->drawQuad(quad);
}

bool Level::compareByRowThenDistance(const LevelUnit* a, const LevelUnit* b)
{
    if (a->cellIndex != b->cellIndex)
        return a->cellIndex < b->cellIndex;
    return a->x * a->x + a->y * a->y < b->x * b->x + b->y * b->y;
}

bool Level::compareObjects(const LevelObject* a, const LevelObject* b)
{
    if (a->cellIndex != b->cellIndex)
        return a->cellIndex < b->cellIndex;
    return shiftDistance(a) < shiftDistance(b);
}

void Level::sortForDrawing()
{
    keepInDrawingOrder(soldiers);
    keepInDrawingOrder(ghosts);
    keepInDrawingOrder(workers);
    std::stable_sort(objects.begin(), objects.end(), compareObjects);
}

} // namespace ruvo

// The level object base.
#include "game/level/LevelObject.h"

#include "engine/core/Random.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/level/LevelGrid.h"
#include "game/level/PickingRender2D.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/ContextButton.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

namespace ruvo {

namespace {

// The sprite's current frame at its position, or false without one.
bool frameRect(const velmara::video::Sprite* sprite, LevelRect& rect)
{
    // The rectangle adds up the sprite's position, the sprite's offset and the frame's own offset.
    // For example, a sprite at x 100 with offsetX -20 and a frame with offsetX 4 and width 30
    // gives left 84 and right 114.
    const velmara::video::AtlasFrame* frame = sprite != nullptr ? sprite->currentFrame() : nullptr;
    if (frame == nullptr)
        return false;
    rect.left = sprite->x + sprite->offsetX + frame->offsetX;
    rect.top = sprite->y + sprite->offsetY + frame->offsetY;
    rect.right = rect.left + frame->width;
    rect.bottom = rect.top + frame->height;
    return true;
}

// Draws nothing when there is no sprite or no 2D renderer is set.
void drawSprite(const velmara::video::Sprite* sprite)
{
    if (sprite != nullptr && velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawSprite(*sprite, nullptr);
}

// Only the position moves; the sprite's and frame's offsets stay and still apply on top of it.
void placeSprite(velmara::video::Sprite* sprite, const LevelPoint& point)
{
    if (sprite == nullptr)
        return;
    sprite->x = point.x;
    sprite->y = point.y;
}

// The point at which the progress panel stands over the main sprite: the
// top of the sprite's frame, in the middle.
LevelPoint panelPoint(const velmara::video::Sprite& sprite, const LevelPoint& offset)
{
    // A non-zero offset replaces the frame-based point entirely, so (0,0) is the only way to ask
    // for the frame's top middle.
    if (offset.x != 0 || offset.y != 0)
        return LevelPoint{sprite.x + offset.x, sprite.y + offset.y};
    LevelPoint point{sprite.x + sprite.offsetX, sprite.y + sprite.offsetY};
    if (const velmara::video::AtlasFrame* frame = sprite.currentFrame()) {
        // For example, a sprite at (100,200) with offsets (-20,-50) and a frame with offsetX 4,
        // width 30 and offsetY 2 gives (99,152).
        point.x += frame->offsetX + frame->width / 2;
        point.y += frame->offsetY;
    }
    return point;
}

// The balance values divide the stored output into batches: a value of 0
// (a settings file without them) counts as 1.
uint32_t atLeastOne(uint32_t value)
{
    return value != 0 ? value : 1;
}

// Batches of at most M while that takes fewer than S drops, else as many
// as make S drops (the last one smaller).
uint32_t chooseBatchSize(const uint32_t amounts[kResourceCount])
{
    // The sum is kept in 64 bits, so adding several 32-bit amounts cannot wrap.
    uint64_t total = 0;
    for (uint32_t i = 0; i < kResourceCount; ++i)
        total += amounts[i];
    const uint64_t most = atLeastOne(g_balance.objects.drop.maxItemsCount);
    const uint64_t steps = atLeastOne(g_balance.objects.drop.maxStepCount);
    // With M 10 and S 5, a total of 30 gives 30/10 = 3 < 5, so the batch is 10 and there are three
    // drops. A total of 100 gives 10 >= 5, so the batch is 100/5+1 = 21 and the drops are 21, 21,
    // 21, 21, 16.
    const uint64_t batch = total / most < steps ? most : total / steps + 1;
    return batch > UINT32_MAX ? UINT32_MAX : uint32_t(batch);
}

} // namespace

LevelObject::LevelObject(uint32_t cell, Footprint size) : cellIndex(cell), footprint(size) {}

// The object holds one reference to its replacement and owns its button and its three sprites, so
// it releases the one and deletes the others.
LevelObject::~LevelObject()
{
    if (replacement != nullptr)
        replacement->release();
    delete contextButton;
    delete shadowSprite;
    delete mainSprite;
    delete extraSprite;
}

bool LevelObject::save(pugi::xml_node& node) const
{
    // A node that is not an element gets nothing written and still reports success.
    if (node.type() != pugi::node_element)
        return true;
    // Sixteen characters hold any 32-bit unsigned value in decimal with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%u", cellIndex);
    node.append_attribute("position").set_value(text);
    if (decoration)
        node.append_attribute("decoration").set_value("true");
    return true;
}

void LevelObject::update(float seconds)
{
    // The timer keeps falling below zero while nothing is stored; releaseOutputDrop lets a drop
    // out only once it is at or below zero.
    dropTimer -= seconds;
    if (mainSprite != nullptr)
        mainSprite->update(seconds);
    if (extraSprite != nullptr)
        extraSprite->update(seconds);
    if (shadowSprite != nullptr)
        shadowSprite->update(seconds);
    // The panel follows the object only while an action is partway, strictly between 0 and 1.
    if (actionProgress > 0.0f && actionProgress < 1.0f && mainSprite != nullptr) {
        const LevelPoint point = panelPoint(*mainSprite, panelOffset);
        progressPanel.setValue(velmara::ui::Point{point.x, point.y}, actionProgress);
        progressPanel.update(seconds);
    }
    const bool hovered = level != nullptr && level->hoverObject == this;
    // At 5 per second the highlight fades fully in or out in 0.2 seconds, clamped to [0,1].
    if (hovered)
        highlight = highlight + 5.0f * seconds > 1.0f ? 1.0f : highlight + 5.0f * seconds;
    else
        highlight = highlight - 5.0f * seconds < 0.0f ? 0.0f : highlight - 5.0f * seconds;
    if (contextButton != nullptr) {
        const LevelPoint center = getCenter();
        ContextButton::setPosition(*contextButton, velmara::video::Point{center.x, center.y});
        // The button takes the cursor in screen pixels, the sprites are
        // drawn on the scrolled map.
        const int32_t scroll = level != nullptr ? level->cameraOffset().x : 0;
        const velmara::ui::Point at = contextButton->button->position;
        contextButton->button->setPosition(velmara::ui::Point{at.x - scroll, at.y});
    }
}

void LevelObject::simulate(float) {}

void LevelObject::draw(uint32_t layer)
{
    // Layer 2 draws the shadow, 4 the extra sprite, 8 the main sprite and 16 the overlays; any
    // other layer draws nothing.
    switch (layer) {
    case 2: drawSprite(shadowSprite); break;
    case 4: drawSprite(extraSprite); break;
    case 8: drawSprite(mainSprite); break;
    case 16: drawOverlays(); break;
    default: break;
    }
}

void LevelObject::drawOverlays()
{
    if (actionProgress > 0.0f && actionProgress < 1.0f)
        progressPanel.draw();
    // The button stays hidden on decorations, when hidden on purpose, during a running action and
    // while the object is disabled.
    if (contextButton != nullptr && !decoration && !hideContextButton && !actionRunning && !disabled)
        contextButton->draw();
}

bool LevelObject::isFootprintCell(uint32_t, uint32_t) const
{
    // The base answers true for every cell.
    return true;
}

bool LevelObject::progressAction(uint32_t bit, float seconds)
{
    return progressAtRate(bit, seconds, 1.0f);
}

bool LevelObject::progressAtRate(uint32_t bit, float seconds, float rate)
{
    // With no action running, this reports the work as done. A different bit reports not done and
    // does not advance. This call never completes the action itself; completeAction does that. At
    // rate 0.5 with 1-second steps, it reports done on the second call.
    if (!actionRunning)
        return true;
    if (bit != actionBit)
        return false;
    actionProgress += rate * seconds;
    return actionProgress >= 1.0f;
}

void LevelObject::startAction(uint32_t bit)
{
    actionRunning = true;
    actionBit = bit;
    // The last finished bit is cleared, so a new action cannot be read as already finished.
    finishedBit = 0;
    actionProgress = 0.0f;
}

void LevelObject::cancelAction()
{
    actionBit = 0;
    actionRunning = false;
    actionProgress = 0.0f;
}

void LevelObject::completeAction()
{
    // The yield is looked up before actionBit is cleared. finishedBit keeps the bit for readers
    // after the action ends, and the event names the object's cell.
    if (const ActionDesc* desc = getActionDesc(actionBit))
        addOutput(desc->yield);
    finishedBit = actionBit;
    actionBit = 0;
    actionRunning = false;
    actionProgress = 0.0f;
    postScenarioEvent(ScenarioEvent(kEventWorkerFinishWork, cellIndex));
}

const std::vector<WorkCell>& LevelObject::getCells(uint32_t) const
{
    // The base gives the same list for every action bit.
    return workCells;
}

bool LevelObject::destroy(uint32_t)
{
    return false;
}

// The sprites move before the button, because getCenter reads the main sprite's new position.
void LevelObject::setPosition(const LevelPoint& point)
{
    placeSprite(shadowSprite, point);
    placeSprite(mainSprite, point);
    placeSprite(extraSprite, point);
    if (contextButton != nullptr) {
        const LevelPoint center = getCenter();
        ContextButton::setPosition(*contextButton, velmara::video::Point{center.x, center.y});
    }
}

void LevelObject::refreshSprites() {}

void LevelObject::refreshFlags() {}

void LevelObject::updateCellIndices()
{
    // Each work cell is a shift from the object's cell. cellOrNone handles shifts that fall off
    // the grid, so this must rerun after any move or insertion.
    const GridCell at = LevelGrid::cellFromIndex(cellIndex);
    for (WorkCell& cell : workCells)
        cell.gridIndex = LevelGrid::cellOrNone(at.column + cell.shift.x, at.row + cell.shift.y);
}

uint32_t LevelObject::getPositionIndex() const
{
    return cellIndex;
}

LevelPoint LevelObject::getCenter() const
{
    // A non-zero anchor wins. Otherwise the centre of the main frame is used, and without a frame
    // the bare sprite position.
    const LevelPoint origin = mainSprite != nullptr ? LevelPoint{mainSprite->x, mainSprite->y} : LevelPoint{0, 0};
    if (anchor.x != 0 || anchor.y != 0)
        return LevelPoint{origin.x + anchor.x, origin.y + anchor.y};
    LevelRect frame;
    if (!frameRect(mainSprite, frame))
        return origin;
    return LevelPoint{frame.left + (frame.right - frame.left) / 2, frame.top + (frame.bottom - frame.top) / 2};
}

LevelRect LevelObject::getScreenBounds() const
{
    // The bounds start inverted so that the first frame replaces them. With no frames they stay
    // inverted, with left greater than right.
    LevelRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const velmara::video::Sprite* sprite : {shadowSprite, mainSprite, extraSprite}) {
        LevelRect rect;
        if (!frameRect(sprite, rect))
            continue;
        bounds.left = rect.left < bounds.left ? rect.left : bounds.left;
        bounds.top = rect.top < bounds.top ? rect.top : bounds.top;
        bounds.right = rect.right > bounds.right ? rect.right : bounds.right;
        bounds.bottom = rect.bottom > bounds.bottom ? rect.bottom : bounds.bottom;
    }
    return bounds;
}

uint32_t LevelObject::getCurrentAction() const
{
    // An object that has left the map but still lets its drops out is not
    // there to be ordered.
    if (decoration || disabled || replaced)
        return 0;
    // A running action shows only its own bit; an idle object offers its whole mask.
    return actionRunning ? actionBit : getActionMask();
}

void LevelObject::clearCells()
{
    workCells.clear();
}

void LevelObject::insertCells(const WorkCell* cells, uint32_t count)
{
    // Indices are recomputed for every cell, not just the appended ones.
    workCells.insert(workCells.end(), cells, cells + count);
    updateCellIndices();
}

void LevelObject::moveToCell(uint32_t cell)
{
    // cellIndex must change before updateCellIndices, which measures the shifts from it.
    cellIndex = cell;
    const GridPoint point = LevelGrid::cellToScreen(cell);
    setPosition(LevelPoint{point.x, point.y});
    updateCellIndices();
}

void LevelObject::addOutput(const uint32_t amounts[kResourceCount])
{
    for (uint32_t i = 0; i < kResourceCount; ++i)
        output[i] += amounts[i];
}

void LevelObject::setOutput(uint32_t item, const uint32_t amounts[kResourceCount])
{
    addOutput(amounts);
    // The amounts add to what is already stored, while the special item replaces any earlier one.
    specialItem = item;
}

bool LevelObject::hasStoredOutput() const
{
    if (specialItem != 0)
        return true;
    for (uint32_t amount : output) {
        if (amount != 0)
            return true;
    }
    return false;
}

LevelDrop* LevelObject::releaseOutputDrop()
{
    if (!hasStoredOutput() || dropTimer > 0.0f)
        return nullptr;
    const float wait = g_balance.objects.drop.nextDropWaitTime;
    // What the drop takes is given back when it cannot be made.
    const uint32_t keptItem = specialItem;
    uint32_t kept[kResourceCount];
    for (uint32_t i = 0; i < kResourceCount; ++i)
        kept[i] = output[i];
    const uint32_t keptBatch = batchSize;

    DropContent content;
    // A special item leaves as one drop that carries all stored amounts. Otherwise each drop takes
    // up to one batch from the first non-empty resource only. For example, 25 food with batch 10
    // leaves as 10, 10 and 5.
    if (specialItem != 0) {
        content.kind = specialItem;
        for (uint32_t i = 0; i < kResourceCount; ++i) {
            content.amounts[i] = output[i];
            output[i] = 0;
        }
        specialItem = 0;
    } else {
        // The batch size is chosen once per emptying and reset to 0 when nothing is left, so new
        // output starts a fresh choice.
        if (batchSize == 0)
            batchSize = chooseBatchSize(output);
        for (uint32_t i = 0; i < kResourceCount; ++i) {
            if (output[i] == 0)
                continue;
            const uint32_t taken = output[i] < batchSize ? output[i] : batchSize;
            content.amounts[i] = taken;
            output[i] -= taken;
            break;
        }
    }
    const bool more = hasStoredOutput();
    if (!more)
        batchSize = 0;
    // Drops with more to follow get a random spread; the last one gets 0.
    const float distance = more ? 2.0f * velmara::math::randomFloat() - 1.0f : 0.0f;
    LevelDrop* drop = new (std::nothrow) LevelDrop(getPositionIndex(), this, distance, content);
    // On a failed allocation, everything taken is put back and the timer is not restarted, so the
    // next call tries again.
    if (drop == nullptr) {
        specialItem = keptItem;
        for (uint32_t i = 0; i < kResourceCount; ++i)
            output[i] = kept[i];
        batchSize = keptBatch;
        return nullptr;
    }
    dropTimer = wait;
    return drop;
}

bool LevelObject::coversCell(uint32_t cell) const
{
    if (cell == cellIndex)
        return true;
    // The footprint runs up and left from the entrance cell. A 2×2 footprint with the entrance at
    // column 5, row 7 covers (5,7), (4,7), (5,6) and (4,6); cells off the grid are skipped.
    const GridCell reference = LevelGrid::cellFromIndex(entranceCell());
    for (uint32_t dy = 0; dy < footprint.height; ++dy) {
        for (uint32_t dx = 0; dx < footprint.width; ++dx) {
            const int32_t column = reference.column - int32_t(dx);
            const int32_t row = reference.row - int32_t(dy);
            if (LevelGrid::isValidCell(column, row) && LevelGrid::cellIndex(column, row) == cell)
                return true;
        }
    }
    return false;
}

bool LevelObject::showsAt(const LevelPoint& point)
{
    // The picture layers are drawn while a picking renderer for the point exists, and that
    // renderer then tells whether anything drawn covered the point.
    PickingRender2D picker(point);
    for (const ObjectLayer layer : kPictureLayers)
        draw(layer);
    return picker.seen();
}

bool hasOnlyMainFlag(const LevelObject& object)
{
    // True only for a replaced object that has no output or special item left to drop.
    return object.replaced && !object.hasStoredOutput();
}

} // namespace ruvo

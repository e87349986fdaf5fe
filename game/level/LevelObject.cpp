// The level object base.
#include "game/level/LevelObject.h"

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/level/LevelGrid.h"
#include "game/level/ScenarioEvent.h"

#include <pugixml.hpp>

#include <climits>
#include <cstdio>

namespace ruvo {

namespace {

// The sprite's current frame at its position, or false without one.
bool frameRect(const velmara::video::Sprite* sprite, LevelRect& rect)
{
    const velmara::video::AtlasFrame* frame = sprite != nullptr ? sprite->currentFrame() : nullptr;
    if (frame == nullptr)
        return false;
    rect.left = sprite->x + frame->offsetX;
    rect.top = sprite->y + frame->offsetY;
    rect.right = rect.left + frame->width;
    rect.bottom = rect.top + frame->height;
    return true;
}

void drawSprite(const velmara::video::Sprite* sprite)
{
    if (sprite != nullptr && velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawSprite(*sprite, nullptr);
}

void placeSprite(velmara::video::Sprite* sprite, const LevelPoint& point)
{
    if (sprite == nullptr)
        return;
    sprite->x = point.x;
    sprite->y = point.y;
}

} // namespace

LevelObject::LevelObject(uint32_t cell, Footprint size) : cellIndex(cell), footprint(size) {}

LevelObject::~LevelObject()
{
    if (replacement != nullptr)
        replacement->release();
    delete shadowSprite;
    delete mainSprite;
    delete extraSprite;
}

bool LevelObject::save(pugi::xml_node& node) const
{
    if (node.type() != pugi::node_element)
        return true;
    char text[16];
    std::snprintf(text, sizeof(text), "%u", cellIndex);
    node.append_attribute("position").set_value(text);
    if (decoration)
        node.append_attribute("decoration").set_value("true");
    return true;
}

void LevelObject::update(float seconds)
{
    dropTimer -= seconds;
    if (mainSprite != nullptr)
        mainSprite->update(seconds);
    if (extraSprite != nullptr)
        extraSprite->update(seconds);
    if (shadowSprite != nullptr)
        shadowSprite->update(seconds);
    const bool hovered = level != nullptr && level->hoverObject == this;
    if (hovered)
        highlight = highlight + 5.0f * seconds > 1.0f ? 1.0f : highlight + 5.0f * seconds;
    else
        highlight = highlight - 5.0f * seconds < 0.0f ? 0.0f : highlight - 5.0f * seconds;
}

void LevelObject::simulate(float) {}

void LevelObject::draw(uint32_t layer)
{
    switch (layer) {
    case 2: drawSprite(shadowSprite); break;
    case 4: drawSprite(extraSprite); break;
    case 8: drawSprite(mainSprite); break;
    default: break;
    }
}

bool LevelObject::isFootprintCell(uint32_t, uint32_t) const
{
    return true;
}

bool LevelObject::progressAction(uint32_t bit, float seconds)
{
    if (!actionRunning)
        return true;
    if (bit != actionBit)
        return false;
    actionProgress += seconds;
    return actionProgress >= 1.0f;
}

void LevelObject::startAction(uint32_t bit)
{
    actionRunning = true;
    actionBit = bit;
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
    if (const ActionDesc* desc = getActionDesc(actionBit))
        addOutput(desc->yield);
    actionBit = 0;
    actionRunning = false;
    actionProgress = 0.0f;
    postScenarioEvent(ScenarioEvent(kEventWorkerFinishWork, cellIndex));
}

const std::vector<WorkCell>& LevelObject::getCells(uint32_t) const
{
    return workCells;
}

bool LevelObject::destroy(uint32_t)
{
    return false;
}

void LevelObject::setPosition(const LevelPoint& point)
{
    placeSprite(shadowSprite, point);
    placeSprite(mainSprite, point);
    placeSprite(extraSprite, point);
}

void LevelObject::refreshSprites() {}

void LevelObject::refreshFlags() {}

void LevelObject::updateCellIndices()
{
    const GridCell at = LevelGrid::cellFromIndex(cellIndex);
    for (WorkCell& cell : workCells)
        cell.gridIndex = LevelGrid::cellIndex(at.column + cell.shift.x, at.row + cell.shift.y);
}

uint32_t LevelObject::getPositionIndex() const
{
    return cellIndex;
}

LevelPoint LevelObject::getCenter() const
{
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
    if (decoration || disabled)
        return 0;
    return actionRunning ? actionBit : getActionMask();
}

void LevelObject::clearCells()
{
    workCells.clear();
}

void LevelObject::insertCells(const WorkCell* cells, uint32_t count)
{
    workCells.insert(workCells.end(), cells, cells + count);
    updateCellIndices();
}

void LevelObject::moveToCell(uint32_t cell)
{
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

bool LevelObject::coversCell(uint32_t cell) const
{
    if (cell == cellIndex)
        return true;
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

bool hasOnlyMainFlag(const LevelObject& object)
{
    return object.replaced && !object.hasStoredOutput();
}

} // namespace ruvo

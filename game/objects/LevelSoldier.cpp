#include "game/objects/LevelSoldier.h"

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"
#include "game/level/CellPosition.h"
#include "game/level/LevelGrid.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

LevelSoldier::LevelSoldier(uint32_t cell) : LevelUnit(cell) {}

LevelSoldier::~LevelSoldier()
{
    delete bodySprite;
    delete shadowSprite;
}

LevelSoldier* LevelSoldier::create(const pugi::xml_node& element)
{
    if (!element)
        return nullptr;
    const uint32_t cell = readCellPosition(element);
    if (cell == LevelGrid::kNoCell)
        return nullptr;
    auto* soldier = new LevelSoldier(cell);
    const char* direction = element.attribute("direction").value();
    soldier->direction.x = 0;
    soldier->direction.y = -1;
    if (std::strcmp(direction, "right") == 0) {
        soldier->direction.x = 1;
        soldier->direction.y = 0;
    } else if (std::strcmp(direction, "down") == 0) {
        soldier->direction.y = 1;
    } else if (std::strcmp(direction, "left") == 0) {
        soldier->direction.x = -1;
        soldier->direction.y = 0;
    }
    return soldier;
}

void LevelSoldier::updateFade(float) {}

void LevelSoldier::move(float)
{
    if (path.size() < 2)
        state = 0;
}

void LevelSoldier::draw(bool shadowPass)
{
    const velmara::video::Sprite* sprite = shadowPass ? shadowSprite : bodySprite;
    if (sprite != nullptr && velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawSprite(*sprite, nullptr);
}

} // namespace ruvo

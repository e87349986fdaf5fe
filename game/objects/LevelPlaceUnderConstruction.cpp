#include "game/objects/LevelPlaceUnderConstruction.h"

#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelProductionBuildings.h"

namespace ruvo {

KindAtlases& LevelPlaceUnderConstruction::atlases()
{
    static KindAtlases set{"spring/place_under_construct", "spring/place_under_construct_shadow"};
    return set;
}

LevelPlaceUnderConstruction::LevelPlaceUnderConstruction(uint32_t cell)
    : LevelObject(cell, Footprint{2, 2}), m_share(atlases())
{
    mainSprite = new velmara::video::Sprite(m_share.get(0));
    extraSprite = new velmara::video::Sprite(m_share.get(0));
    extraSprite->setFrame(1);
    shadowSprite = new velmara::video::Sprite(m_share.get(1));
    shadowSprite->mode = velmara::video::Sprite::kModeShadow;
    moveToCell(cell);
    const IntPoint& central = g_balance.objects.placeunderconstruction.ui.central_point;
    anchor = LevelPoint{central.x, central.y};
}

LevelPlaceUnderConstruction::~LevelPlaceUnderConstruction()
{
    if (building != nullptr)
        building->release();
}

void LevelPlaceUnderConstruction::startAction(uint32_t action)
{
    if (building != nullptr) {
        building->release();
        building = nullptr;
    }
    switch (action) {
    case 2: building = new LevelHut(cellIndex); break;
    case 4: building = new LevelQuarry(cellIndex); break;
    case 8: building = new LevelArable(cellIndex); break;
    case 16: building = new LevelGrove(cellIndex); break;
    default: break;
    }
    if (building != nullptr) {
        building->level = level;
        building->startAction(action);
    }
    LevelObject::startAction(action);
}

bool LevelPlaceUnderConstruction::progressAction(uint32_t action, float seconds)
{
    if (building != nullptr)
        return building->progressAction(action, seconds);
    return LevelObject::progressAction(action, seconds);
}

void LevelPlaceUnderConstruction::cancelAction()
{
    if (building != nullptr) {
        building->release();
        building = nullptr;
    }
    LevelObject::cancelAction();
}

void LevelPlaceUnderConstruction::completeAction()
{
    if (building != nullptr)
        building->completeAction();
    LevelObject::completeAction();
    if (building != nullptr) {
        if (replacement != nullptr)
            replacement->release();
        replacement = building;
        building = nullptr;
    }
    replaced = true;
    postScenarioEvent(ScenarioEvent(kEventConstructNewObject, cellIndex));
}

} // namespace ruvo

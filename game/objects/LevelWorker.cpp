#include "game/objects/LevelWorker.h"

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"
#include "game/level/LevelObject.h"
#include "game/level/LevelGrid.h"
#include "game/level/ScenarioEvent.h"

#include <pugixml.hpp>

namespace ruvo {

LevelWorker::LevelWorker(uint32_t cell) : LevelUnit(cell) {}

LevelWorker::~LevelWorker()
{
    delete bodySprite;
    delete shadowSprite;
}

LevelWorker* LevelWorker::create(const pugi::xml_node& element)
{
    const uint32_t cell = element.attribute("position").as_uint(0);
    if (cell >= LevelGrid::kCellCount)
        return nullptr;
    return new LevelWorker(cell);
}

void LevelWorker::refreshSprites() {}

void LevelWorker::draw(bool shadowPass)
{
    const velmara::video::Sprite* sprite = shadowPass ? shadowSprite : bodySprite;
    if (sprite != nullptr && velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawSprite(*sprite, nullptr);
}

void LevelWorker::startWork()
{
    if (jobTarget == nullptr)
        return;
    state = kWorkerWorking;
    postScenarioEvent(ScenarioEvent(kEventWorkerStartWork, jobTarget->cellIndex));
}

} // namespace ruvo

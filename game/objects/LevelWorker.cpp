#include "game/objects/LevelWorker.h"

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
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

bool LevelWorker::isIdle() const
{
    return state <= kWorkerIdleSitting && !leaving;
}

void LevelWorker::assign(const LevelJob& assigned)
{
    job.assign(assigned);
    if (job.target == nullptr)
        return;
    if (goTo(job.target->getCells(job.actionBit), job.priority, true))
        state = kWorkerWalkingToJob;
}

bool LevelWorker::goTo(const std::vector<WorkCell>& cells, uint32_t priority, bool unitsGrid)
{
    if (level == nullptr)
        return false;
    std::vector<uint32_t> route;
    if (!level->findRouteFrom(cells, cellIndex, priority, route, unitsGrid))
        return false;
    path.clear();
    // The work point of the cell the route ends on, then the cells back
    // towards the worker, so that the worker's next waypoint comes last.
    for (const WorkCell& cell : cells) {
        if (cell.gridIndex == route.front() && (priority == 0 || cell.priority == priority)) {
            UnitPathPoint point;
            point.fromWorkCell(cell);
            path.push(point);
            break;
        }
    }
    path.append(route);
    path.shortcut();
    return true;
}

void LevelWorker::setIdle()
{
    state = kWorkerIdle;
    job.clear();
    path.clear();
}

void LevelWorker::updateIdle(float seconds)
{
    if (leaving)
        fade -= seconds;
}

void LevelWorker::updateWalk(float seconds)
{
    moveAlongPath(g_balance.unit.speed.run * seconds);
    if (path.size() < 2)
        startWork();
}

void LevelWorker::updateWork(float seconds)
{
    if (job.target == nullptr) {
        setIdle();
        return;
    }
    LevelObject* target = job.target;
    if (!target->progressAction(job.actionBit, seconds))
        return;
    // Of several workers on one action only the first to see it done
    // completes it; the others find it no longer running.
    if (target->actionRunning && target->actionBit == job.actionBit)
        target->completeAction();
    setIdle();
}

void LevelWorker::returnHome() {}

void LevelWorker::updateCarryHome(float) {}

void LevelWorker::startWork()
{
    if (job.target == nullptr)
        return;
    state = kWorkerWorking;
    postScenarioEvent(ScenarioEvent(kEventWorkerStartWork, job.target->cellIndex));
}

void LevelWorker::askHelp(bool sickNow)
{
    sick = sickNow;
}

} // namespace ruvo

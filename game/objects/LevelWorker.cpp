#include "game/objects/LevelWorker.h"

#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"

namespace ruvo {

LevelWorker::LevelWorker(uint32_t cell) : LevelUnit(cell) {}

void LevelWorker::startWork()
{
    if (jobTarget == nullptr)
        return;
    state = kWorkerWorking;
    postScenarioEvent(ScenarioEvent(kEventWorkerStartWork, jobTarget->cellIndex));
}

} // namespace ruvo

#include "game/level/LevelObject.h"

#include "game/app/ActionDesc.h"
#include "game/level/ScenarioEvent.h"

namespace ruvo {

LevelObject::LevelObject() = default;

LevelObject::LevelObject(uint32_t cell) : cellIndex(cell) {}

LevelObject::~LevelObject()
{
    if (replacement != nullptr)
        replacement->release();
}

LevelPoint LevelObject::getCenter() const
{
    return LevelPoint{position.x + size.x / 2, position.y + size.y / 2};
}

LevelRect LevelObject::getScreenBounds() const
{
    return LevelRect{position.x, position.y, position.x + size.x, position.y + size.y};
}

uint32_t LevelObject::getCurrentAction() const
{
    if (decoration || disabled)
        return 0;
    return actionRunning ? actionBit : getActionMask();
}

const ActionDesc* LevelObject::getActionDesc(uint32_t) const
{
    return nullptr;
}

bool LevelObject::progressAction(uint32_t action, float seconds)
{
    if (!actionRunning)
        return true;
    if (action != actionBit)
        return false;
    actionProgress += seconds;
    return actionProgress >= 1.0f;
}

void LevelObject::startAction(uint32_t action)
{
    actionRunning = true;
    actionBit = action;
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
    if (const ActionDesc* desc = getActionDesc(actionBit)) {
        for (unsigned i = 0; i < ResourceSet::kCount; ++i)
            storedOutput[1 + i] += desc->income.amounts[i];
    }
    actionBit = 0;
    actionRunning = false;
    actionProgress = 0.0f;
    postScenarioEvent(ScenarioEvent(kEventWorkerFinishWork, cellIndex));
}

bool LevelObject::isReadyForRemoval() const
{
    if (done == 0)
        return false;
    for (uint32_t amount : storedOutput) {
        if (amount != 0)
            return false;
    }
    return true;
}

} // namespace ruvo

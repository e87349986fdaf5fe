#include "game/objects/LevelUnit.h"

#include "game/level/LevelObject.h"

namespace ruvo {

LevelUnit::LevelUnit(uint32_t cell) : cellIndex(cell) {}

LevelUnit::~LevelUnit()
{
    setJobTarget(nullptr, 0);
}

void LevelUnit::setJobTarget(LevelObject* target, uint32_t actionBit)
{
    if (target != nullptr)
        target->addRef();
    if (jobTarget != nullptr)
        jobTarget->release();
    jobTarget = target;
    jobAction = target != nullptr ? actionBit : 0;
}

} // namespace ruvo

#include "game/level/LevelJob.h"

#include "game/level/LevelObject.h"

namespace ruvo {

void LevelJob::assign(const LevelJob& other)
{
    // The new reference first, so that assigning a job to itself (or to a
    // job of the same target) never lets the target go.
    other.addRef();
    LevelObject* old = target;
    target = other.target;
    actionBit = other.actionBit;
    priority = other.priority;
    if (old != nullptr)
        old->release();
}

void LevelJob::clear()
{
    LevelObject* old = target;
    target = nullptr;
    actionBit = 0;
    priority = 0;
    if (old != nullptr)
        old->release();
}

void LevelJob::addRef() const
{
    if (target != nullptr)
        target->addRef();
}

} // namespace ruvo

#include "game/level/LevelObject.h"

namespace ruvo {

LevelObject::LevelObject() = default;

LevelPoint LevelObject::getCenter() const
{
    return LevelPoint{position.x + size.x / 2, position.y + size.y / 2};
}

LevelRect LevelObject::getScreenBounds() const
{
    return LevelRect{position.x, position.y, position.x + size.x, position.y + size.y};
}

const ActionDesc* LevelObject::getActionDesc(uint32_t) const
{
    return nullptr;
}

void LevelObject::completeAction() {}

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

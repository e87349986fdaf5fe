#include "game/objects/LevelChest.h"

namespace ruvo {

LevelChest::LevelChest(uint32_t cell) : LevelExchanger(cell) {}

void LevelChest::completeAction()
{
    LevelExchanger::completeAction();
    opened = true;
}

} // namespace ruvo

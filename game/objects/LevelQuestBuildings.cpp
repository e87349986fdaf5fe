/*
 * Constructs each quest building on its cell with identical base arguments: a 1 x 1 footprint, 1
 * and true. The classes differ only by type; their headers give them all the same action
 * behaviour.
 */
#include "game/objects/LevelQuestBuildings.h"

namespace ruvo {

LevelBarrier::LevelBarrier(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, true) {}
LevelBridge::LevelBridge(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, true) {}
LevelRam::LevelRam(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, true) {}
LevelRoad::LevelRoad(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, true) {}
LevelStatue::LevelStatue(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, true) {}
LevelStatue2::LevelStatue2(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, true) {}
LevelTreeOfLove::LevelTreeOfLove(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, true) {}
LevelWaterPump::LevelWaterPump(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, true) {}

} // namespace ruvo

// Ghost spawn places.
#include "game/objects/GhostSpawnPlace.h"

#include <pugixml.hpp>

namespace ruvo {

GhostSpawnPlace::GhostSpawnPlace(uint32_t cell) : LevelObject(cell, Footprint{1, 1})
{
    visible = false;
}

GhostSpawnPlace* GhostSpawnPlace::create(const pugi::xml_node& element)
{
    if (!element)
        return nullptr;
    return new GhostSpawnPlace;
}

void GhostSpawnPlace::giveBackSpawn()
{
    if (spawnedCount > 0)
        --spawnedCount;
}

} // namespace ruvo

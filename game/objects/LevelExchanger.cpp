// Exchangers.
#include "game/objects/LevelExchanger.h"

#include "game/objects/LevelBandit.h"
#include "game/objects/LevelChest.h"
#include "game/objects/LevelIndus.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

LevelExchanger::LevelExchanger(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}

LevelExchanger* LevelExchanger::create(const pugi::xml_node& element)
{
    const char* type = element.attribute("type").value();
    if (std::strcmp(type, "bandit") == 0)
        return new LevelBandit;
    if (std::strcmp(type, "indus") == 0)
        return new LevelIndus;
    if (std::strcmp(type, "chest") == 0)
        return new LevelChest;
    return nullptr;
}

} // namespace ruvo

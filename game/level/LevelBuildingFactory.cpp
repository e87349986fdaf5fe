// The building reader: the class of a "building" element's "type", then the
// grade and the ruined state every building reads.
#include "game/level/LevelBuilding.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelBarrier.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelRam.h"
#include "game/objects/LevelRoad.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelRuvo.h"
#include "game/objects/LevelStatue.h"
#include "game/objects/LevelStatue2.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelTreeOfLove.h"
#include "game/objects/LevelWaterPump.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>

namespace ruvo {

namespace {

template <typename T>
LevelBuilding* make(const pugi::xml_node&)
{
    return new T(0);
}

// The kinds that read attributes of their own.
template <typename T>
LevelBuilding* read(const pugi::xml_node& element)
{
    return T::create(element);
}

struct BuildingType {
    const char* type;
    LevelBuilding* (*make)(const pugi::xml_node& element);
};

const BuildingType kTypes[] = {
    {"altar", &make<LevelAltar>},       {"arable", &make<LevelArable>},
    {"barrier", &make<LevelBarrier>},   {"bridge", &read<LevelBridge>},
    {"grove", &make<LevelGrove>},       {"hut", &make<LevelHut>},
    {"market", &read<LevelMarket>},     {"ruvo", &make<LevelRuvo>},
    {"quarry", &make<LevelQuarry>},     {"ram", &make<LevelRam>},
    {"road", &make<LevelRoad>},         {"statue", &make<LevelStatue>},
    {"statue2", &make<LevelStatue2>},   {"stockade", &make<LevelStockade>},
    {"temple", &make<LevelTemple>},     {"rock", &make<LevelRock>},
    {"tree_of_love", &make<LevelTreeOfLove>}, {"waterpump", &make<LevelWaterPump>},
};

// An unsigned decimal, 1 when missing. A text that is no such number (a
// sign, a value beyond 32 bits) is no grade a building has: it is read as
// the first built grade.
uint32_t readGrade(const pugi::xml_attribute& attribute)
{
    if (!attribute)
        return 1;
    const char* text = attribute.value();
    uint64_t value = 0;
    if (*text < '0' || *text > '9')
        return 1;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + uint64_t(*text - '0');
        if (value > UINT32_MAX)
            return 1;
    }
    return uint32_t(value);
}

} // namespace

LevelBuilding* LevelBuilding::create(const pugi::xml_node& element)
{
    const char* type = element.attribute("type").value();
    for (const BuildingType& entry : kTypes) {
        if (std::strcmp(type, entry.type) != 0)
            continue;
        LevelBuilding* building = entry.make(element);
        if (building == nullptr)
            return nullptr;
        building->setGrade(readGrade(element.attribute("grade")));
        building->ruined = element.attribute("destroyed").as_bool(false);
        building->refreshSprites();
        building->refreshFlags();
        return building;
    }
    return nullptr;
}

} // namespace ruvo

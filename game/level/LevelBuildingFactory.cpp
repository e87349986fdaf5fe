// The building reader: the class of a "building" element's "type", then the
// grade and the ruined state every building reads.
#include "game/level/LevelBuilding.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuestBuildings.h"
#include "game/objects/LevelRockAndStockade.h"
#include "game/objects/LevelShoppingBuildings.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

namespace {

template <typename T>
LevelBuilding* make()
{
    return new T(0);
}

struct BuildingType {
    const char* type;
    LevelBuilding* (*make)();
};

// The statue tower has no class yet: "ruvo" makes nothing.
const BuildingType kTypes[] = {
    {"altar", &make<LevelAltar>},     {"arable", &make<LevelArable>},
    {"barrier", &make<LevelBarrier>}, {"bridge", &make<LevelBridge>},
    {"grove", &make<LevelGrove>},     {"hut", &make<LevelHut>},
    {"market", &make<LevelMarket>},   {"quarry", &make<LevelQuarry>},
    {"ram", &make<LevelRam>},         {"road", &make<LevelRoad>},
    {"statue", &make<LevelStatue>},   {"statue2", &make<LevelStatue2>},
    {"stockade", &make<LevelStockade>}, {"temple", &make<LevelTemple>},
    {"rock", &make<LevelRock>},       {"tree_of_love", &make<LevelTreeOfLove>},
    {"waterpump", &make<LevelWaterPump>},
};

} // namespace

LevelBuilding* LevelBuilding::create(const pugi::xml_node& element)
{
    const char* type = element.attribute("type").value();
    for (const BuildingType& entry : kTypes) {
        if (std::strcmp(type, entry.type) != 0)
            continue;
        LevelBuilding* building = entry.make();
        building->setGrade(element.attribute("grade").as_uint(1));
        building->setRuined(element.attribute("destroyed").as_bool(false));
        return building;
    }
    return nullptr;
}

} // namespace ruvo

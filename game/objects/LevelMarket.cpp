// The market.
#include "game/objects/LevelMarket.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

LevelMarket::LevelMarket(bool floating_) : LevelBuilding(0, Footprint{2, 2}, 1, false), floating(floating_ ? 1 : 0) {}

LevelMarket* LevelMarket::create(const pugi::xml_node& element)
{
    if (!element)
        return nullptr;
    return new LevelMarket(std::strcmp(element.attribute("subtype").value(), "float") == 0);
}

} // namespace ruvo

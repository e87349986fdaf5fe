#include "game/objects/Lake.h"

#include "game/app/Settings.h"

#include <pugixml.hpp>

#include <algorithm>
#include <iterator>

namespace ruvo {

Lake::Lake(uint32_t cell, uint32_t type_, uint32_t fishes_) : LevelObject(cell, Footprint{1, 1}), type(type_ > 2 ? 2 : type_), fishes(fishes_)
{
    // Every lake catches what the balance data's "lake" block yields.
    std::copy(std::begin(g_balance.objects.lake.yield), std::end(g_balance.objects.lake.yield), catchAmounts);
}

Lake* Lake::create(const pugi::xml_node&)
{
    return new Lake();
}

} // namespace ruvo

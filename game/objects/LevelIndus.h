// A travelling trader on the map, whom a worker has to talk with; he stays
// visible above the fog.
#pragma once

#include "game/objects/LevelExchangeCharacter.h"

namespace ruvo {

class LevelIndus : public LevelExchangeCharacter {
public:
    explicit LevelIndus(uint32_t cell = 0, IntPoint direction = kFacingDown);

    // The exchanger's element with "type" "indus".
    bool save(pugi::xml_node& node) const override;

    // "units/indus" for his body, "units/indus_shadow" for his shadow.
    static KindAtlases& atlases();
};

} // namespace ruvo

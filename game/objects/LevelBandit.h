// A bandit on the map, whom a worker has to talk with; it stays visible
// above the fog. His soft shadow is drawn in his own pictures.
#pragma once

#include "game/objects/LevelExchangeCharacter.h"

namespace ruvo {

class LevelBandit : public LevelExchangeCharacter {
public:
    explicit LevelBandit(uint32_t cell = 0, IntPoint direction = kFacingDown);

    // The exchanger's element with "type" "bandit".
    bool save(pugi::xml_node& node) const override;

    // "units/bandit" to "units/bandit4": his animations are spread over
    // the four, and both his sprites play them.
    static KindAtlases& atlases();
};

} // namespace ruvo

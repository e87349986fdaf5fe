// Plants, bushes, thorn shrubs, cacti and reeds: twelve kinds, each with a
// few pictures chosen by the sub type.
#pragma once

#include "game/objects/LevelDecoration.h"

namespace ruvo {

class LevelPlant : public LevelDecoration {
public:
    static constexpr uint32_t kKindCount = 12;

    LevelPlant(uint32_t kind, uint32_t subType);
    // Adds "type" and "sub_type".
    bool save(pugi::xml_node& node) const override;
    // The kind's first body and shadow plus the sub type; a sub type past
    // the atlases' numbers changes nothing.
    void refreshSprites() override;

    // The kind of a "type" key ("plant01" .. "reed"); false for another key.
    static bool kindOf(const char* key, uint32_t& kind);

    uint32_t kind;
    uint32_t subType;
};

} // namespace ruvo

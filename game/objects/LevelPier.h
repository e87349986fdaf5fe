// A piece of pier flat on the water: along the rows, along the columns,
// or the landing with its mooring post.
#pragma once

#include "game/objects/LevelDecoration.h"

namespace ruvo {

class LevelPier : public LevelDecoration {
public:
    // Sub types 0 to 2; any other is the piece along the rows. A pier
    // takes no cell: the boats moor at it.
    explicit LevelPier(uint32_t subType);
    // Adds "type" and "subtype".
    bool save(pugi::xml_node& node) const override;
    // Its ground picture in layer 2, nothing else.
    void draw(uint32_t layer) override;
    void refreshSprites() override;

    uint32_t subType;
};

} // namespace ruvo

// A bonfire burning in its ring of stones, its smoke rising.
#pragma once

#include "engine/particlesystem/Emitter.h"
#include "game/objects/LevelDecoration.h"

namespace ruvo {

class LevelBonfire : public LevelDecoration {
public:
    // The smoke burns from the start, settled when its file asks for it.
    LevelBonfire();
    // Adds "type".
    bool save(pugi::xml_node& node) const override;
    // The smoke goes on, then the fire.
    void update(float seconds) override;
    // The smoke over the fire in layer 8.
    void draw(uint32_t layer) override;
    // The smoke rises from the fire's point.
    void setPosition(const LevelPoint& point) override;

    velmara::particlesystem::Emitter smoke;
};

} // namespace ruvo

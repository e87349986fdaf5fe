// A free particle effect on the map (a sparkle over the water, mist, ...):
// an emitter file of the level's choosing, drawn in one layer only.
#pragma once

#include "engine/core/String.h"
#include "engine/particlesystem/Emitter.h"
#include "game/objects/LevelDecoration.h"

#include <memory>

namespace ruvo {

class LevelParticles : public LevelDecoration {
public:
    // No sprites; the emitter is loaded when the sprites are refreshed.
    LevelParticles(const char* fileName, int32_t pass, float rotation);
    // Adds "type", "filename", "rotation" when there is one, and "pass".
    bool save(pugi::xml_node& node) const override;
    void update(float seconds) override;
    // The emitter, only in the layer of its pass.
    void draw(uint32_t layer) override;
    // The emitter stands back from the point by 0.9 of a cell each way
    // less the shift.
    void setPosition(const LevelPoint& point) override;
    // Loads the emitter once, turns and starts it, and places the object
    // at its cell.
    void refreshSprites() override;

    // Null until loaded.
    std::unique_ptr<velmara::particlesystem::Emitter> emitter;
    velmara::String fileName;
    float rotation;
    int32_t pass;
};

} // namespace ruvo

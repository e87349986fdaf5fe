// A scripted unit of the level file's "soldiers" section: it stands at its
// cell facing its direction. Running, fading and cheering come with the
// soldier's own animations.
#pragma once

#include "game/objects/LevelUnit.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace velmara::video {
class Sprite;
}

namespace ruvo {

class LevelSoldier : public LevelUnit {
public:
    explicit LevelSoldier(uint32_t cell = 0);
    ~LevelSoldier() override;

    // From a "soldiers" child: "position" (a cell of the map) and
    // "direction" ("right", "down", "left", anything else up). Null for no
    // element or a position off the map.
    static LevelSoldier* create(const pugi::xml_node& element);

    void updateFade(float seconds);
    // Runs along the path; stands (state 0) once fewer than two points are
    // left.
    void move(float seconds);
    // The shadow sprite in the shadow pass, else the body sprite.
    void draw(bool shadowPass);

    // Owned; null until the soldier has its animations.
    velmara::video::Sprite* bodySprite = nullptr;
    velmara::video::Sprite* shadowSprite = nullptr;

    uint32_t state = 0;
    // Set when the soldier is to leave: fade then counts down to its
    // removal.
    bool fading = false;
    float fade = 1.0f;
};

} // namespace ruvo

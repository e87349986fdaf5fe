// The flags a building raised in grades flies over it from its second
// grade: one at grade 2, two at grade 3, three from grade 4, each waving in
// its own animation of the building's atlas.
#pragma once

#include "engine/video/Sprite.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

struct GradeFlags {
    static constexpr uint32_t kCount = 3;

    void init(velmara::video::TextureAtlas* atlas);
    // How many fly at the grade: none while a construction runs or on a
    // ruin.
    static uint32_t shown(uint32_t grade, bool actionRunning, bool ruined);
    // The grade's animations start; nothing changes on a ruin. Above
    // grade 4 the production buildings fly no set of their own; the hut
    // and the statue tower keep flying the third (keepTopSet).
    void refresh(uint32_t grade, bool ruined, bool keepTopSet = false);
    // The shown flags wave on.
    void update(float seconds, uint32_t count);
    void setPosition(int32_t x, int32_t y);
    // The tint, always opaque.
    void setTint(uint32_t color);
    void draw(uint32_t count) const;

    velmara::video::Sprite sprites[kCount]{velmara::video::Sprite{nullptr}, velmara::video::Sprite{nullptr},
                                           velmara::video::Sprite{nullptr}};
};

} // namespace ruvo

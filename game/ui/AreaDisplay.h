// The area display: a rectangle of map cells outlined with border tiles of
// "interface/ingame.tai", fading in while it is shown and out after. The
// statue tower shows its protected area with it.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/LevelGrid.h"

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class AreaDisplay : public velmara::video::Sprite {
public:
    // Seconds to fade fully in or out: the alpha moves by half a share a
    // second.
    static constexpr float kFadeRate = 0.5f;

    // On the atlas, not owned; unseen until it is shown.
    explicit AreaDisplay(velmara::video::TextureAtlas* atlas);

    // Rises towards full opacity while showing, else falls to none.
    void update(float dt);
    // Every cell of the rectangle, corners included, that lies on the
    // map, in map pixels: corner, edge or inside tile by its place.
    void draw(GridCell topLeft, GridCell bottomRight);

    // The frame a cell of the rectangle takes; a one-row or one-column
    // rectangle takes its top row's, then its left column's tiles.
    static uint32_t tileOf(GridCell cell, GridCell topLeft, GridCell bottomRight);

    float opacity = 0.0f;  // 0..1
    bool showing = false;
};

} // namespace ruvo

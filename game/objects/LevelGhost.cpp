// A ghost's sprite, its lives and the kicks that take them.
#include "game/objects/LevelGhost.h"

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"

#include <algorithm>

namespace ruvo {

LevelGhost::LevelGhost(uint32_t cell) : LevelUnit(cell) {}

LevelGhost::~LevelGhost()
{
    delete sprite;
}

void LevelGhost::update(float) {}

void LevelGhost::draw()
{
    if (sprite != nullptr && velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawSprite(*sprite, nullptr);
}

void LevelGhost::applyDamage(uint32_t amount, bool quiet)
{
    if (lives > amount) {
        lives -= amount;
        if (!quiet)
            appearFactor = std::max(0.0f, appearFactor - 0.3f);
        return;
    }
    lives = 0;
    state = 3;
    appearFactor = 1.0f;
}

bool LevelGhost::isHittable() const
{
    return true;
}

bool LevelGhost::hitTest(const LevelPoint& point) const
{
    const LevelPoint centre = tileToScreen();
    const float dx = float(point.x - centre.x);
    const float dy = float(point.y - centre.y);
    const float radius = g_balance.ghosts.normal.bound_radius;
    return dx * dx + dy * dy <= radius * radius;
}

} // namespace ruvo

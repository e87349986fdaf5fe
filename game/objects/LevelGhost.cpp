#include "game/objects/LevelGhost.h"

#include "game/app/Settings.h"

namespace ruvo {

LevelGhost::LevelGhost(uint32_t cell) : LevelUnit(cell) {}

void LevelGhost::update(float) {}

void LevelGhost::draw() {}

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

void LevelGhost::applyDamage(uint32_t amount, bool)
{
    health = health > amount ? health - amount : 0;
}

} // namespace ruvo

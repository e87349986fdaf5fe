#include "game/objects/LevelGhost.h"

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"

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

} // namespace ruvo

/*
 * Keeps three flag sprites on one atlas and chooses, by grade, how many fly and which animations
 * they play. The caller inits them and calls refresh whenever the grade or ruined state changes.
 * Each frame it then passes the count from shown to update and draw, so only the leading sprites
 * of the current set wave and are drawn.
 */
#include "game/objects/GradeFlags.h"

#include "game/level/SpriteDrawing.h"

namespace ruvo {

void GradeFlags::init(velmara::video::TextureAtlas* atlas)
{
    for (velmara::video::Sprite& flag : sprites)
        flag.init(atlas);
}

uint32_t GradeFlags::shown(uint32_t grade, bool actionRunning, bool ruined)
{
    if (actionRunning || ruined)
        return 0;
    // For example, grade 3 gives 2 flags, grade 7 gives 3, and grades 0 and 1 give none.
    return grade >= 4 ? 3 : grade == 3 ? 2 : grade == 2 ? 1 : 0;
}

void GradeFlags::refresh(uint32_t grade, bool ruined, bool keepTopSet)
{
    if (!ruined) {
        static const char* const kNames[][kCount] = {
            {"flags1", nullptr, nullptr},
            {"flags2_1", "flags2_2", nullptr},
            {"flags3_1", "flags3_2", "flags3_3"},
        };
        // From grade 5 on, without keepTopSet, set is -1, so no animation starts and the sprites
        // keep the frames they already had.
        const int set = grade <= 2 ? 0 : grade == 3 ? 1 : grade == 4 || keepTopSet ? 2 : -1;
        for (uint32_t i = 0; set >= 0 && i < kCount; ++i) {
            if (kNames[set][i] != nullptr)
                sprites[i].playAnimation(kNames[set][i], 1.0f, true);
        }
    }
    for (velmara::video::Sprite& flag : sprites)
        flag.update(0.0f);
}

void GradeFlags::update(float seconds, uint32_t count)
{
    for (uint32_t i = 0; i < count && i < kCount; ++i)
        sprites[i].update(seconds);
}

void GradeFlags::setPosition(int32_t x, int32_t y)
{
    for (velmara::video::Sprite& flag : sprites) {
        flag.x = x;
        flag.y = y;
    }
}

void GradeFlags::setTint(uint32_t color)
{
    for (velmara::video::Sprite& flag : sprites)
        flag.color = color | 0xFF000000u;
}

void GradeFlags::draw(uint32_t count) const
{
    for (uint32_t i = 0; i < count && i < kCount; ++i)
        drawSprite(sprites[i]);
}

} // namespace ruvo

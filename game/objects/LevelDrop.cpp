// A drop that came out of an object: its flight, glow and fade.
#include "game/objects/LevelDrop.h"

#include "engine/video/IRender2D.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/ActionDesc.h"
#include "game/level/LevelGrid.h"
#include "game/level/ObjectAtlases.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruvo {

namespace {

uint8_t alphaByte(float value)
{
    // Example: 0.5 scales to 127.5 and truncates to 127. NaN, or anything below 1/255, gives 0,
    // and anything from 1 up gives 255.
    const float scaled = value * 255.0f;
    if (!(scaled >= 1.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint8_t>(scaled);
}

} // namespace

LevelDrop::LevelDrop(uint32_t cell, const LevelObject* source_, float distance_, const DropContent& content_)
    : sprite(objectAtlas("spring/drop.tai")), content(content_), distance(distance_), source(source_)
{
    const GridPoint point = LevelGrid::cellToScreen(cell);
    // The same cell-middle offset the exchange characters use, so the drop starts at the cell's
    // middle.
    startX = point.x - 16;
    startY = point.y - 25;
    pickAnimation();
    sprite.x = startX;
    sprite.y = startY;
    // With the timer full, progress is 0: the drop starts at scale 0 on its start point.
    update(0.0f);
}

LevelDrop::LevelDrop(uint32_t cell, const LevelObject* source_, const DropContent& content_)
    : LevelDrop(cell, source_, 0.0f, content_)
{
}

uint32_t LevelDrop::pickAnimation()
{
    // Special kinds map straight on: kind 6 plays 10.
    uint32_t number = content.kind + 4;
    if (content.kind == 0) {
        // Animation numbers 0 .. 4 in the order that wins a tie.
        static constexpr uint32_t kOrder[5] = {kResourceFood, kResourceWood, kResourceRock, kResourceSandal,
                                               kResourceMana};
        number = 0;
        // The strict comparison keeps the earlier resource on a tie. Example: food 3, wood 5, rock
        // 5 gives 1 (wood).
        for (uint32_t i = 1; i < 5; ++i) {
            if (content.amounts[kOrder[i]] > content.amounts[kOrder[number]])
                number = i;
        }
    }
    const velmara::video::TextureAtlas* atlas = sprite.currentAtlas();
    // A number the atlas lacks leaves the animation as it was, but it is still returned.
    if (atlas != nullptr && number < atlas->animationCount())
        sprite.playAnimation(atlas->animations()[number]->name, 1.0f, true);
    return number;
}

void LevelDrop::update(float dt)
{
    if (taken)
        return;
    // 1. - 2. How far the flight has come.
    timer = std::max(0.0f, timer - dt);
    const float progress = 1.0f - timer / kFlightTime;
    const float d = distance * progress;
    // 3. - 4. A taken drop fades once the label let it go.
    if (released)
        alpha -= kFadeSpeed * dt;
    sprite.alpha = alphaByte(alpha);
    // 5. - 6. Along the column step, two hops, growing from nothing.
    const float hop = std::fabs(std::sin(2.0f * std::numbers::pi_v<float> * progress)) * float(kHopHeight);
    sprite.x = startX + static_cast<int32_t>(60.0f * d);
    sprite.y = startY + static_cast<int32_t>(15.0f * d - hop);
    sprite.scaleX = progress;
    sprite.scaleY = progress;
    sprite.update(dt);
    // 7. Glow.
    if (hovered) {
        glow = std::min(1.0f, glow + kGlowSpeed * dt);
        hovered = false;
    } else {
        glow = std::max(0.0f, glow - kGlowSpeed * dt);
    }
}

void LevelDrop::draw()
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    if (render == nullptr)
        return;
    render->drawSprite(sprite, nullptr);
    // The glow is drawn as a second pass in blend mode 2, at half of glow times alpha: 127 at full
    // strength.
    if (glow <= 0.0f)
        return;
    sprite.blendMode = 2;
    sprite.alpha = alphaByte(glow * alpha * 0.5f);
    render->drawSprite(sprite, nullptr);
    // Restores the mode and alpha so that the next frame's first pass is plain.
    sprite.blendMode = 0;
    sprite.alpha = alphaByte(alpha);
}

void LevelDrop::placeAt(float scale, float opacity, const velmara::video::Point& point)
{
    // taken makes update return at once, so the label alone moves the drop.
    taken = true;
    alpha = opacity;
    sprite.alpha = alphaByte(opacity);
    sprite.x = point.x;
    sprite.y = point.y;
    sprite.scaleX = scale;
    sprite.scaleY = scale;
    sprite.update(0.0f);
}

} // namespace ruvo

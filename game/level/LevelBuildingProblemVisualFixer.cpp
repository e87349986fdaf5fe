// The rain cloud and the sun of a problem's fix.
#include "game/level/LevelBuildingProblemVisualFixer.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Drawing.h"
#include "engine/video/TextureAtlas.h"
#include "game/level/ObjectAtlases.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruvo {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kCloudFrame = 97;
constexpr uint32_t kDropFrame = 98;
constexpr uint32_t kRayFrame = 112;

velmara::video::TextureAtlas* ingameAtlas()
{
    return objectAtlas("interface/ingame.tai");
}

// A share of full opacity as an alpha byte: anything above 1 stays 255 and anything below 0 stays
// 0, so callers may pass curves that overshoot.
uint8_t toAlpha(float share)
{
    return uint8_t(std::clamp(share * 255.0f, 0.0f, 255.0f));
}

} // namespace

LevelBuildingProblemVisualFixer::LevelBuildingProblemVisualFixer() : main(ingameAtlas()) {}

void LevelBuildingProblemVisualFixer::update(float dt, float progress)
{
    // The fix's progress 0..1 becomes an angle 0..π. With no current frame the width and height
    // stay 0, and the sprite sits at (x, y) itself.
    const float a = progress * kPi;
    int32_t w = 0;
    int32_t h = 0;
    if (const velmara::video::AtlasFrame* frame = main.currentFrame()) {
        w = int32_t(frame->width);
        h = int32_t(frame->height);
    }
    // Across the fix x runs from the anchor to half a frame width past it. For w = 100: x + 0 at
    // the start, x + 25 halfway, x + 50 at the end.
    main.x = x + w / 4 - int32_t(float(w / 4) * std::cos(a));
    // y stays at 5h/4 less than the anchor at both ends and moves h/3 toward larger y at the
    // middle of the fix.
    main.y = y - 5 * h / 4 + int32_t(float(h / 3) * std::sin(a));
    // 2·sin reaches 1 at progress 1/6 and falls below it after 5/6, so the sprite fades in and out
    // only at the ends of the fix.
    main.alpha = toAlpha(2.0f * std::sin(a));
    main.update(dt);
}

void LevelBuildingProblemVisualFixer::draw()
{
    velmara::ui::drawSprite(main, nullptr);
}

LevelBuildingProblemVisualFixerSunny::LevelBuildingProblemVisualFixerSunny()
    : rays{velmara::video::Sprite(ingameAtlas()), velmara::video::Sprite(ingameAtlas())}
{
    main.playAnimation("sun_shine", 1.0f, true);
    for (velmara::video::Sprite& ray : rays)
        ray.setFrame(kRayFrame);
}

void LevelBuildingProblemVisualFixerSunny::update(float dt, float progress)
{
    LevelBuildingProblemVisualFixer::update(dt, progress);
    for (uint32_t i = 0; i < kRayCount; ++i) {
        // Each ray's phase grows by 0.33 per second and keeps only its fraction once past 1. Both
        // phases start at 0, so the two rays move in step. Each ray grows to twice its size and is
        // most opaque, at 0.75, halfway.
        float phase = phases[i] + 0.33f * dt;
        if (phase > 1.0f)
            phase -= std::floor(phase);
        phases[i] = phase;
        velmara::video::Sprite& ray = rays[i];
        ray.x = main.x;
        ray.y = main.y;
        ray.scaleX = 2.0f * phase;
        ray.scaleY = 2.0f * phase;
        ray.alpha = toAlpha(std::sin(phase * kPi) * 0.75f);
    }
}

void LevelBuildingProblemVisualFixerSunny::draw()
{
    // Rays are drawn first, so the sun covers their middle.
    for (const velmara::video::Sprite& ray : rays)
        velmara::ui::drawSprite(ray, nullptr);
    LevelBuildingProblemVisualFixer::draw();
}

LevelBuildingProblemVisualFixerCloud::LevelBuildingProblemVisualFixerCloud()
    : drops{velmara::video::Sprite(ingameAtlas()), velmara::video::Sprite(ingameAtlas()),
            velmara::video::Sprite(ingameAtlas()), velmara::video::Sprite(ingameAtlas()),
            velmara::video::Sprite(ingameAtlas()), velmara::video::Sprite(ingameAtlas()),
            velmara::video::Sprite(ingameAtlas()), velmara::video::Sprite(ingameAtlas())}
{
    main.setFrame(kCloudFrame);
    for (uint32_t i = 0; i < kDropCount; ++i) {
        drops[i].setFrame(kDropFrame);
        // The random phases stagger the drops, so they do not fall together.
        offsets[i] = 2.0f * velmara::math::randomFloat() - 1.0f;
        phases[i] = velmara::math::randomFloat();
    }
}

void LevelBuildingProblemVisualFixerCloud::update(float dt, float progress)
{
    LevelBuildingProblemVisualFixer::update(dt, progress);
    int32_t w = 0;
    if (const velmara::video::AtlasFrame* frame = main.currentFrame())
        w = int32_t(frame->width);
    for (uint32_t i = 0; i < kDropCount; ++i) {
        // A drop falls for about two thirds of a second (1.5 per second). It then starts again
        // under the cloud at a new horizontal spread.
        phases[i] += 1.5f * dt;
        if (phases[i] >= 1.0f) {
            phases[i] = 0.0f;
            offsets[i] = 2.0f * velmara::math::randomFloat() - 1.0f;
        }
        const float phase = phases[i];
        velmara::video::Sprite& drop = drops[i];
        // The drop is fully shown until phase 2/3 and then fades out. It also takes the cloud's
        // own opacity, so the rain fades with the cloud.
        drop.alpha = toAlpha(std::clamp(3.0f * (1.0f - phase), 0.0f, 1.0f) * alphaShare());
        // Over its fall a drop drifts 15 pixels toward smaller x and 55 toward larger y.
        drop.x = main.x + int32_t(float(w / 3) * offsets[i] - 15.0f * phase);
        drop.y = main.y + int32_t(55.0f * phase);
    }
}

void LevelBuildingProblemVisualFixerCloud::draw()
{
    for (const velmara::video::Sprite& drop : drops)
        velmara::ui::drawSprite(drop, nullptr);
    LevelBuildingProblemVisualFixer::draw();
}

void LevelBuildingProblemVisualFixerCloud::start()
{
    // The rain sound plays once when the fix starts. The sun plays nothing.
    velmara::sound::playSound(velmara::String("sound/oroshenie.ogg"), 1.0f, 0.0f, 0.0f);
}

} // namespace ruvo

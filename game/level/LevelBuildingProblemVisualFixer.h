// The weather a player's fix brings over a building in trouble: a rain
// cloud over a dry field, the sun over a frozen one. Both travel in an arc
// over the building while the fix lasts.
#pragma once

#include "engine/video/Sprite.h"

#include <cstdint>

namespace ruvo {

class LevelBuildingProblemVisualFixer {
public:
    // The main sprite over the interface atlas.
    LevelBuildingProblemVisualFixer();
    virtual ~LevelBuildingProblemVisualFixer() = default;
    LevelBuildingProblemVisualFixer(const LevelBuildingProblemVisualFixer&) = delete;
    LevelBuildingProblemVisualFixer& operator=(const LevelBuildingProblemVisualFixer&) = delete;

    // Moves the main sprite along its arc for the fix's progress (0..1)
    // and advances it.
    virtual void update(float dt, float progress);
    virtual void draw();
    virtual void start() {}

    int32_t x = 0;
    int32_t y = 0;
    velmara::video::Sprite main;

protected:
    // The main sprite's alpha as a share, 0..1.
    float alphaShare() const { return float(main.alpha) / 255.0f; }
};

// The sun, with two rays that grow out of it and fade.
class LevelBuildingProblemVisualFixerSunny : public LevelBuildingProblemVisualFixer {
public:
    static constexpr uint32_t kRayCount = 2;

    LevelBuildingProblemVisualFixerSunny();
    void update(float dt, float progress) override;
    void draw() override;

    velmara::video::Sprite rays[kRayCount];
    float phases[kRayCount] = {};
};

// A cloud that rains: the drops fall from under it and slant away.
class LevelBuildingProblemVisualFixerCloud : public LevelBuildingProblemVisualFixer {
public:
    static constexpr uint32_t kDropCount = 8;

    LevelBuildingProblemVisualFixerCloud();
    void update(float dt, float progress) override;
    void draw() override;
    // The rain's sound.
    void start() override;

    velmara::video::Sprite drops[kDropCount];
    float offsets[kDropCount] = {};  // -1..1 of a third of the cloud's width
    float phases[kDropCount] = {};
};

} // namespace ruvo

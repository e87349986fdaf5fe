// The quarry's mason.
#include "game/objects/LevelQuarryMason.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "game/level/LevelBuilding.h"

#include <cstring>

namespace ruvo {

namespace {

// The mason stands higher from grade 3 on. A ruin or a missing building keeps the low spot.
constexpr StandingSpot kLowSpot{0.29f, 0.1f};
constexpr StandingSpot kHighSpot{0.29f, 0.4f};

} // namespace

KindAtlases& LevelQuarryMason::atlases()
{
    static KindAtlases set{"units/mason1", "units/mason2", "units/mason_shadow1", "units/mason_shadow2"};
    return set;
}

LevelQuarryMason::LevelQuarryMason(uint32_t cell, LevelBuilding* owner)
    : BuildingFigure(cell, owner, atlases(), 2, "idle")
{
    setState(kMasonResting);
    update(velmara::math::randomFloat());
}

LevelQuarryMason::~LevelQuarryMason() = default;

StandingSpot LevelQuarryMason::spot() const
{
    if (building == nullptr || building->ruined || building->grade < 3)
        return kLowSpot;
    return kHighSpot;
}

void LevelQuarryMason::setState(uint32_t newState)
{
    if (newState <= kMasonFinal) {
        placeAtSpot(spot());
        path.clear();
    }
    state = newState;
    // The animation is chosen anew on every state change, with no ended animation passed.
    setAnimation(nullptr);
}

void LevelQuarryMason::setAnimation(const char* endedName)
{
    switch (state) {
    case kMasonWorking:
        // Both of the mason's own animations lower the head first. Every other state plays the
        // shared standing choice for the animation that has just ended.
        headUp = false;
        play("kirka");
        break;
    case kMasonAside:
        headUp = false;
        play("idle_left");
        break;
    default:
        play(standingAnimation(endedName));
        break;
    }
}

void LevelQuarryMason::onTag(const char* animationName)
{
    // Only the pick's tag carries a sound, played at a quarter volume.
    if (std::strcmp(animationName, "kirka") == 0)
        velmara::sound::playSound(velmara::String("sound/worker_kirka.ogg"), 0.25f, 0.0f, 0.0f);
}

} // namespace ruvo

// The temple's shaman.
#include "game/objects/LevelTempleShaman.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilding.h"

#include <cstring>

namespace ruvo {

namespace {

// From the top corner of the temple's cell: up on the terrace before the
// doorway, or down beside the ruin's front where he can be seen.
constexpr StandingSpot kTerraceSpot{-0.85f, -0.85f};
constexpr StandingSpot kCallingSpot{0.9f, 0.1f};
// How long a call for help silences the next one, level-wide.
constexpr float kHelpCallPause = 5.0f;

void playSound(const char* path)
{
    velmara::sound::playSound(velmara::String(path), 1.0f, 0.0f, 0.0f);
}

} // namespace

KindAtlases& LevelTempleShaman::atlases()
{
    static KindAtlases set{"units/shaman1",        "units/shaman2",        "units/shaman3",
                           "units/shaman_shadow1", "units/shaman_shadow2", "units/shaman_shadow3"};
    return set;
}

LevelTempleShaman::LevelTempleShaman(uint32_t cell, LevelBuilding* temple)
    : BuildingFigure(cell, temple, atlases(), 3, "idle1")
{
    setState(kShamanIdle);
    BuildingFigure::update(velmara::math::randomFloat());
}

LevelTempleShaman::~LevelTempleShaman() = default;

StandingSpot LevelTempleShaman::spot() const
{
    return state == kShamanCalling ? kCallingSpot : kTerraceSpot;
}

void LevelTempleShaman::setState(uint32_t newState)
{
    state = newState;
    placeAtSpot(spot());
    path.clear();
    setAnimation(nullptr);
}

void LevelTempleShaman::setAnimation(const char* endedName)
{
    const float r = velmara::math::randomFloat();
    switch (state) {
    case kShamanIdle:
        play(r > 0.8f ? "idle2" : "idle1");
        break;
    case kShamanCalling: {
        // His calls share the level's pause with every other figure's.
        Level* level = building != nullptr ? building->level : nullptr;
        if (r > 0.7f && level != nullptr && level->allowsHelpCall()) {
            level->idleHintTimer = kHelpCallPause;
            play("ask_help");
        } else {
            play(r > 0.5f ? "idle2" : "idle1");
        }
        break;
    }
    case kShamanThanking:
        if (endedName != nullptr && std::strcmp(endedName, "thanks") == 0) {
            state = kShamanIdle;
            setAnimation(nullptr);
            break;
        }
        if (!isPlaying("thanks"))
            playSound("sound/worker_thanks.ogg");
        play("thanks");
        break;
    case kShamanFinal:
        play(r < 0.3f ? "thanks" : "final");
        break;
    case kShamanPraying:
        if (!isPlaying("pray"))
            playSound("sound/shaman_pray.ogg");
        play("pray");
        break;
    default:
        break;
    }
}

void LevelTempleShaman::update(float seconds)
{
    BuildingFigure::update(seconds);
    if (state == kShamanIdle)
        watchLevelEnd();
}

} // namespace ruvo

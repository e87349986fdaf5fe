// The flying enemy of the map: it picks the nearest production building or
// statue it can reach, flies there, strikes it on the hit frames of its
// attack animation until the building gives way, and then looks for the
// next one. Kicks, lightning and the shield take its lives; a ghost that
// finds nothing to attack fades away.
#pragma once

#include "game/app/Settings.h"
#include "game/level/KindAtlases.h"
#include "game/objects/LevelUnit.h"

#include <cstdint>

namespace velmara::video {
class Sprite;
}

namespace ruvo {

class GhostSpawnPlace;
class LevelObject;

enum GhostState : uint32_t {
    kGhostIdle = 0,  // looking for a target
    kGhostFlying = 1,
    kGhostAttacking = 2,
    kGhostDying = 3,
    kGhostFading = 4,
};

enum GhostKind : uint32_t {
    kGhostNormal = 0,
    kGhostPurple = 1,
    kGhostRed = 2,
};

class LevelGhost : public LevelUnit {
public:
    // The building code that lets a ghost attack any of its five classes.
    static constexpr uint32_t kTargetAny = 512;

    // At the cell with the kind's settings and lives, idle, faint.
    explicit LevelGhost(uint32_t cell = 0, bool useUnitsNavigation = false, uint32_t kind = kGhostNormal,
                        uint32_t targetType = kTargetAny, GhostSpawnPlace* spawnPlace = nullptr);
    ~LevelGhost() override;

    // The step of a frame of simulation: the state's work, then opacity.
    void update(float seconds);
    // The sprite's step of a frame: its alpha from the opacity, its
    // animation slowed by the appear factor, and the strikes of its hit
    // frames.
    void animate(float seconds);
    // Takes lives; the last ones kill the ghost (state 3). An ordinary hit
    // slows it, a quiet one does not.
    void applyDamage(uint32_t amount, bool quiet);
    // Whether the map point lies within the bound radius of the frame's
    // centre.
    bool hitTest(const LevelPoint& point) const;
    // Whether a kick can reach the ghost now.
    bool isHittable() const;
    uint32_t getMana() const { return settings.mana; }
    void draw();
    // Plays the state's animation for the facing; a diagonal facing keeps
    // the current one. True when the state's animation is playing.
    bool setAnimation();
    // Puts the sprite at the ghost's point on the map.
    void placeSprite();

    // The four atlases of a kind, normal for an unknown kind.
    static KindAtlases& atlases(uint32_t kind);

    float opacity = 0.125f;
    uint32_t lives;
    // Owned.
    velmara::video::Sprite* sprite = nullptr;
    uint32_t state = kGhostIdle;
    // The building code it attacks (512 any).
    uint32_t targetType;
    // Routes over the units' grid instead of the second grid.
    bool useUnitsNavigation;
    // Below 1 after a kick: slows the ghost until it climbs back.
    float appearFactor = 1.0f;
    // Seconds since the ghost came.
    float lifetime = 0.0f;
    GhostSettings settings;
    // The place the ghost came from, not owned; null for none.
    GhostSpawnPlace* spawnPlace;

private:
    void stepIdle();
    void stepFlying(float distance);
    // The target has a worker's action running (its repair, say) or lies
    // in ruins; no target at all is lost too.
    bool isTargetLost() const;
    bool qualifies(const LevelObject& object) const;
    // Lets go of the target and its route and looks for another.
    void turnBack();
    // One hit frame of the attack.
    void strike();

    KindAtlases::Share m_share;
};

} // namespace ruvo

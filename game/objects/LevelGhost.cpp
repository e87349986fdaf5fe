// A ghost's search for a building to attack, its flight, its strikes, its
// lives and its fading.
#include "game/objects/LevelGhost.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelObject.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelRuvo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ruvo {

namespace {

// The action whose work cells a ghost flies to.
constexpr uint32_t kAttackCells = 256;
// Four atlases per kind, matching the four names in each set of atlases() and the sprite built
// from them.
constexpr uint32_t kAtlasCount = 4;
// The building codes a spawn place may restrict its ghosts to.
enum TargetType : uint32_t {
    kTargetMarket = 515,
    kTargetQuarry = 516,
    kTargetArable = 517,
    kTargetGrove = 518,
    kTargetRuvo = 519,
};

void play(const char* path)
{
    velmara::sound::playSound(velmara::String(path), 1.0f, 0.0f, 0.0f);
}

// An unknown kind falls back to the normal settings, as atlases() falls back to the normal
// pictures.
const GhostSettings& settingsOf(uint32_t kind)
{
    switch (kind) {
    case kGhostPurple:
        return g_balance.ghosts.purple;
    case kGhostRed:
        return g_balance.ghosts.red;
    default:
        return g_balance.ghosts.normal;
    }
}

bool isTargetClass(const LevelObject& object, uint32_t targetType)
{
    // All five casts run every time; the switch below only picks which result to return.
    const bool market = dynamic_cast<const LevelMarket*>(&object) != nullptr;
    const bool quarry = dynamic_cast<const LevelQuarry*>(&object) != nullptr;
    const bool arable = dynamic_cast<const LevelArable*>(&object) != nullptr;
    const bool grove = dynamic_cast<const LevelGrove*>(&object) != nullptr;
    const bool ruvo = dynamic_cast<const LevelRuvo*>(&object) != nullptr;
    switch (targetType) {
    case kTargetMarket:
        return market;
    case kTargetQuarry:
        return quarry;
    case kTargetArable:
        return arable;
    case kTargetGrove:
        return grove;
    case kTargetRuvo:
        return ruvo;
    default:
        // "Any", and also the hut and the temple, which ghosts leave alone.
        return market || quarry || arable || grove || ruvo;
    }
}

// The facing's part of an animation name; null for a diagonal or no facing.
const char* facingName(const IntPoint& direction)
{
    // Only a direction lying on one axis gets a name: (1, 0) is "right", while (1, 1) and (0, 0)
    // give null.
    if (direction.x == 0 && direction.y < 0)
        return "up";
    if (direction.x > 0 && direction.y == 0)
        return "right";
    if (direction.x == 0 && direction.y > 0)
        return "down";
    if (direction.x < 0 && direction.y == 0)
        return "left";
    return nullptr;
}

} // namespace

// Each set is a function static built on the first call; every ghost of a kind shares it through
// its m_share.
KindAtlases& LevelGhost::atlases(uint32_t kind)
{
    // A kick finds a ghost by its round body, not by its picture.
    static KindAtlases normal({"units/ghost1", "units/ghost2", "units/ghost3", "units/ghost4"},
                              KindAtlases::kPassesClicks);
    static KindAtlases purple({"units/ghost1_purple", "units/ghost2_purple", "units/ghost3_purple",
                               "units/ghost4_purple"},
                              KindAtlases::kPassesClicks);
    static KindAtlases red({"units/ghost1_red", "units/ghost2_red", "units/ghost3_red", "units/ghost4_red"},
                           KindAtlases::kPassesClicks);
    switch (kind) {
    case kGhostPurple:
        return purple;
    case kGhostRed:
        return red;
    default:
        return normal;
    }
}

LevelGhost::LevelGhost(uint32_t cell, bool useUnitsNavigation_, uint32_t kind, uint32_t targetType_,
                       GhostSpawnPlace* spawnPlace_)
    : LevelUnit(cell), targetType(targetType_), useUnitsNavigation(useUnitsNavigation_), settings(settingsOf(kind)),
      spawnPlace(spawnPlace_), m_share(atlases(kind))
{
    // Lives come from the kind's settings, so a red ghost can take a different number of hits than
    // a normal one.
    lives = settings.lives;
    velmara::video::TextureAtlas* list[kAtlasCount];
    for (uint32_t i = 0; i < kAtlasCount; ++i)
        list[i] = m_share.get(i);
    // The sprite is owned by the ghost and deleted in its destructor.
    sprite = new velmara::video::Sprite(kAtlasCount, list);
    sprite->scaleX = settings.scaling;
    sprite->scaleY = settings.scaling;
    placeSprite();
    // The state is idle here, so this starts the "fly_" animation for the facing.
    setAnimation();
}

LevelGhost::~LevelGhost()
{
    delete sprite;
}

void LevelGhost::update(float seconds)
{
    // 1.
    lifetime += seconds;
    // The appear factor climbs back by 0.3 per second up to 1: a kick that leaves it at 0.7 is
    // undone after one second.
    appearFactor = std::min(1.0f, appearFactor + 0.3f * seconds);
    // The frame's time scaled by the appear factor, so a kicked ghost flies and brightens more
    // slowly: at 0.7 and 0.1 s, d is 0.07.
    const float d = seconds * appearFactor;
    // 2.
    switch (state) {
    case kGhostIdle:
        stepIdle();
        break;
    case kGhostFlying:
        stepFlying(d);
        break;
    case kGhostAttacking:
        // An attacking ghost only checks its target here; its strikes come from the tag events in
        // animate.
        if (isTargetLost())
            turnBack();
        break;
    default:
        break;
    }
    // 3. The death animation carries the opacity down with it.
    if (state == kGhostDying && sprite->animation != nullptr && sprite->animationDuration > 0.0f) {
        opacity = 1.0f - sprite->animationTime / sprite->animationDuration;
        return;
    }
    // Fading loses 2 per unit of d, so full opacity is gone in half a second at factor 1; any
    // other state gains 0.5 per unit, from the start of 0.125 to 1 in 1.75 s.
    if (state == kGhostFading)
        opacity -= 2.0f * d;
    else
        opacity += 0.5f * d;
    opacity = std::clamp(opacity, 0.0f, 1.0f);
}

void LevelGhost::stepIdle()
{
    // A ghost with no lives left does not search.
    if (lives == 0)
        return;
    // 1. Unless something is found below.
    state = kGhostFading;
    if (level == nullptr)
        return;
    // 2. The qualifying building with the shortest route to its cells.
    LevelObject* best = nullptr;
    // Starts huge, so the first reachable building always wins the first comparison.
    float shortest = 1e30f;
    for (LevelObject* object : level->objects) {
        // goTo is both the test of reachability and the maker of the route whose length is
        // compared; a building it can't reach is skipped.
        if (!qualifies(*object) || !goTo(object->getCells(kAttackCells), 0, useUnitsNavigation))
            continue;
        const float length = path.length();
        if (length < shortest) {
            shortest = length;
            best = object;
        }
    }
    // The path holds the route to the last object tried, not to the best, so it is cleared and the
    // best route is computed again below.
    path.clear();
    // 3.
    if (best == nullptr || !goTo(best->getCells(kAttackCells), 0, useUnitsNavigation))
        return;
    // The old job is cleared before the new target is set, and a reference is taken that
    // turnBack's clear lets go again.
    job.clear();
    job.target = best;
    job.actionBit = kAttackCells;
    job.addRef();
    state = kGhostFlying;
    setAnimation();
}

void LevelGhost::stepFlying(float distance)
{
    if (isTargetLost()) {
        turnBack();
        return;
    }
    // The facing before the move, so the animation is changed only when the move turns the ghost.
    const IntPoint facing = direction;
    moveAlongPath(settings.fly_speed * distance);
    placeSprite();
    if (direction.x != facing.x || direction.y != facing.y)
        setAnimation();
    // A path of one point or none means the ghost has reached its target's cells, so it starts the
    // attack.
    if (path.size() <= 1) {
        state = kGhostAttacking;
        setAnimation();
    }
}

bool LevelGhost::isTargetLost() const
{
    const LevelObject* target = job.target;
    // A target with an action running counts as lost, as the comment on the declaration says, so
    // the ghost leaves a building while it is being repaired.
    if (target == nullptr || target->actionRunning)
        return true;
    const auto* building = dynamic_cast<const LevelBuilding*>(target);
    return building != nullptr && building->ruined;
}

bool LevelGhost::qualifies(const LevelObject& object) const
{
    // A ghost never picks an object that runs an action, a decoration, an object whose context
    // button is hidden, or one that has only its main flag.
    if (object.actionRunning || object.decoration || object.hideContextButton || hasOnlyMainFlag(object))
        return false;
    const auto* building = dynamic_cast<const LevelBuilding*>(&object);
    return building != nullptr && !building->ruined && isTargetClass(object, targetType);
}

void LevelGhost::turnBack()
{
    // The reference goes with the target: a building under repair is not
    // held on to, and the next search takes a reference of its own.
    job.clear();
    path.clear();
    state = kGhostIdle;
    setAnimation();
}

void LevelGhost::animate(float seconds)
{
    // The sprite shows at most 0.88 of the opacity: a fully opaque ghost still draws with
    // alphaOf(0.88).
    sprite->alpha = alphaOf(opacity * 0.88f);
    // The animation also runs slower after a kick; the returned count says how many entries of
    // events this frame produced.
    const uint32_t count = sprite->update(seconds * appearFactor);
    for (uint32_t i = 0; i < count; ++i) {
        // A tag strikes only while attacking with a target. Any other event moves a dying ghost on
        // to fading and plays the state's animation again.
        if (sprite->events[i].type == velmara::video::SpriteEvent::kTag && state == kGhostAttacking &&
            job.target != nullptr) {
            strike();
            continue;
        }
        if (state == kGhostDying)
            state = kGhostFading;
        setAnimation();
    }
}

void LevelGhost::strike()
{
    // When destroy reports that the building gave way, the ghost lets go of it and goes idle, so
    // the next update searches again; the kick sound plays on every strike.
    if (job.target->destroy(settings.power)) {
        job.clear();
        path.clear();
        state = kGhostIdle;
    }
    // About two strikes in five play the second kick sound.
    play(velmara::math::randomFloat() < 0.4f ? "sound/ghost_kick2.ogg" : "sound/ghost_kick.ogg");
}

void LevelGhost::applyDamage(uint32_t amount, bool quiet)
{
    if (lives == 0)
        return;
    // Damage below the lives only subtracts: 3 lives hit for 1 leave 2, and an ordinary hit takes
    // 0.3 off the appear factor, never below 0.
    if (lives > amount) {
        lives -= amount;
        if (!quiet)
            appearFactor = std::max(0.0f, appearFactor - 0.3f);
        return;
    }
    // Damage equal to the lives or more kills the ghost: 2 lives hit for 2 go to 0.
    lives = 0;
    state = kGhostDying;
    // Reset to 1, so the death animation and the opacity that follows it run at full speed.
    appearFactor = 1.0f;
    // Without its death animation (an atlas not there, a diagonal facing)
    // the ghost would wait for an end that never comes: it fades at once.
    if (!setAnimation())
        state = kGhostFading;
    play("sound/ghost_damage.ogg");
}

bool LevelGhost::hitTest(const LevelPoint& point) const
{
    // The centre is the sprite's point plus its offset, moved to the middle of the current frame
    // when there is one and scaled like the sprite.
    float cx = float(sprite->x + sprite->offsetX);
    float cy = float(sprite->y + sprite->offsetY);
    if (const velmara::video::AtlasFrame* frame = sprite->currentFrame()) {
        cx += (float(frame->offsetX) + float(frame->width) * 0.5f) * sprite->scaleX;
        cy += (float(frame->offsetY) + float(frame->height) * 0.5f) * sprite->scaleY;
    }
    const float dx = float(point.x) - cx;
    const float dy = float(point.y) - cy;
    // Compares squares, which needs no root: with a radius of 40, a point 30 across and 20 down
    // gives 1300 ≤ 1600 and hits.
    return dx * dx + dy * dy <= settings.bound_radius * settings.bound_radius;
}

bool LevelGhost::isHittable() const
{
    // Idle, dying and fading ghosts can't be kicked below half opacity; flying and attacking
    // ghosts can always be kicked.
    const bool faint = state == kGhostIdle || state == kGhostDying || state == kGhostFading;
    return !(faint && opacity < 0.5f);
}

void LevelGhost::draw()
{
    drawSprite(*sprite);
}

bool LevelGhost::setAnimation()
{
    const char* facing = facingName(direction);
    if (facing == nullptr)
        return false;
    // The name is the state's prefix followed by the facing: attacking to the left gives
    // "atack_left", while idle and fading ghosts use "fly_".
    const char* action = state == kGhostAttacking ? "atack_" : state == kGhostDying ? "death_" : "fly_";
    char name[velmara::video::AtlasAnimation::kNameCapacity];
    std::snprintf(name, sizeof(name), "%s%s", action, facing);
    // An animation of the same name keeps playing from where it is instead of restarting.
    if (sprite->animation != nullptr && std::strcmp(sprite->animation->name, name) == 0)
        return true;
    // Every animation loops except the death, so only the death comes to an end, and animate then
    // turns the ghost to fading.
    return sprite->playAnimation(name, 1.0f, state != kGhostDying);
}

void LevelGhost::placeSprite()
{
    const LevelPoint point = tileToScreen();
    sprite->x = point.x;
    sprite->y = point.y;
}

} // namespace ruvo

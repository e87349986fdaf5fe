// The quarry's mason.
#include "game/objects/LevelQuarryMason.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/video/IRender2D.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelGrid.h"

#include <cmath>
#include <cstring>

namespace ruvo {

namespace {

constexpr StandingSpot kLowSpot{0.29f, 0.1f};
constexpr StandingSpot kHighSpot{0.29f, 0.4f};
// How long a call for help silences the next one, level-wide.
constexpr float kHelpCallPause = 5.0f;

velmara::video::TextureAtlas* const* pair(const KindAtlases& set, uint32_t first,
                                          velmara::video::TextureAtlas* (&out)[2])
{
    out[0] = set.get(first);
    out[1] = set.get(first + 1);
    return out;
}

bool playOnce(velmara::video::Sprite& sprite, const char* name)
{
    return sprite.playAnimation(name, 1.0f, false);
}

} // namespace

KindAtlases& LevelQuarryMason::atlases()
{
    static KindAtlases set{"units/mason1", "units/mason2", "units/mason_shadow1", "units/mason_shadow2"};
    return set;
}

LevelQuarryMason::LevelQuarryMason(uint32_t cell, LevelBuilding* owner)
    : LevelUnit(cell), m_share(atlases()), bodySprite(nullptr), shadowSprite(nullptr), building(owner), homeCell(cell)
{
    velmara::video::TextureAtlas* list[2];
    bodySprite.assign(2, pair(atlases(), 0, list));
    shadowSprite.assign(2, pair(atlases(), 2, list));
    shadowSprite.mode = velmara::video::Sprite::kModeShadow;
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
    setAnimation(nullptr);
}

bool LevelQuarryMason::isPlaying(const char* name) const
{
    return bodySprite.animation != nullptr && std::strcmp(bodySprite.animation->name, name) == 0;
}

void LevelQuarryMason::setAnimation(const char* endedName)
{
    if (state != kMasonResting)
        headUp = false;
    if (state == kMasonThanking && endedName != nullptr && std::strcmp(endedName, "thanks") == 0)
        state = kMasonResting;
    const float r = velmara::math::randomFloat();
    const char* name = nullptr;
    switch (state) {
    case kMasonResting: {
        const float threshold = headUp ? 0.6f : 0.5f;
        if (r >= threshold) {
            name = headUp ? "head_down" : "head_up";
            headUp = !headUp;
        } else {
            name = headUp ? "look_loop" : "idle";
        }
        break;
    }
    case kMasonCalling: {
        Level* level = building != nullptr ? building->level : nullptr;
        if (r > 0.66f && level != nullptr && level->allowsHelpCall()) {
            level->idleHintTimer = kHelpCallPause;
            name = "ask_help";
            velmara::sound::playSound(velmara::String("sound/worker_ask_help.ogg"), 0.25f, 0.0f, 0.0f);
        } else if (r > 0.33f) {
            name = "look";
        } else {
            name = "idle";
        }
        break;
    }
    case kMasonThanking:
        name = "thanks";
        velmara::sound::playSound(velmara::String("sound/worker_thanks.ogg"), 1.0f, 0.0f, 0.0f);
        break;
    case kMasonFinal:
        name = r < 0.3f ? "thanks" : "final";
        break;
    case kMasonWorking:
        name = "kirka";
        break;
    case kMasonAside:
        name = "idle_left";
        break;
    default:
        return;
    }
    if (isPlaying(name))
        return;
    playOnce(shadowSprite, name);
    // Thanks that cannot be shown are over at once: the figure must not
    // wait for an ending that never comes, or its building would never
    // work again.
    if (!bodySprite.playAnimation(name, 1.0f, false) && state == kMasonThanking)
        state = kMasonResting;
}

void LevelQuarryMason::update(float seconds)
{
    shadowSprite.update(seconds);
    const uint32_t events = bodySprite.update(seconds);
    // The names of the events are read before a new choice replaces them.
    const velmara::video::SpriteEvent seen[velmara::video::Sprite::kMaxEvents] = {
        bodySprite.events[0], bodySprite.events[1], bodySprite.events[2], bodySprite.events[3]};
    for (uint32_t i = 0; i < events && i < velmara::video::Sprite::kMaxEvents; ++i) {
        const velmara::video::AtlasAnimation* animation = seen[i].animation;
        if (seen[i].type == velmara::video::SpriteEvent::kEnded) {
            setAnimation(animation != nullptr ? animation->name : nullptr);
        } else if (animation != nullptr && std::strcmp(animation->name, "kirka") == 0) {
            velmara::sound::playSound(velmara::String("sound/worker_kirka.ogg"), 0.25f, 0.0f, 0.0f);
        }
    }
}

void LevelQuarryMason::placeSprites()
{
    const LevelPoint point = tileToScreen();
    for (velmara::video::Sprite* sprite : {&bodySprite, &shadowSprite}) {
        sprite->x = point.x;
        sprite->y = point.y;
    }
}

void LevelQuarryMason::placeAtSpot(StandingSpot at)
{
    const GridCell home = LevelGrid::cellFromIndex(homeCell);
    x = float(home.column) + at.x;
    y = float(home.row) + at.y;
    const uint32_t cell = LevelGrid::cellOrNone(int32_t(std::trunc(x)), int32_t(std::trunc(y)));
    if (cell != LevelGrid::kNoCell)
        cellIndex = cell;
    placeSprites();
}

void LevelQuarryMason::moveWithBuilding(uint32_t cell)
{
    if (cell == homeCell)
        return;
    const GridCell from = LevelGrid::cellFromIndex(homeCell);
    const GridCell to = LevelGrid::cellFromIndex(cell);
    x += float(to.column - from.column);
    y += float(to.row - from.row);
    homeCell = cell;
    const uint32_t at = LevelGrid::cellOrNone(int32_t(std::trunc(x)), int32_t(std::trunc(y)));
    if (at != LevelGrid::kNoCell)
        cellIndex = at;
    placeSprites();
}

void LevelQuarryMason::watchLevelEnd()
{
    const Level* level = building != nullptr ? building->level : nullptr;
    if (level == nullptr || (level->state != kLevelCompletionImage && level->state != kLevelStatisticsShown))
        return;
    placeAtSpot(spot());
    path.clear();
    state = kMasonFinal;
    setAnimation(nullptr);
}

void LevelQuarryMason::draw(bool shadowPass) const
{
    if (velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawSprite(shadowPass ? shadowSprite : bodySprite, nullptr);
}

} // namespace ruvo

// The lake.
#include "game/objects/Lake.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/SpriteDrawing.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace ruvo {

namespace {

constexpr uint32_t kLake = 0;
constexpr uint32_t kShadow = 1;
// The body of a lake plays this number plus its type, the water its type.
constexpr uint32_t kBodyAnimations = 3;

// One way a fish leaps: the rings, splash and fish it plays, where the
// splash and fish stand from the spot, and how long after the rings they
// show.
struct Leap {
    const char* rings;
    const char* splash;
    const char* fish;
    LevelPoint offset;
    float splashDelay;
};

constexpr Leap kLeaps[] = {
    {"rings1", "splash1", "fish11", {-7, -11}, 0.7f},      {"rings2", "splash2", "fish12", {-11, -3}, 0.6666667f},
    {"rings3", "splash3", "fish13", {-10, -4}, 0.7f},      {"rings1", "splash1", "fish21", {26, 2}, 0.5f},
    {"rings2", "splash2", "fish22", {27, 2}, 0.5666667f}, {"rings2", "splash2", "fish22", {27, 2}, 0.5666667f},
    {"rings1", "splash1", "fish31", {-3, 2}, 0.5f},        {"rings2", "splash2", "fish32", {-3, 2}, 0.5f},
    {"rings3", "splash3", "fish33", {-3, 2}, 0.5f},
};
constexpr const char* kRingsOnly[] = {"rings1", "rings2", "rings3"};

// A pause of 0 would never start the next jump (it starts when the timer
// falls from above 0), so the shortest pause is one moment.
float nextPause()
{
    return std::max(Lake::kMaxPause * velmara::math::randomFloat(), 1e-6f);
}

int32_t offsetDraw(uint32_t range)
{
    return int32_t(velmara::math::randomInt(range)) - int32_t(range / 2);
}

void place(velmara::video::Sprite& sprite, const LevelPoint& point)
{
    sprite.x = point.x;
    sprite.y = point.y;
}

} // namespace

KindAtlases& Lake::atlases()
{
    static KindAtlases set{"spring/lake", "spring/lake_shadow"};
    return set;
}

Lake::Lake(uint32_t cell, uint32_t type_, uint32_t fishes_)
    : LevelObject(cell, Footprint{1, 1}), type(std::min(type_, kLargest)), fishes(fishes_), m_share(atlases())
{
    // Every lake catches what the balance data's "lake" block yields.
    const LakeKind& kind = g_balance.objects.lake;
    std::copy(std::begin(kind.yield), std::end(kind.yield), catchAmounts);
    for (velmara::video::Sprite* sprite : {&rings, &secondRings, &splash, &fish, &effect}) {
        sprite->init(m_share.get(kLake));
        sprite->alpha = 0;
    }
    shadowSprite = new velmara::video::Sprite(m_share.get(kLake));
    mainSprite = new velmara::video::Sprite(m_share.get(kLake));
    extraSprite = new velmara::video::Sprite(m_share.get(kShadow));
    extraSprite->mode = velmara::video::Sprite::kModeShadow;
    insertCells(kind.points.points, kind.points.count);
    anchor = LevelPoint{kind.ui.central_point.x, kind.ui.central_point.y};
    panelOffset = LevelPoint{kind.ui.progress_shift.x, kind.ui.progress_shift.y};
    jumpTimer = nextPause();
    refreshSprites();
    moveToCell(cell);
}

Lake* Lake::create(const pugi::xml_node& element)
{
    return new Lake(0, element.attribute("type").as_uint(0), element.attribute("fishes").as_uint(0));
}

const ActionDesc* Lake::getActionDesc(uint32_t) const
{
    return &g_balance.objects.lake.action;
}

bool Lake::progressAction(uint32_t bit, float seconds)
{
    return progressAtRate(bit, seconds, getActionDesc(bit)->rate);
}

void Lake::completeAction()
{
    // Several workers fish together: the catch is made once, by the one
    // who finds the action still running.
    if (!actionRunning)
        return;
    LevelObject::completeAction();
    fishes -= std::min(fishes, catchAmounts[kResourceFood]);
    addOutput(catchAmounts);
}

bool Lake::advance(velmara::video::Sprite& sprite, float seconds)
{
    if (sprite.update(seconds) == 0)
        return false;
    sprite.alpha = 0;
    return true;
}

void Lake::update(float seconds)
{
    // 1-2. The rings; once the first has spread the next jump waits a
    // moment.
    if (advance(rings, seconds))
        jumpTimer = nextPause();
    advance(secondRings, seconds);
    // 3. The fish and its splash some time after the rings of a leap.
    const float before = splashDelay;
    splashDelay -= seconds;
    if (before > 0.0f && splashDelay <= 0.0f) {
        splash.alpha = 255;
        fish.alpha = 255;
    }
    if (splashDelay <= 0.0f) {
        advance(splash, seconds);
        advance(fish, seconds);
    }
    // 4.
    advance(effect, seconds);
    // 5.
    if (jumpTimer > 0.0f) {
        jumpTimer -= seconds;
        if (jumpTimer <= 0.0f)
            startJump();
    }
    // 6.
    time += seconds;
    LevelObject::update(seconds);
}

void Lake::startJump()
{
    rings.alpha = 255;
    secondRings.alpha = 255;
    splash.alpha = 0;
    fish.alpha = 0;
    const int32_t a = offsetDraw(8);
    int32_t b = offsetDraw(8);
    const int32_t c = offsetDraw(14);
    int32_t d = offsetDraw(14);
    if (type == kSmall) {
        b /= 3;
        d /= 3;
    }
    const LevelPoint spot{centre.x + a + b, centre.y + c + d};
    place(rings, spot);
    place(secondRings, spot);
    if (fishes == 0) {
        const char* name = kRingsOnly[velmara::math::randomInt(3)];
        rings.playAnimation(name, 1.0f, false);
        secondRings.playAnimation(name, 1.0f, false);
    } else {
        startLeap(spot);
    }
    for (velmara::video::Sprite* sprite : {&rings, &secondRings, &splash, &fish})
        sprite->update(0.0f);
    // Without the rings' picture nothing would end them: the next jump
    // waits as after a ring.
    if (!rings.isPlaying())
        jumpTimer = nextPause();
}

void Lake::startLeap(const LevelPoint& spot)
{
    const Leap& leap = kLeaps[velmara::math::randomInt(uint32_t(std::size(kLeaps)))];
    rings.playAnimation(leap.rings, 1.0f, false);
    secondRings.playAnimation(leap.rings, 1.0f, false);
    const LevelPoint at{spot.x + leap.offset.x, spot.y + leap.offset.y};
    place(splash, at);
    place(fish, at);
    splash.playAnimation(leap.splash, 1.0f, false);
    fish.playAnimation(leap.fish, 1.0f, false);
    splashDelay = leap.splashDelay;
    velmara::sound::playSound(velmara::String("sound/lake_fish.ogg"), kFishVolume, 0.0f, 0.0f);
}

void Lake::draw(uint32_t layer)
{
    switch (layer) {
    case kLayerGround:
        LevelObject::draw(layer);
        if (caustic != nullptr) {
            caustic->time = time;
            caustic->setRect(causticRect.left, causticRect.top, causticRect.right - causticRect.left,
                             causticRect.bottom - causticRect.top);
            caustic->draw();
        }
        drawSprite(rings);
        drawSprite(secondRings);
        break;
    case kLayerShadow: break;
    case kLayerBody:
        drawSprite(effect);
        drawSprite(splash);
        drawSprite(fish);
        LevelObject::draw(layer);
        break;
    default: LevelObject::draw(layer); break;
    }
}

void Lake::setPosition(const LevelPoint& point)
{
    centre = point;
    if (const velmara::video::AtlasFrame* frame = shadowSprite->currentFrame()) {
        centre.x += frame->offsetX + frame->width / 2;
        centre.y += frame->offsetY + frame->height / 2;
    }
    LevelObject::setPosition(point);
    refreshCaustic();
}

void Lake::refreshSprites()
{
    playAnimationNumber(*shadowSprite, type);
    playAnimationNumber(*mainSprite, kBodyAnimations + type);
    playAnimationNumber(*extraSprite, kBodyAnimations + type);
    caustic = std::make_unique<Caustic>();
    // The light stays on the open water of the lake's size, a soft
    // shimmer added over it.
    char mask[32];
    std::snprintf(mask, sizeof(mask), "spring/lake_mask%u", type);
    caustic->setMask(velmara::video::loadAtlas(mask));
    caustic->setColor(kCausticColour);
    refreshCaustic();
}

void Lake::refreshCaustic()
{
    causticRect = LevelRect{0, 0, 0, 0};
    if (const velmara::video::AtlasFrame* frame = shadowSprite->currentFrame()) {
        const int32_t left = shadowSprite->x + frame->offsetX;
        const int32_t top = shadowSprite->y + frame->offsetY;
        causticRect = LevelRect{left, top, left + frame->width, top + frame->height};
    }
}

bool Lake::save(pugi::xml_node& node) const
{
    const bool saved = LevelObject::save(node);
    if (node.type() == pugi::node_element) {
        node.set_name("lake");
        char text[16];
        std::snprintf(text, sizeof(text), "%u", type);
        node.append_attribute("type").set_value(text);
        std::snprintf(text, sizeof(text), "%u", fishes);
        node.append_attribute("fishes").set_value(text);
    }
    return saved;
}

} // namespace ruvo

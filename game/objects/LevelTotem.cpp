// The totem.
#include "game/objects/LevelTotem.h"

#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "game/app/Settings.h"
#include "game/level/LevelGrid.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/GlowPulse.h"
#include "game/objects/ObjectEmitters.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ruvo {

namespace {

constexpr uint32_t kBody = 0;
constexpr uint32_t kShadow = 1;
// The pictures in the totem's atlas: the cold totem, the burning one and
// the glow over it.
constexpr uint32_t kBodyFrame = 0;
constexpr uint32_t kBurningFrame = 1;
constexpr uint32_t kGlowFrame = 2;
// The fire bowl's rim on the totem's head, from the totem's point.
constexpr int32_t kRimX = -16;
constexpr int32_t kRimY = -146;
// The sign over a totem that waits to be lit, as over the buildings.
constexpr uint32_t kMarkerFrame = 57;
// 2π, one full turn in radians, which turns glowPhase (counted in turns) into the pulse's angle.
constexpr float kTurn = 6.28318530718f;

} // namespace

KindAtlases& LevelTotem::atlases()
{
    static KindAtlases set{"spring/totem", "spring/totem_shadow"};
    return set;
}

// The radius is capped, so 50 becomes 38. The body and shadow frames follow the active flag. The
// fire width is scaled only when the file loaded, so radius 3 gives three times the width. The
// fire is started even when unlit, but update and draw touch it only while the totem is active.
LevelTotem::LevelTotem(uint32_t cell, bool active_, uint32_t radius_)
    : LevelObject(cell, Footprint{1, 1}), action(g_balance.objects.totem.action), radius(std::min(radius_, kMaxRadius)),
      active(active_), m_share(atlases())
{
    totem.init(m_share.get(kBody));
    totem.setFrame(active_ ? kBurningFrame : kBodyFrame);
    glow.init(m_share.get(kBody));
    glow.setFrame(kGlowFrame);
    marker.init(objectAtlas("interface/ingame.tai"));
    marker.setFrame(kMarkerFrame);
    mainSprite = new velmara::video::Sprite(m_share.get(kBody));
    mainSprite->setFrame(kBodyFrame);
    extraSprite = new velmara::video::Sprite(m_share.get(kShadow));
    extraSprite->setFrame(active_ ? kBurningFrame : kBodyFrame);
    extraSprite->mode = velmara::video::Sprite::kModeShadow;
    const auto& kind = g_balance.objects.totem;
    insertCells(kind.points.points, kind.points.count);
    anchor = LevelPoint{kind.ui.central_point.x, kind.ui.central_point.y};
    panelOffset = LevelPoint{kind.ui.progress_shift.x, kind.ui.progress_shift.y};
    // A wider totem fire for a wider light.
    if (fire.load(velmara::String("particles/totem_fire.emt")))
        fire.width *= float(radius);
    lit = active;
    startFire();
    moveToCell(cell);
}

LevelTotem* LevelTotem::create(const pugi::xml_node& element)
{
    // Made on cell 0 and placed by the caller. A missing "active" reads as false, and a missing
    // "radius" reads as 1.
    auto* totem = new LevelTotem(0, element.attribute("active").as_bool(false),
                                 element.attribute("radius").as_uint(1));
    // The cost from the "needed" child replaces the balance cost in the totem's own copy of the
    // record.
    readResourceAmounts(element.child("needed"), totem->action.cost);
    return totem;
}

bool LevelTotem::progressAction(uint32_t bit, float seconds)
{
    return progressAtRate(bit, seconds, action.rate);
}

void LevelTotem::completeAction()
{
    // Lit once, by the first of its workers to finish.
    if (!actionRunning)
        return;
    // Both the totem and its shadow switch to the burning frame, and glowPhase restarts at 0.
    LevelObject::completeAction();
    active = true;
    lit = true;
    totem.setFrame(kBurningFrame);
    extraSprite->setFrame(kBurningFrame);
    startFire();
    glowPhase = 0.0f;
    velmara::sound::playSound(velmara::String("sound/totem_activated.ogg"), 1.0f, 0.0f, 0.0f);
}

void LevelTotem::startFire()
{
    emitters::start(fire);
}

void LevelTotem::update(float seconds)
{
    LevelObject::update(seconds);
    // Decorations still get the base step, but nothing of the totem's own.
    if (decoration)
        return;
    totem.update(seconds);
    if (active) {
        // Advances at 0.75 turns per second and keeps only the fraction. For example, 0.75 after
        // one second becomes 1.5 after the next, then floor brings it back to 0.5.
        glowPhase += kGlowSpeed * seconds;
        glowPhase -= std::floor(glowPhase);
        glow.alpha = pulse::alpha(kTurn * glowPhase);
        glow.update(seconds);
        fire.update(seconds);
    } else if (isMarkerShown()) {
        marker.update(seconds);
    }
}

void LevelTotem::draw(uint32_t layer)
{
    LevelObject::draw(layer);
    if (decoration)
        return;
    // The glow and fire are drawn over the body only while the totem is active. The marker goes on
    // the post-effect layer, above everything.
    if (layer == kLayerBody) {
        drawSprite(totem);
        if (active) {
            drawSprite(glow);
            emitters::draw(fire);
        }
    } else if (layer == kLayerPostEffect && isMarkerShown()) {
        drawSprite(marker);
    }
}

void LevelTotem::setPosition(const LevelPoint& point)
{
    for (velmara::video::Sprite* sprite : {&totem, &glow, &marker}) {
        sprite->x = point.x;
        sprite->y = point.y;
    }
    // For example, point (200, 300) puts the rim at (184, 154).
    emitters::moveTo(fire, velmara::Vector2{float(point.x + kRimX), float(point.y + kRimY)});
    LevelObject::setPosition(point);
}

bool LevelTotem::coversCell(int32_t column, int32_t row) const
{
    // Differences and squares are taken in 64 bits so the products cannot overflow. The "- 1"
    // widens the disc: with reach 2, (2, 1) gives 4 + 1 - 1 = 4 and is covered, while (2, 2) gives
    // 7 and is not. Reach 0 still covers the own cell and its four edge neighbours.
    const GridCell own = LevelGrid::cellFromIndex(cellIndex);
    const int64_t cells = reach();
    const int64_t dx = column - own.column;
    const int64_t dy = row - own.row;
    return dx * dx + dy * dy - 1 <= cells * cells;
}

int32_t LevelTotem::reach() const
{
    // The reach stays within the map whatever the strength.
    const float scaled = std::trunc(float(radius) * strength);
    // For example, radius 3 and strength 0.5 give trunc(1.5) = 1. A strength of zero or below
    // gives 0.
    return scaled > 0.0f ? int32_t(std::min(scaled, float(kMaxRadius))) : 0;
}

bool LevelTotem::save(pugi::xml_node& node) const
{
    const bool saved = LevelObject::save(node);
    // If the base did not leave an element, its result is returned without the totem's fields.
    if (node.type() != pugi::node_element)
        return saved;
    node.set_name("totem");
    if (std::any_of(std::begin(action.cost), std::end(action.cost), [](uint32_t amount) { return amount != 0; })) {
        pugi::xml_node needed = node.append_child("needed");
        writeResourceAmounts(needed, action.cost);
    }
    if (active)
        node.append_attribute("active").set_value("true");
    char text[16];
    // Written as decimal text in every save; "active" is written only when it is true.
    std::snprintf(text, sizeof(text), "%u", radius);
    node.append_attribute("radius").set_value(text);
    return saved;
}

} // namespace ruvo

// The temple.
#include "game/objects/LevelTemple.h"

#include "game/app/Settings.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/GlowPulse.h"
#include "game/objects/ObjectEmitters.h"
#include "game/objects/QuestRepair.h"

namespace ruvo {

namespace {

// The glow is added to the temple under it.
constexpr uint32_t kAdditiveBlend = 2;
// Where the braziers' fires and the terrace bowls' fire and smoke burn,
// from the temple's point.
constexpr int32_t kBrazierX[2] = {-28, -140};
constexpr int32_t kBrazierY[2] = {-35, -60};
constexpr int32_t kBowlX[2] = {1, -88};
constexpr int32_t kBowlY[2] = {-118, -141};

// Adds the pixel offset to the temple's point in integers and only then converts to float. For
// example, point (100, 200) with the first brazier's offset (-28, -35) gives (72, 165).
velmara::Vector2 at(const LevelPoint& point, int32_t dx, int32_t dy)
{
    return velmara::Vector2{float(point.x + dx), float(point.y + dy)};
}

} // namespace

// One static set, built on the first call, serves every temple; each temple keeps a share of it in
// m_share.
KindAtlases& LevelTemple::atlases()
{
    static KindAtlases set{"spring/temple", "spring/temple_shadow"};
    return set;
}

// targetGrade starts at 0, so getActionDesc for a trade falls to defaultActionDesc until an
// offering bit is set. The brazier fire and bowl smoke are switched on and run ahead so they show
// already burning. The bowl fires are loaded but not switched on here; startPrayer lights them.
// The shaman is made before refreshSprites so that a ruined temple can set him calling.
LevelTemple::LevelTemple(uint32_t cell) : LevelBuildingShopping(Footprint{3, 3}), m_share(atlases())
{
    targetGrade = 0;
    glow.init(m_share.get(0));
    glow.setFrame(kGlowFrame);
    glow.blendMode = kAdditiveBlend;
    for (uint32_t i = 0; i < 2; ++i) {
        fire[i].load(velmara::String("particles/temple_fire.emt"));
        prayerFire[i].load(velmara::String("particles/temple_fire.emt"));
        smoke[i].load(velmara::String("particles/temple_smoke.emt"));
        fire[i].active = 1;
        smoke[i].active = 1;
        emitters::runAhead(fire[i]);
        emitters::runAhead(smoke[i]);
    }
    shaman = std::make_unique<LevelTempleShaman>(cell, this);
    quest::makeSprites(*this, m_share.get(0), m_share.get(1));
    const TempleKind& kind = g_balance.objects.temple;
    // The trade cells are copied from the balance table, with the count giving how many points are
    // taken.
    tradeCells.assign(kind.tradePoints.points, kind.tradePoints.points + kind.tradePoints.count);
    quest::place(*this, cell, kind.points.points, kind.points.count, kind.ui);
    refreshSprites();
}

LevelTemple::~LevelTemple() = default;

bool LevelTemple::save(pugi::xml_node& node) const
{
    return quest::save(*this, node, "temple");
}

// The check for a null shaman comes first, since update, draw and progressAction all rely on this
// test before touching him.
bool LevelTemple::shamanActive() const
{
    return shaman != nullptr && !decoration && (!actionRunning || actionBit == kTradeBit);
}

void LevelTemple::update(float seconds)
{
    // Runs first, so the prayer check below sees this frame's action state.
    quest::updateButton(*this, g_balance.objects.temple.repair);
    // A trade called off (its worker gone, the temple struck) ends the
    // prayer as its completion would.
    if (shaman != nullptr && shaman->state == kShamanPraying && !(actionRunning && actionBit == kTradeBit))
        endPrayer(kShamanIdle);
    if (!ruined) {
        // While the shaman prays the glow stays at its brightest once it
        // gets there.
        glowPhase = pulse::advance(glowPhase, seconds, shaman != nullptr && shaman->state == kShamanPraying);
        glow.alpha = pulse::alpha(glowPhase);
        for (uint32_t i = 0; i < 2; ++i) {
            fire[i].update(seconds);
            prayerFire[i].update(seconds);
            smoke[i].update(seconds);
        }
        glow.update(seconds);
    }
    if (shamanActive())
        shaman->update(seconds);
    // The building's own step comes last, after the temple's effects and the shaman.
    LevelBuilding::update(seconds);
}

void LevelTemple::draw(uint32_t layer)
{
    // A replaced temple draws nothing at all, not even the base building.
    if (replaced)
        return;
    LevelBuilding::draw(layer);
    if (layer != kLayerBody)
        return;
    // The shaman beside a ruin is drawn too: he asks for its repair there.
    if (shamanActive()) {
        shaman->draw(true);
        shaman->draw(false);
    }
    if (ruined)
        return;
    drawSprite(glow);
    // For each pair of bowls and braziers, the smoke is drawn first and the fire last, so flames
    // cover smoke.
    for (uint32_t i = 0; i < 2; ++i) {
        emitters::draw(smoke[i]);
        emitters::draw(prayerFire[i]);
        emitters::draw(fire[i]);
    }
}

const ActionDesc* LevelTemple::getActionDesc(uint32_t bit) const
{
    // kRepair shares the value 64 with kSmallOffering and is tested first, so bit 64 here always
    // yields the repair record.
    if (bit == kRepair)
        return &g_balance.objects.temple.repair;
    if (bit == kTradeBit)
        return getShopActionDesc(targetGrade);
    return defaultActionDesc();
}

uint32_t LevelTemple::getShopActions() const
{
    return kSmallOffering | kMiddleOffering | kLargeOffering;
}

// Maps each offering bit to its slot 0..2 in the balance trades. Any other value, including the 0
// of an unset targetGrade, gets the default record.
const ActionDesc* LevelTemple::getShopActionDesc(uint32_t bit) const
{
    const TempleKind& kind = g_balance.objects.temple;
    switch (bit) {
    case kSmallOffering: return &kind.trades[0];
    case kMiddleOffering: return &kind.trades[1];
    case kLargeOffering: return &kind.trades[2];
    default: return defaultActionDesc();
    }
}

bool LevelTemple::progressAction(uint32_t bit, float seconds)
{
    if (bit == kRepair)
        return quest::progress(*this, bit, seconds, getActionDesc(kRepair)->rate);
    // Bits other than repair and trade advance at rate 1.0.
    float rate = 1.0f;
    if (bit == kTradeBit) {
        rate = getActionDesc(kTradeBit)->rate;
        // A worker still at a trade that was called off does not start
        // the prayer again.
        if (actionRunning && actionBit == kTradeBit && shaman != nullptr && shaman->state != kShamanPraying)
            startPrayer();
    }
    // With no action running, any bit reports done. A different bit from the running one never
    // completes.
    if (!actionRunning)
        return true;
    if (bit != actionBit)
        return false;
    // For example, a rate of 0.25 adds 0.5 over 2 seconds, so the trade finishes after 4 seconds.
    actionProgress += rate * seconds;
    return actionProgress >= 1.0f;
}

void LevelTemple::startAction(uint32_t bit)
{
    quest::start(*this, bit);
}

void LevelTemple::completeAction()
{
    quest::complete(*this);
    // finishedBit is read after the base completion. targetGrade is cleared so the next trade
    // needs a fresh choice of offering.
    const bool repaired = finishedBit == kRepair;
    targetGrade = 0;
    if (repaired)
        endPrayer(kShamanThanking);
    else if (finishedBit == kTradeBit)
        endPrayer(kShamanIdle);
}

uint32_t LevelTemple::getActionMask() const
{
    return ruined ? kRepair : kTradeBit;
}

void LevelTemple::setPosition(const LevelPoint& point)
{
    glow.x = point.x;
    glow.y = point.y;
    for (uint32_t i = 0; i < 2; ++i) {
        emitters::moveTo(fire[i], at(point, kBrazierX[i], kBrazierY[i]));
        emitters::moveTo(prayerFire[i], at(point, kBowlX[i], kBowlY[i]));
        emitters::moveTo(smoke[i], at(point, kBowlX[i], kBowlY[i]));
    }
    // The shaman is moved before the base setPosition, using the cellIndex held at that moment.
    if (shaman != nullptr)
        shaman->moveWithBuilding(cellIndex);
    LevelBuilding::setPosition(point);
}

void LevelTemple::refreshSprites()
{
    quest::refresh(*this, 0);
    const TempleKind& kind = g_balance.objects.temple;
    const IntPoint point = ruined ? kind.destroyed_central_point : kind.ui.central_point;
    anchor = LevelPoint{point.x, point.y};
    // Resets the pulse so the glow restarts dim after any change of stage.
    glowPhase = 0.0f;
    // Beside a ruin the shaman asks for help (a prayer struck down with its
    // temple ends); a repair under way keeps him where he is.
    if (shaman != nullptr && ruined && !actionRunning && shaman->state != kShamanCalling)
        endPrayer(kShamanCalling);
}

uint32_t LevelTemple::getPositionIndex() const
{
    // Steps back one cell, but clamps at 0. For example, cellIndex 5 gives 4, and 0 gives 0 rather
    // than wrapping.
    return cellIndex != 0 ? cellIndex - 1 : 0;
}

void LevelTemple::startPrayer()
{
    // Needs a non-null shaman; the only caller checks this first. Both bowl flames are restarted.
    shaman->setState(kShamanPraying);
    for (velmara::particlesystem::Emitter& flame : prayerFire)
        emitters::restart(flame);
}

void LevelTemple::endPrayer(uint32_t shamanState)
{
    // Darkens the bowls even when there is no shaman. setState also puts him on his state's spot.
    for (velmara::particlesystem::Emitter& flame : prayerFire)
        flame.active = 0;
    if (shaman != nullptr)
        shaman->setState(shamanState);
}

} // namespace ruvo

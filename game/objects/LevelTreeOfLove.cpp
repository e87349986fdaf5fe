// The tree of love.
#include "game/objects/LevelTreeOfLove.h"

#include "engine/core/String.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/objects/QuestRepair.h"

namespace ruvo {

namespace {

// Stopped sparkles are run this many steps of this length, long past the
// life of any of them.
constexpr uint32_t kClearSteps = 100;
constexpr float kClearStep = 0.1f;

// Offsets both frames of the pair. For example, current 2 and previous 1 shifted by kGlowFrames
// give 6 and 5, so the glow fades in step with the tree.
FramePair shifted(const FramePair& frames, uint32_t by)
{
    return FramePair{frames.current + by, frames.previous + by};
}

} // namespace

KindAtlases& LevelTreeOfLove::atlases()
{
    static KindAtlases set{"spring/love_tree", "spring/love_tree_shadow"};
    return set;
}

LevelTreeOfLove::LevelTreeOfLove(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 1, false), m_share(atlases())
{
    glow.init(m_share.get(0));
    petals.init(m_share.get(0));
    // Loaded but left inactive; update switches it on during a repair.
    sparkles.load(velmara::String("particles/tree_of_love.emt"));
    quest::makeSprites(*this, m_share.get(0), m_share.get(1));
    const auto& kind = g_balance.objects.treeoflove;
    quest::place(*this, cell, kind.points.points, kind.points.count, kind.ui);
}

bool LevelTreeOfLove::save(pugi::xml_node& node) const
{
    return quest::save(*this, node, "tree_of_love");
}

void LevelTreeOfLove::update(float seconds)
{
    quest::updateButton(*this, g_balance.objects.treeoflove.repair);
    if (actionRunning && actionBit == quest::kRepair) {
        // The sparkles start once per repair, when progress passes 0.25, at the building's centre
        // with a fresh age and spawn count. They stop past 0.85. If one step jumps past both
        // marks, they start on that step and stop on the next.
        if (!sparklesStarted && actionProgress > kSparklesFrom) {
            sparklesStarted = true;
            const LevelPoint center = getCenter();
            sparkles.position = velmara::Vector2{float(center.x), float(center.y)};
            sparkles.spawnAccumulator = 0.0f;
            sparkles.age = 0.0f;
            sparkles.active = 1;
        } else if (sparkles.active != 0 && actionProgress > kSparklesUntil) {
            sparkles.active = 0;
        }
    }
    // Updated every frame, so particles already out live out their time after emission stops.
    sparkles.update(seconds);
    glow.color = quest::tintOf(*this);
    petals.color = glow.color;
    LevelBuilding::update(seconds);
}

void LevelTreeOfLove::draw(uint32_t layer)
{
    LevelBuilding::draw(layer);
    if (layer != kLayerBody)
        return;
    drawFading(&glow, shifted(mainFrames, kGlowFrames));
    drawFading(&petals, shifted(mainFrames, kPetalFrames));
    // Skipped when no particles are alive or there is no renderer.
    if (sparkles.liveCount != 0 && velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawEmitter(sparkles);
}

const ActionDesc* LevelTreeOfLove::getActionDesc(uint32_t bit) const
{
    return quest::actionDesc(bit, g_balance.objects.treeoflove.repair);
}

bool LevelTreeOfLove::progressAction(uint32_t bit, float seconds)
{
    return quest::progress(*this, bit, seconds, g_balance.objects.treeoflove.repair.rate);
}

void LevelTreeOfLove::startAction(uint32_t bit)
{
    // A repair starts from grade 0. The base called is LevelObject, skipping LevelBuilding.
    // Clearing sparklesStarted lets each repair emit again.
    if (bit == quest::kRepair)
        grade = 0;
    LevelObject::startAction(bit);
    sparklesStarted = false;
}

void LevelTreeOfLove::cancelAction()
{
    LevelBuilding::cancelAction();
    stopSparkles();
}

void LevelTreeOfLove::stopSparkles()
{
    sparkles.active = 0;
    // Simulates 100 steps of 0.1 seconds, ten seconds in all, so the live particles are cleared in
    // one call.
    for (uint32_t i = 0; i < kClearSteps; ++i)
        sparkles.update(kClearStep);
}

void LevelTreeOfLove::completeAction()
{
    quest::complete(*this);
}

uint32_t LevelTreeOfLove::getActionMask() const
{
    return quest::actionMask(*this);
}

void LevelTreeOfLove::setPosition(const LevelPoint& point)
{
    for (velmara::video::Sprite* sprite : {&glow, &petals}) {
        sprite->x = point.x;
        sprite->y = point.y;
    }
    LevelBuilding::setPosition(point);
    // The centre is read after the base call, and the sparkles are placed there.
    const LevelPoint center = getCenter();
    sparkles.position = velmara::Vector2{float(center.x), float(center.y)};
}

void LevelTreeOfLove::refreshSprites()
{
    quest::refresh(*this, 0);
    // The frames are the stage frame plus the fixed offsets. For example, stage frame 2 gives glow
    // frame 6 and petal frame 10.
    glow.setFrame(mainFrames.current + kGlowFrames);
    petals.setFrame(mainFrames.current + kPetalFrames);
}

} // namespace ruvo

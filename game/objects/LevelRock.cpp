// The rock.
#include "game/objects/LevelRock.h"

#include "engine/core/Random.h"
#include "game/app/Settings.h"
#include "game/level/SpriteDrawing.h"

#include <pugixml.hpp>

namespace ruvo {

namespace {

// Frames of "spring/quest_rock.tai" and its shadow.
constexpr uint32_t kWhole = 0;
constexpr uint32_t kCracked = 1;
constexpr uint32_t kSplit = 2;
constexpr uint32_t kBroken = 3;
// The shown stage falls from 1 to 0 as the rock is broken: it stays whole
// down to the hold's end, fades into its cracks over the next twentieth
// and splits in its last third.
constexpr float kHoldEnd = 0.75f;
constexpr float kCrackedFrom = 0.7f;
constexpr float kSplitBelow = 0.35f;
constexpr float kGone = 0.01f;
constexpr uint32_t kBreak = 1;

} // namespace

KindAtlases& LevelRock::atlases()
{
    static KindAtlases set{"spring/quest_rock", "spring/quest_rock_shadow"};
    return set;
}

LevelRock::LevelRock(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, false), m_share(atlases())
{
    velmara::video::TextureAtlas* body = m_share.get(0);
    idleSprite.init(body);
    mainSprite = new velmara::video::Sprite(body);
    extraSprite = new velmara::video::Sprite(body);
    extraSprite->alpha = 0;
    shadowSprite = new velmara::video::Sprite(m_share.get(1));
    shadowSprite->mode = velmara::video::Sprite::kModeShadow;
    idleTimer = 5.0f + 2.5f * velmara::math::randomFloat();
    refreshSprites();
    moveToCell(cell);
    const RockKind& kind = g_balance.objects.rock;
    insertCells(kind.points.points, kind.points.count);
    updateCellIndices();
    takeUi(kind.ui);
}

bool LevelRock::save(pugi::xml_node& node) const
{
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value("rock");
    return LevelBuilding::save(node);
}

const ActionDesc* LevelRock::getActionDesc(uint32_t bit) const
{
    return bit == kBreak ? &g_balance.objects.rock.destroy : defaultActionDesc();
}

uint32_t LevelRock::getActionMask() const
{
    return ruined ? 0 : kBreak;
}

bool LevelRock::progressAction(uint32_t bit, float seconds)
{
    refreshSprites();
    return progressAtRate(bit, seconds, g_balance.objects.rock.destroy.rate);
}

void LevelRock::completeAction()
{
    LevelBuilding::completeAction();
    if (finishedBit != kBreak)
        return;
    ruined = true;
    refreshSprites();
    refreshFlags();
    // The piece replaces whatever item was stored; the stone the record
    // yielded stays with it, and both leave as one drop.
    const uint32_t none[kResourceCount] = {};
    specialItem = kRewardItem;
    addOutput(none);
}

void LevelRock::update(float seconds)
{
    LevelBuilding::update(seconds);
    if (ruined)
        return;
    idleSprite.update(seconds);
    idleTimer -= seconds;
    if (idleTimer <= 0.0f) {
        idleTimer = 5.0f + 2.5f * velmara::math::randomFloat();
        idleSprite.playAnimation("idle", 1.0f, false);
    }
}

void LevelRock::draw(uint32_t layer)
{
    LevelBuilding::draw(layer);
    if (layer == kLayerBody && !ruined && !actionRunning && idleSprite.isPlaying())
        drawSprite(idleSprite);
}

void LevelRock::setPosition(const LevelPoint& point)
{
    idleSprite.x = point.x;
    idleSprite.y = point.y;
    LevelBuilding::setPosition(point);
}

void LevelRock::refreshSprites()
{
    const float stage = actionRunning && actionBit == kBreak ? (1.0f - actionProgress) * float(grade) : float(grade);
    frameFade = 1.0f;
    FramePair frames{kWhole, kWhole};
    if (ruined || stage < kGone)
        frames = FramePair{kBroken, kBroken};
    else if (stage >= kHoldEnd)
        frames = FramePair{kWhole, kWhole};
    else if (stage >= kCrackedFrom) {
        // The whole rock fades into its cracks.
        frames = FramePair{kWhole, kCracked};
        frameFade = (stage - kCrackedFrom) / (kHoldEnd - kCrackedFrom);
    } else
        frames = FramePair{stage >= kSplitBelow ? kCracked : kSplit, stage >= kSplitBelow ? kCracked : kSplit};
    mainFrames = extraFrames = shadowFrames = frames;
    LevelBuilding::refreshSprites();
}

} // namespace ruvo

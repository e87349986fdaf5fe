#include "game/objects/LevelRuvo.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/LevelGrid.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/GradeBands.h"
#include "game/objects/LevelGhost.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruvo {

namespace {

// The frames of "spring/ruvo.tai" (and of its shadow) by stage: the plot,
// the ruin, then the scaffold and the tower of grades 1 to 4.
constexpr GradeBands kBands{0, 4, {1, 1, 2, 2, 3, 3, 5, 5, 6}};
// The second glow's own picture.
constexpr uint32_t kGlowFrame = 165;
// The first glow is drawn in the renderer's glow mode, as shadows are in
// theirs.
constexpr uint32_t kGlowMode = 2;
constexpr uint32_t kBoltShapes = 3;

constexpr uint32_t kBuild = 32;
constexpr uint32_t kRepair = 64;
constexpr uint32_t kUpgrade = 128;
constexpr uint32_t kTearDown = 256;
// The tower's slot in the level's maximum grades.
constexpr uint32_t kGradeSlot = 4;

// The glows rise over the first quarter of the strike and the first two
// fall over the last quarter; the third falls over the second.
float outerGlow(float p)
{
    if (p < 0.25f)
        return 4.0f * p;
    return p <= 0.75f ? 1.0f : 1.0f - 4.0f * (p - 0.75f);
}

float innerGlow(float p)
{
    if (p < 0.25f)
        return 4.0f * p;
    return p <= 0.5f ? 1.0f - 4.0f * (p - 0.25f) : 0.0f;
}

// Whether the ghost is the better one a strike kills: more lives, or as
// many and attacking where the other flies.
bool isBetterKill(const LevelGhost& ghost, const LevelGhost* chosen)
{
    if (chosen == nullptr || ghost.lives > chosen->lives)
        return true;
    return ghost.lives == chosen->lives && ghost.state == kGhostAttacking && chosen->state == kGhostFlying;
}

} // namespace

KindAtlases& LevelRuvo::atlases()
{
    static KindAtlases set{"spring/ruvo", "spring/ruvo_shadow", "units/lighting", "interface/ingame"};
    return set;
}

LevelRuvo::LevelRuvo(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 0, false), m_share(atlases())
{
    mainSprite = new velmara::video::Sprite(m_share.get(0));
    // The second layer of the tower's body, with the same frames.
    extraSprite = new velmara::video::Sprite(m_share.get(0));
    extraSprite->alpha = 0;
    shadowSprite = new velmara::video::Sprite(m_share.get(1));
    shadowSprite->mode = velmara::video::Sprite::kModeShadow;
    for (velmara::video::Sprite& glow : strikeGlow) {
        glow.init(m_share.get(0));
        glow.alpha = 0;
    }
    strikeGlow[0].mode = kGlowMode;
    strikeGlow[1].setFrame(kGlowFrame);
    flags.init(m_share.get(0));
    lightning.init(m_share.get(2));
    lightning.alpha = 0;
    areaDisplay.init(m_share.get(3));
    areaDisplay.alpha = 0;
    refreshSprites();
    refreshFlags();
    moveToCell(cell);
    const RuvoKind& kind = g_balance.objects.ruvo;
    insertCells(kind.points.points, kind.points.count);
    updateCellIndices();
    takeUi(kind.ui);
}

bool LevelRuvo::save(pugi::xml_node& node) const
{
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value("ruvo");
    return LevelBuilding::save(node);
}

void LevelRuvo::update(float seconds)
{
    if (!actionRunning) {
        flags.update(seconds, GradeFlags::shown(grade, actionRunning, ruined));
        if (!ruined)
            showStrike();
    }
    if (level != nullptr && level->hoverObject == this)
        hoverTimer -= seconds;
    else
        hoverTimer = kHoverTime;
    areaDisplay.showing = hoverTimer < 0.0f;
    areaDisplay.update(seconds);
    LevelBuilding::update(seconds);
}

void LevelRuvo::simulate(float seconds)
{
    // 1.
    if (hideContextButton || decoration)
        return;
    // 2.
    if (actionRunning || ruined) {
        LevelBuilding::simulate(seconds);
        return;
    }
    // 3.
    reloadTimer -= seconds;
    strikeTimer -= seconds;
    // 4.
    if (reloadTimer <= 0.0f && strikeTimer <= 0.0f && target == nullptr && findTarget() != nullptr)
        strikeTimer = kStrikeTime;
    // 5.
    stepStrike(seconds);
    // 6.
    LevelBuilding::simulate(seconds);
}

void LevelRuvo::stepStrike(float seconds)
{
    if (target == nullptr || strikeTimer <= 0.0f)
        return;
    const float p = 1.0f - strikeTimer / kStrikeTime;
    const float p0 = 1.0f - (strikeTimer + seconds) / kStrikeTime;
    if (target->lives == 0) {
        target = nullptr;
        return;
    }
    if (p >= kStrikeShare && p0 < kStrikeShare) {
        // The bolt's own damage does not slow the ghost as a kick does.
        target->applyDamage(power, true);
        velmara::sound::playSound(velmara::String("sound/ruvo_flash.ogg"), 1.0f, 0.0f, 0.0f);
        reloadTimer = reloadTime;
        target = nullptr;
    }
}

void LevelRuvo::showStrike()
{
    if (strikeTimer <= 0.0f) {
        for (velmara::video::Sprite& glow : strikeGlow)
            glow.alpha = 0;
        lightning.alpha = 0;
        return;
    }
    const float p = 1.0f - strikeTimer / kStrikeTime;
    strikeGlow[0].alpha = strikeGlow[1].alpha = alphaOf(outerGlow(p));
    strikeGlow[2].alpha = alphaOf(innerGlow(p));
    if (p <= 0.25f) {
        lightning.alpha = 0;
        return;
    }
    // The bolt flickers, and takes another shape each time it almost
    // fades.
    const float c = std::fabs(std::cos(8.0f * std::numbers::pi_v<float> * (p - 0.25f)));
    if (c < 0.1f)
        lightning.setFrame(velmara::math::randomInt(kBoltShapes));
    const float r = velmara::math::randomFloat();
    lightning.alpha = alphaOf(std::fabs(r * 0.2f + c - 0.1f));
    // After the damage the bolt stays where the ghost was struck.
    if (target != nullptr) {
        const LevelPoint at = target->sprite != nullptr ? LevelPoint{target->sprite->x, target->sprite->y}
                                                        : target->tileToScreen();
        lightning.x = at.x;
        lightning.y = at.y;
    }
}

void LevelRuvo::draw(uint32_t layer)
{
    if (replaced)
        return;
    LevelBuilding::draw(layer);
    if (actionRunning)
        return;
    const auto drawShown = [](const velmara::video::Sprite& sprite) {
        if (sprite.alpha != 0)
            drawSprite(sprite);
    };
    switch (layer) {
    case kLayerGroundInterface:
        if (!decoration)
            areaDisplay.draw(areaTopLeft(), areaBottomRight());
        break;
    case kLayerBody:
        if (ruined)
            break;
        flags.draw(GradeFlags::shown(grade, actionRunning, ruined));
        if (decoration)
            break;
        if (grade >= 4)
            drawShown(strikeGlow[1]);
        drawShown(strikeGlow[0]);
        drawShown(strikeGlow[2]);
        break;
    case kLayerPostEffect:
        if (!ruined && !decoration)
            drawShown(lightning);
        break;
    default:
        break;
    }
}

const ActionDesc* LevelRuvo::getActionDesc(uint32_t bit) const
{
    const BuildingActions& actions = g_balance.objects.ruvo.actions;
    switch (bit) {
    case kBuild:
        return &actions.build;
    case kRepair:
        return &actions.repair;
    case kTearDown:
        // Unlike the last hut, the last tower may go.
        return ruined ? &actions.destroy[0] : &actions.destroy[std::clamp(grade, 1u, 4u)];
    default:
        return &actions.upgrade[std::clamp(grade, 1u, 3u) - 1];
    }
}

uint32_t LevelRuvo::getActionMask() const
{
    return GradeBands::actionMask(ruined, grade, level != nullptr ? level->maximumGrade[kGradeSlot] : 0);
}

void LevelRuvo::startAction(uint32_t bit)
{
    target = nullptr;
    reloadTimer = 0.0f;
    GradeBands::startAction(*this, bit, kBuild);
    LevelBuilding::startAction(bit);
}

bool LevelRuvo::progressAction(uint32_t bit, float seconds)
{
    const float rate = constructionRate(bit, kBuild, g_balance.objects.ruvo.actions);
    refreshSprites();
    return progressAtRate(bit, seconds, rate);
}

void LevelRuvo::cancelAction()
{
    if (actionRunning && actionBit == kRepair)
        setGrade(targetGrade);
    LevelBuilding::cancelAction();
}

void LevelRuvo::completeAction()
{
    LevelBuilding::completeAction();
    const uint32_t bit = finishedBit;
    // The repaired ruin is intact before it takes its grade: a ruin's
    // grade takes the weakest records, and a repaired grade-3 tower would
    // keep them until its next upgrade.
    ruined = false;
    if (bit == kBuild || bit == kRepair || bit == kUpgrade || bit == kTearDown)
        setGrade(targetGrade);
    refreshSprites();
    refreshFlags();
    // Ready to look for a ghost at once.
    target = nullptr;
    reloadTimer = -1.0f;
    strikeTimer = -1.0f;
    update(0.0f);
}

void LevelRuvo::setPosition(const LevelPoint& point)
{
    for (velmara::video::Sprite& glow : strikeGlow) {
        glow.x = point.x;
        glow.y = point.y;
    }
    flags.setPosition(point.x, point.y);
    LevelBuilding::setPosition(point);
}

void LevelRuvo::refreshSprites()
{
    const FramePair frames = kBands.framesOfStage(GradeBands::shownStage(*this, kBuild), ruined, frameFade);
    mainFrames = frames;
    extraFrames = frames;
    shadowFrames = frames;
    // The first and third glows light the tower's own picture.
    strikeGlow[0].setFrame(frames.current);
    strikeGlow[2].setFrame(frames.current);
    LevelBuilding::refreshSprites();
}

void LevelRuvo::refreshFlags()
{
    flags.refresh(grade, ruined, true);
}

uint32_t LevelRuvo::recordIndex() const
{
    if (ruined || grade < 2)
        return 0;
    return std::min(grade, 4u) - 1;
}

void LevelRuvo::setGrade(uint32_t newGrade)
{
    const RuvoKind& kind = g_balance.objects.ruvo;
    grade = newGrade;
    const uint32_t index = recordIndex();
    const GradeRecord* const records[] = {&kind.common.normal, &kind.common.grade1, &kind.common.grade2,
                                          &kind.common.grade3};
    const GradeRecord& condition = *records[index];
    maxLives = condition.lives;
    repairDelay = condition.start_repair_timeout;
    repairSpeed = condition.repair_speed;
    const ProtectionRecord& protection = kind.ghosts_protection[index];
    reloadTime = protection.reload_time;
    reloadTimer = protection.reload_time;
    power = protection.power;
    area = protection.area;
    LevelBuilding::setGrade(newGrade);
}

GridCell LevelRuvo::areaTopLeft() const
{
    const GridCell at = LevelGrid::cellFromIndex(cellIndex);
    return GridCell{at.column - int32_t(area) - 1, at.row - int32_t(area) - 1};
}

GridCell LevelRuvo::areaBottomRight() const
{
    const GridCell at = LevelGrid::cellFromIndex(cellIndex);
    return GridCell{at.column + int32_t(area), at.row + int32_t(area)};
}

LevelGhost* LevelRuvo::findTarget()
{
    // 1.
    target = nullptr;
    if (level == nullptr)
        return nullptr;
    const GridCell at = LevelGrid::cellFromIndex(cellIndex);
    // 2. The footprint covers the tower's cell and those up and left of
    // it: the area reaches as far beyond it on every side.
    const GridCell from = areaTopLeft();
    const GridCell to = areaBottomRight();
    // 3.
    LevelGhost* nearest = nullptr;
    int64_t nearestDistance = 0;
    LevelGhost* kill = nullptr;
    for (LevelGhost* ghost : level->ghosts) {
        if (ghost->lives == 0 || (ghost->state != kGhostFlying && ghost->state != kGhostAttacking))
            continue;
        const int32_t column = int32_t(std::trunc(ghost->x));
        const int32_t row = int32_t(std::trunc(ghost->y));
        if (column < from.column || column > to.column || row < from.row || row > to.row)
            continue;
        const int64_t dx = column - at.column;
        const int64_t dy = row - at.row;
        const int64_t distance = dx * dx + dy * dy;
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = ghost;
            nearestDistance = distance;
        }
        if (ghost->lives <= power && isBetterKill(*ghost, kill))
            kill = ghost;
    }
    // 4.
    target = kill != nullptr ? kill : nearest;
    // 5.
    if (target != nullptr)
        reloadTimer = reloadTime;
    return target;
}

} // namespace ruvo

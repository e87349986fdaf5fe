// The altar.
#include "game/objects/LevelAltar.h"

#include "engine/core/String.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/level/LevelGrid.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/GlowPulse.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/ObjectEmitters.h"
#include "game/objects/QuestRepair.h"

#include <algorithm>
#include <cmath>

namespace ruvo {

namespace {

// The glow is added to the altar under it.
constexpr uint32_t kAdditiveBlend = 2;

} // namespace

KindAtlases& LevelAltar::atlases()
{
    static KindAtlases set{"spring/altar"};
    return set;
}

LevelAltar::LevelAltar(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 1, false), m_share(atlases())
{
    glow.init(m_share.get(0));
    glow.setFrame(kGlowFrame);
    glow.blendMode = kAdditiveBlend;
    for (velmara::particlesystem::Emitter& flame : fire) {
        flame.load(velmara::String("particles/temple_fire.emt"));
        flame.active = 1;
        emitters::runAhead(flame);
    }
    cureEffect.load(velmara::String("particles/cure.emt"));
    ContextButton::init(cureSign, kCureSignFrame, kCureSignDisabledFrame, kCureSignColour, kCureSignDisabledColour,
                        kCure);
    quest::makeSprites(*this, m_share.get(0), nullptr);
    const AltarKind& kind = g_balance.objects.altar;
    // The cure cells come from the balance record; their grid indices are filled in later by
    // updateCellIndices.
    cureCells.assign(kind.curePoints.points, kind.curePoints.points + kind.curePoints.count);
    quest::place(*this, cell, kind.points.points, kind.points.count, kind.ui);
}

LevelAltar::~LevelAltar()
{
    // The base deletes the button it holds: never the cure sign.
    if (contextButton == &cureSign)
        contextButton = nullptr;
}

bool LevelAltar::save(pugi::xml_node& node) const
{
    return quest::save(*this, node, "altar");
}

bool LevelAltar::levelHasSickWorkers() const
{
    return level != nullptr && level->countSickWorkers() != 0;
}

void LevelAltar::refreshButton()
{
    // A decoration shows neither button, whether ruined or not.
    const bool repairShown = ruined && !decoration;
    const bool cureShown = !ruined && !decoration && levelHasSickWorkers();
    // A ruined altar shows its repair button, sick workers or not.
    if (showsCureSign() && !cureShown)
        contextButton = nullptr;
    // Only the heap-made repair button gets here. The cure sign was either unhooked just above or
    // is still wanted, and in that case it is kept.
    if (!repairShown && contextButton != nullptr && !showsCureSign()) {
        delete contextButton;
        contextButton = nullptr;
    }
    // The repair button is built again whenever it is missing, for example after a cure sign was
    // dropped on a newly ruined altar.
    if (repairShown && contextButton == nullptr) {
        contextButton = quest::makeRepairButton(*this);
        return;
    }
    if (cureShown && contextButton == nullptr) {
        contextButton = &cureSign;
        // The sign is moved to the altar's centre each time it is hooked up, so it follows the
        // altar.
        const LevelPoint center = getCenter();
        ContextButton::setPosition(cureSign, velmara::video::Point{center.x, center.y});
    }
}

void LevelAltar::refreshButtonState()
{
    if (contextButton == nullptr)
        return;
    // The record is the one of the button's id, repair or cure, so each button is enabled by its
    // own costs.
    quest::updateButton(*this, *getActionDesc(contextButton->id));
}

void LevelAltar::update(float seconds)
{
    refreshButton();
    refreshButtonState();
    // While a cure runs the glow stays at its brightest once it gets there.
    if (!ruined)
        glowPhase = pulse::advance(glowPhase, seconds, actionRunning && actionBit == kCure);
    // A ruined altar's phase stays frozen; its glow is not drawn anyway, since draw returns before
    // it while ruined.
    glow.alpha = pulse::alpha(glowPhase);
    glow.update(seconds);
    for (velmara::particlesystem::Emitter& flame : fire)
        flame.update(seconds);
    cureEffect.update(seconds);
    LevelBuilding::update(seconds);
}

void LevelAltar::draw(uint32_t layer)
{
    // The sparkles come before the replaced check, so they keep playing even when the altar is no
    // longer on the map.
    if (layer == kLayerPostEffect)
        emitters::draw(cureEffect);
    if (replaced)
        return;
    LevelBuilding::draw(layer);
    if (layer != kLayerBody || ruined)
        return;
    drawSprite(glow);
    for (const velmara::particlesystem::Emitter& flame : fire)
        emitters::draw(flame);
}

const ActionDesc* LevelAltar::getActionDesc(uint32_t bit) const
{
    const AltarKind& kind = g_balance.objects.altar;
    if (bit == kRepair)
        return &kind.repair;
    if (bit == kCure)
        return &kind.cure;
    return defaultActionDesc();
}

bool LevelAltar::progressAction(uint32_t bit, float seconds)
{
    refreshSprites();
    const float rate = getActionDesc(bit)->rate;
    const float before = actionProgress;
    // With no action running the step counts as finished. A bit other than the running one gains
    // nothing and never finishes.
    if (!actionRunning)
        return true;
    if (bit != actionBit)
        return false;
    actionProgress += rate * seconds;
    const float after = actionProgress;
    if (bit == kCure) {
        // 3.5 s before the end at this rate; a cure shorter than that shows
        // no sparkles.
        const float effectAt = 1.0f - kEffectLead * rate;
        if (effectAt >= 0.0f && before < effectAt && effectAt <= after)
            startCureEffect();
        // One second before the end; a cure of a second or less cures at
        // its start, and in any case at its end (completeAction).
        const float cureAt = std::max(0.0f, 1.0f - rate);
        // At rate 0.1 (a 10 s cure), sparkles start at 0.65 and the cure lands at 0.9. At rate
        // 0.5, effectAt is -1.25, so there are no sparkles, and cureAt is 0.5. At rate 2, cureAt
        // is 0, and the second clause lets only the first step, from progress 0, cure.
        const bool reached = before < cureAt || (cureAt == 0.0f && before == 0.0f);
        if (reached && cureAt <= after)
            cure();
    }
    // Progress may overshoot 1 on the last step.
    return after >= 1.0f;
}

void LevelAltar::startAction(uint32_t bit)
{
    quest::start(*this, bit);
}

void LevelAltar::completeAction()
{
    LevelBuilding::completeAction();
    // The base has cleared the running bit by now; the finished one stays.
    if (finishedBit == kRepair)
        setGrade(1);
    else if (finishedBit == kCure)
        cure();
    // Every completion, repair or cure, leaves the altar intact.
    ruined = false;
    refreshSprites();
    refreshFlags();
}

const std::vector<WorkCell>& LevelAltar::getCells(uint32_t bit) const
{
    return bit == kCure ? cureCells : workCells;
}

uint32_t LevelAltar::getActionMask() const
{
    if (ruined)
        return kRepair;
    // An intact altar with nobody sick offers nothing, so it shows no button either.
    return levelHasSickWorkers() ? kCure : 0;
}

void LevelAltar::setPosition(const LevelPoint& point)
{
    glow.x = point.x;
    glow.y = point.y;
    for (uint32_t i = 0; i < 2; ++i)
        emitters::moveTo(fire[i], velmara::Vector2{float(point.x + kFireX[i]), float(point.y + kFireY[i])});
    LevelBuilding::setPosition(point);
}

void LevelAltar::refreshSprites()
{
    // Main, extra and shadow sprites all take the same stage frames and fade.
    const quest::StageLook look = quest::lookOfStage(quest::shownStage(*this), 0);
    mainFrames = look.frames;
    extraFrames = look.frames;
    shadowFrames = look.frames;
    frameFade = look.fade;
    LevelBuilding::refreshSprites();
    // The button is refreshed after the sprites, so a finished repair swaps the repair button out
    // at once.
    refreshButton();
}

void LevelAltar::updateCellIndices()
{
    const GridCell at = LevelGrid::cellFromIndex(cellIndex);
    // Each cure cell's index is its shift from the altar's cell, set before the base updates its
    // own work cells.
    for (WorkCell& cell : cureCells)
        cell.gridIndex = LevelGrid::cellOrNone(at.column + cell.shift.x, at.row + cell.shift.y);
    LevelBuilding::updateCellIndices();
}

LevelWorker* LevelAltar::curedWorker() const
{
    if (level == nullptr)
        return nullptr;
    for (LevelWorker* worker : level->workers) {
        // Only a worker whose job targets this altar counts. With several such patients, the first
        // in the level's list is the one cured.
        if (worker->sick && worker->state == kWorkerWorking && worker->job.target == this)
            return worker;
    }
    return nullptr;
}

void LevelAltar::cure()
{
    // If the patient has gone, nothing happens.
    if (LevelWorker* worker = curedWorker())
        worker->askHelp(false);
}

void LevelAltar::startCureEffect()
{
    const LevelWorker* worker = curedWorker();
    // Without a patient, no sparkles start.
    if (worker == nullptr)
        return;
    const LevelPoint at = worker->tileToScreen();
    // The sparkles stand kEffectRise pixels above the worker's screen point.
    cureEffectPoint = LevelPoint{at.x, at.y - kEffectRise};
    cureEffect.position = velmara::Vector2{float(cureEffectPoint.x), float(cureEffectPoint.y)};
    emitters::restart(cureEffect);
}

} // namespace ruvo

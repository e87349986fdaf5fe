/*
 * Runs the workers' hut through its actions. The constructor makes the body, its second layer, the
 * shadow and the flags from atlases shared by every hut, then lays out the work and unloading
 * cells from the balance data. GradeBands supplies the action mask, the start of an action and the
 * stage shown, so the frames follow the progress of a running action. On completion the hut brings
 * workers onto the level, or sends them away, before it takes the target grade.
 */
#include "game/objects/LevelHut.h"

#include "engine/core/Random.h"
#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/LevelGrid.h"
#include "game/objects/GradeBands.h"
#include "game/objects/LevelWorker.h"

#include <pugixml.hpp>

#include <algorithm>

namespace ruvo {

namespace {

// The frames of "spring/hut.tai" (and of its shadow) by stage: the plot,
// the ruin, then the posts, the hut of grade 1 and the hut of grade 2 and
// up.
constexpr GradeBands kBands{0, 4, {1, 1, 2, 2, 3, 3, 3, 3, 3}};

// Action bits as getActionDesc, completeAction and cancelAction test them.
constexpr uint32_t kBuild = 2;
constexpr uint32_t kRepair = 64;
constexpr uint32_t kUpgrade = 128;
constexpr uint32_t kTearDown = 256;
// Passed to getCells to take the work cells of every action at once.
constexpr uint32_t kAllActions = 0x7ff;
// Huts of grade 1 or more.
constexpr uint32_t kGoalHuts = 529;

} // namespace

// Built once, on the first call; every hut shares them through m_share.
KindAtlases& LevelHut::atlases()
{
    static KindAtlases set{"spring/hut", "spring/hut_shadow"};
    return set;
}

// All the sprites and flags must exist before refreshSprites and refreshFlags run. The unloading
// cells are copied before updateCellIndices so that they get their grid indices from the hut's
// cell.
LevelHut::LevelHut(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 0, false), m_share(atlases())
{
    plotOnEntrance = true;
    mainSprite = new velmara::video::Sprite(m_share.get(0));
    // The second layer of the hut's body, with the same frames.
    extraSprite = new velmara::video::Sprite(m_share.get(0));
    extraSprite->alpha = 0;
    shadowSprite = new velmara::video::Sprite(m_share.get(1));
    shadowSprite->mode = velmara::video::Sprite::kModeShadow;
    flags.init(m_share.get(0));
    refreshSprites();
    refreshFlags();
    moveToCell(cell);
    const HutKind& kind = g_balance.objects.hut;
    insertCells(kind.points.points, kind.points.count);
    unloadingCells.assign(kind.unloading.points, kind.unloading.points + kind.unloading.count);
    updateCellIndices();
    takeUi(kind.ui);
}

// Only an element node takes "type", and it is added before the base writes its own data.
bool LevelHut::save(pugi::xml_node& node) const
{
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value("hut");
    return LevelBuilding::save(node);
}

// The flags animate only while no action runs.
void LevelHut::update(float seconds)
{
    if (!actionRunning)
        flags.update(seconds, GradeFlags::shown(grade, actionRunning, ruined));
    LevelBuilding::update(seconds);
}

// A replaced hut draws nothing at all; the flags go over the body layer.
void LevelHut::draw(uint32_t layer)
{
    if (replaced)
        return;
    LevelBuilding::draw(layer);
    if (layer == kLayerBody)
        flags.draw(GradeFlags::shown(grade, actionRunning, ruined));
}

// The grade is clamped to 1..3 and used as index grade - 1: grade 0 takes upgrade[0], grade 5
// takes upgrade[2].
const ActionDesc* LevelHut::upgradeDesc() const
{
    const BuildingActions& actions = g_balance.objects.hut.actions;
    return &actions.upgrade[std::min(std::max(grade, 1u), 3u) - 1];
}

// The upgrade bit and any other unlisted bit fall to the default branch, which gives the upgrade
// record.
const ActionDesc* LevelHut::getActionDesc(uint32_t bit) const
{
    const BuildingActions& actions = g_balance.objects.hut.actions;
    switch (bit) {
    case kBuild:
        return &actions.build;
    case kRepair:
        return &actions.repair;
    case kTearDown:
        if (ruined)
            return &actions.destroy[0];
        // The last hut standing cannot be torn down.
        if (!actionRunning && (level == nullptr || level->countBuildingsForGoal(kGoalHuts) < 2))
            return defaultActionDesc();
        // The grade is clamped to 1..4, so grade 0 takes destroy[1] and grade 6 takes destroy[4];
        // destroy[0] belongs to the ruin. A hut with no level counts as the last one.
        return &actions.destroy[std::min(std::max(grade, 1u), 4u)];
    default:
        return upgradeDesc();
    }
}

uint32_t LevelHut::getActionMask() const
{
    // Without a level the maximum grade is 0.
    return GradeBands::actionMask(ruined, grade, level != nullptr ? level->maximumGrade[0] : 0);
}

void LevelHut::startAction(uint32_t bit)
{
    GradeBands::startAction(*this, bit, kBuild);
    LevelBuilding::startAction(bit);
}

// The sprites are refreshed before this step's advance, so they show the progress reached so far.
bool LevelHut::progressAction(uint32_t bit, float seconds)
{
    const float rate = constructionRate(bit, kBuild, g_balance.objects.hut.actions);
    refreshSprites();
    return progressAtRate(bit, seconds, rate);
}

void LevelHut::cancelAction()
{
    // A cancelled repair still leaves the hut at targetGrade.
    if (actionRunning && actionBit == kRepair)
        setGrade(targetGrade);
    LevelBuilding::cancelAction();
}

void LevelHut::completeAction()
{
    // The base runs first so that finishedBit holds the action just done.
    LevelBuilding::completeAction();
    const uint32_t bit = finishedBit;
    switch (bit) {
    case kBuild:
    case kRepair:
        spawnWorker();
        spawnWorker();
        break;
    case kUpgrade:
        spawnWorker();
        break;
    case kTearDown:
        // capacity() is read before the new grade is set: a grade-2 hut sends three workers away.
        for (uint32_t i = 0; i < capacity(); ++i)
            sendWorkerAway();
        break;
    default:
        break;
    }
    if (bit == kBuild || bit == kRepair || bit == kUpgrade || bit == kTearDown)
        setGrade(targetGrade);
    // Every completion clears the ruin, whatever bit finished.
    ruined = false;
    refreshSprites();
    refreshFlags();
}

uint32_t LevelHut::capacity() const
{
    // Grade 0 houses one worker, grade 3 four.
    return ruined ? 0 : grade + 1;
}

void LevelHut::sendWorkerAway()
{
    if (level == nullptr)
        return;
    // Takes the first worker in list order at or below kWorkerIdleSitting, else the first that is
    // not new; a worker already leaving is never taken. With none, nothing happens.
    std::vector<LevelWorker*>& workers = level->workers;
    auto chosen = std::find_if(workers.begin(), workers.end(), [](const LevelWorker* worker) {
        return worker->state <= kWorkerIdleSitting && !worker->leaving;
    });
    if (chosen == workers.end()) {
        chosen = std::find_if(workers.begin(), workers.end(), [](const LevelWorker* worker) {
            return worker->state != kWorkerNew && !worker->leaving;
        });
    }
    if (chosen != workers.end())
        (*chosen)->startLeaving();
}

void LevelHut::spawnWorker()
{
    if (level == nullptr)
        return;
    // A cell counts only if its index lies in the grid and its cost there is not 0.
    const auto walkable = [&](const WorkCell& cell) {
        return cell.gridIndex < Level::kCellCount && level->unitsGrid[cell.gridIndex].cost != 0;
    };
    uint32_t spawn = cellIndex;
    const auto unloading = std::find_if(unloadingCells.begin(), unloadingCells.end(), walkable);
    const std::vector<WorkCell>& work = getCells(kAllActions);
    const auto working = std::find_if(work.begin(), work.end(), walkable);
    if (unloading != unloadingCells.end())
        spawn = unloading->gridIndex;
    else if (working != work.end())
        spawn = working->gridIndex;
    auto* worker = new LevelWorker(spawn);
    worker->level = level;
    worker->chooseAnimation();
    worker->animate(velmara::math::randomFloat());
    worker->updateSprites(0.0f);
    level->workers.push_back(worker);
    // The stable sort keeps the list ordered by row, then distance, and leaves workers that
    // compare equal in their old order.
    std::stable_sort(level->workers.begin(), level->workers.end(),
                     [](const LevelWorker* a, const LevelWorker* b) { return Level::compareByRowThenDistance(a, b); });
    level->checkWorkersReachHut();
}

void LevelHut::refreshFlags()
{
    flags.refresh(grade, ruined, true);
}

void LevelHut::setPosition(const LevelPoint& point)
{
    flags.setPosition(point.x, point.y);
    LevelBuilding::setPosition(point);
}

void LevelHut::updateCellIndices()
{
    const GridCell at = LevelGrid::cellFromIndex(cellIndex);
    // An unloading cell that falls off the grid takes cellOrNone's result.
    for (WorkCell& cell : unloadingCells)
        cell.gridIndex = LevelGrid::cellOrNone(at.column + cell.shift.x, at.row + cell.shift.y);
    LevelBuilding::updateCellIndices();
}

float LevelHut::shownStage() const
{
    return GradeBands::shownStage(*this, kBuild);
}

uint32_t LevelHut::frameOfStage(float stage, bool ruined_)
{
    return kBands.frameOfStage(stage, ruined_);
}

void LevelHut::refreshSprites()
{
    // The body, its second layer and the shadow all take one frame pair and its fade.
    const FramePair frames = kBands.framesOfStage(shownStage(), ruined, frameFade);
    mainFrames = frames;
    extraFrames = frames;
    shadowFrames = frames;
    LevelBuilding::refreshSprites();
}

} // namespace ruvo

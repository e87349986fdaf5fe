// The shared production frame of the quarry, the grove and the arable field.
#include "game/objects/LevelProductionBuildings.h"

#include "game/app/Settings.h"
#include "game/objects/BuildingFigure.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ruvo {

namespace {

// Fixed action bits that this frame tests against. The build bit differs per kind and comes from
// m_kind.buildBit, so getActionDesc checks it before these.
constexpr uint32_t kRepair = 64;
constexpr uint32_t kUpgrade = 128;
constexpr uint32_t kTearDown = 256;

} // namespace

// Every production building takes a 2 x 2 footprint. m_kind is held by reference, so the Kind must
// outlive the building; the quarry passes its static s_kind.
LevelProductionBuilding::LevelProductionBuilding(uint32_t cell, const Kind& kind)
    : LevelBuilding(cell, Footprint{2, 2}, 0, false), m_kind(kind)
{
}

bool LevelProductionBuilding::save(pugi::xml_node& node) const
{
    // Only an element node gets the type key. On any other node the base save still runs.
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value(m_kind.typeKey);
    return LevelBuilding::save(node);
}

// Grades 0 and 1 share the "normal" record, and every grade from 4 up falls to grade3, so no grade
// indexes past the set.
const GradeRecord& LevelProductionBuilding::gradeRecord(uint32_t forGrade) const
{
    const GradeSet& common = m_kind.balance.common;
    switch (forGrade) {
    case 0:
    case 1: return common.normal;
    case 2: return common.grade1;
    case 3: return common.grade2;
    default: return common.grade3;
    }
}

const ActionDesc& LevelProductionBuilding::dropRecord() const
{
    // The grade is clamped to 1..4 before subtracting one. A grade 0 building therefore uses
    // drop[0], and grade 7 uses drop[3].
    return m_kind.balance.drop[std::clamp(grade, 1u, 4u) - 1];
}

void LevelProductionBuilding::setGrade(uint32_t newGrade)
{
    // A grade change refills lives to the record's maximum, so the setGrade(0) at the start of a
    // repair also restores full health.
    const GradeRecord& record = gradeRecord(newGrade);
    maxLives = record.lives;
    lives = float(maxLives);
    repairDelay = record.start_repair_timeout;
    repairSpeed = record.repair_speed;
    LevelBuilding::setGrade(newGrade);
}

void LevelProductionBuilding::getYield(uint32_t amounts[kResourceCount]) const
{
    // Example: yield 10, horn factor 1.5 and problem cycleFactor 0.5 give 7.5, truncated to 7.
    // Zero or negative results give 0, and the upper clamp (the largest float below 2^32) keeps
    // the conversion to uint32_t in range.
    float factor = 1.0f;
    if (level != nullptr)
        factor *= level->hornOfPlentyFactor();
    if (problem != nullptr)
        factor *= problem->cycleFactor;
    const ActionDesc& record = dropRecord();
    for (unsigned i = 0; i < kResourceCount; ++i) {
        const float amount = std::trunc(float(record.yield[i]) * factor);
        amounts[i] = amount > 0.0f ? uint32_t(std::min(amount, 4294967040.0f)) : 0;
    }
}

float LevelProductionBuilding::cycleLength() const
{
    // Example: a rate of 0.25 gives a 4-second cycle.
    const float rate = dropRecord().rate;
    // A kind whose record was never read produces nothing.
    return rate > 0.0f ? 1.0f / rate : std::numeric_limits<float>::infinity();
}

float LevelProductionBuilding::shownStage() const
{
    // A ruin shows stage 0 unless a running action moves it.
    const float base = ruined ? 0.0f : float(grade);
    if (!actionRunning)
        return base;
    const uint32_t bit = actionBit;
    // Only build, repair, upgrade and tear-down interpolate; any other running action leaves the
    // base stage.
    const bool towardsTarget = bit == m_kind.buildBit || bit == kRepair || bit == kUpgrade;
    if (!towardsTarget && bit != kTearDown)
        return base;
    // Tearing down a ruin stays at 0 instead of interpolating from the grade.
    if (bit == kTearDown && ruined)
        return 0.0f;
    // Progress at or below float epsilon shows the present grade. Example: grade 2 upgrading to 3
    // at progress 0.4 shows 2.4.
    if (actionProgress <= 1.1920929e-7f)
        return float(grade);
    if (actionProgress >= 1.0f)
        return float(targetGrade);
    return float(grade) + (float(targetGrade) - float(grade)) * actionProgress;
}

uint32_t LevelProductionBuilding::getActionMask() const
{
    // A problem that has used up its cycles blocks every order while production is idle, unless
    // its state is none or fixing.
    if (isProductionIdle() && problem != nullptr && problem->cyclesLeft < 1 && problem->state != kProblemStateNone &&
        problem->state != kProblemStateFixing)
        return 0;
    // Without a level the maximum is 0. That removes tear-down, and since any grade is at least 0
    // it removes upgrade too, so a ruin offers only repair.
    const int32_t maximum = level != nullptr ? level->maximumGrade[m_kind.gradeSlot] : 0;
    const uint32_t tearDown = maximum != 0 ? kTearDown : 0;
    if (ruined)
        return kRepair | tearDown;
    // The comparison is done in int64, so a negative maximum from the level still blocks upgrade
    // instead of wrapping.
    if (int64_t(grade) >= int64_t(maximum))
        return tearDown;
    return kUpgrade | tearDown;
}

const ActionDesc* LevelProductionBuilding::getActionDesc(uint32_t bit) const
{
    // The kind's build bit is matched first. Any other bit that is neither repair nor tear-down,
    // upgrade included, falls to the upgrade table.
    const BuildingActions& actions = m_kind.balance.actions;
    if (bit == m_kind.buildBit)
        return &actions.build;
    switch (bit) {
    case kRepair:
        return &actions.repair;
    case kTearDown:
        // A ruin uses destroy[0]; an intact building uses destroy[grade] with the grade clamped to
        // 1..4, so five entries are read.
        return ruined ? &actions.destroy[0] : &actions.destroy[std::clamp(grade, 1u, 4u)];
    default:
        // Grades 1..3 map to upgrade[0..2]; grade 0 uses upgrade[0] and grades above 3 reuse
        // upgrade[2].
        return &actions.upgrade[std::clamp(grade, 1u, 3u) - 1];
    }
}

bool LevelProductionBuilding::progressAction(uint32_t bit, float seconds)
{
    const float rate = constructionRate(bit, m_kind.buildBit, m_kind.balance.actions);
    refreshSprites();
    return progressAtRate(bit, seconds, rate);
}

void LevelProductionBuilding::startAction(uint32_t bit)
{
    // Production stops without entry actions, and the worker is sent to rest before the base
    // starts the action.
    setProductionIdle(false);
    restWorker();
    if (bit == m_kind.buildBit) {
        // A build starts from grade 0, which refills lives for that record. A repair saves the
        // ruin's grade as the target before dropping to 0, so completion or cancel can give it
        // back.
        setGrade(0);
        targetGrade = 1;
    } else if (bit == kRepair) {
        targetGrade = grade;
        setGrade(0);
    } else if (bit == kUpgrade) {
        // Example: an upgrade from grade 2 targets 3, while a tear-down always targets 0.
        targetGrade = grade + 1;
    } else if (bit == kTearDown) {
        targetGrade = 0;
    }
    LevelBuilding::startAction(bit);
}

void LevelProductionBuilding::cancelAction()
{
    // The repair had set the grade to 0; restoring the saved target keeps the ruin from losing its
    // grade.
    if (actionRunning && actionBit == kRepair)
        setGrade(targetGrade);
    LevelBuilding::cancelAction();
}

void LevelProductionBuilding::completeAction()
{
    LevelBuilding::completeAction();
    // finishedBit is read only after the base has completed.
    const uint32_t bit = finishedBit;
    const bool raised = bit == m_kind.buildBit || bit == kRepair || bit == kUpgrade;
    if (raised || bit == kTearDown)
        setGrade(targetGrade);
    // Every completed action clears ruined, a tear-down included, which leaves grade 0.
    ruined = false;
    refreshSprites();
    refreshFlags();
    // With entry actions, so the quarry's crane plays its idle animation again.
    setProductionIdle(true);
    if (raised)
        thankWorker();
}

bool LevelProductionBuilding::isWorkerResting() const
{
    const BuildingFigure* worker = figure();
    // No figure counts as resting, so a kind without a worker never blocks a new cycle.
    return worker == nullptr || worker->state == kFigureResting || worker->state == kFigureCalling;
}

void LevelProductionBuilding::restWorker()
{
    if (BuildingFigure* worker = figure())
        worker->setState(kFigureResting);
}

void LevelProductionBuilding::thankWorker()
{
    if (BuildingFigure* worker = figure())
        worker->setState(kFigureThanking);
}

void LevelProductionBuilding::simulate(float seconds)
{
    // Hidden-context and decorative buildings neither produce, step their worker nor run the base
    // simulate.
    if (hideContextButton || decoration)
        return;
    if (!actionRunning && !ruined) {
        stepCycle(seconds);
        // A cycle yields once its progress reaches 1. Resetting progress to 0 lets the idle check
        // below start the next cycle in the same step.
        if (actionProgress >= 1.0f) {
            uint32_t amounts[kResourceCount];
            getYield(amounts);
            addStock(amounts);
            actionProgress = 0.0f;
        }
        // A new cycle needs idle production, no progress, no pending output and a resting worker.
        if (isProductionIdle() && actionProgress <= 0.0f && !isOutputPending() && isWorkerResting()) {
            bool mayWork = true;
            if (problem != nullptr) {
                // A problem that allows work uses up one of its cycles before the next cycle
                // starts; one that refuses holds production.
                mayWork = problem->canWork();
                if (mayWork)
                    problem->completeCycle();
            }
            if (mayWork)
                startCycle();
        }
    }
    // The worker steps even on a ruin, but never while an action runs.
    if (!actionRunning)
        stepWorker(seconds);
    LevelBuilding::simulate(seconds);
}

} // namespace ruvo

#include "game/objects/LevelHut.h"

#include "engine/core/Random.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/level/LevelGrid.h"
#include "game/objects/LevelWorker.h"

#include <pugixml.hpp>

#include <algorithm>

namespace ruvo {

namespace {

// Frames of "spring/hut.tai" (and of its shadow).
constexpr uint32_t kPlotFrame = 0;
constexpr uint32_t kPostsFrame = 1;
constexpr uint32_t kGrade1Frame = 2;
constexpr uint32_t kGrade2Frame = 3;
constexpr uint32_t kRuinFrame = 4;

// The upper edges of the stage bands and the frame each band shows.
constexpr float kBandEdges[] = {0.33f, 0.66f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f};
constexpr uint32_t kBandFrames[] = {kPostsFrame,  kPostsFrame,  kGrade1Frame, kGrade1Frame, kGrade2Frame,
                                    kGrade2Frame, kGrade2Frame, kGrade2Frame, kGrade2Frame};
constexpr float kEmptyPlotBelow = 0.18f;
// How far below each edge the next band's frame starts to fade in.
constexpr float kBandFade = 0.15f;

constexpr uint32_t kBuild = 2;
constexpr uint32_t kRepair = 64;
constexpr uint32_t kUpgrade = 128;
constexpr uint32_t kTearDown = 256;
constexpr uint32_t kAllActions = 0x7ff;
// Huts of grade 1 or more.
constexpr uint32_t kGoalHuts = 529;

constexpr const char* kFlagAnimations[][LevelHut::kFlagCount] = {
    {"flags1", nullptr, nullptr},
    {"flags2_1", "flags2_2", nullptr},
    {"flags3_1", "flags3_2", "flags3_3"},
};

} // namespace

KindAtlases& LevelHut::atlases()
{
    static KindAtlases set{"spring/hut", "spring/hut_shadow"};
    return set;
}

LevelHut::LevelHut(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 0, false), m_share(atlases())
{
    mainSprite = new velmara::video::Sprite(m_share.get(0));
    // The second layer of the hut's body, with the same frames.
    extraSprite = new velmara::video::Sprite(m_share.get(0));
    extraSprite->alpha = 0;
    shadowSprite = new velmara::video::Sprite(m_share.get(1));
    shadowSprite->mode = velmara::video::Sprite::kModeShadow;
    for (velmara::video::Sprite*& flag : flags)
        flag = new velmara::video::Sprite(m_share.get(0));
    refreshSprites();
    refreshFlags();
    moveToCell(cell);
    const HutKind& kind = g_balance.objects.hut;
    insertCells(kind.points.points, kind.points.count);
    unloadingCells.assign(kind.unloading.points, kind.unloading.points + kind.unloading.count);
    updateCellIndices();
    takeUi(kind.ui);
}

LevelHut::~LevelHut()
{
    for (velmara::video::Sprite* flag : flags)
        delete flag;
}

bool LevelHut::save(pugi::xml_node& node) const
{
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value("hut");
    return LevelBuilding::save(node);
}

uint32_t LevelHut::shownFlags() const
{
    if (actionRunning || ruined)
        return 0;
    return grade >= 4 ? 3 : grade == 3 ? 2 : grade == 2 ? 1 : 0;
}

void LevelHut::update(float seconds)
{
    if (!actionRunning) {
        for (uint32_t i = 0; i < shownFlags(); ++i)
            flags[i]->update(seconds);
    }
    LevelBuilding::update(seconds);
}

void LevelHut::draw(uint32_t layer)
{
    if (replaced)
        return;
    LevelBuilding::draw(layer);
    if (layer != kLayerBody)
        return;
    for (uint32_t i = 0; i < shownFlags(); ++i)
        if (velmara::video::g_render2D != nullptr)
            velmara::video::g_render2D->drawSprite(*flags[i], nullptr);
}

const ActionDesc* LevelHut::upgradeDesc() const
{
    const BuildingActions& actions = g_balance.objects.hut.actions;
    return &actions.upgrade[std::min(std::max(grade, 1u), 3u) - 1];
}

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
        return &actions.destroy[std::min(std::max(grade, 1u), 4u)];
    default:
        return upgradeDesc();
    }
}

uint32_t LevelHut::getActionMask() const
{
    const int32_t maximum = level != nullptr ? level->maximumGrade[0] : 0;
    if (ruined)
        return maximum != 0 ? kRepair | kTearDown : kRepair;
    if (int32_t(grade) >= maximum)
        return maximum != 0 ? kTearDown : 0;
    return kUpgrade | kTearDown;
}

void LevelHut::startAction(uint32_t bit)
{
    switch (bit) {
    case kBuild:
        grade = 0;
        targetGrade = 1;
        break;
    case kRepair:
        targetGrade = grade;
        grade = 0;
        break;
    case kUpgrade:
        targetGrade = grade + 1;
        break;
    case kTearDown:
        targetGrade = 0;
        break;
    default:
        break;
    }
    LevelBuilding::startAction(bit);
}

bool LevelHut::progressAction(uint32_t bit, float seconds)
{
    const float rate = constructionRate(bit, kBuild, g_balance.objects.hut.actions);
    refreshSprites();
    return progressAtRate(bit, seconds, rate);
}

void LevelHut::cancelAction()
{
    if (actionRunning && actionBit == kRepair)
        setGrade(targetGrade);
    LevelBuilding::cancelAction();
}

void LevelHut::completeAction()
{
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
        for (uint32_t i = 0; i < capacity(); ++i)
            sendWorkerAway();
        break;
    default:
        break;
    }
    if (bit == kBuild || bit == kRepair || bit == kUpgrade || bit == kTearDown)
        setGrade(targetGrade);
    ruined = false;
    refreshSprites();
    refreshFlags();
}

uint32_t LevelHut::capacity() const
{
    return ruined ? 0 : grade + 1;
}

void LevelHut::sendWorkerAway()
{
    if (level == nullptr)
        return;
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
    std::stable_sort(level->workers.begin(), level->workers.end(),
                     [](const LevelWorker* a, const LevelWorker* b) { return Level::compareByRowThenDistance(a, b); });
    level->checkWorkersReachHut();
}

void LevelHut::refreshFlags()
{
    if (ruined)
        return;
    const uint32_t row = grade < 3 ? 0 : grade == 3 ? 1 : 2;
    for (uint32_t i = 0; i < kFlagCount; ++i) {
        if (kFlagAnimations[row][i] != nullptr)
            flags[i]->playAnimation(kFlagAnimations[row][i], 1.0f, true);
    }
}

void LevelHut::setPosition(const LevelPoint& point)
{
    for (velmara::video::Sprite* flag : flags) {
        if (flag != nullptr) {
            flag->x = point.x;
            flag->y = point.y;
        }
    }
    LevelBuilding::setPosition(point);
}

void LevelHut::updateCellIndices()
{
    const GridCell at = LevelGrid::cellFromIndex(cellIndex);
    for (WorkCell& cell : unloadingCells)
        cell.gridIndex = LevelGrid::cellOrNone(at.column + cell.shift.x, at.row + cell.shift.y);
    LevelBuilding::updateCellIndices();
}

float LevelHut::shownStage() const
{
    if (ruined && !actionRunning)
        return 0.0f;
    // A build goes up from the plot (grade 0) the same way: its posts,
    // then the hut, rather than the bare plot until it stands whole.
    if (actionRunning && (actionBit == kBuild || actionBit == kRepair || actionBit == kUpgrade || actionBit == kTearDown)) {
        if (actionProgress <= 1.1920929e-7f)
            return float(grade);
        if (actionProgress >= 1.0f)
            return float(targetGrade);
        return float(grade) + (float(targetGrade) - float(grade)) * actionProgress;
    }
    return ruined ? 0.0f : float(grade);
}

uint32_t LevelHut::frameOfStage(float stage, bool ruined_)
{
    if (stage < kEmptyPlotBelow)
        return ruined_ ? kRuinFrame : kPlotFrame;
    for (uint32_t band = 0; band < sizeof(kBandEdges) / sizeof(kBandEdges[0]); ++band) {
        if (stage <= kBandEdges[band])
            return kBandFrames[band];
    }
    return kGrade2Frame;
}

void LevelHut::refreshSprites()
{
    const float stage = shownStage();
    FramePair frames;
    frames.current = frameOfStage(stage, ruined);
    frames.previous = frames.current;
    frameFade = 0.0f;
    // Over the last stretch below a band's edge the next band's frame
    // fades in over the band's own; at the edge it shows alone.
    constexpr uint32_t kBands = sizeof(kBandEdges) / sizeof(kBandEdges[0]);
    for (uint32_t band = 0; stage >= kEmptyPlotBelow && band + 1 < kBands; ++band) {
        if (stage > kBandEdges[band])
            continue;
        const float own = (kBandEdges[band] - stage) / kBandFade;
        const uint32_t next = kBandFrames[band + 1];
        if (own <= 0.0f) {
            frames = FramePair{next, next};
        } else if (own < 1.0f && next != frames.current) {
            frames = FramePair{next, frames.current};
            frameFade = 1.0f - own;
        }
        break;
    }
    mainFrames = frames;
    extraFrames = frames;
    shadowFrames = frames;
    LevelBuilding::refreshSprites();
}

} // namespace ruvo

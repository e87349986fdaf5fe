// The level's three tasks measured from the map and the stock each frame,
// and the end of a won level: coins, score and the victory sequence.
#include "game/level/Level.h"

#include "engine/sound/Sound.h"
#include "game/app/Settings.h"
#include "game/level/FireworksShow.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelBarrier.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelRam.h"
#include "game/objects/LevelRoad.h"
#include "game/objects/LevelRuvo.h"
#include "game/objects/LevelStatue.h"
#include "game/objects/LevelStatue2.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/LevelTreeOfLove.h"
#include "game/objects/LevelWaterPump.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/TradePanel.h"

#include <algorithm>
#include <cstdint>

namespace ruvo {

namespace {

enum Goal : uint32_t {
    kGoalRock = 257,
    kGoalMana = 261,
    kGoalFirstBuilding = 529,
    kGoalLastBuilding = 583,
    kGoalGhosts = 769,
    kGoalBandits = 770,
    kGoalChests = 771,
    kGoalInduses = 772,
    kGoalRescueWorkers = 773,
    kGoalRemoveObstructions = 774,
    kGoalChopTrees = 775,
    kGoalBuildAllPlaces = 776,
    kGoalCollectUnits = 777,
    kGoalRestoreBarrier = 778,
    kGoalBreakAllStockades = 779,
    kGoalCureWorkers = 780,
    kGoalActivateTotems = 781,
    kGoalRepairAllObjects = 782,
};

enum StatisticsField : unsigned {
    kCoins = 0,
    kScore = 1,
    kWorkersAtCompletion = 7,
    kWorkersCured = 9,
};

template <typename T>
bool is(const LevelObject* object)
{
    return dynamic_cast<const T*>(object) != nullptr;
}

struct Reward {
    uint32_t coins;
    uint32_t timeBonus;
};

// The coins and the time bonus by the share of the play time left. A level
// without a play time has no limit to beat: it earns the full reward.
Reward rewardOf(float timeLeft, float playTime)
{
    if (playTime <= 0.0f)
        return Reward{5, 10000};
    const float share = timeLeft / playTime;
    if (share >= g_balance.time.gold)
        return Reward{5, 10000};
    if (share >= g_balance.time.silver)
        return Reward{4, 5000};
    if (timeLeft > 0.0f)
        return Reward{3, 2500};
    return Reward{2, 0};
}

// The time bonus and the stock left (rock, wood, food, sandal, mana),
// stopping at the largest score rather than wrapping round.
uint32_t scoreOf(uint32_t timeBonus, const uint32_t stock[Level::kStockCount])
{
    const uint64_t score = uint64_t(timeBonus) + stock[4] + 2 * (uint64_t(stock[0]) + stock[2]) +
                           3 * (uint64_t(stock[1]) + stock[3]);
    return uint32_t(std::min<uint64_t>(score, UINT32_MAX));
}

// What is still left to do of count when present things remain: never
// below 0, however many more there are than the task asked for.
uint32_t remaining(uint32_t count, uint32_t present)
{
    return present >= count ? 0 : count - present;
}

// Whether the object is of the goal's building type, and the highest grade
// the goal counts for that type.
bool matchesBuildingType(const LevelObject* object, uint32_t type, uint32_t* highestGrade)
{
    switch (type) {
    case 1: *highestGrade = 4; return is<LevelHut>(object);
    case 2: *highestGrade = 1; return is<LevelTemple>(object);
    case 3: *highestGrade = 1; return is<LevelMarket>(object);
    case 4: *highestGrade = 4; return is<LevelQuarry>(object);
    case 5: *highestGrade = 4; return is<LevelArable>(object);
    case 6: *highestGrade = 4; return is<LevelGrove>(object);
    case 7: *highestGrade = 4; return is<LevelRuvo>(object);
    case 8: *highestGrade = 1; return is<LevelAltar>(object);
    default: return false;
    }
}

bool isBarrierKind(const LevelObject* object)
{
    return is<LevelBarrier>(object) || is<LevelRam>(object) || is<LevelRoad>(object) || is<LevelStatue>(object) ||
           is<LevelStatue2>(object) || is<LevelTreeOfLove>(object) || is<LevelWaterPump>(object);
}

} // namespace

uint32_t Level::countBuildingsForGoal(uint32_t code) const
{
    if (code < kGoalFirstBuilding || code > kGoalLastBuilding)
        return 0;
    const uint32_t grade = (code - 0x200) >> 4;
    const uint32_t type = code & 0xF;
    uint32_t count = 0;
    for (const LevelObject* object : objects) {
        uint32_t highestGrade = 0;
        if (!matchesBuildingType(object, type, &highestGrade) || grade < 1 || grade > highestGrade)
            continue;
        const auto* building = static_cast<const LevelBuilding*>(object);
        if (!building->decoration && !building->ruined && !building->hideContextButton && !building->actionRunning &&
            building->grade >= grade)
            ++count;
    }
    return count;
}

void Level::checkTasks()
{
    // 1.
    for (LevelTask& task : tasks) {
        const uint32_t code = task.code;
        uint32_t value = 0;
        if (code >= kGoalRock && code <= kGoalMana) {
            value = stock[code - kGoalRock];
        } else if (code >= kGoalFirstBuilding && code <= kGoalLastBuilding) {
            value = countBuildingsForGoal(code);
        } else {
            switch (code) {
            case kGoalGhosts:
                value = ghostsKilled;
                break;
            case kGoalBandits:
                value = remaining(task.count, countBandits());
                break;
            case kGoalChests:
                value = countChests(true);
                break;
            case kGoalInduses:
                value = remaining(task.count, countInduses());
                break;
            case kGoalRescueWorkers:
                value = remaining(task.count, uint32_t(std::count_if(workers.begin(), workers.end(), [](const LevelWorker* w) {
                                                          return w->state == kWorkerNew;
                                                      })));
                break;
            case kGoalRemoveObstructions:
                value = countRoadBlockers() == 0 ? 1 : 0;
                break;
            case kGoalChopTrees:
                value = remaining(task.count, countTrees());
                break;
            case kGoalBuildAllPlaces:
                value = remaining(task.count, countPlacesUnderConstruction());
                break;
            case kGoalCollectUnits:
                value = countFreeWorkers();
                break;
            case kGoalRestoreBarrier: {
                const auto first = std::find_if(objects.begin(), objects.end(), [](const LevelObject* object) {
                    return !object->decoration && isBarrierKind(object);
                });
                value = first != objects.end() && !static_cast<const LevelBuilding*>(*first)->ruined ? 1 : 0;
                break;
            }
            case kGoalBreakAllStockades:
                value = std::none_of(objects.begin(), objects.end(),
                                     [](const LevelObject* object) {
                                         return is<LevelStockade>(object) && !object->decoration &&
                                                !static_cast<const LevelBuilding*>(object)->ruined;
                                     })
                            ? 1
                            : 0;
                break;
            case kGoalCureWorkers:
                value = statistics[kWorkersCured];
                break;
            case kGoalActivateTotems:
                value = uint32_t(std::count_if(objects.begin(), objects.end(), [](const LevelObject* object) {
                    return is<LevelTotem>(object) && !object->decoration && object->lit;
                }));
                break;
            case kGoalRepairAllObjects:
                value = remaining(task.count, countRuinedBuildings());
                break;
            default:
                // Drop goals are counted up as the drops are collected.
                continue;
            }
        }
        task.setProgress(value);
    }
    // 2.
    const bool allMet =
        std::all_of(std::begin(tasks), std::end(tasks), [](const LevelTask& task) { return task.progress >= task.count; });
    if (allMet && state == kLevelRunning)
        complete();
}

void Level::complete()
{
    // 1.
    state = kLevelCompletionImage;
    // 2.
    if (g_actionMenu != nullptr)
        g_actionMenu->close();
    if (g_tradePanel != nullptr)
        g_tradePanel->close();
    // The level takes no more orders: what the pointer rested on keeps no
    // highlight behind the picture and the results, as its tooltip and the
    // cursor's order look already end here.
    setHoverObject(nullptr);
    // 3.
    if (g_levelCompleteImage != nullptr)
        g_levelCompleteImage->timer = 1.0f;
    velmara::sound::playSound(velmara::String("sound/level_final.ogg"), 1.0f, 0.0f, 0.0f);
    // 4.
    if (g_fireworksShow != nullptr)
        g_fireworksShow->setOn(true);
    // 5. - 6.
    const Reward reward = rewardOf(timeLeft, playTime);
    statistics[kCoins] = reward.coins;
    statistics[kScore] = scoreOf(reward.timeBonus, stock);
    // 7.
    statistics[kWorkersAtCompletion] = uint32_t(workers.size());
}

void Level::settleScore()
{
    // The clock stopped at the win: the time bonus is the one it earned.
    if (state >= kLevelCompletionImage)
        statistics[kScore] = scoreOf(rewardOf(timeLeft, playTime).timeBonus, stock);
}

} // namespace ruvo

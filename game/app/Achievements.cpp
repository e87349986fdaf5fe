/*
 * Decides each achievement's condition from the current profile's counters and level results, or
 * for ids 16 to 20 from the running level's stock, and earns at most one achievement per call.
 * isAchievementEarned picks the check by id range: score thresholds for 1 to 9, single level
 * grades and grade ranges through a switch, then the stock table, then the counter table.
 * updateAchievements runs only when the level state, the gap timer and a free notice slot allow
 * it, then asks isAchievementEarned for each id not yet set, in ascending order.
 */
#include "game/app/Achievements.h"

#include "game/app/Profiles.h"
#include "game/level/Level.h"

namespace ruvo {

namespace {

// Indexed directly by id, so element 0 is never read; id 3, for example, needs counters[0] >=
// 100000.
constexpr uint32_t kScoreThresholds[10] = {0, 35000, 65000, 100000, 200000, 350000, 500000, 650000, 800000, 1000000};

// Counter conditions from id 21 on: counter index and threshold.
struct CounterCondition {
    unsigned id;
    unsigned counter;
    uint32_t atLeast;
};

// Found by a linear search on id; several ids share a counter with rising thresholds, e.g. ids 28,
// 29 and 30 need counter 9 at 100, 200 and 500.
constexpr CounterCondition kCounterConditions[] = {
    {15, 1, 200},  {21, 2, 100},  {22, 3, 100},   {23, 4, 75},    {24, 5, 30},   {25, 6, 500},  {26, 7, 20},
    {27, 8, 100},  {28, 9, 100},  {29, 9, 200},   {30, 9, 500},   {31, 10, 50},  {32, 10, 150}, {33, 10, 300},
    {34, 11, 50},  {35, 11, 125}, {36, 11, 250},  {37, 12, 250},  {38, 12, 1000}, {39, 12, 2000}, {40, 13, 20},
    {41, 14, 7},   {42, 15, 40},  {43, 16, 25},   {44, 17, 250},  {45, 18, 20},  {46, 19, 100},
};

// Stock conditions 16..20: resource index (rock, wood, food, sandal, mana).
struct StockCondition {
    unsigned resource;
    uint32_t atLeast;
};
// Indexed by id - 16: id 18 reads element 2, so it needs stock[3] >= 1500.
constexpr StockCondition kStockConditions[5] = {{2, 5000}, {0, 5000}, {3, 1500}, {4, 10000}, {1, 3500}};

// Both ends are inclusive: 0 to 63 checks 64 results, and any one below grade fails the whole
// range.
bool allResultsAtLeast(const Profile& profile, unsigned first, unsigned last, int32_t grade)
{
    for (unsigned level = first; level <= last; ++level) {
        if (profile.levelResults[level] < grade)
            return false;
    }
    return true;
}

} // namespace

bool isAchievementEarned(unsigned id)
{
    const Profile* profile = currentProfile();
    if (profile == nullptr || id < 1 || id > Profile::kAchievementCount)
        return false;
    if (id <= 9)
        return profile->counters[0] >= kScoreThresholds[id];
    switch (id) {
    case 10: return profile->levelResults[15] >= 2;
    case 11: return profile->levelResults[31] >= 2;
    case 12: return profile->levelResults[47] >= 2;
    case 13: return profile->levelResults[62] >= 2;
    case 14: return profile->levelResults[63] >= 2;
    case 47: return allResultsAtLeast(*profile, 0, 15, 5);
    case 48: return allResultsAtLeast(*profile, 16, 31, 5);
    case 49: return allResultsAtLeast(*profile, 32, 47, 5);
    case 50: return allResultsAtLeast(*profile, 48, 63, 5);
    case 51: return allResultsAtLeast(*profile, 0, 63, 5);
    case 52:
        // Elements 0 to 50 are ids 1 to 51, so id 52 holds only once every other achievement is
        // set; its own element is not checked.
        for (unsigned element = 0; element < 51; ++element) {
            if (!profile->achievements[element])
                return false;
        }
        return true;
    default: break;
    }
    // Stock comes from the loaded level, not the profile, so these ids never hold while no level
    // exists.
    if (id >= 16 && id <= 20) {
        if (g_level == nullptr)
            return false;
        const StockCondition& condition = kStockConditions[id - 16];
        return g_level->stock[condition.resource] >= condition.atLeast;
    }
    for (const CounterCondition& condition : kCounterConditions) {
        if (condition.id == id)
            return profile->counters[condition.counter] >= condition.atLeast;
    }
    return false;
}

int updateAchievements(const AchievementNoticesState& notices)
{
    if (g_level != nullptr && (g_level->state == kLevelWaitingForOrder || g_level->state == kLevelStatisticsClosed))
        return -1;
    if (notices.gapTimer > 0.0f)
        return -1;
    bool slotFree = false;
    // A slot counts as free when its time is not above 0, so one free slot among the four is
    // enough.
    for (float time : notices.showTimes)
        slotFree = slotFree || !(time > 0.0f);
    if (!slotFree)
        return -1;
    Profile* profile = currentProfile();
    if (profile == nullptr)
        return -1;
    // With ids 3 and 5 both newly met, this call sets and returns element 2, and a later call
    // returns element 4.
    for (unsigned id = 1; id <= Profile::kAchievementCount; ++id) {
        if (profile->achievements[id - 1] || !isAchievementEarned(id))
            continue;
        // Setting it here makes every later call skip the id, so it is never reported twice.
        profile->setAchievement(id - 1);
        return static_cast<int>(id - 1);
    }
    return -1;
}

} // namespace ruvo

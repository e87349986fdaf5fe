// The goal vocabulary of the level file and the task record.
#include "game/level/LevelTask.h"

#include "engine/core/String.h"
#include "engine/sound/Sound.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

namespace {

// The order of each list is part of the goal code: the type at index i gets base | (i + 1). For
// example, "rock" is 0x101 and "mana" is 0x105. Inserting a name renumbers every name after it.
const char* const kResources[] = {"rock", "wood", "food", "sandal", "mana"};
const char* const kBuildings[] = {"hut", "temple", "market", "quarry", "arable", "grove", "ruvo", "altar"};
const char* const kQuests[] = {"ghosts", "bandits", "chests", "induses", "rescue_workers",
                               "remove_obstructions", "chop_trees", "build_all_places", "collect_units",
                               "restore_berrier", "break_all_stockades", "cure_workers", "activate_totems",
                               "repair_all_objects"};
const char* const kDrops[] = {"sandals", "cup_of_fertility", "scales", "horn_of_plenty", "shield",
                              "piece_1", "piece_2", "piece_3", "piece_4"};

// Gives the array length as a compile-time uint32_t, so each count in the table follows its list.
template <size_t N>
constexpr uint32_t countOf(const char* const (&)[N])
{
    return uint32_t(N);
}

// The index of "building" in g_taskVocabulary, whose codes also carry a grade.
constexpr uint32_t kBuildingGroup = 1;
// A building's grade takes the low four bits of its code's second digit;
// a higher one would write another group's code.
constexpr uint32_t kGradeLimit = 16;

} // namespace

const TaskGroup g_taskVocabulary[kTaskGroupCount] = {
    {"resource", 0x100, kResources, countOf(kResources)},
    {"building", 0x200, kBuildings, countOf(kBuildings)},
    {"quest", 0x300, kQuests, countOf(kQuests)},
    {"drop", 0x400, kDrops, countOf(kDrops)},
};

void LevelTask::load(const pugi::xml_node& element)
{
    // The code is cleared first, so an unknown element, type or grade leaves it at 0.
    code = 0;
    for (uint32_t g = 0; g < kTaskGroupCount; ++g) {
        const TaskGroup& group = g_taskVocabulary[g];
        if (std::strcmp(element.name(), group.element) != 0)
            continue;
        const char* type = element.attribute("type").value();
        for (uint32_t i = 0; i < group.typeCount; ++i) {
            if (std::strcmp(type, group.types[i]) != 0)
                continue;
            if (g == kBuildingGroup) {
                const uint32_t grade = element.attribute("grade").as_uint(0);
                if (grade < kGradeLimit)
                    code = ((grade | 0x20u) << 4) | (i + 1);
            } else {
                code = group.base | (i + 1);
            }
            break;
        }
        // The first group whose element name matches ends the search, even when none of its types
        // matched.
        break;
    }
    // The count is read even without a code; a missing attribute gives 0.
    setCount(element.attribute("count").as_uint(0));
}

void LevelTask::setCount(uint32_t value)
{
    if (value == count)
        return;
    count = value;
    changed = true;
}

void LevelTask::setProgress(uint32_t value)
{
    if (value == progress)
        return;
    // This is taken before the overwrite, so the sound plays only when progress crosses up to
    // count. With count 5, going 4→5 plays and 5→6 does not. With count 0 it never plays.
    const bool reachedBefore = progress >= count;
    progress = value;
    changed = true;
    if (!reachedBefore && value >= count)
        velmara::sound::playSound(velmara::String("sound/level_task_complette.ogg"), 1.0f, 0.0f, 0.0f);
}

} // namespace ruvo

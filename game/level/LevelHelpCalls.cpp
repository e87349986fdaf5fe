// The level's answers that its figures and huts ask for: whether a figure
// may call for help now, and how many huts count towards a building goal.
#include "game/level/Level.h"

#include "game/objects/LevelHut.h"

namespace ruvo {

namespace {

constexpr uint32_t kGoalHutType = 1;
constexpr uint32_t kGoalFirstHut = 529;
constexpr uint32_t kGoalLastHut = 577;

} // namespace

bool Level::allowsHelpCall() const
{
    return state == kLevelRunning && idleHintTimer <= 0.0f;
}

uint32_t Level::countBuildingsForGoal(uint32_t code) const
{
    if (code < kGoalFirstHut || code > kGoalLastHut || (code & 0xF) != kGoalHutType)
        return 0;
    const uint32_t grade = (code - 0x200) >> 4;
    uint32_t count = 0;
    for (const LevelObject* object : objects) {
        const auto* hut = dynamic_cast<const LevelHut*>(object);
        if (hut != nullptr && !hut->decoration && !hut->ruined && !hut->hideContextButton && !hut->actionRunning &&
            hut->grade >= grade)
            ++count;
    }
    return count;
}

} // namespace ruvo

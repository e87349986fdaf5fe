#include "game/level/LevelBuilding.h"

namespace ruvo {

LevelBuilding::LevelBuilding(uint32_t cell, uint32_t grade_, bool ruined_)
    : LevelObject(cell), grade(grade_), ruined(ruined_)
{
}

LevelBuilding::~LevelBuilding()
{
    delete problem;
}

void LevelBuilding::setGrade(uint32_t newGrade)
{
    grade = newGrade;
    lives = newGrade == 0 ? 0.0f : static_cast<float>(maxLives);
}

void LevelBuilding::setProblem(BuildingProblem* newProblem)
{
    if (newProblem == problem)
        return;
    delete problem;
    problem = newProblem;
}

bool LevelBuilding::isConstructionRunning() const
{
    constexpr uint32_t kConstructionBits = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256;
    return actionRunning && (actionBit & kConstructionBits) != 0 && (actionBit & ~kConstructionBits) == 0;
}

} // namespace ruvo

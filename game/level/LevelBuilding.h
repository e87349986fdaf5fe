// The base of every building on a level's map: a grade (0 not yet built),
// lives, the ruined state and an optional production problem.
#pragma once

#include "game/level/BuildingProblem.h"
#include "game/level/LevelObject.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelBuilding : public LevelObject {
public:
    LevelBuilding(uint32_t cell, uint32_t grade, bool ruined);
    ~LevelBuilding() override;

    // ---- The building reader (LevelBuildingFactory.cpp).
    // The building of a "building" element's "type" at cell 0, with its
    // "grade" (1 when missing) and "destroyed"; null for another type.
    static LevelBuilding* create(const pugi::xml_node& element);
    // ----

    virtual void setGrade(uint32_t newGrade);
    void setRuined(bool value) { ruined = value; }
    // Takes over the problem; null clears it.
    void setProblem(BuildingProblem* newProblem);
    bool isConstructionRunning() const;

    uint32_t maxLives = 10;
    uint32_t grade;
    bool ruined;
    float lives = 10.0f;
    // Set while the building has a problem.
    BuildingProblem* problem = nullptr;
};

} // namespace ruvo

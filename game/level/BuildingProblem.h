// A production building's problem (flood, drought, freezing): it comes
// after a random number of work cycles, flashes the building in its
// colour, shows a sign over it and holds production until it is fixed.
// A fix by the player speeds the next cycle's yield up; a fix that comes
// by itself after the problem's time slows it down.
#pragma once

#include <cstdint>

namespace ruvo {

struct ProblemRecord;
class ContextButton;
class Level;
class LevelBuildingProblemVisualFixer;

enum BuildingProblemKind : uint32_t {
    kProblemFlood = 1,
    kProblemDrought = 2,
    kProblemFreezing = 3,
};

enum BuildingProblemState : uint32_t {
    kProblemStateNone = 0,
    kProblemStateRaised = 1,   // the building flashes in the problem's colour
    kProblemStateWaiting = 2,  // the sign shows, waiting for the player
    kProblemStateFixing = 3,
};

// The balance block of a kind: "flood", "drought" or "freezing" under
// "problems"; null for any other kind.
const ProblemRecord* problemRecordOf(uint32_t kind);

class BuildingProblem {
public:
    static constexpr float kFlashTime = 1.5707964f;  // a quarter turn, in seconds
    static constexpr float kFixTime = 2.0f;

    BuildingProblem() = default;
    // Destroys the sign and the fixer.
    ~BuildingProblem();
    BuildingProblem(const BuildingProblem&) = delete;
    BuildingProblem& operator=(const BuildingProblem&) = delete;

    // Fills the record from the kind's balance block, draws the first
    // number of work cycles and makes the kind's sign and fixer (neither
    // for a kind other than 1..3; no fixer for a flood).
    void init(uint32_t kind);
    // In state 0 true while cycles are left; when none is, the problem is
    // raised and the answer is false. In other states whether cycles are left.
    bool canWork();
    // One work cycle is done: the factor of the next becomes current.
    void completeCycle();
    // Only while raised or waiting: the fix begins, the next cycle gets the
    // encouragement.
    void start();
    // Destroys the sign and the fixer.
    void clear();
    // The flash, the wait for the player (the sign takes the level's
    // cursor on the map while the level runs without a hint's
    // restriction) and the fix's fade back to white.
    void update(float dt, const Level* level);
    // The sign and the fixer at a map point: the building's centre.
    void setPosition(int32_t x, int32_t y);
    // The sign while waiting for the player, the fixer during the fix.
    void draw();

    uint32_t tint = 0xFFFFFFFFu;  // ARGB the building is drawn with; white without a problem
    uint32_t savedTint = 0xFFFFFFFFu;
    float timer = -0.1f;
    int32_t cyclesLeft = 0;
    uint32_t color = 0xFFFFFFFFu;
    float penalty = 1.0f;
    float encouragement = 1.0f;
    float time = 0.0f;
    uint32_t minRounds = 0;
    uint32_t maxRounds = 0;
    ContextButton* sign = nullptr;  // owned
    uint32_t state = kProblemStateNone;
    float cycleFactor = 1.0f;  // multiplies the current work cycle's yield
    float nextFactor = 1.0f;
    LevelBuildingProblemVisualFixer* fixer = nullptr;  // owned

private:
    void drawCycles();
    void updateSign(float dt, const Level* level);
};

} // namespace ruvo

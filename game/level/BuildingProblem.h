// A production building's problem (flood, drought, freezing): it comes
// after a random number of work cycles, holds production until it is
// fixed, and sets the factor of the next cycle's yield.
#pragma once

#include <cstdint>

namespace ruvo {

struct ProblemRecord;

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
    // Fills the record from the kind's balance block and draws the first
    // number of work cycles.
    void init(uint32_t kind);
    // In state 0 true while cycles are left; when none is, the problem is
    // raised and the answer is false. In other states whether cycles are left.
    bool canWork();
    // One work cycle is done: the factor of the next becomes current.
    void completeCycle();
    // Only while raised or waiting: the fix begins, the next cycle gets the
    // encouragement.
    void start();
    void clear() {}
    // The sign and the fixer come with the problem's own drawing; until
    // then the problem only tints its building.
    void update(float) {}
    void setPosition(int32_t, int32_t) {}
    void draw() {}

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
    uint32_t state = kProblemStateNone;
    float cycleFactor = 1.0f;  // multiplies the current work cycle's yield
    float nextFactor = 1.0f;

private:
    void drawCycles();
};

} // namespace ruvo

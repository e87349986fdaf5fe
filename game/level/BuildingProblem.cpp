// Building problems: the cycle count and the factors of the yield.
#include "game/level/BuildingProblem.h"

#include "engine/core/Random.h"
#include "game/app/Settings.h"

namespace ruvo {

const ProblemRecord* problemRecordOf(uint32_t kind)
{
    switch (kind) {
    case kProblemFlood: return &g_balance.problems.flood;
    case kProblemDrought: return &g_balance.problems.drought;
    case kProblemFreezing: return &g_balance.problems.freezing;
    default: return nullptr;
    }
}

void BuildingProblem::init(uint32_t kind)
{
    *this = BuildingProblem{};
    if (const ProblemRecord* record = problemRecordOf(kind)) {
        color = record->color;
        penalty = record->penalty;
        encouragement = record->encouragement;
        time = record->time;
        minRounds = record->min_rounds;
        maxRounds = record->max_rounds;
    }
    drawCycles();
}

// Between minRounds + 1 and maxRounds + 1 cycles. A file whose maximum is
// below its minimum would make the range empty or wrap it round to
// billions; the minimum then stands for both.
void BuildingProblem::drawCycles()
{
    const uint32_t high = maxRounds < minRounds ? minRounds : maxRounds;
    const uint64_t range = uint64_t(high) - minRounds + 1;
    const uint32_t drawn = velmara::math::randomInt(range > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(range));
    cyclesLeft = int32_t(uint64_t(drawn) + minRounds + 1);
}

bool BuildingProblem::canWork()
{
    if (state != kProblemStateNone)
        return cyclesLeft > 0;
    if (cyclesLeft > 0)
        return true;
    state = kProblemStateRaised;
    timer = 0.0f;
    return false;
}

void BuildingProblem::completeCycle()
{
    cyclesLeft -= 1;
    cycleFactor = nextFactor;
    nextFactor = 1.0f;
}

void BuildingProblem::start()
{
    if (state != kProblemStateRaised && state != kProblemStateWaiting)
        return;
    drawCycles();
    savedTint = tint;
    nextFactor = encouragement;
    timer = 0.0f;
    state = kProblemStateFixing;
}

} // namespace ruvo

// How the buildings raised in grades on a plot of their own, the hut and
// the statue tower, show and take their construction: the stage between
// the grade and targetGrade by the progress, the frame of each stage band
// with the next band's frame fading in below its edge, the orders the
// level's maximum grade allows and the grades a starting order sets.
#pragma once

#include "game/level/LevelBuilding.h"

#include <cstdint>

namespace ruvo {

struct GradeBands {
    static constexpr uint32_t kBandCount = 9;

    // The stage the sprites show: 0 for a ruin, else the grade; while a
    // build, repair, upgrade or tear-down runs, from the grade towards
    // targetGrade with the progress.
    static float shownStage(const LevelBuilding& building, uint32_t buildBit);
    // Repair (and tear-down where the level has a maximum) on a ruin;
    // tear-down at the maximum; else upgrade and tear-down.
    static uint32_t actionMask(bool ruined, uint32_t grade, int32_t maximum);
    // The grade and targetGrade a starting build, repair, upgrade or
    // tear-down leave; the base's start is the caller's.
    static void startAction(LevelBuilding& building, uint32_t bit, uint32_t buildBit);

    // The empty plot (the ruin while ruined) below the first band, then
    // the frame of the band that holds the stage.
    uint32_t frameOfStage(float stage, bool ruined) const;
    // The stage's frame, and just below a band's edge the next band's
    // frame over it, faded in by fade.
    FramePair framesOfStage(float stage, bool ruined, float& fade) const;

    uint32_t plotFrame;
    uint32_t ruinFrame;
    // The frame of each band, by the bands' upper edges 0.33, 0.66, 1.0,
    // 1.5 .. 4.0; the last one also above 4.
    uint32_t bandFrames[kBandCount];
};

} // namespace ruvo

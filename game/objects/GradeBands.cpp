#include "game/objects/GradeBands.h"

namespace ruvo {

namespace {

constexpr float kBandEdges[GradeBands::kBandCount] = {0.33f, 0.66f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f};
constexpr float kEmptyPlotBelow = 0.18f;
// How far below each edge the next band's frame starts to fade in.
constexpr float kBandFade = 0.15f;

constexpr uint32_t kRepair = 64;
constexpr uint32_t kUpgrade = 128;
constexpr uint32_t kTearDown = 256;

} // namespace

float GradeBands::shownStage(const LevelBuilding& building, uint32_t buildBit)
{
    if (building.ruined && !building.actionRunning)
        return 0.0f;
    const uint32_t bit = building.actionBit;
    // A build goes up from the plot (grade 0) the same way: its posts,
    // then the building, rather than the bare plot until it stands whole.
    if (building.actionRunning && (bit == buildBit || bit == kRepair || bit == kUpgrade || bit == kTearDown)) {
        const float from = float(building.grade);
        const float to = float(building.targetGrade);
        if (building.actionProgress <= 1.1920929e-7f)
            return from;
        if (building.actionProgress >= 1.0f)
            return to;
        return from + (to - from) * building.actionProgress;
    }
    return building.ruined ? 0.0f : float(building.grade);
}

uint32_t GradeBands::actionMask(bool ruined, uint32_t grade, int32_t maximum)
{
    if (ruined)
        return maximum != 0 ? kRepair | kTearDown : kRepair;
    if (int32_t(grade) >= maximum)
        return maximum != 0 ? kTearDown : 0;
    return kUpgrade | kTearDown;
}

void GradeBands::startAction(LevelBuilding& building, uint32_t bit, uint32_t buildBit)
{
    if (bit == buildBit) {
        building.grade = 0;
        building.targetGrade = 1;
    } else if (bit == kRepair) {
        building.targetGrade = building.grade;
        building.grade = 0;
    } else if (bit == kUpgrade) {
        building.targetGrade = building.grade + 1;
    } else if (bit == kTearDown) {
        building.targetGrade = 0;
    }
}

uint32_t GradeBands::frameOfStage(float stage, bool ruined) const
{
    if (stage < kEmptyPlotBelow)
        return ruined ? ruinFrame : plotFrame;
    for (uint32_t band = 0; band < kBandCount; ++band) {
        if (stage <= kBandEdges[band])
            return bandFrames[band];
    }
    return bandFrames[kBandCount - 1];
}

FramePair GradeBands::framesOfStage(float stage, bool ruined, float& fade) const
{
    FramePair frames;
    frames.current = frameOfStage(stage, ruined);
    frames.previous = frames.current;
    fade = 0.0f;
    // Over the last stretch below a band's edge the next band's frame
    // fades in over the band's own; at the edge it shows alone.
    for (uint32_t band = 0; stage >= kEmptyPlotBelow && band + 1 < kBandCount; ++band) {
        if (stage > kBandEdges[band])
            continue;
        const float own = (kBandEdges[band] - stage) / kBandFade;
        const uint32_t next = bandFrames[band + 1];
        if (own <= 0.0f) {
            frames = FramePair{next, next};
        } else if (own < 1.0f && next != frames.current) {
            frames = FramePair{next, frames.current};
            fade = 1.0f - own;
        }
        break;
    }
    return frames;
}

} // namespace ruvo

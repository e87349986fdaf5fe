// The field's farmer: he rests at the field's corner, walks out to sow one,
// two or three plots, waits by the field while the wheat grows, mows it
// when it is ripe and waits at his corner while the mill turns. How far a
// round has come is read from the time his work animations have played.
#pragma once

#include "game/objects/BuildingFigure.h"

#include <cstdint>

namespace ruvo {

class LevelArable;

enum FarmerState : uint32_t {
    kFarmerResting = kFigureResting,
    kFarmerCalling = kFigureCalling,
    kFarmerThanking = kFigureThanking,
    kFarmerFinal = kFigureFinal,
    kFarmerWalkingHome = 4,
    kFarmerSowingOne = 5,
    kFarmerSowingTwo = 6,
    kFarmerSowingThree = 7,
    kFarmerMowingOne = 8,
    kFarmerMowingTwo = 9,
    kFarmerMowingThree = 10,
    kFarmerWaitingOut = 11,   // at the work point while the wheat grows
    kFarmerWaitingHome = 12,  // at his corner while the mill turns
};

class LevelArableFarmer : public BuildingFigure {
public:
    // On the field's cell, resting.
    LevelArableFarmer(uint32_t cell, LevelArable* field);
    ~LevelArableFarmer() override;

    // States 0 to 3 stand him on his corner with no path; the others walk
    // the queued path, facing its way.
    void setState(uint32_t newState) override;
    // A round of sowing (or mowing) one, two or three plots from where he
    // stands.
    void startRound(bool mowing, uint32_t plotCount);
    // Walks to the work point (waitingState 11) or his corner (12) and
    // waits there.
    void walkAndWait(uint32_t waitingState);
    // His step while no construction runs.
    void step(float seconds);
    // The round's progress, 0..1, from the work animation playing now; the
    // last value while none plays.
    float workProgress();

    void setAnimation(const char* endedName) override;
    // The top corner of his home cell.
    StandingSpot spot() const override;

    static KindAtlases& atlases();

    LevelArable* field;  // not owned
    float progress = 0.0f;

private:
    // The work animation of the round's stop: the first, the second on the
    // same spot, the third on the field's own cell.
    const char* workAnimation(uint32_t stop) const;
    void playWork();
    void afterWork();
    uint32_t plotCount() const;

    // Work animations of this round played so far.
    uint32_t m_stop = 0;
    bool m_working = false;
    bool m_waiting = false;
};

} // namespace ruvo

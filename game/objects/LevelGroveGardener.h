// The grove's gardener: he rests by the grove, walks his round among its
// trees and tends each in turn, shaking it as he works, then walks home
// while the fruit ripens. How far his round has come is read from the time
// his tending animations have played.
#pragma once

#include "game/objects/BuildingFigure.h"

#include <cstdint>

namespace ruvo {

class LevelGrove;

enum GardenerState : uint32_t {
    kGardenerResting = kFigureResting,
    kGardenerCalling = kFigureCalling,
    kGardenerThanking = kFigureThanking,
    kGardenerFinal = kFigureFinal,
    kGardenerWalkingHome = 4,
    kGardenerTendingOne = 5,
    kGardenerTendingTwo = 6,
    kGardenerTendingThree = 7,
    kGardenerRipening = 8,  // walks home and waits while the fruit ripens
};

class LevelGroveGardener : public BuildingFigure {
public:
    // On the grove's cell, resting.
    LevelGroveGardener(uint32_t cell, LevelGrove* grove);
    ~LevelGroveGardener() override;

    // States 0 to 3 stand him on his spot with no path. The walking states
    // walk the queued path, facing its way; a round over one tree that has
    // no way to go is over at once.
    void setState(uint32_t newState) override;
    // A round over one, two or three trees from where he stands.
    void startTending(uint32_t treeCount);
    // To the spot he rests on, entering that walking state.
    void walkHome(uint32_t walkingState);
    // His step while no construction runs: he walks, tends, waits, or at
    // rest watches for a won level.
    void step(float seconds);
    // The round's progress, 0..1, from the tending animation playing now;
    // while none plays in a round over several trees, and in every other
    // state, the last value.
    float tendingProgress();

    void setAnimation(const char* endedName) override;
    // Home by the grove's grade, the middle of the cell on a ruin.
    StandingSpot spot() const override;

    // The atlases of every gardener: the body, then the shadow.
    static KindAtlases& atlases();

    LevelGrove* grove;  // not owned
    float tendProgress = 0.0f;

protected:
    // The tending animations' marked frames shake their trees.
    void onTag(const char* animationName) override;

private:
    void playTreeAction();
    void afterTreeAction(const char* endedName);
    bool highGrade() const;

    // The tree action of this stop has begun.
    bool m_atTree = false;
    // Trees tended in this round so far.
    uint32_t m_treesDone = 0;
    bool m_waiting = false;
};

} // namespace ruvo

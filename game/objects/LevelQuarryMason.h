// The quarry's own worker: one figure standing on the quarry that plays
// what the quarry does. It hacks with its pick while the crane waits and
// steps aside while the crane works; the rest it shares with the other
// buildings' figures. It never walks.
#pragma once

#include "game/objects/BuildingFigure.h"

#include <cstdint>

namespace ruvo {

enum MasonState : uint32_t {
    kMasonResting = kFigureResting,
    kMasonCalling = kFigureCalling,
    kMasonThanking = kFigureThanking,
    kMasonFinal = kFigureFinal,
    kMasonWorking = 4,  // works with the pick
    kMasonAside = 5,
};

class LevelQuarryMason : public BuildingFigure {
public:
    // On the building's cell, resting, a random time into its first
    // animation so that the figures of several buildings are not in step.
    LevelQuarryMason(uint32_t cell, LevelBuilding* building);
    ~LevelQuarryMason() override;

    // States 0 to 3 stand the figure on its spot first; 4 and 5 keep it
    // where it is. Then the state's animation is chosen.
    void setState(uint32_t newState) override;
    // Chooses and plays the next animation; endedName is the animation that
    // has just ended, or null. The name already playing is not restarted.
    void setAnimation(const char* endedName) override;
    // The spot for the building's present grade and condition.
    StandingSpot spot() const override;

    // The atlases of every mason: the body, then the shadow.
    static KindAtlases& atlases();

protected:
    // The pick's tagged frame brings its sound.
    void onTag(const char* animationName) override;
};

} // namespace ruvo

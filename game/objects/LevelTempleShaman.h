// The temple's keeper: he stands on the temple's terrace before the
// doorway, asks for help beside a ruined temple, thanks the player for its
// repair, prays while a worker trades offerings for mana, and cheers when
// the level is won. The temple makes, drives, draws and deletes him.
#pragma once

#include "game/objects/BuildingFigure.h"

#include <cstdint>

namespace ruvo {

enum ShamanState : uint32_t {
    kShamanIdle = kFigureResting,
    kShamanCalling = kFigureCalling,  // beside a ruined temple
    kShamanThanking = kFigureThanking,
    kShamanFinal = kFigureFinal,
    kShamanPraying = 4,
};

class LevelTempleShaman : public BuildingFigure {
public:
    // On the temple's cell, idle, a random time into his first animation so
    // that the shamans of several temples are not in step.
    LevelTempleShaman(uint32_t cell, LevelBuilding* temple);
    ~LevelTempleShaman() override;

    // Stands on the state's spot and starts its animation.
    void setState(uint32_t newState) override;
    // Before the doorway; beside the temple while he asks for help.
    StandingSpot spot() const override;
    // Advances the sprites; an idle shaman on a won level cheers.
    void update(float seconds) override;

    // The atlases of every shaman: the body, then the shadow.
    static KindAtlases& atlases();

protected:
    // The next animation of the state after endedName (null: the state
    // has just begun).
    void setAnimation(const char* endedName) override;
};

} // namespace ruvo

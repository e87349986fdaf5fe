// The quarry's own worker: one figure standing on the quarry that plays
// what the quarry does. It hacks with its pick while the crane waits,
// steps aside while the crane works, rests while it idles, looks round and
// calls for help while the quarry is ruined, thanks the player after a
// construction and celebrates a won level. It never walks and is no worker
// of the level's: the quarry makes, updates, draws and deletes it.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/objects/LevelUnit.h"

#include <cstdint>

namespace ruvo {

class LevelBuilding;

enum MasonState : uint32_t {
    kMasonResting = 0,
    kMasonCalling = 1,  // looks round and calls for help
    kMasonThanking = 2,
    kMasonFinal = 3,
    kMasonWorking = 4,  // works with the pick
    kMasonAside = 5,
};

// Where the figure stands, in cell units from the top corner of its home
// cell.
struct StandingSpot {
    float x;
    float y;
};

class LevelQuarryMason : public LevelUnit {
    // First: the sprites below are made over its atlases.
    KindAtlases::Share m_share;

public:
    // On the building's cell, resting, a random time into its first
    // animation so that the figures of several buildings are not in step.
    LevelQuarryMason(uint32_t cell, LevelBuilding* building);
    ~LevelQuarryMason() override;

    // States 0 to 3 stand the figure on its spot first; 4 and 5 keep it
    // where it is. Then the state's animation is chosen.
    void setState(uint32_t newState);
    // Chooses and plays the next animation; endedName is the animation that
    // has just ended, or null. The name already playing is not restarted.
    void setAnimation(const char* endedName);
    // Advances both sprites; an ended animation brings the next, the pick's
    // tagged frame its sound.
    void update(float seconds);
    void placeAtSpot(StandingSpot spot);
    // Follows the building to another cell, keeping the offset in the cell.
    void moveWithBuilding(uint32_t cell);
    // On a won level a resting figure goes to its final celebration.
    void watchLevelEnd();
    // The shadow in the shadow pass, else the body.
    void draw(bool shadowPass) const;

    // The spot for the building's present grade and condition.
    StandingSpot spot() const;

    // The atlases of every mason: the body, then the shadow.
    static KindAtlases& atlases();

    velmara::video::Sprite bodySprite;
    velmara::video::Sprite shadowSprite;
    uint32_t state = kMasonResting;
    bool headUp = false;
    LevelBuilding* building;  // not owned
    uint32_t homeCell;

private:
    void placeSprites();
    // Whether the body sprite plays an animation of that name now.
    bool isPlaying(const char* name) const;
};

} // namespace ruvo

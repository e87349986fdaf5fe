// A scripted unit of the level file's "soldiers" section: it stands at its
// cell facing its direction, runs along a path the level gives it, fades
// out when it is to leave and cheers once the level is won.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/objects/LevelUnit.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace velmara::video {
class Sprite;
}

namespace ruvo {

enum SoldierState : uint32_t {
    kSoldierStanding = 0,
    kSoldierRunning = 1,
    // Any later state cheers.
    kSoldierCheering = 2,
};

class LevelSoldier : public LevelUnit {
public:
    // Standing at the cell's centre, facing down, its idle animation
    // playing.
    explicit LevelSoldier(uint32_t cell = 0);
    ~LevelSoldier() override;

    // From a "soldiers" child: "position" (a cell of the map) and
    // "direction" ("right", "down", "left", anything else up). Null for no
    // element or a position off the map.
    static LevelSoldier* create(const pugi::xml_node& element);

    // Body and shadow play the state's animation for the facing: idle,
    // run, or the cheer.
    void setAnimation();
    // Standing: the fade runs down while leaving, and a soldier that stays
    // cheers once the level is won. Running: the move.
    void update(float seconds);
    // Runs along the path; stands (state 0) once fewer than two points are
    // left, facing its last step.
    void move(float seconds);
    // Both sprites take the fade as their alpha and play on; an ended
    // animation starts again.
    void updateSprites(float seconds);
    // The shadow sprite in the shadow pass, else the body sprite.
    void draw(bool shadowPass);

    // The body's atlases, then the shadow's, shared by every soldier.
    static KindAtlases& atlases();

    // Owned.
    velmara::video::Sprite* bodySprite = nullptr;
    velmara::video::Sprite* shadowSprite = nullptr;

    uint32_t state = kSoldierStanding;
    // Set when the soldier is to leave: fade then counts down to its
    // removal.
    bool fading = false;
    float fade = 1.0f;

private:
    void placeSprites();

    KindAtlases::Share m_share;
    // The facing the playing animation was chosen for.
    IntPoint m_shownFacing{0, 1};
};

} // namespace ruvo

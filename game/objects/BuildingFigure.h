// The own figure of a production building: one person who stays with the
// building and plays what it does. At rest the figure breathes, raises and
// lowers its head and looks round; on a ruin it looks round and calls for
// help; after a construction it thanks the player, and on a won level it
// celebrates. It is no worker of the level's: the building makes,
// updates, draws and deletes it. The kinds add their own work.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/objects/LevelUnit.h"

#include <cstdint>
#include <initializer_list>

namespace ruvo {

class LevelBuilding;

enum FigureState : uint32_t {
    kFigureResting = 0,
    kFigureCalling = 1,  // looks round and calls for help
    kFigureThanking = 2,
    kFigureFinal = 3,
};

// Where the figure stands, in cell units from the top corner of its home
// cell.
struct StandingSpot {
    float x;
    float y;
};

class BuildingFigure : public LevelUnit {
protected:
    // First: the sprites below are made over its atlases.
    KindAtlases::Share m_share;

public:
    // The body over the first bodyAtlases atlases of the set, the shadow
    // over the shadowAtlases after them (0: as many as the body's). idleName
    // is the figure's plain standing animation.
    BuildingFigure(uint32_t cell, LevelBuilding* building, KindAtlases& set, uint32_t bodyAtlases,
                   const char* idleName, uint32_t shadowAtlases = 0);
    ~BuildingFigure() override;

    // The name of the standing animation that follows in one of the states
    // 0 to 3, endedName being the animation that has just ended or null;
    // thanks that have ended return the figure to rest. Plays the calls'
    // and thanks' sounds.
    const char* standingAnimation(const char* endedName);
    // Plays the animation once on both sprites unless the body plays it
    // already. Thanks that cannot be shown are over at once: the figure
    // must not wait for an ending that never comes, or its building would
    // never work again.
    void play(const char* name, bool loop = false);
    void placeAtSpot(StandingSpot spot);
    // Follows the building to another cell, keeping the offset in the cell.
    void moveWithBuilding(uint32_t cell);
    // On a won level the figure goes to its final celebration at its spot.
    void watchLevelEnd();
    // The shadow in the shadow pass, else the body.
    void draw(bool shadowPass) const;
    // Whether the body sprite plays an animation of that name now.
    bool isPlaying(const char* name) const;
    // The name of the body's animation; null while none plays.
    const char* playingName() const;
    // The share of the body's animation played, 0..1; 0 while none plays.
    float playedShare() const;

    // Enters the state; the states 0 to 3 stand the figure on its spot.
    virtual void setState(uint32_t newState) = 0;
    // Where the figure rests for the building's grade and condition.
    virtual StandingSpot spot() const = 0;
    // Advances both sprites; an ended animation brings the next.
    virtual void update(float seconds);

    velmara::video::Sprite bodySprite;
    velmara::video::Sprite shadowSprite;
    uint32_t state = kFigureResting;
    bool headUp = false;
    LevelBuilding* building;  // not owned
    uint32_t homeCell;

protected:
    // The state's next animation after endedName (null: the state has just
    // begun).
    virtual void setAnimation(const char* endedName) = 0;
    // A tagged frame of the animation has shown.
    virtual void onTag(const char* animationName) { (void)animationName; }
    void placeSprites();
    // Stands on the spot with no path; then the state's animation.
    void restAt(uint32_t restingState);
    // A path from where the figure stands through the points in order.
    void walkThrough(std::initializer_list<StandingSpot> points);
    // Walks at the figures' pace, four times a worker's, facing the way;
    // true once there.
    bool walkStep(float seconds);
    // The walking animation of the way the path goes, looping.
    void playWalk();

    // The four-way step of the walk before the figure arrived.
    IntPoint m_lastStep{0, 1};

private:
    const char* m_idleName;
};

} // namespace ruvo

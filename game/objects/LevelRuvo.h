// The statue tower, raised on a building site and upgraded like the hut,
// which guards the cells around it: while it stands intact and idle it
// waits out its reload time, picks a ghost inside its square area and
// strikes it with lightning. Each grade brings its own power, area and
// reload time.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"
#include "game/objects/GradeFlags.h"
#include "game/ui/AreaDisplay.h"

#include <cstdint>

namespace ruvo {

class LevelGhost;

class LevelRuvo : public LevelBuilding {
public:
    static constexpr uint32_t kGlowCount = 3;
    // Seconds from the choice of a ghost to the end of the strike's show;
    // the damage comes at a third of it.
    static constexpr float kStrikeTime = 1.5f;
    static constexpr float kStrikeShare = 0.33f;
    // Seconds the pointer rests on the tower before its area shows.
    static constexpr float kHoverTime = 2.0f;

    // Not yet built, 2 x 2 cells: its own cell and the cells up and left.
    explicit LevelRuvo(uint32_t cell = 0);

    bool save(pugi::xml_node& node) const override;
    // The flags and the strike's show while idle, then the area display
    // by the pointer's rest on the tower.
    void update(float seconds) override;
    // The strike cycle of an intact, idle tower, then the repairs.
    void simulate(float seconds) override;
    // Layer 1 the area display, 8 the flags and the glows, 16 the bolt.
    void draw(uint32_t layer) override;
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    bool progressAction(uint32_t bit, float seconds) override;
    // Forgets its target and reload first.
    void startAction(uint32_t bit) override;
    // A cancelled repair gives the ruin its grade back.
    void cancelAction() override;
    // The new grade, and the tower ready to look for a ghost at once.
    void completeAction() override;
    uint32_t getActionMask() const override;
    void setPosition(const LevelPoint& point) override;
    void refreshSprites() override;
    void refreshFlags() override;
    // The grade's lives and protection.
    void setGrade(uint32_t newGrade) override;

    // The ghost to strike inside the area, or null: one that a strike
    // kills, the one with most lives among them (an attacking one on a
    // tie), else the nearest.
    LevelGhost* findTarget();
    // The cells of the area, corners included: the footprint and area
    // cells on every side of it.
    GridCell areaTopLeft() const;
    GridCell areaBottomRight() const;

    // The atlases of every tower: the tower, its shadow, the bolt and the
    // interface's area tiles.
    static KindAtlases& atlases();

    velmara::video::Sprite strikeGlow[kGlowCount]{velmara::video::Sprite{nullptr}, velmara::video::Sprite{nullptr},
                                                  velmara::video::Sprite{nullptr}};
    GradeFlags flags;
    velmara::video::Sprite lightning{nullptr};
    float hoverTimer = kHoverTime;
    AreaDisplay areaDisplay{nullptr};
    uint32_t area = 3;  // cells beyond the footprint
    // The ghost being struck, in the level's ghost list; null for none.
    // The level clears it when that ghost goes.
    LevelGhost* target = nullptr;
    float reloadTimer = 0.0f;
    float reloadTime = 0.0f;
    uint32_t power = 0;
    float strikeTimer = 0.0f;

private:
    // The glows' and the bolt's alphas by the strike's course.
    void showStrike();
    // The damage at a third of the strike; a ghost that died meanwhile is
    // dropped.
    void stepStrike(float seconds);
    // The grade's record index: 0 normal (and ruined), 1 .. 3 grade1 ..
    // grade3.
    uint32_t recordIndex() const;

    KindAtlases::Share m_share;
};

} // namespace ruvo

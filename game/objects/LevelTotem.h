// A totem that a worker lights once by paying what it needs: lit, it burns
// with a fire that grows with its radius under a pulsing glow, and the fog
// lifts from every cell within that radius.
#pragma once

#include "engine/particlesystem/Emitter.h"
#include "engine/video/Sprite.h"
#include "game/app/ActionDesc.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelTotem : public LevelObject {
public:
    // From any cell a circle of this radius holds the whole map (28 columns
    // by 27 rows); a larger one from a level file is cut to it.
    static constexpr uint32_t kMaxRadius = 38;
    // Glow turns per second.
    static constexpr float kGlowSpeed = 0.75f;

    // Unlit, radius 1, paying the "totem" block's "default" cost.
    explicit LevelTotem(uint32_t cell = 0, bool active = false, uint32_t radius = 1);
    // The reader of a "totem" element ("active", "radius", the child
    // "needed"); the element factory places it.
    static LevelTotem* create(const pugi::xml_node& element);

    // Its own record: the balance's, with the level file's cost.
    const ActionDesc* getActionDesc(uint32_t) const override { return &action; }
    // Lighting (1) while unlit.
    uint32_t getActionMask() const override { return active ? 0u : 1u; }
    bool progressAction(uint32_t bit, float seconds) override;
    // Once: lit for the rest of the level, the fire started and a sound.
    void completeAction() override;
    void update(float seconds) override;
    // Over the body the totem, and while lit its glow and fire; over all,
    // the marker while it waits unlit.
    void draw(uint32_t layer) override;
    void setPosition(const LevelPoint& point) override;
    // The element "totem": "needed" when it costs anything, "active" when
    // lit, "radius" always.
    bool save(pugi::xml_node& node) const override;

    // Whether the totem's light reaches the cell (column, row): within the
    // radius times the strength, counted from the totem's own cell.
    bool coversCell(int32_t column, int32_t row) const;
    using LevelObject::coversCell;
    // The radius times the strength in whole cells, 0 .. kMaxRadius.
    int32_t reach() const;

    // The atlases of every totem: body, then shadow.
    static KindAtlases& atlases();

    ActionDesc action;
    velmara::video::Sprite totem{nullptr};
    velmara::video::Sprite glow{nullptr};
    velmara::video::Sprite marker{nullptr};
    float glowPhase = 0.0f;  // turns, 0..1
    float strength = 1.0f;
    uint32_t radius;
    // "particles/totem_fire.emt", as wide as the radius; holds nothing when
    // it did not load.
    velmara::particlesystem::Emitter fire;
    bool active;

private:
    // From the start, as if it had burnt a while, when the file asks so.
    void startFire();
    bool isMarkerShown() const { return !active && !disabled && hideContextButton; }

    KindAtlases::Share m_share;
};

} // namespace ruvo

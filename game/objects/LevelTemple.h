// The temple, where offerings of sandals buy mana: a sandstone terrace with
// a shrine on a 3 x 3 footprint, fire in its braziers and bowls and a
// violet glow round its doorway. The level places it intact or ruined; a
// ruined temple offers its repair through the repair button, an intact one
// sells three offerings of rising size through the trade panel, each
// carried out by a worker at the temple while its shaman prays.
#pragma once

#include "engine/particlesystem/Emitter.h"
#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelBuildingShopping.h"
#include "game/objects/LevelTempleShaman.h"

#include <memory>

namespace ruvo {

class LevelTemple : public LevelBuildingShopping {
public:
    static constexpr uint32_t kRepair = 64;
    // The offers: the small, the middle and the large offering.
    static constexpr uint32_t kSmallOffering = 64;
    static constexpr uint32_t kMiddleOffering = 128;
    static constexpr uint32_t kLargeOffering = 256;
    // Frames of "spring/temple.tai": 0-3 the temple by stage (ruin, early
    // repair, nearly repaired, intact), 7 the glow over the intact temple.
    static constexpr uint32_t kGlowFrame = 7;

    // Built and intact at grade 1; the building reader places it and
    // applies the level's ruined state.
    explicit LevelTemple(uint32_t cell = 0);
    ~LevelTemple() override;

    bool save(pugi::xml_node& node) const override;
    // The repair button's state; over an intact temple the glow's pulse and
    // the fires; the shaman's step while nothing but a trade runs; then the
    // building's step.
    void update(float seconds) override;
    // The building's drawing, and on layer 8 the shaman, and over an intact
    // temple the glow and the fires and smoke.
    void draw(uint32_t layer) override;
    // The repair's record, or while trading the chosen offering's.
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    // A trade sets the shaman praying and lights the prayer fires.
    bool progressAction(uint32_t bit, float seconds) override;
    void startAction(uint32_t bit) override;
    // The base completion; a finished repair brings grade 1 and the
    // shaman's thanks, a finished trade his rest.
    void completeAction() override;
    // Ruined: the repair; intact: the trade.
    uint32_t getActionMask() const override;
    void setPosition(const LevelPoint& point) override;
    // The stage's frames, the repair button while ruined, the anchor of
    // the ruin or of the intact temple, and the shaman beside a ruin.
    void refreshSprites() override;
    // The cell before the temple's.
    uint32_t getPositionIndex() const override;

    // The three offerings.
    uint32_t getShopActions() const override;
    const ActionDesc* getShopActionDesc(uint32_t bit) const override;

    // The atlases of every temple: body, shadow.
    static KindAtlases& atlases();

    velmara::video::Sprite glow{nullptr};
    float glowPhase = 0.0f;
    // "particles/temple_fire.emt" in the braziers, burning from the start.
    velmara::particlesystem::Emitter fire[2];
    // The same fire in the terrace bowls, lit while a trade runs.
    velmara::particlesystem::Emitter prayerFire[2];
    // "particles/temple_smoke.emt" from the bowls, rising from the start.
    velmara::particlesystem::Emitter smoke[2];
    std::unique_ptr<LevelTempleShaman> shaman;

private:
    // Whether the shaman is shown and steps: while nothing but a trade
    // runs, on a temple that is no decoration.
    bool shamanActive() const;
    void startPrayer();
    void endPrayer(uint32_t shamanState);

    KindAtlases::Share m_share;
};

} // namespace ruvo

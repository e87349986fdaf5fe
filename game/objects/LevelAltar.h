// The altar, at which sick workers are cured: a stone altar with two fire
// bowls on a 2 x 2 footprint. The level places it intact or ruined; a
// ruined altar offers its repair (through the repair button of the
// repairable quest buildings), an intact one offers the cure while any of
// the level's workers is sick and shows its own cure sign for it. Sick
// workers take the cure's jobs, walk to the cure cells and pray; shortly
// before the end the cure's sparkles rise over the worker, who stops being
// sick one second before the end (or at the end, for a cure that short).
#pragma once

#include "engine/particlesystem/Emitter.h"
#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"
#include "game/ui/ContextButton.h"

#include <vector>

namespace ruvo {

class LevelWorker;

class LevelAltar : public LevelBuilding {
public:
    static constexpr uint32_t kRepair = 64;
    static constexpr uint32_t kCure = 1024;
    // Frames of "spring/altar.tai": 0-3 the altar by stage (ruin, early
    // repair, nearly repaired, intact), 4 nothing, 5 the glow over the
    // intact altar.
    static constexpr uint32_t kGlowFrame = 5;
    // The cure sign's frames in "interface/ingame.tai" (enabled, disabled)
    // and its icon's colours.
    static constexpr uint32_t kCureSignFrame = 103;
    static constexpr uint32_t kCureSignDisabledFrame = 104;
    static constexpr uint32_t kCureSignColour = 0xFF9CF0A0;
    static constexpr uint32_t kCureSignDisabledColour = 0xFF4A5A3B;
    // Where the fire bowls burn, from the altar's point.
    static constexpr int32_t kFireX[2] = {-70, -22};
    static constexpr int32_t kFireY[2] = {-59, -47};
    // The cure's sparkles start this many seconds before the cure's end
    // and stand this high over the worker.
    static constexpr float kEffectLead = 3.5f;
    static constexpr int32_t kEffectRise = 50;

    // Built and intact; the building reader places it and applies the
    // level's grade and ruined state.
    explicit LevelAltar(uint32_t cell = 0);
    // The cure sign is the altar's own: it is let go of before the base
    // deletes the button it holds.
    ~LevelAltar() override;

    bool save(pugi::xml_node& node) const override;
    // Which button shows (the repair button while ruined, the cure sign
    // while intact and a worker is sick, none otherwise) and whether the
    // shown one can be ordered; the glow's pulse, the fires and the cure's
    // sparkles; then the building's step.
    void update(float seconds) override;
    // Layer 16: the cure's sparkles always; the rest only while the altar
    // is on the map: the building's drawing, and on layer 8 over an intact
    // altar the glow and the fires.
    void draw(uint32_t layer) override;
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    // The running action's step at its record's rate; a cure also starts
    // the sparkles 3.5 s before its end and cures the worker 1 s before it.
    bool progressAction(uint32_t bit, float seconds) override;
    void startAction(uint32_t bit) override;
    // The base completion; a finished repair brings grade 1, a finished
    // cure cures the worker if it is still sick.
    void completeAction() override;
    // The cure cells for the cure, the work cells for anything else.
    const std::vector<WorkCell>& getCells(uint32_t bit) const override;
    // Ruined: the repair; intact: the cure while a worker is sick.
    uint32_t getActionMask() const override;
    void setPosition(const LevelPoint& point) override;
    void refreshSprites() override;
    void updateCellIndices() override;

    // The worker this altar cures: the first of the level's workers that is
    // sick, working, and working here. Null when there is none.
    LevelWorker* curedWorker() const;
    // Whether the cure sign is the button the altar shows now.
    bool showsCureSign() const { return contextButton == &cureSign; }

    // The atlas of every altar: body and glow.
    static KindAtlases& atlases();

    velmara::video::Sprite glow{nullptr};
    float glowPhase = 0.0f;
    // "particles/temple_fire.emt", burning from the start.
    velmara::particlesystem::Emitter fire[2];
    // Never owned by the base: contextButton only points at it while it
    // shows, and is cleared before the base's destructor runs.
    ContextButton cureSign;
    std::vector<WorkCell> cureCells;
    // "particles/cure.emt" and where it plays.
    velmara::particlesystem::Emitter cureEffect;
    LevelPoint cureEffectPoint{0, 0};

private:
    // The repair button (heap-owned through contextButton) while ruined,
    // the cure sign while intact with sick workers, else none.
    void refreshButton();
    // The shown button is enabled while the stock pays its action's record
    // and enough workers are free.
    void refreshButtonState();
    void cure();
    void startCureEffect();
    bool levelHasSickWorkers() const;

    KindAtlases::Share m_share;
};

} // namespace ruvo

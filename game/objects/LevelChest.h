// A chest on the map that a worker opens once; it stays there open.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/objects/LevelExchanger.h"

#include <cstdint>

namespace ruvo {

class LevelChest : public LevelExchanger {
public:
    explicit LevelChest(uint32_t cell = 0, IntPoint direction = kFacingDown, bool opened = false);

    // The exchanger's element with "type" "chest", and "opened" once it
    // is, so that a chest opened before the save stays open.
    bool save(pugi::xml_node& node) const override;
    // Closed or open, facing its way, with its glint or its gold.
    void update(float seconds) override;
    // Over the body, the hover glow.
    void draw(uint32_t layer) override;
    // Opening (1) while closed.
    uint32_t getActionMask() const override { return opened ? 0u : kExchange; }
    // The exchanger's completion; the chest is open from then on.
    void completeAction() override;
    void applySettings() override { action.rate = g_chestOpenRate; }

    // 0 .. 5: closed facing right, open right, closed down, open down,
    // closed left, open left.
    uint32_t animationNumber() const;

    // "spring/chest" and "spring/chest_shadow".
    static KindAtlases& atlases();

    bool opened = false;

private:
    KindAtlases::Share m_share;
    // The animation both sprites play, none before the first update.
    uint32_t m_shown = UINT32_MAX;
};

} // namespace ruvo

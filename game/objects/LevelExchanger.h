// A map object that takes resources and gives a drop in return: its one
// action costs what it needs, and completing it leaves its reward as the
// stored output that comes out as drops.
#pragma once

#include "game/app/Settings.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelDrop.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelExchanger : public LevelObject {
public:
    // The one action: a worker talks with the character or opens the chest.
    static constexpr uint32_t kExchange = 1;
    // A reward carries resources (0), an effect (1 .. 5) or a piece (6 .. 9).
    static constexpr uint32_t kLastDropKind = 9;
    // Facing down, the side from which the map is seen.
    static constexpr IntPoint kFacingDown{0, 1};

    // Facing the direction, with its worker's place taken from the kind's
    // point for that direction; the action costs nothing and has no rate
    // until the reader and applySettings fill it.
    LevelExchanger(uint32_t cell, IntPoint direction, const ExchangerKind<3>& kind);

    // The reader of an "exchanger" element: the bandit, indus or chest its
    // "type" names, facing its "direction", needing its child "needed" and
    // giving its child "droped"; at cell 0 (the element factory places it).
    // Null for any other type and for a reward of no drop kind.
    static LevelExchanger* create(const pugi::xml_node& element);

    // The element "exchanger": position, "direction", and the children
    // "needed" and "droped" when they hold anything; each kind adds its
    // "type".
    bool save(pugi::xml_node& node) const override;
    // The exchange, whatever the bit.
    const ActionDesc* getActionDesc(uint32_t) const override { return &action; }
    // The progress grows at the action's rate.
    bool progressAction(uint32_t bit, float seconds) override;
    // The reward, when there is one, becomes the stored output.
    void completeAction() override;
    uint32_t getActionMask() const override { return kExchange; }
    // Takes the kind's rate from the balance data into the action.
    virtual void applySettings() {}

    // 0 right, 1 down, 2 left: which of the kind's points and pictures.
    uint32_t facing() const;

    // (1, 0) right, (0, 1) down, (-1, 0) left.
    IntPoint direction;
    // What the exchange costs (the level's "needed") and how fast it goes.
    ActionDesc action;
    // What the exchange gives (the level's "droped").
    DropContent reward;
};

} // namespace ruvo

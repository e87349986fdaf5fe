// A chest on the map that a worker opens once; it stays there open.
#pragma once

#include "game/objects/LevelExchanger.h"

namespace ruvo {

class LevelChest : public LevelExchanger {
public:
    explicit LevelChest(uint32_t cell = 0);

    // Opening (1) while closed.
    uint32_t getActionMask() const override { return opened ? 0u : 1u; }
    // The exchanger's completion; the chest is open from then on.
    void completeAction() override;

    bool opened = false;
};

} // namespace ruvo

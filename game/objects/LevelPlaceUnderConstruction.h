// The empty plot on which the player raises a hut, quarry, arable field,
// grove or statue tower. While a build runs the site hosts the new building and hands the
// action on to it; when the build completes the building takes its place.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelObject.h"

namespace ruvo {

class LevelPlaceUnderConstruction : public LevelObject {
public:
    // A 2 x 2 plot: what stands on it in the main sprite, its dug ground
    // (frame 1) in the second sprite, and the shadow.
    explicit LevelPlaceUnderConstruction(uint32_t cell = 0);
    ~LevelPlaceUnderConstruction() override;

    // The "build" record of the kind of a build bit; the default record for
    // any other bit.
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    // One build bit for each kind the level lets the player raise.
    uint32_t getActionMask() const override;
    // The building of a build bit (2 hut, 4 quarry, 8 arable field, 16
    // grove, 32 statue tower) is created at the site; any other bit hosts
    // none.
    void startAction(uint32_t action) override;
    bool progressAction(uint32_t action, float seconds) override;
    void cancelAction() override;
    // The hosted building completes first, then the site ("worker_finish_work"
    // with the site's cell), then "construct_new_object" with the site's cell.
    // The site is then replaced by its building.
    void completeAction() override;

    // The atlases of every site: the plot, then its shadow.
    static KindAtlases& atlases();

    // Owned through its reference count; null while no build runs.
    LevelBuilding* building = nullptr;

private:
    KindAtlases::Share m_share;
};

} // namespace ruvo

// The empty plot on which the player raises a hut, quarry, arable field,
// grove or statue tower. While a build runs the site hosts the new building and hands the
// action on to it; when the build completes the building takes its place.
#pragma once

#include "engine/video/Sprite.h"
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

    // Names the element "place_under_construction"; a build under way is
    // not kept, so the site is written as a plain one.
    bool save(pugi::xml_node& node) const override;
    // While a build runs the player watches the building go up on the
    // plot: its frames, dust and sound stand in for the site's own.
    void update(float seconds) override;
    // The same for the picture, then on layer 16 the marker of a site no
    // worker can reach.
    void draw(uint32_t layer) override;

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
    // The hosted building completes, which adds the build's yields to the
    // building and posts the one "worker_finish_work" (the building stands
    // on the site's cell); a site without a building does both itself.
    // The site is then replaced by its building, and "construct_new_object"
    // follows with the site's cell.
    void completeAction() override;

    // The atlases of every site: the plot, then its shadow.
    static KindAtlases& atlases();

    // Owned through its reference count; null while no build runs.
    LevelBuilding* building = nullptr;
    // Shown while no worker can reach the site, at markerPoint.
    velmara::video::Sprite marker;
    LevelPoint markerPoint{0, 0};

private:
    bool isMarkerShown() const;

    KindAtlases::Share m_share;
};

} // namespace ruvo

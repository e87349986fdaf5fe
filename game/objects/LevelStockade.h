// The stockade, an obstacle that the player breaks rather than builds: one
// segment of a wooden fence on one cell. Segments side by side in a map
// row make one fence that is broken as one: a single order for the whole
// fence, its workers, costs and wood growing with its length, and every
// segment left broken when the work is done.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruvo {

class LevelStockade : public LevelBuilding {
public:
    // The one order a standing fence offers: break it.
    static constexpr uint32_t kBreak = 1;

    // Built and intact, with one of the four looks at random; the building
    // reader places it and applies the level's grade and ruined state.
    explicit LevelStockade(uint32_t cell = 0);
    ~LevelStockade() override;

    // Appends the type key, then the building's attributes.
    bool save(pugi::xml_node& node) const override;
    // Counts the fence again until its break starts, then the base update.
    void update(float seconds) override;
    // Of the whole fence only the segment the break was ordered at shows
    // the progress and the button, so that they appear once.
    void draw(uint32_t layer) override;
    // The whole fence's record for its one order, a default record else.
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    // Every segment of the fence advances with the work on this one.
    bool progressAction(uint32_t bit, float seconds) override;
    // The order starts on every segment of the fence; this one holds it.
    void startAction(uint32_t bit) override;
    // The order stops on every segment of the fence.
    void cancelAction() override;
    // The whole fence breaks (breakChain).
    void completeAction() override;
    // Its one order while it stands, nothing once broken.
    uint32_t getActionMask() const override;
    // The segment's look, standing or broken.
    void refreshSprites() override;

    // Breaks this segment and, through its row, every segment of its
    // fence still standing: each is ruined and leaves a broken segment in
    // its place. from is the cell the break came from (kNoCell for the
    // segment that was worked on). Only the segment the order was given
    // at yields the fence's wood.
    void breakChain(uint32_t from);
    // The segment of the fence that holds its running order, for a click
    // on any of its segments; this one while none runs.
    LevelStockade* orderedSegment();

    // The atlases of every stockade: body, then shadow.
    static KindAtlases& atlases();

    // The action record of the whole fence: one segment's record scaled by
    // the fence's length.
    ActionDesc chainRecord;
    // The other standing segments of the fence when it was last counted.
    uint32_t chainLength = 0;
    // The fence is counted again whenever it changes until its break
    // starts, so that the record stays fixed while it is worked on.
    bool needsRecount = true;
    // Set on the segment the fence's break was ordered at.
    bool started = false;
    // Which of the four looks the segment shows (0 .. 3).
    uint32_t variant = 0;

private:
    // The fences of the segment's level as a look-up or a count saw them:
    // how many segments had gone and how many had stood up or fallen in
    // every level, and the level's object list. A segment joins a fence by
    // joining the list, and leaves it by going or by falling.
    struct FenceState {
        uint64_t segmentsGone = ~uint64_t(0);
        uint64_t standingChanged = ~uint64_t(0);
        const Level* level = nullptr;
        size_t objects = 0;
        bool sameSegments(const FenceState& other) const
        {
            return segmentsGone == other.segmentsGone && level == other.level && objects == other.objects;
        }
        bool operator==(const FenceState& other) const
        {
            return sameSegments(other) && standingChanged == other.standingChanged;
        }
    };
    FenceState fenceState() const;

    // The segment on the cell beside this one (step -1 or +1) in the same
    // map row; null at the row's end or without one.
    LevelStockade* neighbour(int32_t step) const;
    // The cell beside this one in its map row; none at the row's end.
    uint32_t besideCell(int32_t step) const;
    // Looks up both neighbours of every segment of the level in one pass
    // over its objects, and of this one.
    void linkSegments() const;
    // Notes when the segment stands up or falls (ruined, or a decoration),
    // which changes its fence.
    void noteStanding();
    // The other segments of the fence along the row, the left run then the
    // right run, each up to the first segment that fails the test.
    std::vector<LevelStockade*> otherSegments(bool (*belongs)(const LevelStockade&)) const;
    // Counts the fence and gives every segment of it that still counts its
    // length, record and work cells, when the length changed since that
    // segment's last count.
    void recount();
    void takeCount(std::vector<LevelStockade*> chain);
    // Every segment's work cells, shifted to this segment's cell, with
    // priorities apart for each segment so that the whole fence's workers
    // find places of their own.
    void rebuildCells(std::vector<LevelStockade*> chain);
    // Breaks the neighbour a step away when it still stands.
    void breakNeighbour(int32_t step, uint32_t from);

    KindAtlases::Share m_share;
    // The neighbours at -1 and +1 as last looked up, valid while the
    // level's segments are the same.
    mutable LevelStockade* m_beside[2] = {};
    mutable FenceState m_linked;
    // The fence as this segment's record was last counted.
    FenceState m_counted;
    bool m_standing = true;
};

} // namespace ruvo

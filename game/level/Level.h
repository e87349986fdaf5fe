// One loaded level as the game shell sees it: creation, staged loading,
// the per-frame calls, and the state, stock and result it reads back.
#pragma once

#include "game/level/Scenario.h"

#include <cstdint>
#include <vector>

namespace pugi {
class xml_document;
}

namespace velmara {
class String;
}

namespace ruvo {

class LevelObject;
struct ActionDesc;

// Level states.
enum LevelState : int32_t {
    kLevelWaitingForOrder = 0,
    kLevelRunning = 1,
    kLevelCompletionImage = 2,
    kLevelStatisticsShown = 3,
    kLevelStatisticsClosed = 4,
};

struct LevelCamera {
    float position;  // 0..1 along the map
    float target;
};

struct LevelPoint {
    int32_t x;
    int32_t y;
};

class Level {
public:
    static constexpr unsigned kResultCount = 17;
    static constexpr unsigned kStockCount = 5;  // rock, wood, food, sandal, mana

    Level();
    virtual ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    virtual bool load(const velmara::String& path);
    virtual void draw(uint32_t passMask);
    virtual void update(float seconds, const LevelPoint* cursor);
    virtual void simulate(float seconds);

    // One loading stage per call; *document is created on the first call
    // and destroyed (set null) after the last. False when the level cannot
    // be loaded.
    bool loadByIterations(const velmara::String* path, pugi::xml_document** document, float* progress);
    void start();
    static LevelPoint cameraOffset(const LevelCamera& camera);

    // Takes over the reference the caller holds.
    void addObject(LevelObject* object);
    // The object whose own cell or footprint covers the cell; the later
    // one in the list when two do; null when none.
    LevelObject* objectAtCell(uint32_t cell) const;
    // The object whose entrance cell that is; null when none.
    LevelObject* objectByEntranceCell(uint32_t cell) const;
    // Takes out every object that is replaced and holds no stored output;
    // "all_places_builded" follows each removal after which no building
    // site is left.
    void removeFinishedObjects();
    unsigned countPlacesUnderConstruction() const;
    // Adds the five amounts to the stock and posts "resources_increase".
    void addResources(const uint32_t amounts[kStockCount]);
    // A drop released by source (null for none) has come onto the map.
    void spawnDrop(const LevelObject* source);
    // The player took a drop of that kind and five amounts.
    void onDropTaken(const uint32_t content[6]);
    bool getActionsWithFreeCells(uint32_t action) const;
    int32_t getCursorKind(const LevelPoint& cursor) const;
    bool isObjectEngaged(const LevelObject* object) const;

    // True while the game calls simulate: not waiting for the first order
    // and not finished.
    bool simulates() const { return state != kLevelWaitingForOrder && state != kLevelStatisticsClosed; }

    int32_t state = kLevelWaitingForOrder;
    LevelCamera camera{0.0f, 0.0f};
    uint32_t stock[kStockCount] = {};
    // r0 grade 2..5, r1 score, r2..r16 further amounts; complete in state 4.
    uint32_t result[kResultCount] = {};
    float timeLeft = 0.0f;
    // From the level file: what start puts in place.
    uint32_t startingStock[kStockCount] = {};
    float playTime = 0.0f;
    // While set the player may pick only what the tutorial hint targets.
    bool lockInput = false;
    LevelObject* hoveredObject = nullptr;
    std::vector<LevelObject*> objects;
    Scenario scenario;
};

extern Level* g_level;

} // namespace ruvo

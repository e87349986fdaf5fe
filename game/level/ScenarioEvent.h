// What happens in play, posted for the level's scenario script: one record
// per happening, queued game-wide and read whole once per level frame.
#pragma once

#include "engine/core/FixedString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruvo {

enum ScenarioEventKind : uint32_t {
    kEventNone = 0,  // no producer posts it: a trigger on an unknown name never fires
    kEventLevelStart = 1,
    kEventDialogClose = 2,
    kEventWorkerStartWork = 3,
    kEventWorkerFinishWork = 4,
    kEventDropSpawn = 5,
    kEventDropTaken = 6,
    kEventConstructNewObject = 7,
    kEventResourcesIncrease = 8,
    kEventAllPlacesBuilded = 9,
};

struct ScenarioEvent {
    // The number in decimal ("%u"); ten digits at most, so it always fits.
    ScenarioEvent(uint32_t kind, uint32_t number);
    // Null counts as the empty text. A text of 32 characters or more does
    // not fit and leaves the parameter empty rather than overrunning it.
    ScenarioEvent(uint32_t kind, const char* text);
    // Copies the kind and the text up to its terminator.
    ScenarioEvent(const ScenarioEvent& other);
    ScenarioEvent& operator=(const ScenarioEvent& other);

    uint32_t kind;
    velmara::FixedString<32> parameter;
};

using ScenarioEventQueue = std::vector<ScenarioEvent>;

// Null until the game creates the queue at start-up.
extern ScenarioEventQueue* g_scenarioEvents;

void createScenarioEvents();
// Frees the queue and its storage.
void deleteScenarioEvents();
ScenarioEventQueue* scenarioEvents();
// Appends a copy at the end; nothing while there is no queue.
void postScenarioEvent(const ScenarioEvent& event);
// Empties the queue and keeps its storage for the next frame's events.
void clearScenarioEvents();
// Drops the events queued after the first count ones: a level that plays
// for show posts them for no script.
void dropScenarioEventsAfter(size_t count);

} // namespace ruvo

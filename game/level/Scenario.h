// The level's scenario script: situations that wait for one scenario event
// each and then run their actions.
#pragma once

#include "engine/core/FixedString.h"
#include "game/level/ScenarioEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace ruvo {

class Level;

struct ScenarioTrigger {
    uint32_t kind = 0;
    velmara::FixedString<32> params;
    std::vector<velmara::FixedString<32>> actionTypes;
    std::vector<velmara::FixedString<32>> actionParams;  // one per action type
    bool onetime = false;
    bool fired = false;
};

class Scenario {
public:
    // Runs one action with its params; false stops the trigger's remaining
    // actions.
    using ActionHandler = bool (*)(Scenario& scenario, const char* params);

    // "level_start" 1 ... "all_places_builded" 9; any other name 0.
    static uint32_t parseEvent(const char* name);

    // Appends the situations of a level file's "scripts" element, in
    // document order. A situation without a trigger, an unknown event or
    // action name, a text too long to keep, or an action whose params lack
    // a number it needs is still appended as written (such an action stops
    // its trigger when it runs); false then, with the first fault described
    // in loadFault.
    bool load(const pugi::xml_node& element);

    // Matches every queued event, in queue order, against the triggers that
    // have not fired, in their order; the queue is left as it is.
    void step(const ScenarioEventQueue* queue);

    // The six action types by name, with the handler that the part of the
    // game owning the effect installs. An action whose handler is not
    // installed does nothing and lets the next one run.
    static bool setActionHandler(const char* type, ActionHandler handler);

    Level* level = nullptr;
    std::vector<ScenarioTrigger> triggers;
    // Empty while every situation read so far is sound.
    std::string loadFault;

private:
    bool matches(const ScenarioTrigger& trigger, const ScenarioEvent& event) const;
    void runActions(const ScenarioTrigger& trigger);
};

} // namespace ruvo

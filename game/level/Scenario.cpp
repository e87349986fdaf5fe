#include "game/level/Scenario.h"

#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/ui/DialogBubble.h"

#include <cstdlib>
#include <cstring>

namespace ruvo {

namespace {

struct ActionEntry {
    const char* type;
    Scenario::ActionHandler handler;
};

bool lockInput(Scenario& scenario, const char* params)
{
    if (scenario.level != nullptr)
        scenario.level->hintRestriction = std::strcmp(params, "true") == 0;
    return true;
}

bool startDialog(Scenario&, const char* params)
{
    if (g_dialogBubble != nullptr)
        g_dialogBubble->show(velmara::String(params), false);
    return true;
}

ActionEntry g_actions[] = {
    {"start_dialog", &startDialog},         {"lock_input", &lockInput},         {"show_tutorial", nullptr},
    {"show_tutorial_object", nullptr}, {"show_tutorial_drop", nullptr},    {"hide_tutorial", nullptr},
};

// Decimal digits only, as the cell texts are written; anything else is no
// cell at all.
bool parseCell(const char* text, uint32_t* cell)
{
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (*end != 0 || value > 0xFFFFFFFFul)
        return false;
    *cell = static_cast<uint32_t>(value);
    return true;
}

// Five decimal amounts separated by blanks; missing ones count as 0.
void parseAmounts(const char* text, uint32_t amounts[Level::kStockCount])
{
    for (unsigned i = 0; i < Level::kStockCount; ++i) {
        char* end = nullptr;
        unsigned long value = std::strtoul(text, &end, 10);
        amounts[i] = end != text ? static_cast<uint32_t>(value) : 0u;
        text = end;
    }
}

} // namespace

void Scenario::load(const pugi::xml_node&) {}

uint32_t Scenario::parseEvent(const char* name)
{
    static const char* const kNames[] = {"level_start",        "dialog_close", "worker_start_work",
                                         "worker_finish_work", "drop_spawn",   "drop_taken",
                                         "construct_new_object", "resources_increase", "all_places_builded"};
    if (name == nullptr)
        return 0;
    for (uint32_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
        if (std::strcmp(name, kNames[i]) == 0)
            return i + 1;
    }
    return 0;
}

bool Scenario::setActionHandler(const char* type, ActionHandler handler)
{
    if (type == nullptr)
        return false;
    for (ActionEntry& entry : g_actions) {
        if (std::strcmp(entry.type, type) == 0) {
            entry.handler = handler;
            return true;
        }
    }
    return false;
}

bool Scenario::matches(const ScenarioTrigger& trigger, const ScenarioEvent& event) const
{
    if (trigger.kind == kEventResourcesIncrease) {
        if (level == nullptr)
            return false;
        uint32_t wanted[Level::kStockCount];
        parseAmounts(trigger.params.c_str(), wanted);
        for (unsigned i = 0; i < Level::kStockCount; ++i) {
            if (level->stock[i] < wanted[i])
                return false;
        }
        return true;
    }
    if (trigger.kind == kEventWorkerStartWork && trigger.params == "quarry") {
        uint32_t cell = 0;
        if (level == nullptr || !parseCell(event.parameter.c_str(), &cell))
            return false;
        const LevelObject* object = level->objectAtCell(cell);
        return dynamic_cast<const LevelQuarry*>(object) != nullptr;
    }
    return trigger.params.length() == event.parameter.length() &&
           std::memcmp(trigger.params.c_str(), event.parameter.c_str(), event.parameter.length()) == 0;
}

void Scenario::runActions(const ScenarioTrigger& trigger)
{
    size_t count = trigger.actionTypes.size();
    for (size_t i = 0; i < count; ++i) {
        const char* type = trigger.actionTypes[i].c_str();
        if (*type == 0)
            continue;
        const char* params = i < trigger.actionParams.size() ? trigger.actionParams[i].c_str() : "";
        for (const ActionEntry& entry : g_actions) {
            if (std::strcmp(entry.type, type) != 0)
                continue;
            if (entry.handler != nullptr && !entry.handler(*this, params))
                return;
            break;
        }
    }
}

void Scenario::step(const ScenarioEventQueue* queue)
{
    if (queue == nullptr)
        return;
    // By index: an action may post further events, which this step reads too.
    for (size_t e = 0; e < queue->size(); ++e) {
        ScenarioEvent event = (*queue)[e];
        for (size_t t = 0; t < triggers.size(); ++t) {
            ScenarioTrigger& trigger = triggers[t];
            // Kind 0 stands for a name outside the table: it never fires.
            if (trigger.fired || trigger.kind == kEventNone || trigger.kind != event.kind)
                continue;
            if (!matches(trigger, event))
                continue;
            trigger.fired = true;
            runActions(trigger);
        }
    }
}

} // namespace ruvo

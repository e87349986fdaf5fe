/*
 * Builds scenario events and manages the single game-wide queue they are posted to. The queue is
 * created once and is null before creation and after deletion. Every posting, clearing and
 * dropping function does nothing while it is null.
 */
#include "game/level/ScenarioEvent.h"

namespace ruvo {

ScenarioEventQueue* g_scenarioEvents = nullptr;

ScenarioEvent::ScenarioEvent(uint32_t kind_, uint32_t number) : kind(kind_)
{
    // The %u text of a uint32_t is at most ten digits, well inside 31 characters.
    parameter.format("%u", number);
}

ScenarioEvent::ScenarioEvent(uint32_t kind_, const char* text) : kind(kind_)
{
    // assign leaves a text that does not fit unchanged, here empty.
    if (text != nullptr)
        parameter.assign(text);
}

ScenarioEvent::ScenarioEvent(const ScenarioEvent& other) : kind(other.kind)
{
    // Copying through c_str takes only the text up to its terminator.
    parameter.assign(other.parameter.c_str());
}

ScenarioEvent& ScenarioEvent::operator=(const ScenarioEvent& other)
{
    kind = other.kind;
    parameter.assign(other.parameter.c_str());
    return *this;
}

void createScenarioEvents()
{
    if (g_scenarioEvents == nullptr)
        g_scenarioEvents = new ScenarioEventQueue;
}

void deleteScenarioEvents()
{
    delete g_scenarioEvents;
    g_scenarioEvents = nullptr;
}

ScenarioEventQueue* scenarioEvents()
{
    return g_scenarioEvents;
}

void postScenarioEvent(const ScenarioEvent& event)
{
    if (g_scenarioEvents != nullptr)
        g_scenarioEvents->push_back(event);
}

void clearScenarioEvents()
{
    // Clearing keeps the vector's capacity, so later posts reuse it.
    if (g_scenarioEvents != nullptr && !g_scenarioEvents->empty())
        g_scenarioEvents->clear();
}

void dropScenarioEventsAfter(size_t count)
{
    // Called only to shrink, so the filler event is never stored; resize just needs a value to
    // accept it.
    if (g_scenarioEvents != nullptr && g_scenarioEvents->size() > count)
        g_scenarioEvents->resize(count, ScenarioEvent(kEventNone, ""));
}

} // namespace ruvo

// The level's shell-facing operations. Loading and play fill these in as
// the map, objects and scenario are built; until then a level is empty.
#include "game/level/Level.h"

#include "engine/core/FixedString.h"
#include "game/level/FireworksShow.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelPlaceUnderConstruction.h"

namespace ruvo {

Level* g_level = nullptr;

Level::Level()
{
    scenario.level = this;
}

Level::~Level()
{
    for (LevelObject* object : objects)
        object->release();
}

bool Level::load(const velmara::String&)
{
    return false;
}

void Level::draw(uint32_t) {}

void Level::update(float, const LevelPoint*)
{
    // The scenario comes last, so it sees what this update posted.
    scenario.step(g_scenarioEvents);
}

void Level::simulate(float) {}

bool Level::loadByIterations(const velmara::String* path, pugi::xml_document** document, float* progress)
{
    // Without a path there is nothing to load; the caller drops the level.
    if (path == nullptr || document == nullptr || progress == nullptr)
        return false;
    *document = nullptr;
    *progress = 0.0f;
    return false;
}

void Level::start()
{
    timeLeft = playTime;
    for (unsigned i = 0; i < kStockCount; ++i)
        stock[i] = startingStock[i];
    state = kLevelWaitingForOrder;
    lockInput = false;
    const LevelPoint origin{0, 0};
    update(0.0f, &origin);
    if (g_fireworksShow != nullptr) {
        g_fireworksShow->setOn(false);
        for (Fireworks& fireworks : g_fireworksShow->fireworks)
            fireworks.reset();
    }
    // Posted last: the first level frame's scenario step reads it.
    postScenarioEvent(ScenarioEvent(kEventLevelStart, ""));
}

LevelPoint Level::cameraOffset(const LevelCamera&)
{
    return LevelPoint{0, 0};
}

bool Level::getActionsWithFreeCells(uint32_t) const
{
    return false;
}

int32_t Level::getCursorKind(const LevelPoint&) const
{
    return 0;
}

bool Level::isObjectEngaged(const LevelObject*) const
{
    return false;
}

void Level::addObject(LevelObject* object)
{
    if (object == nullptr)
        return;
    object->level = this;
    objects.push_back(object);
}

LevelObject* Level::objectAtCell(uint32_t cell) const
{
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if ((*it)->coversCell(cell))
            return *it;
    }
    return nullptr;
}

LevelObject* Level::objectByEntranceCell(uint32_t cell) const
{
    for (LevelObject* object : objects) {
        if (object->entranceCell() == cell)
            return object;
    }
    return nullptr;
}

unsigned Level::countPlacesUnderConstruction() const
{
    unsigned count = 0;
    for (const LevelObject* object : objects) {
        if (dynamic_cast<const LevelPlaceUnderConstruction*>(object) != nullptr && !object->decoration)
            ++count;
    }
    return count;
}

void Level::removeFinishedObjects()
{
    for (size_t i = 0; i < objects.size();) {
        LevelObject* object = objects[i];
        if (!hasOnlyMainFlag(*object)) {
            ++i;
            continue;
        }
        if (hoveredObject == object)
            hoveredObject = nullptr;
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
        LevelObject* replacement = object->replacement;
        object->replacement = nullptr;
        object->release();
        if (countPlacesUnderConstruction() == 0)
            postScenarioEvent(ScenarioEvent(kEventAllPlacesBuilded, ""));
        // The replacement goes to the end and is looked at in this pass too.
        addObject(replacement);
    }
}

void Level::addResources(const uint32_t amounts[kStockCount])
{
    for (unsigned i = 0; i < kStockCount; ++i)
        stock[i] += amounts[i];
    postScenarioEvent(ScenarioEvent(kEventResourcesIncrease, ""));
}

void Level::spawnDrop(const LevelObject* source)
{
    postScenarioEvent(ScenarioEvent(kEventDropSpawn, source != nullptr ? source->cellIndex : 0u));
}

void Level::onDropTaken(const uint32_t content[6])
{
    velmara::FixedString<32> text("%1 : %2 %3 %4 %5 %6");
    for (unsigned i = 0; i < 6; ++i) {
        velmara::FixedString<16> number;
        number.format("%u", content[i]);
        text.arg(number.c_str());
    }
    postScenarioEvent(ScenarioEvent(kEventDropTaken, text.c_str()));
}

} // namespace ruvo

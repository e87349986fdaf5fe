// The level's shell-facing operations. Loading and play fill these in as
// the map, objects and scenario are built; until then a level is empty.
#include "game/level/Level.h"

#include "game/level/LevelObject.h"

namespace ruvo {

Level* g_level = nullptr;

Level::Level() = default;
Level::~Level() = default;

bool Level::load(const velmara::String&)
{
    return false;
}

void Level::draw(uint32_t) {}
void Level::update(float, const LevelPoint*) {}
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
    state = kLevelWaitingForOrder;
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

} // namespace ruvo

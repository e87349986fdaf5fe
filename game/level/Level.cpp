// The level's model: construction and clearing, start, and the queries the
// objects, units and windows ask of it. Loading is in LevelLoad.cpp.
#include "game/level/Level.h"

#include "engine/core/FixedString.h"
#include "engine/sound/Instance.h"
#include "engine/sound/Sound.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/level/FireworksShow.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelFog.h"
#include "game/level/LevelObject.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/RoadTiles.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelBandit.h"
#include "game/objects/LevelChest.h"
#include "game/objects/LevelIndus.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelSoldier.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/DropLabels.h"

#include <algorithm>
#include <cmath>

namespace ruvo {

Level* g_level = nullptr;

namespace {

// The objects of kind T that are not decorations and pass the test.
template <typename T, typename Test>
unsigned countOnMap(const std::vector<LevelObject*>& objects, Test test)
{
    unsigned count = 0;
    for (const LevelObject* object : objects) {
        // dynamic_cast lets one loop count any kind, including subclasses of T.
        const T* kind = dynamic_cast<const T*>(object);
        if (kind != nullptr && !kind->decoration && test(*kind))
            ++count;
    }
    return count;
}

template <typename T>
unsigned countOnMap(const std::vector<LevelObject*>& objects)
{
    return countOnMap<T>(objects, [](const T&) { return true; });
}

// The 1-based index of the cell at (column, row), 0 off the map.
uint32_t neighbourOf(int32_t column, int32_t row)
{
    // Returning index + 1 leaves 0 free to mean off the map, so cell 0 is stored as 1.
    if (!LevelGrid::isValidCell(column, row))
        return 0;
    return LevelGrid::cellIndex(column, row) + 1;
}

void linkNeighbours(NavigationRecord grid[LevelGrid::kCellCount])
{
    for (uint32_t i = 0; i < LevelGrid::kCellCount; ++i) {
        const GridCell cell = LevelGrid::cellFromIndex(i);
        NavigationRecord& record = grid[i];
        // The four links are row − 1, column + 1, row + 1 and column − 1, in that order; a cell on
        // the map's edge gets 0 on that side.
        record.neighbours[0] = neighbourOf(cell.column, cell.row - 1);
        record.neighbours[1] = neighbourOf(cell.column + 1, cell.row);
        record.neighbours[2] = neighbourOf(cell.column, cell.row + 1);
        record.neighbours[3] = neighbourOf(cell.column - 1, cell.row);
    }
}

template <typename T>
void releaseAll(std::vector<T*>& list)
{
    for (T* item : list)
        item->release();
    list.clear();
}

template <typename T>
void deleteAll(std::vector<T*>& list)
{
    for (T* item : list)
        delete item;
    list.clear();
}

} // namespace

namespace {

// The levels that exist now: the main menu's background level can live
// beside the one being played, and both draw from the shared atlases.
int s_liveLevels = 0;

} // namespace

Level::Level()
{
    // Counted before anything else; clear() reads the count to decide about the shared atlases.
    ++s_liveLevels;
    scenario.level = this;
    // Both navigation grids get the same neighbour links.
    linkNeighbours(unitsGrid);
    linkNeighbours(secondGrid);
}

Level::~Level()
{
    // clear() runs while this level is still counted, so a count of 1 there means it is the last
    // one.
    clear();
    --s_liveLevels;
}

void Level::clear()
{
    if (hoverObject != nullptr)
        hoverObject = nullptr;
    // Job targets are given back before the objects themselves are released.
    for (LevelJob& job : jobs) {
        if (job.target != nullptr)
            job.target->release();
    }
    jobs.clear();
    releaseAll(objects);
    // The labels give their drops back while the drops' pictures still
    // exist.
    if (g_dropLabels != nullptr)
        g_dropLabels->reset();
    releaseAll(drops);
    // Workers, ghosts and soldiers are deleted outright, whereas objects and drops are released.
    deleteAll(workers);
    deleteAll(ghosts);
    deleteAll(soldiers);
    for (BackgroundSprite& record : backgroundSprites)
        delete record.sprite;
    backgroundSprites.clear();
    delete background;
    background = nullptr;
    delete roadSprite;
    roadSprite = nullptr;
    delete clouds;
    clouds = nullptr;
    if (fogLayer != nullptr) {
        fogLayer->release();
        delete fogLayer;
        fogLayer = nullptr;
    }
    velmara::sound::stopAndRelease(music);
    for (velmara::sound::Instance*& instance : ambientInstances)
        velmara::sound::stopAndRelease(instance);
    velmara::video::deleteAtlases(m_atlases);
    // The shared atlases go with the last level; another level's objects
    // may still draw from them.
    if (s_liveLevels <= 1)
        releaseObjectAtlases();
}

velmara::video::Sprite* Level::makeSprite(const char* atlasPath)
{
    if (atlasPath == nullptr || atlasPath[0] == '\0')
        return nullptr;
    velmara::video::TextureAtlas* atlas = velmara::video::loadAtlas(atlasPath);
    if (atlas == nullptr)
        return nullptr;
    // Only the atlas is recorded; clear() deletes it with the level, while the returned sprite is
    // the caller's to hold.
    m_atlases.push_back(atlas);
    return new velmara::video::Sprite(atlas);
}

bool Level::load(const velmara::String& path)
{
    pugi::xml_document* document = nullptr;
    float progress = 0.0f;
    bool loaded = true;
    // Steps until progress reaches 1 or a step fails; the document is destroyed either way and the
    // last step's result is returned.
    while (loaded && progress < 1.0f)
        loaded = loadByIterations(&path, &document, &progress);
    destroyDocument(&document);
    return loaded;
}


void Level::start()
{
    // 1. The music plays once; the ambient sounds loop.
    velmara::sound::stopAndRelease(music);
    // Any instance from an earlier start is stopped and released first, so calling start() again
    // does not stack sounds.
    music = velmara::sound::spawnInstance(musicFile, 0);
    for (unsigned i = 0; i < kAmbientCount; ++i) {
        velmara::sound::stopAndRelease(ambientInstances[i]);
        // Ambient slots with no file stay null and are skipped when playing.
        if (!ambientSounds[i].filename.empty())
            ambientInstances[i] = velmara::sound::spawnInstance(ambientSounds[i].filename, 1);
    }
    // 2.
    timeLeft = playTime;
    for (unsigned i = 0; i < kStockCount; ++i)
        stock[i] = startingStock[i] > 0 ? uint32_t(startingStock[i]) : 0u;
    // 3.
    std::fill(std::begin(statistics), std::end(statistics), 0u);
    state = kLevelWaitingForOrder;
    objectsNotified = false;
    hintRestriction = false;
    idleHintTimer = kIdleHintTime;
    // The tasks are measured before a startup dialog holds the level's
    // measuring back: the task panel's first lines count what the map
    // already holds (a totem that burns from the start).
    checkTasks();
    // 4.
    if (!startupDialog.empty() && g_dialogBubble != nullptr)
        g_dialogBubble->show(startupDialog, false);
    // 5.
    for (DropEffect& effect : effects)
        effect = DropEffect{};
    // 6.
    const LevelPoint origin{0, 0};
    update(0.0f, &origin);
    // 7.
    if (music != nullptr && music->playing == 0)
        music->play(false, 0.0f);
    for (unsigned i = 0; i < kAmbientCount; ++i) {
        velmara::sound::Instance* instance = ambientInstances[i];
        if (instance == nullptr)
            continue;
        // Only positioned 2D instances take a pan; every instance gets its volume clamped to 0..1
        // and loops.
        if (auto* placed = dynamic_cast<velmara::sound::Instance2D*>(instance))
            placed->pan = std::clamp(ambientSounds[i].panning, -1.0f, 1.0f);
        instance->volume = std::clamp(ambientSounds[i].volume, 0.0f, 1.0f);
        instance->play(true, 0.0f);
    }
    // 8.
    if (g_fireworksShow != nullptr) {
        // Turning the show off clears fireworks and sounds left over from an earlier win.
        g_fireworksShow->setOn(false);
        for (Fireworks& fireworks : g_fireworksShow->fireworks)
            fireworks.reset();
    }
    // 9. Posted last: the first level frame's scenario step reads it.
    postScenarioEvent(ScenarioEvent(kEventLevelStart, ""));
}

LevelPoint Level::cameraOffset(const LevelCamera& camera)
{
    // The left screen edge in map pixels: position 0.5 with a 1280-wide target gives kMapWidth / 2
    // − 640; y is always 0.
    return LevelPoint{int32_t(camera.position * float(kMapWidth)) - g_renderTargetWidth / 2, 0};
}

void Level::clampCamera()
{
    const int32_t target = int32_t(camera.target * float(kMapWidth));
    const int32_t half = g_renderTargetWidth / 2;
    // Only a target within half a screen of either map end moves position, e.g. target 0 with a
    // 1280-wide target sets 640 / kMapWidth; the clamp keeps it in 0..1 when the map is narrower
    // than half the target.
    if (target < half)
        camera.position = std::clamp(float(half) / float(kMapWidth), 0.0f, 1.0f);
    else if (target > kMapWidth - half)
        camera.position = std::clamp(float(kMapWidth - half) / float(kMapWidth), 0.0f, 1.0f);
}

void Level::addObject(LevelObject* object)
{
    if (object == nullptr)
        return;
    // A null object is ignored; the object learns its level before any problem is attached.
    object->level = this;
    objects.push_back(object);
    // A flood or a freezing holds every production building; a drought
    // only the fields and groves.
    const bool field = dynamic_cast<LevelArable*>(object) != nullptr || dynamic_cast<LevelGrove*>(object) != nullptr;
    const bool quarry = dynamic_cast<LevelQuarry*>(object) != nullptr;
    const bool struck = ((problem == kProblemFlood || problem == kProblemFreezing) && (field || quarry)) ||
                        (problem == kProblemDrought && field);
    if (!struck)
        return;
    // A level with no problem, or an object of another kind, gets nothing attached.
    static_cast<LevelBuilding*>(object)->attachProblem(uint32_t(problem));
}

namespace {

// Where a unit goes in a sorted list: after every unit it does not precede,
// as a stable re-sort after appending would put it.
template <typename T>
void insertSorted(std::vector<T*>& list, T* unit)
{
    // upper_bound puts the new unit after every unit that compares equal, so equal units keep
    // their arrival order; the list must already be sorted by compareByRowThenDistance.
    const auto at = std::upper_bound(list.begin(), list.end(), unit,
                                     [](const T* a, const T* b) { return Level::compareByRowThenDistance(a, b); });
    list.insert(at, unit);
}

} // namespace

void Level::adoptWorker(LevelWorker* worker)
{
    worker->level = this;
    worker->refreshSprites();
}

void Level::addWorker(LevelWorker* worker)
{
    if (worker == nullptr)
        return;
    // The worker's level and sprites are set before it is placed, and the hut check runs with it
    // already in the list.
    adoptWorker(worker);
    insertSorted(workers, worker);
    checkWorkersReachHut();
}

void Level::addGhost(LevelGhost* ghost)
{
    if (ghost == nullptr)
        return;
    ghost->level = this;
    // Ghosts are appended unsorted.
    ghosts.push_back(ghost);
}

void Level::addSoldier(LevelSoldier* soldier)
{
    if (soldier == nullptr)
        return;
    soldier->level = this;
    // A zero-time sprite update gives a new soldier its pictures before it is sorted into the
    // list.
    soldier->updateSprites(0.0f);
    insertSorted(soldiers, soldier);
}

LevelObject* Level::objectAtCell(uint32_t cell) const
{
    // Searching from the back makes the most recently added object win where several cover the
    // cell.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if ((*it)->coversCell(cell))
            return *it;
    }
    return nullptr;
}

LevelObject* Level::objectByEntranceCell(uint32_t cell) const
{
    // Here the earliest added object with that entrance wins.
    for (LevelObject* object : objects) {
        if (object->entranceCell() == cell)
            return object;
    }
    return nullptr;
}

unsigned Level::countFreeWorkers() const
{
    unsigned count = 0;
    for (const LevelWorker* worker : workers) {
        // New workers and sick workers are both left out.
        if (worker->state != kWorkerNew && !worker->sick)
            ++count;
    }
    return count;
}

unsigned Level::countSickWorkers() const
{
    return unsigned(std::count_if(workers.begin(), workers.end(), [](const LevelWorker* w) { return w->sick; }));
}

unsigned Level::countRuinedBuildings() const
{
    // Broken rocks and stockades are ruins that no one repairs: they are
    // the obstacles' end, not buildings still to restore.
    return countOnMap<LevelBuilding>(objects, [](const LevelBuilding& building) {
        return building.ruined && dynamic_cast<const LevelRock*>(&building) == nullptr &&
               dynamic_cast<const LevelStockade*>(&building) == nullptr;
    });
}

unsigned Level::countPlacesUnderConstruction() const
{
    return countOnMap<LevelPlaceUnderConstruction>(objects);
}

unsigned Level::countTrees() const
{
    return countOnMap<Tree>(objects, [](const Tree& tree) { return !tree.chopped; });
}

unsigned Level::countRoadBlockers() const
{
    return countOnMap<LevelRoadBlocker>(objects);
}

unsigned Level::countInduses() const
{
    return countOnMap<LevelIndus>(objects);
}

unsigned Level::countBandits() const
{
    return countOnMap<LevelBandit>(objects);
}

unsigned Level::countChests(bool opened) const
{
    // Counts either the opened or the still-closed chests, never both.
    return countOnMap<LevelChest>(objects, [opened](const LevelChest& chest) { return chest.opened == opened; });
}

bool Level::isObjectEngaged(const LevelObject* object) const
{
    if (object == nullptr)
        return false;
    // An object counts as engaged whether its job is still queued on the level or already taken by
    // a worker.
    for (const LevelJob& job : jobs) {
        if (job.target == object)
            return true;
    }
    for (const LevelWorker* worker : workers) {
        if (worker->job.target == object)
            return true;
    }
    return false;
}

LevelDrop* Level::findDropFrom(const LevelObject* object) const
{
    for (LevelDrop* drop : drops) {
        // Returns the first match; an object with several drops gives only the earliest added.
        if (drop->source == object)
            return drop;
    }
    return nullptr;
}

bool Level::hasPendingDrop(const LevelObject* object) const
{
    const LevelDrop* drop = findDropFrom(object);
    // A drop already taken from the object does not count.
    return drop != nullptr && !drop->taken;
}

bool Level::pay(const uint32_t cost[kStockCount])
{
    // Every kind is checked before any is taken, so a failed payment changes nothing: stock {5, 2}
    // against cost {3, 3} fails and keeps {5, 2}.
    for (unsigned i = 0; i < kStockCount; ++i) {
        if (stock[i] < cost[i])
            return false;
    }
    for (unsigned i = 0; i < kStockCount; ++i)
        stock[i] -= cost[i];
    stockChanged = true;
    return true;
}

void Level::addResources(const uint32_t amounts[kStockCount])
{
    for (unsigned i = 0; i < kStockCount; ++i)
        stock[i] += amounts[i];
    stockChanged = true;
    // The event is posted on every call, even when every amount is 0.
    postScenarioEvent(ScenarioEvent(kEventResourcesIncrease, ""));
}

void Level::buildRoadTiles()
{
    // The ruvo:: qualifier reaches the free function; unqualified, the name would find this member
    // and call itself.
    ruvo::buildRoadTiles(roads);
}

} // namespace ruvo

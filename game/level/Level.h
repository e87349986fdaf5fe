// One loaded level: the map with everything on it, the player's stock, the
// time limit, the three tasks, the queue of orders and the statistics; its
// staged loading, its start and the queries its objects and windows use.
#pragma once

#include "engine/core/FixedString.h"
#include "engine/core/String.h"
#include "game/level/BackgroundSprite.h"
#include "game/level/DropClickShield.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelJob.h"
#include "game/level/LevelTask.h"
#include "game/level/NavigationRecord.h"
#include "game/level/Scenario.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}

namespace velmara::sound {
class Instance;
}

namespace velmara::video {
class Sprite;
class TextureAtlas;
}

namespace ruvo {

class LevelDrop;
class LevelFog;
class LevelGhost;
class LevelObject;
class LevelSoldier;
class LevelUnit;
class LevelWorker;
struct ActionDesc;
struct DropContent;
struct WorkCell;

// The bits of a drawing pass mask; also the values of a background
// sprite's "draw_pass".
enum DrawPass : uint32_t {
    kPassBackground = 1,
    kPassRoad = 2,
    kPassGroundObjects = 4,
    kPassGroundInterface = 8,
    kPassShadows = 16,
    kPassObjects = 32,
    kPassPostEffects = 64,
};

// The layers an object's draw is asked for.
enum ObjectLayer : uint32_t {
    kLayerGroundInterface = 1,
    kLayerGround = 2,
    kLayerShadow = 4,
    kLayerBody = 8,
    kLayerPostEffect = 16,
    // Over everything of the map, the fog too: what the player must read
    // there (a talker's price in his speech cloud).
    kLayerOverMap = 32,
};

// The layers an object draws its picture in, in the order of the frame
// (Level::draw). The ground interface is none of them: what the interface
// lays on the ground (a statue's guarded square) is no one's picture.
inline constexpr ObjectLayer kPictureLayers[] = {kLayerGround, kLayerShadow, kLayerBody, kLayerPostEffect,
                                                 kLayerOverMap};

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

// An ambient sound of the level file, looped while the level plays.
struct AmbientSound {
    velmara::String filename;
    float panning = 0.0f;
    float volume = 1.0f;
};

// A timed effect of a drop the player took; kind 0 is a free slot.
struct DropEffect {
    uint32_t kind = 0;
    float elapsed = 0.0f;
    float duration = 1.0f;
};

class Level {
public:
    static constexpr unsigned kStatisticsCount = 17;
    static constexpr unsigned kStockCount = 5;  // rock, wood, food, sandal, mana
    static constexpr unsigned kGradeKinds = 5;  // hut, quarry, arable, grove, ruvo
    static constexpr unsigned kTaskCount = 3;
    static constexpr unsigned kAmbientCount = 4;
    static constexpr unsigned kEffectSlots = 3;
    static constexpr uint32_t kCellCount = LevelGrid::kCellCount;
    // The width of the map picture in pixels.
    static constexpr int32_t kMapWidth = 1366;
    static constexpr float kIdleHintTime = 5.0f;

    Level();
    virtual ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Every loading stage in one go.
    virtual bool load(const velmara::String& path);
    // Paints the layers the mask's bits name (LevelDraw.cpp). The game
    // draws the ground with 0x0f and what stands on it with 0x70, with the
    // origin at cameraOffset.
    virtual void draw(uint32_t passMask);
    virtual void update(float seconds, const LevelPoint* cursor);
    virtual void simulate(float seconds);

    // One loading stage per call, chosen by *progress (0 before the first
    // call), which is set to the stage's end value; 1.0 once loaded. The
    // document is created by the first stage and destroyed (set null) by
    // the last. False when the stage fails, with the progress unchanged:
    // the caller then abandons the level and destroys a document still held.
    bool loadByIterations(const velmara::String* path, pugi::xml_document** document, float* progress);
    // Deletes the loader's document, when there is one, and sets it null.
    static void destroyDocument(pugi::xml_document** document);
    void start();
    // Releases everything on the map and the level's pictures and sounds.
    void clear();

    // The grid's conversions, as the level's objects name them.
    static bool isValidCell(int32_t column, int32_t row) { return LevelGrid::isValidCell(column, row); }
    static int32_t rowOfCell(uint32_t index) { return LevelGrid::rowOfCell(index); }
    static int32_t cellInRow(uint32_t index) { return LevelGrid::cellInRow(index); }

    // The drawing offset of the map for a camera: the camera's pixel less
    // half the render target's width.
    static LevelPoint cameraOffset(const LevelCamera& camera);
    LevelPoint cameraOffset() const { return cameraOffset(camera); }
    // Keeps the screen within the map.
    void clampCamera();

    // Takes over the caller's reference; gives a production building this
    // level's building problem.
    void addObject(LevelObject* object);
    // Takes over the worker, keeps the list in drawing order and rescues it
    // when a hut is in reach.
    void addWorker(LevelWorker* worker);
    void addSoldier(LevelSoldier* soldier);
    // Takes over a ghost that has come onto the map; the ghost step puts
    // the list back in drawing order.
    void addGhost(LevelGhost* ghost);
    // The object whose own cell or footprint covers the cell; the later
    // one in the list when two do; null when none.
    LevelObject* objectAtCell(uint32_t cell) const;
    // The object whose entrance cell that is; null when none.
    LevelObject* objectByEntranceCell(uint32_t cell) const;

    unsigned countFreeWorkers() const;
    unsigned countSickWorkers() const;
    // Ruined buildings still to repair; broken rocks and stockades are none.
    unsigned countRuinedBuildings() const;
    unsigned countPlacesUnderConstruction() const;
    unsigned countTrees() const;
    unsigned countRoadBlockers() const;
    unsigned countInduses() const;
    unsigned countBandits() const;
    unsigned countChests(bool opened) const;
    // True when a queued job names the object or a worker works for it.
    bool isObjectEngaged(const LevelObject* object) const;
    LevelDrop* findDropFrom(const LevelObject* object) const;
    // The first drop that came from the object is still on the map.
    bool hasPendingDrop(const LevelObject* object) const;
    // Takes the whole cost from the stock, or nothing when it is short.
    bool pay(const uint32_t cost[kStockCount]);
    // Adds the five amounts to the stock and posts "resources_increase".
    void addResources(const uint32_t amounts[kStockCount]);

    // Queues up to count jobs of the action on the object, one per usable
    // work cell in order of priority; fewer when the object has fewer such
    // cells. Returns how many were queued.
    uint32_t queueJobs(LevelObject* object, uint32_t action, uint32_t count);
    // The wavefront flood over a working copy of a grid, from the records
    // at *distance; true when it reached a target, whose index is *found.
    // *distance ends one past the last wave.
    static bool findPath(NavigationRecord grid[kCellCount], int32_t* distance, uint32_t* found);
    // The cheapest route from one of the start cells to a work cell of the
    // priority (0: any), over the units' grid or the second grid. The route
    // lists the cells from the work cell back towards the start, the start
    // left out, or the start alone when it is a work cell already. Returns
    // the index of the start cell it begins at; the number of start cells
    // when there is no route.
    uint32_t findRoute(const std::vector<WorkCell>& cells, const std::vector<uint32_t>& starts, uint32_t priority,
                       std::vector<uint32_t>& route, bool useUnitsGrid = true) const;
    bool findRouteFrom(const std::vector<WorkCell>& cells, uint32_t start, uint32_t priority,
                       std::vector<uint32_t>& route, bool useUnitsGrid = true) const;
    bool findRouteToCell(uint32_t start, uint32_t target, std::vector<uint32_t>& route, bool useUnitsGrid = true) const;
    // Recomputes both navigation grids from the map and the objects, then
    // who reaches what.
    void rebuildOccupancy();
    // Marks with hideContextButton every object no worker can reach.
    void updateReachability();
    // Disables the objects the fog covers.
    void updateFogDisabled();
    // The level has fog and no lit totem has cleared the cell.
    bool isCellFogged(uint32_t cell) const;
    // Gives at most one queued job to an idle healthy worker, or one cure
    // to an idle sick worker.
    void assignWorkers();
    void assignSickWorkers();
    // The workers' step of a frame.
    void dispatchWorkers(float seconds);
    // Routes the workers waiting for rescue to a hut.
    void checkWorkersReachHut();
    // Deletes the first worker that has faded out on leaving.
    void removeExpiredWorker();
    // The action bits of the mask for which the object has as many usable
    // work cells (of distinct priorities) as the action needs workers.
    uint32_t getActionsWithFreeCells(const LevelObject* object, uint32_t mask) const;
    // Derives the road tile codes from the road kinds.
    void buildRoadTiles();

    // The background sprite records of that pass, in list order.
    void drawSpritesOfLayer(int32_t pass);
    // The drawing order of units: by cell, and within one cell by the
    // square distance of the unit's place in cell units.
    static bool compareByRowThenDistance(const LevelUnit* a, const LevelUnit* b);
    template <typename T>
    static bool isSortedByRowThenDistance(const std::vector<T*>& units)
    {
        return std::is_sorted(units.begin(), units.end(),
                              [](const T* a, const T* b) { return compareByRowThenDistance(a, b); });
    }
    // Puts a unit list back in drawing order after its units moved; a
    // list still in order is left as it is.
    template <typename T>
    static void keepInDrawingOrder(std::vector<T*>& units)
    {
        if (!isSortedByRowThenDistance(units))
            std::stable_sort(units.begin(), units.end(),
                             [](const T* a, const T* b) { return compareByRowThenDistance(a, b); });
    }
    // The drawing order of objects: by cell, and two decorations of one
    // cell by the square length of their shift.
    static bool compareObjects(const LevelObject* a, const LevelObject* b);
    // Sorts the object, worker, soldier and ghost lists into drawing
    // order, keeping the order of equals.
    void sortForDrawing();

    // Input bits of handleInput.
    static constexpr uint32_t kInputDrops = 1;
    static constexpr uint32_t kInputObjects = 2;
    // Hover colours: an order can be given, or none can.
    static constexpr uint32_t kHoverActive = 0xFF00FF00u;
    static constexpr uint32_t kHoverInactive = 0xFFFF0000u;

    // The player's mouse of this frame, in states 0 and 1: takes the drop
    // under the cursor, hits a ghost, fixes a problem, cancels or places
    // an order, opens the trade panel or the action menu. A click it acts
    // on leaves this frame's mouse events.
    void handleInput(float seconds, const LevelPoint& cursor, uint32_t mode);
    // 0 plain, 1 an order can be given, 2 over a ghost, 3 over a ghost
    // while a click is pending.
    int32_t getCursorKind(const LevelPoint& cursor) const;
    // The map point under a cursor point.
    LevelPoint mapPoint(const LevelPoint& cursor) const;
    // The object a click at a map point takes: the one the frame draws
    // last at the point, whatever it draws there (its walls, its ground,
    // its cloud; its shadow never), else the one whose entrance cell holds
    // the point. Decorations and units, which take no order, are looked
    // through. Null for none.
    LevelObject* pickObject(const LevelPoint& point) const;
    // The newest drop on the map whose sprite holds the map point and that
    // is neither taken nor released; null for none. One for the cursor,
    // one for the take.
    LevelDrop* findDropAt(const LevelPoint& point) const;
    LevelDrop* findDropToTake(const LevelPoint& point) const;
    // The ghost a kick at the map point strikes: among the hittable ghosts
    // there, one that a kick destroys, the strongest first; else the
    // weakest. One for the cursor, one for the hit.
    LevelGhost* findGhostAt(const LevelPoint& point) const;
    LevelGhost* findGhostToHit(const LevelPoint& point) const;
    // Kicks the ghost at the map point; true when one was there.
    bool hitGhost(const LevelPoint& point);
    // Takes over the caller's reference to a drop that has come onto the map.
    void spawnDrop(LevelDrop* drop);
    // The player took a drop of that kind and five amounts.
    void onDropTaken(const uint32_t content[6]);
    // Stores the hovered object and picks its highlight colour.
    void setHoverObject(LevelObject* object);
    // The offered bits whose action is not the shared default record and
    // which the stock and the free workers cover.
    uint32_t getAvailableActions(const LevelObject* object, uint32_t offered) const;
    // Pays the action, starts it and queues its jobs; false, with the stock
    // and the object as they were, when the stock is short or no job could
    // be queued.
    bool placeOrder(LevelObject* object, uint32_t bit);
    // Withdraws the object's order while a job of it is still queued or a
    // worker still walks to it, and gives its cost back.
    void cancelOrder(LevelObject* object);

    // The frame (LevelFrame.cpp), in the order update and simulate call
    // them.
    void animateBackground(float seconds);
    void updateObjects(float seconds);
    void updateDrops(float seconds);
    void updateClouds(float seconds);
    // Starts the order chosen in the action menu, or closes a menu whose
    // building's problem can be fixed now; else the trade panel's.
    void takePanelOrders();
    // Starts the trade of the offer chosen in the trade panel and closes it.
    void takeTradeOrder();
    // Updates every exchanger once with 0 seconds while it stands as the
    // hovered object; the hovered object is kept.
    void forEachObjectNotify();
    void stepSoldiers(float seconds);
    void stepGhosts(float seconds);
    void stepObjects(float seconds);
    // Takes the replaced object at that index out of the list with its
    // queued jobs and appends its replacement.
    void swapReplacedObject(size_t index);
    void updateDropEffects(float seconds);
    void spreadSickness(float seconds);
    // One collected drop: its resources, its timed effect, the drop tasks.
    void applyDropEffect(const DropContent& content);
    // A figure may call for help on its own; one that does resets the
    // idle-hint timer.
    bool allowsHelpCall() const;
    float hornOfPlentyFactor() const;
    float scalesFactor() const;


    // The tasks and the end of a won level (LevelCompletion.cpp).
    // Measures the three tasks; completes the level when all are met while
    // it runs.
    void checkTasks();
    // Intact, reachable, idle buildings of the goal's kind at its grade or
    // higher.
    uint32_t countBuildingsForGoal(uint32_t code) const;
    // Ends the level as won: coins, score, the victory picture.
    void complete();
    // A won level's score once more from the stock left now: what reaches
    // the stock after the win (a taken drop still flying to its counter, a
    // load carried home) counts, as the statistics window shows it. The game
    // calls it as it hands the level's results to the profile.
    void settleScore();

    // True while the game calls simulate: not waiting for the first order
    // and not finished.
    bool simulates() const { return state != kLevelWaitingForOrder && state != kLevelStatisticsClosed; }

    // Level settings, read by the loader.
    velmara::FixedString<96> name;
    int32_t startingStock[kStockCount] = {};
    float playTime = 0.0f;
    int32_t maximumGrade[kGradeKinds] = {};
    int32_t problem = 0;
    bool unitsSick = false;
    bool fog = false;

    LevelTask tasks[kTaskCount];

    // Owned; null without a background picture.
    velmara::video::Sprite* background = nullptr;
    std::vector<BackgroundSprite> backgroundSprites;

    // 1 where units may not walk.
    uint8_t blocked[kCellCount] = {};
    // The road kind of each cell (0 none) until the tile codes replace them.
    int32_t roads[kCellCount] = {};
    // Owned; its frames are the road tiles.
    velmara::video::Sprite* roadSprite = nullptr;

    // Each list holds one reference to, or owns, what is in it.
    std::vector<LevelObject*> objects;
    std::vector<LevelDrop*> drops;
    std::vector<LevelWorker*> workers;

    float walkFactor = 1.0f;
    float workFactor = 1.0f;

    std::vector<LevelJob> jobs;

    std::vector<LevelGhost*> ghosts;
    std::vector<LevelSoldier*> soldiers;

    // The dialog key shown when the level starts; empty for none.
    velmara::String startupDialog;
    velmara::String musicFile;
    velmara::sound::Instance* music = nullptr;
    AmbientSound ambientSounds[kAmbientCount];
    velmara::sound::Instance* ambientInstances[kAmbientCount] = {};

    // Owned; null for a level without fog.
    LevelFog* fogLayer = nullptr;

    // Owned; null without a cloud texture.
    velmara::video::Sprite* clouds = nullptr;
    uint8_t cloudAlpha = 255;
    float cloudOffsetX = 0.0f;
    float cloudOffsetY = 0.0f;
    // Texture-coordinate units per second.
    float windX = 0.0f;
    float windY = 0.0f;

    uint32_t stock[kStockCount] = {};
    // Set by every payment and gain; the main bar reads and clears it to
    // let the counters that rose blink.
    bool stockChanged = false;
    float timeLeft = 0.0f;

    LevelObject* hoverObject = nullptr;
    uint32_t hoverColor = 0;

    // The units' grid and the second grid.
    NavigationRecord unitsGrid[kCellCount];
    NavigationRecord secondGrid[kCellCount];

    int32_t state = kLevelWaitingForOrder;
    // Set the first time the level accepts input.
    bool objectsNotified = false;
    LevelCamera camera{0.0f, 0.0f};
    DropEffect effects[kEffectSlots];

    Scenario scenario;
    // While set the player may pick only what the tutorial hint targets.
    bool hintRestriction = false;
    // The screen point of the cursor the last update was given; far off
    // every button while there was none.
    LevelPoint cursor{INT32_MIN, INT32_MIN};

    uint32_t ghostsKilled = 0;
    // Coins, score, then the counters the profile adds up.
    uint32_t statistics[kStatisticsCount] = {};

    float sicknessTimer = 0.0f;
    float idleHintTimer = 0.0f;

private:
    // The loading stages, in order.
    bool readFile(const velmara::String* path, pugi::xml_document** document);
    bool readSettings(const pugi::xml_node& root);
    bool readMusic(const pugi::xml_node& root);
    bool readSounds(const pugi::xml_node& root);
    void readBackground(const pugi::xml_node& root);
    void readCameraAndRoads(const pugi::xml_node& root);
    void readNavigationAndClouds(const pugi::xml_node& root);
    void readObjects(const pugi::xml_node& root);
    void readDialogsAndScripts(const pugi::xml_node& root);
    void readUnits(const pugi::xml_node& root);
    // Makes the worker this level's, before it goes into the list.
    void adoptWorker(LevelWorker* worker);
    void finishLoading(const pugi::xml_node& root, pugi::xml_document** document);
    void countTasksOnTheMap();

    // The steps of draw.
    void drawRoads();
    void drawObjectsOfLayer(uint32_t layer);
    void drawShadows();
    void drawCellsInDepthOrder();
    void drawPostEffects();
    void drawClouds();
    // The talkers a worker goes to are drawn once more above the fog.
    static bool drawnAboveFog(const LevelObject& object);

    // A sprite over the atlas of that path, which the level keeps until it
    // is cleared; null when the atlas does not load.
    velmara::video::Sprite* makeSprite(const char* atlasPath);

    std::vector<velmara::video::TextureAtlas*> m_atlases;
    // Where the pointer just took a drop, which keeps the click there.
    DropClickShield m_dropShield;
};

extern Level* g_level;

// Seconds until the next drop may be taken, for the whole game.
extern float g_dropPickCooldown;

} // namespace ruvo

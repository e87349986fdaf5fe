// The level's general worker, which carries out the player's orders. For
// now it takes jobs, runs its route to them, works until the action is done
// and stands idle again; its idle walks, loads, animations and sprites come
// with the worker itself.
#pragma once

#include "game/objects/LevelUnit.h"

#include <cstdint>
#include <vector>

namespace pugi {
class xml_node;
}

namespace velmara::video {
class Sprite;
}

namespace ruvo {

struct WorkCell;

enum WorkerState : uint32_t {
    kWorkerIdle = 0,
    kWorkerIdleWalking = 1,
    kWorkerIdleSitting = 2,
    kWorkerWalkingToJob = 3,
    kWorkerWorking = 4,
    kWorkerReturningHome = 5,
    kWorkerCarryingHome = 6,
    kWorkerNew = 7,
    kWorkerCelebrating = 8,
};

class LevelWorker : public LevelUnit {
public:
    explicit LevelWorker(uint32_t cell = 0);
    ~LevelWorker() override;

    // A worker of the level file's "units" section at its "position",
    // waiting to be rescued. Null for a position off the map.
    static LevelWorker* create(const pugi::xml_node& element);
    // Puts the sprites at the worker's cell; the worker has none yet.
    void refreshSprites();
    // The shadow sprite in the shadow pass, else the body sprite.
    void draw(bool shadowPass);

    // Idle in one of the idle states, not leaving and not new.
    bool isIdle() const;
    // Takes a copy of the job and plans its route to the target's work
    // cells of the job's priority; runs to them when there is one.
    void assign(const LevelJob& assigned);
    // Plans a route from the worker's cell to the work cells (priority 0:
    // any) over the units' grid, or the second grid when the flag is
    // false, and makes it the path: true when there is one.
    bool goTo(const std::vector<WorkCell>& cells, uint32_t priority, bool unitsGrid);
    // Stands idle with no job and no path.
    void setIdle();

    // The steps the level runs each frame by state.
    void updateIdle(float seconds);
    void updateWalk(float seconds);
    void updateWork(float seconds);
    void returnHome();
    void updateCarryHome(float seconds);

    // The worker has walked to its job's object and works there now:
    // "worker_start_work" with that object's cell. Nothing without a job.
    void startWork();
    // Falls sick (true) and waits for a cure, or is cured (false).
    void askHelp(bool sickNow);

    // Owned; null until the worker has its animations.
    velmara::video::Sprite* bodySprite = nullptr;
    velmara::video::Sprite* shadowSprite = nullptr;
    uint32_t state = kWorkerNew;
    uint32_t carried[5] = {};
    bool leaving = false;
    // The sprites' alpha, 0..1; falls while the worker leaves.
    float fade = 1.0f;
    bool sick = false;
};

} // namespace ruvo

// The level's general worker, which carries out the player's orders.
#pragma once

#include "game/objects/LevelUnit.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace ruvo {

enum WorkerState : uint32_t {
    kWorkerIdle = 0,
    kWorkerIdleWalking = 1,
    kWorkerIdleSitting = 2,
    kWorkerWalkingToJob = 3,
    kWorkerWorking = 4,
    kWorkerNew = 7,
};

class LevelWorker : public LevelUnit {
public:
    explicit LevelWorker(uint32_t cell = 0);

    // A worker of the level file's "units" section at its "position",
    // waiting to be rescued. Null for a position off the map.
    static LevelWorker* create(const pugi::xml_node& element);
    // Puts the sprites at the worker's cell; the worker has none yet.
    void refreshSprites();
    void draw();

    // The worker has walked to its job's object and works there now:
    // "worker_start_work" with that object's cell. Nothing without a job.
    void startWork();

    uint32_t state = kWorkerNew;
    uint32_t carried[5] = {};
    bool leaving = false;
    bool sick = false;
};

} // namespace ruvo

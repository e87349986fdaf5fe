// The level's general worker, which carries out the player's orders.
#pragma once

#include "game/objects/LevelUnit.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace velmara::video {
class Sprite;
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
    ~LevelWorker() override;

    // A worker of the level file's "units" section at its "position",
    // waiting to be rescued. Null for a position off the map.
    static LevelWorker* create(const pugi::xml_node& element);
    // Puts the sprites at the worker's cell; the worker has none yet.
    void refreshSprites();
    // The shadow sprite in the shadow pass, else the body sprite.
    void draw(bool shadowPass);

    // The worker has walked to its job's object and works there now:
    // "worker_start_work" with that object's cell. Nothing without a job.
    void startWork();

    // Owned; null until the worker has its animations.
    velmara::video::Sprite* bodySprite = nullptr;
    velmara::video::Sprite* shadowSprite = nullptr;
    uint32_t state = kWorkerNew;
    uint32_t carried[5] = {};
    bool leaving = false;
    bool sick = false;
};

} // namespace ruvo

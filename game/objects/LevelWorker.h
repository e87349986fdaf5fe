// The level's general worker, which carries out the player's orders: it
// runs to a job, works the object's action to its end, carries loads home,
// idles about, falls sick and waits for a cure, cheers a finished building
// and fades away when its hut is torn down.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/objects/LevelUnit.h"

#include <cstdint>
#include <string>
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
    // Places the sprites at the worker's position, tints and fades them.
    // Their animation is advanced by animate, which the level calls.
    void updateSprites(float seconds);
    // Advances both sprites' animation: a work animation's tagged (hit)
    // frames play its sound, and a waiting worker's animation that ends
    // makes it choose the next one.
    void animate(float seconds);
    void refreshSprites() { updateSprites(0.0f); }
    // The shadow sprite in the shadow pass, else the body sprite and its
    // sick tint over it.
    void draw(bool shadowPass);

    // Idle in one of the idle states, not leaving and not new.
    bool isIdle() const;
    // Takes a copy of the job and plans its route to the target's work
    // cells of the job's priority; runs to them when there is one.
    void assign(const LevelJob& assigned);
    // Stands idle with no job and no path, for a random while.
    void setIdle();
    // The same, resting only the short while after a run.
    void setIdleAfterRun();
    // Idle, facing down and cheering.
    void celebrate();
    // Stops the target's running action and stands idle.
    void cancelJob();
    // Falls sick (true): drops its job and calls for help; or is cured.
    void askHelp(bool sickNow);
    // Starts fading out for good; false when it already does.
    bool startLeaving();

    // The steps the level runs each frame by state.
    void updateIdle(float seconds);
    void updateWalk(float seconds);
    void updateWork(float seconds);
    void returnHome();
    void updateCarryHome(float seconds);

    // The worker has walked to its job's object and works there now:
    // "worker_start_work" with that object's cell. Nothing without a job.
    void startWork();
    // Picks and plays the animation of the state and facing.
    void chooseAnimation();

    // The atlases every worker shares: the body, then its shadow.
    static KindAtlases& atlases();

    // Owned.
    velmara::video::Sprite* bodySprite = nullptr;
    velmara::video::Sprite* shadowSprite = nullptr;
    uint32_t state = kWorkerNew;
    uint32_t carried[5] = {};  // rock, wood, food, sandal, mana
    float stayTimer;
    bool resting = false;
    // While set the worker does not walk its path.
    bool standing = false;
    bool leaving = false;
    // The sprites' alpha, 0..1; falls while the worker leaves.
    float fade = 1.0f;
    bool sick = false;
    // 0..1: how strongly the body shows its sickness.
    float sickTint = 0.0f;
    // The name of the animation the worker plays.
    std::string animation;

private:
    // The idle walk: a short random route near the worker, or near the
    // altar while sick.
    void startIdleWalk();
    // A short random wait before the next idle walk.
    void drawStayTimer();
    // Lets go of the job and the path.
    void dropJob();
    // Walks the path at that speed; true once it has ended.
    bool walk(float speed, float seconds);
    // Both sprites play the animation, unless they play it already when
    // keep is set; looping, or once.
    void play(const std::string& name, float speed = 1.0f, bool keep = false, bool loop = true);
    // The animation of the work at the job's target.
    void chooseWorkAnimation(bool arriving);
    // The animation of a worker waiting to be rescued.
    void chooseNewWorkerAnimation();
    // Stops every other worker running to or working at the target.
    void stopCoWorkers(const LevelObject* target);
    // The sound of the work animation's hit frame.
    void playWorkSound() const;

    KindAtlases::Share m_share;
};

} // namespace ruvo

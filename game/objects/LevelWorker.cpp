/*
 * A worker is a state machine held in state. Each frame the level calls the update step that
 * matches the state, plus animate for the sprites. assign plans a route and switches to walking to
 * the job, and reaching the path's end starts work. updateWork then drives the target's
 * progressAction until it reports done, completes the action once, and sends the worker home with
 * its loads, to cheer, or to idle. Each state change goes through chooseAnimation, and
 * updateSprites places the two owned sprites and applies the fade and the sick tint.
 */
#include "game/objects/LevelWorker.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/level/CellPosition.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelExchanger.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelTreeOfLove.h"
#include "game/objects/Tree.h"

#include <pugixml.hpp>

#include <algorithm>

namespace ruvo {

namespace {

// Compared against job.actionBit. Bit 1 also picks fishing at a lake and "kirka" at a rock or dam
// in chooseWorkAnimation.
constexpr uint32_t kChop = 1;
constexpr uint32_t kRepair = 64;
constexpr uint32_t kTrade = 512;
constexpr uint32_t kCure = 1024;
// The builds, the repair, the upgrade and the tear-down.
constexpr uint32_t kConstruction = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256;
// The construction bits whose finish every worker on the site cheers.
constexpr uint32_t kCheered = 2 | 4 | 8 | 16 | 32 | 64 | 128;

// The colour and blend mode of the extra additive pass that draw shows over a sick worker.
constexpr uint32_t kSickColor = 0xFF5C00F5;
constexpr uint32_t kAdditiveBlend = 32;
constexpr float kHelpCallVolume = 0.5f;

template <typename T>
bool is(const LevelObject* object)
{
    // A dynamic_cast of a null pointer yields null, so a null object is never any kind.
    return dynamic_cast<const T*>(object) != nullptr;
}

void playSound(const char* path, float volume)
{
    velmara::sound::playSound(velmara::String(path), volume, 0.0f, 0.0f);
}

// The first altar in use: no decoration and reachable.
const LevelAltar* findAltar(const Level& level)
{
    // Returns the first match in the order of level.objects.
    for (const LevelObject* object : level.objects) {
        const auto* altar = dynamic_cast<const LevelAltar*>(object);
        if (altar != nullptr && !altar->decoration && !altar->hideContextButton)
            return altar;
    }
    return nullptr;
}

bool carriesAnything(const uint32_t (&carried)[5])
{
    // True when any of the five load counts is non-zero.
    return std::any_of(std::begin(carried), std::end(carried), [](uint32_t n) { return n != 0; });
}

} // namespace

KindAtlases& LevelWorker::atlases()
{
    static KindAtlases set({"units/worker1", "units/worker_shadow1"}, KindAtlases::kPassesClicks);
    return set;
}

LevelWorker::LevelWorker(uint32_t cell)
    : LevelUnit(cell), stayTimer(g_balance.unit.stay_timer.minimum), m_share(atlases())
{
    bodySprite = new velmara::video::Sprite(m_share.get(0));
    shadowSprite = new velmara::video::Sprite(m_share.get(1));
    // The shadow sprite is drawn in shadow mode; both sprites belong to the worker and are freed
    // in the destructor.
    shadowSprite->mode = velmara::video::Sprite::kModeShadow;
}

LevelWorker::~LevelWorker()
{
    delete bodySprite;
    delete shadowSprite;
}

LevelWorker* LevelWorker::create(const pugi::xml_node& element)
{
    const uint32_t cell = readCellPosition(element);
    // A position off the map yields no worker at all.
    if (cell == LevelGrid::kNoCell)
        return nullptr;
    auto* worker = new LevelWorker(cell);
    // The state starts as kWorkerNew, so this picks a waiting animation. updateSprites(0) only
    // places the sprites, because the tint stays at 0.
    worker->chooseAnimation();
    worker->updateSprites(0.0f);
    return worker;
}

void LevelWorker::updateSprites(float seconds)
{
    // The tint rises by 1 a second while sick and falls at half that rate, so a full tint takes
    // two seconds to clear after a cure.
    sickTint = sick ? std::min(1.0f, sickTint + seconds) : std::max(0.0f, sickTint - seconds * 0.5f);
    const LevelPoint point = tileToScreen();
    // A fade of 1 gives alpha 255 and 0.5 gives 127. A negative fade, reached while leaving,
    // clamps to 0.
    const uint8_t alpha = uint8_t(std::clamp(int32_t(fade * 255.0f), 0, 255));
    for (velmara::video::Sprite* sprite : {bodySprite, shadowSprite}) {
        sprite->x = point.x;
        sprite->y = point.y;
        sprite->alpha = alpha;
    }
}

void LevelWorker::animate(float seconds)
{
    shadowSprite->update(seconds);
    const uint32_t events = bodySprite->update(seconds);
    bool ended = false;
    // The count is capped at kMaxEvents. A tag event plays the work sound, and any other event
    // counts as the end of the animation.
    for (uint32_t i = 0; i < events && i < velmara::video::Sprite::kMaxEvents; ++i) {
        if (bodySprite->events[i].type == velmara::video::SpriteEvent::kTag)
            playWorkSound();
        else
            ended = true;
    }
    // Only a worker still waiting to be rescued chains one animation after the next.
    if (ended && state == kWorkerNew)
        chooseAnimation();
}

void LevelWorker::draw(bool shadowPass)
{
    using velmara::video::g_render2D;
    if (g_render2D == nullptr)
        return;
    if (shadowPass) {
        g_render2D->drawSprite(*shadowSprite, nullptr);
        return;
    }
    g_render2D->drawSprite(*bodySprite, nullptr);
    if (sickTint <= 0.0f)
        return;
    const uint8_t alpha = bodySprite->alpha;
    bodySprite->blendMode = kAdditiveBlend;
    bodySprite->color = kSickColor;
    // The alpha is saved and restored around this pass. For example, alpha 255 and a full tint
    // give an overlay alpha of 63.
    bodySprite->alpha = uint8_t(float(alpha) * sickTint * 0.25f);
    g_render2D->drawSprite(*bodySprite, nullptr);
    bodySprite->blendMode = 0;
    bodySprite->color = 0xFFFFFFFF;
    bodySprite->alpha = alpha;
}

bool LevelWorker::isIdle() const
{
    // This relies on the enum's order: the idle states are the values 0 to 2.
    return state <= kWorkerIdleSitting && !leaving;
}

void LevelWorker::assign(const LevelJob& assigned)
{
    job.assign(assigned);
    if (job.target == nullptr)
        return;
    // When there is no route the job is kept, but the state and the animation do not change.
    if (goTo(job.target->getCells(job.actionBit), job.priority, true)) {
        state = kWorkerWalkingToJob;
        chooseAnimation();
    }
}

void LevelWorker::drawStayTimer()
{
    const auto& timer = g_balance.unit.stay_timer;
    // The wait is the minimum plus a random share of the span up to the maximum.
    stayTimer = timer.minimum + (timer.maximum - timer.minimum) * velmara::math::randomFloat();
}

void LevelWorker::dropJob()
{
    job.clear();
    path.clear();
}

void LevelWorker::setIdle()
{
    state = kWorkerIdle;
    drawStayTimer();
    dropJob();
    chooseAnimation();
}

void LevelWorker::setIdleAfterRun()
{
    setIdle();
    // Overrides the random wait that setIdle has just drawn.
    stayTimer = g_balance.unit.stay_timer.after_run_with_trolley;
}

void LevelWorker::celebrate()
{
    setIdle();
    // Played after setIdle, so the cheer replaces the idle animation that setIdle chose.
    standing = false;
    direction = IntPoint{0, 1};
    play(velmara::math::randomFloat() < 0.5f ? "thanks" : "final");
    updateSprites(0.0f);
}

void LevelWorker::cancelJob()
{
    // Only an action that is already running is cancelled.
    if (job.target != nullptr && job.target->actionRunning)
        job.target->cancelAction();
    path.clear();
    setIdle();
}

void LevelWorker::askHelp(bool sickNow)
{
    // A repeated value does nothing, and a cure only clears the flag, leaving the animation as it
    // is.
    if (sick == sickNow)
        return;
    sick = sickNow;
    if (!sick)
        return;
    state = kWorkerIdle;
    drawStayTimer();
    standing = false;
    dropJob();
    direction = IntPoint{0, 1};
    play("ask_help");
    playSound("sound/worker_ask_help.ogg", kHelpCallVolume);
    if (level != nullptr)
        level->idleHintTimer = Level::kIdleHintTime;
    updateSprites(0.0f);
}

bool LevelWorker::startLeaving()
{
    if (leaving)
        return false;
    leaving = true;
    return true;
}

bool LevelWorker::walk(float speed, float seconds)
{
    const IntPoint before = direction;
    moveAlongPath(speed * seconds);
    // A new animation is picked only when the facing changes, so a running loop is not restarted
    // every frame.
    if (direction.x != before.x || direction.y != before.y)
        chooseAnimation();
    // A path of one point holds only the current point, so fewer than two points means the walk
    // has ended.
    return path.size() < 2;
}

void LevelWorker::updateIdle(float seconds)
{
    // While the path has ended the stay timer runs down, and once it drops below zero an idle walk
    // starts. A standing worker on a longer path neither walks nor counts.
    if (path.size() < 2) {
        stayTimer -= seconds;
        if (stayTimer < 0.0f)
            startIdleWalk();
    } else if (!standing) {
        const auto& speed = g_balance.unit.speed;
        if (walk(sick ? speed.sick : speed.walk, seconds))
            setIdle();
    }
    if (leaving) {
        // The fade drops by 1 a second, so the sprites vanish one second after the worker starts
        // leaving.
        fade -= seconds;
    } else if (level != nullptr && (level->state == kLevelCompletionImage || level->state == kLevelStatisticsShown)) {
        state = kWorkerCelebrating;
        direction = IntPoint{0, 1};
        chooseAnimation();
    }
    updateSprites(seconds);
}

void LevelWorker::startIdleWalk()
{
    // The worker looks for an altar only while sick, and then wanders around that altar instead of
    // itself.
    const LevelAltar* altar = sick && level != nullptr ? findAltar(*level) : nullptr;
    const uint32_t centre = altar != nullptr ? altar->cellIndex : cellIndex;
    const GridCell home = LevelGrid::cellFromIndex(centre);
    const int32_t column = home.column;
    const int32_t row = home.row;
    std::vector<uint32_t> route;
    for (int attempt = 0; attempt < 10 && level != nullptr; ++attempt) {
        const int32_t dx = altar != nullptr ? int32_t(velmara::math::randomInt(6)) - 3 : int32_t(velmara::math::randomInt(10)) - 5;
        const int32_t dy = altar != nullptr ? int32_t(velmara::math::randomInt(6)) - 3 : int32_t(velmara::math::randomInt(10)) - 5;
        // There are up to ten tries. A zero offset, a cell off the map or a cell with no route is
        // skipped.
        if ((dx == 0 && dy == 0) || !LevelGrid::isValidCell(column + dx, row + dy))
            continue;
        if (!level->findRouteToCell(cellIndex, LevelGrid::cellIndex(column + dx, row + dy), route))
            continue;
        path.clear();
        path.append(route);
        path.shortcut();
        startWhereStanding();
        state = kWorkerIdleWalking;
        chooseAnimation();
        return;
    }
    // This is also reached at once without a level: the worker stays idle with a fresh wait.
    setIdle();
}

void LevelWorker::updateWalk(float seconds)
{
    if (!standing && walk(g_balance.unit.speed.run, seconds))
        startWork();
    updateSprites(seconds);
}

void LevelWorker::updateWork(float seconds)
{
    if (job.target == nullptr) {
        setIdle();
        return;
    }
    LevelObject* target = job.target;
    // The target stays while this step uses it, whatever its completion
    // does to the level.
    target->addRef();
    // Not done yet: the loop of the work animation is kept and the extra reference is dropped.
    if (!target->progressAction(job.actionBit, seconds)) {
        chooseWorkAnimation(false);
        updateSprites(seconds);
        target->release();
        return;
    }
    // Of several workers on one action only the first to see it done
    // completes it; the others find it no longer running and stand idle.
    const uint32_t bit = job.actionBit;
    // The action bit is read before completeAction, which may change the target's state.
    const bool completes = target->actionRunning && target->actionBit == bit;
    if (completes)
        target->completeAction();
    // Carried loads come first, then the cheer for a finished build, otherwise a short rest.
    if (carriesAnything(carried)) {
        job.clear();
        state = kWorkerReturningHome;
        returnHome();
    } else if (completes && (bit & kCheered) != 0) {
        stopCoWorkers(target);
        celebrate();
    } else {
        setIdleAfterRun();
    }
    // The job is cleared before the local reference is released.
    job.clear();
    target->release();
    updateSprites(seconds);
}

void LevelWorker::stopCoWorkers(const LevelObject* target)
{
    if (level == nullptr)
        return;
    for (LevelWorker* other : level->workers) {
        if (other == this || other->job.target != target)
            continue;
        // Co-workers already working cheer, and those still running stop. Workers in other states
        // keep going.
        if (other->state == kWorkerWorking)
            other->celebrate();
        else if (other->state == kWorkerWalkingToJob)
            other->setIdleAfterRun();
    }
}

void LevelWorker::returnHome()
{
    if (level == nullptr)
        return;
    std::vector<WorkCell> cells;
    for (const LevelObject* object : level->objects) {
        const auto* hut = dynamic_cast<const LevelHut*>(object);
        // The work cells of every live hut that is not a decoration are pooled into one list, and
        // goTo reaches whichever hut the level's route finds.
        if (hut != nullptr && !hut->decoration && !hut->ruined) {
            const std::vector<WorkCell>& own = hut->getCells(0x7ff);
            cells.insert(cells.end(), own.begin(), own.end());
        }
    }
    // With no hut or no route, the path and the state are left as they were.
    if (!cells.empty() && goTo(cells, 0, true)) {
        state = kWorkerCarryingHome;
        chooseAnimation();
    }
}

void LevelWorker::updateCarryHome(float seconds)
{
    if (walk(g_balance.unit.speed.run, seconds))
        setIdleAfterRun();
    updateSprites(seconds);
}

void LevelWorker::startWork()
{
    if (job.target == nullptr)
        return;
    state = kWorkerWorking;
    chooseWorkAnimation(true);
    postScenarioEvent(ScenarioEvent(kEventWorkerStartWork, job.target->cellIndex));
}

void LevelWorker::play(const std::string& name, float speed, bool keep, bool loop)
{
    // Skipping the same name keeps a looping work animation from restarting on every progress
    // step.
    if (keep && animation == name)
        return;
    animation = name;
    bodySprite->playAnimation(name.c_str(), speed, loop);
    shadowSprite->playAnimation(name.c_str(), speed, loop);
}

void LevelWorker::chooseAnimation()
{
    // The resting flag survives only in the idle and new states.
    if (state != kWorkerIdle && state != kWorkerNew)
        resting = false;
    switch (state) {
    case kWorkerIdle:
        play(faced("idle"));
        break;
    case kWorkerIdleWalking:
        play(faced(sick ? "walk_pain" : "walk"));
        break;
    case kWorkerIdleSitting:
        play(faced("idle_sit"));
        break;
    case kWorkerWalkingToJob:
        play(faced("run"));
        break;
    case kWorkerWorking:
        chooseWorkAnimation(true);
        break;
    case kWorkerReturningHome:
    case kWorkerCarryingHome:
        play(faced("run_troll"));
        break;
    case kWorkerNew:
        chooseNewWorkerAnimation();
        break;
    case kWorkerCelebrating:
        play("final");
        break;
    default:
        break;
    }
}

void LevelWorker::chooseWorkAnimation(bool arriving)
{
    const LevelObject* target = job.target;
    const uint32_t bit = job.actionBit;
    const bool atTree = is<Tree>(target) || is<LevelDryTree>(target);
    // While the work goes on only the chopping and the building change.
    if (bit == kChop && atTree) {
        play(faced("chopping"), 1.0f, true);
    } else if (bit == kRepair && is<LevelTreeOfLove>(target)) {
        play("pray", 0.65f, true);
    } else if ((bit & kConstruction) != 0) {
        // faced appends the facing, so the call made during work plays for example
        // "construct_down_left", and only once thanks to keep.
        play(faced(arriving ? "construct" : "construct_down"), 1.0f, !arriving);
    } else if (!arriving) {
        return;
    } else if (bit == kCure) {
        play("pray");
        // The praying sound plays once, on arrival.
        playSound("sound/praying.ogg", 1.0f);
    } else if (bit == kChop && is<LevelStockade>(target)) {
        play(faced("chopping"));
    } else if (bit == kChop && is<Lake>(target)) {
        play(faced("fishing"));
    } else if (bit == kChop && (is<LevelRock>(target) || is<LevelStoneDam>(target))) {
        play(faced("kirka"));
    } else if (is<LevelTemple>(target)) {
        play(faced("idle"));
    } else if (is<LevelMarket>(target) || is<LevelExchanger>(target) || (bit & kTrade) != 0) {
        play(faced("talk"));
    } else {
        play(faced("idle"));
    }
}

void LevelWorker::chooseNewWorkerAnimation()
{
    // Each choice plays once: its end (animate) brings the next, so a
    // waiting worker keeps looking about and calling for help.
    const auto once = [this](const char* name) { play(name, 1.0f, false, false); };
    const float threshold = resting ? 0.6f : 0.4f;
    // When not resting, 60% of draws raise the head and flip to resting. When resting, 40% of
    // draws lower it again.
    if (velmara::math::randomFloat() >= threshold) {
        once(resting ? "idle_head_down" : "idle_head_up");
        resting = !resting;
        return;
    }
    if (resting) {
        once("idle_look");
        return;
    }
    // The help call happens on at most half of the remaining draws, and only when the level allows
    // it.
    if (velmara::math::randomFloat() > 0.5f || level == nullptr || !level->allowsHelpCall()) {
        once("idle_down");
        return;
    }
    level->idleHintTimer = Level::kIdleHintTime;
    playSound("sound/worker_ask_help.ogg", kHelpCallVolume);
    once("ask_help");
}

void LevelWorker::playWorkSound() const
{
    // rfind at position 0 tests for a prefix, so every faced variant of the name matches.
    if (animation.rfind("chopping", 0) == 0)
        playSound("sound/worker_chopping_tree.ogg", 1.0f);
    else if (animation.rfind("construct", 0) == 0)
        playSound("sound/construct_repair.ogg", 1.0f);
    else if (animation.rfind("kirka", 0) == 0)
        playSound("sound/worker_kirka.ogg", 1.0f);
    else if (animation.rfind("fishing", 0) == 0)
        playSound(velmara::math::randomInt(2) == 0 ? "sound/worker_fishing_1.ogg" : "sound/worker_fishing_2.ogg", 0.5f);
}

} // namespace ruvo

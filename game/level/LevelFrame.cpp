// The level's frame: update, which runs even while the level waits for the
// first order, and simulate, which runs the time limit, the units, the
// objects' production and the timed effects of collected drops.
#include "game/level/Level.h"

#include "engine/sound/Instance.h"
#include "engine/sound/Sound.h"
#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/BuildingProblem.h"
#include "game/level/FireworksShow.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelBuildingShopping.h"
#include "game/level/LevelFog.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/GhostSpawnPlace.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelExchanger.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelRuvo.h"
#include "game/objects/LevelSoldier.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/ContextButton.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/TradePanel.h"

#include <algorithm>
#include <cmath>

namespace ruvo {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// The last quarter minute of the time limit ticks and quietens the music.
constexpr float kFinalSeconds = 15.0f;
// A released drop whose alpha is at most this has faded out.
constexpr float kFadedAlpha = 1.1920929e-7f;
constexpr uint32_t kDropTaskBase = 1024;
constexpr unsigned kWorkersCured = 9;

enum EffectKind : uint32_t {
    kEffectResources = 0,
    kEffectSandals = 1,
    kEffectCupOfFertility = 2,
    kEffectScales = 3,
    kEffectHornOfPlenty = 4,
    kEffectShield = 5,
};

void play(const char* path, float volume)
{
    velmara::sound::playSound(velmara::String(path), volume, 0.0f, 0.0f);
}

bool isDialogOpen()
{
    return g_dialogBubble != nullptr && g_dialogBubble->isOpen();
}

uint8_t pulseAlpha(const BackgroundSprite& record)
{
    const float value =
        std::round((record.minAlpha + (record.maxAlpha - record.minAlpha) * std::sin(kTwoPi * record.phase)) * 255.0f);
    if (value < 1.0f)
        return 0;
    return value >= 255.0f ? 255 : uint8_t(value);
}

// Keeps a texture offset within one repeat of the texture.
float wrapOffset(float offset)
{
    return std::fabs(offset) >= 1.0f ? offset - std::trunc(offset) : offset;
}

float effectDuration(uint32_t kind)
{
    switch (kind) {
    case kEffectSandals:
        return g_balance.drops.sandals.time;
    case kEffectScales:
        return g_balance.drops.scales.time;
    case kEffectHornOfPlenty:
        return g_balance.drops.horn_of_plenty.time;
    default:
        return g_balance.drops.shield.time;
    }
}

bool isTimedEffect(uint32_t kind)
{
    return kind == kEffectSandals || kind == kEffectScales || kind == kEffectHornOfPlenty || kind == kEffectShield;
}

// A building whose problem the player can fix now: the menu gives way to
// the fix.
bool problemIsDue(const LevelObject* object)
{
    const auto* building = dynamic_cast<const LevelBuilding*>(object);
    if (building == nullptr || building->problem == nullptr)
        return false;
    const BuildingProblem& problem = *building->problem;
    return problem.cyclesLeft <= 0 && problem.state != kProblemStateNone && problem.state != kProblemStateFixing;
}

constexpr uint32_t kConstructionActions = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256;

// Work that goes faster with the workers' speed-up: building, and the
// first action of the things they clear or fish at.
bool speedsUp(const LevelJob& job)
{
    if ((job.actionBit & kConstructionActions) != 0)
        return true;
    const LevelObject* target = job.target;
    return job.actionBit == 1 && (dynamic_cast<const Lake*>(target) != nullptr ||
                                  dynamic_cast<const LevelRoadBlocker*>(target) != nullptr ||
                                  dynamic_cast<const Tree*>(target) != nullptr);
}

} // namespace

void Level::update(float seconds, const LevelPoint* cursor)
{
    this->cursor = cursor != nullptr ? *cursor : LevelPoint{INT32_MIN, INT32_MIN};
    // 1.
    animateBackground(seconds);
    // 2-3. The units' sprites.
    for (LevelWorker* worker : workers) {
        float factor = 1.0f;
        if (worker->state == kWorkerWalkingToJob)
            factor = walkFactor;
        else if (worker->state == kWorkerWorking && speedsUp(worker->job))
            factor = workFactor;
        worker->animate(seconds * factor);
    }
    for (LevelSoldier* soldier : soldiers)
        soldier->updateSprites(seconds);
    for (LevelGhost* ghost : ghosts)
        ghost->animate(seconds);
    // 4-7.
    updateObjects(seconds);
    updateDrops(seconds);
    updateClouds(seconds);
    if (fogLayer != nullptr)
        fogLayer->update(seconds);
    // 8.
    if (state == kLevelWaitingForOrder || state == kLevelRunning) {
        if (!isDialogOpen())
            checkTasks();
        if (state == kLevelWaitingForOrder && !jobs.empty())
            state = kLevelRunning;
        clampCamera();
    } else if (state == kLevelStatisticsShown) {
        if (g_levelStatisticsWindow == nullptr || !velmara::ui::Widget::isShownWithParents(g_levelStatisticsWindow)) {
            state = kLevelStatisticsClosed;
            if (g_fireworksShow != nullptr && g_fireworksShow->on) {
                g_fireworksShow->setOn(false);
                for (Fireworks& fireworks : g_fireworksShow->fireworks)
                    fireworks.reset();
            }
        }
    }
    // 9.
    takePanelOrders();
    // 10. An open panel leaves the player only the drops.
    const bool panelOpen = (g_actionMenu != nullptr && g_actionMenu->isOpen()) ||
                           (g_tradePanel != nullptr && g_tradePanel->isOpen());
    // The panel's buttons are drawn over the drops: one that holds the
    // pointer leaves the drops under it lying.
    const bool onRingButton = g_actionMenu != nullptr && g_actionMenu->isOpen() && g_actionMenu->hoveredAction != 0;
    const bool onOffer = g_tradePanel != nullptr && g_tradePanel->isOpen() && g_tradePanel->hoveredOffer != nullptr;
    if (isDialogOpen()) {
        hoverObject = nullptr;
    } else if (cursor != nullptr) {
        const uint32_t mode = onRingButton || onOffer ? 0u : panelOpen ? kInputDrops : kInputDrops | kInputObjects;
        handleInput(seconds, *cursor, mode);
        if (!panelOpen && !objectsNotified) {
            objectsNotified = true;
            forEachObjectNotify();
        }
    }
    // The buttons the objects show follow the pointer after the input has
    // used the click: their hover is what the next click on them picks, and
    // their icons take the look of their state.
    for (LevelObject* object : objects) {
        if (object->contextButton != nullptr)
            object->contextButton->update(seconds, velmara::video::Point{this->cursor.x, this->cursor.y});
    }
    // 11. The scenario comes last, so it sees what this update posted.
    scenario.step(g_scenarioEvents);
    // 12.
    idleHintTimer -= seconds;
}

void Level::simulate(float seconds)
{
    // 1. A level without a play time has no time limit.
    if (state == kLevelRunning && playTime > 0.0f) {
        const float old = timeLeft;
        timeLeft -= seconds;
        const float a = old / playTime;
        const float b = timeLeft / playTime;
        for (const float mark : {g_balance.time.gold, g_balance.time.silver, 0.0f}) {
            if (a >= mark && b < mark) {
                play("sound/time_coin_up.ogg", 1.0f);
                break;
            }
        }
        const float magnitude = std::fabs(timeLeft);
        if (music != nullptr)
            music->volume = magnitude <= kFinalSeconds ? std::clamp(magnitude / kFinalSeconds, 0.0f, 1.0f) : 1.0f;
        if (timeLeft > 0.0f && timeLeft <= kFinalSeconds && std::trunc(old) != std::trunc(timeLeft))
            play("sound/time_is_up_start.ogg", 1.0f - timeLeft / kFinalSeconds);
        if (old >= 0.0f && timeLeft < 0.0f)
            play("sound/time_is_up_end.ogg", 1.0f);
    }
    // 2.
    if (state == kLevelCompletionImage && g_levelCompleteImage != nullptr && g_levelCompleteImage->timer < 0.0f) {
        state = kLevelStatisticsShown;
        if (g_levelStatisticsWindow != nullptr)
            g_levelStatisticsWindow->fade(true, 0.25f);
    }
    // 3. Every worker cured in the frame counts.
    const unsigned sickBefore = countSickWorkers();
    dispatchWorkers(seconds);
    stepSoldiers(seconds);
    stepGhosts(seconds);
    stepObjects(seconds);
    updateDropEffects(seconds);
    const unsigned sickAfter = countSickWorkers();
    if (sickAfter < sickBefore)
        statistics[kWorkersCured] += sickBefore - sickAfter;
    // 4.
    if (state == kLevelRunning)
        spreadSickness(seconds);
}

void Level::animateBackground(float seconds)
{
    if (background != nullptr)
        background->update(seconds);
    for (BackgroundSprite& record : backgroundSprites) {
        record.phase += record.alphaSpeed * seconds;
        if (record.phase >= 1.0f)
            record.phase -= std::floor(record.phase);
        if (record.sprite == nullptr)
            continue;
        record.sprite->alpha = pulseAlpha(record);
        record.sprite->update(seconds);
    }
}

void Level::updateObjects(float seconds)
{
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->update(seconds);
}

void Level::updateDrops(float seconds)
{
    // 1.
    for (LevelDrop* drop : drops)
        drop->update(seconds);
    // 2. One faded drop a frame.
    const auto faded = std::find_if(drops.begin(), drops.end(), [](const LevelDrop* drop) {
        return drop->released && drop->alpha <= kFadedAlpha;
    });
    if (faded != drops.end()) {
        LevelDrop* drop = *faded;
        drops.erase(faded);
        applyDropEffect(drop->content);
        drop->release();
    }
    // 3. A finished level takes back what the player left lying.
    if (state != kLevelWaitingForOrder && state != kLevelRunning) {
        std::erase_if(drops, [](LevelDrop* drop) {
            if (drop->taken)
                return false;
            drop->release();
            return true;
        });
    }
}

void Level::updateClouds(float seconds)
{
    cloudOffsetX = wrapOffset(cloudOffsetX + windX * seconds);
    cloudOffsetY = wrapOffset(cloudOffsetY + windY * seconds);
}

void Level::takePanelOrders()
{
    if (g_actionMenu == nullptr || !g_actionMenu->isOpen()) {
        takeTradeOrder();
        return;
    }
    LevelObject* object = g_actionMenu->object;
    if (problemIsDue(object)) {
        g_actionMenu->close();
        return;
    }
    const uint32_t action = g_actionMenu->chosenAction;
    if (action == 0)
        return;
    // The stock may have changed since the menu opened: an order that can
    // no longer be paid is dropped, and one that no worker can reach is
    // paid back rather than left running with nobody sent.
    if (!object->hideContextButton)
        placeOrder(object, action);
    g_actionMenu->chosenAction = 0;
    g_actionMenu->close();
}

void Level::takeTradeOrder()
{
    if (g_tradePanel == nullptr || !g_tradePanel->isOpen() || g_tradePanel->chosenOffer == 0)
        return;
    LevelBuildingShopping* shop = g_tradePanel->building;
    if (!shop->hideContextButton) {
        // The trade carries out the chosen offer; an order that could not
        // be placed leaves the building's choice as it was.
        const uint32_t before = shop->targetGrade;
        shop->targetGrade = g_tradePanel->chosenOffer;
        if (!placeOrder(shop, LevelBuildingShopping::kTradeBit))
            shop->targetGrade = before;
    }
    g_tradePanel->chosenOffer = 0;
    g_tradePanel->close();
}

void Level::forEachObjectNotify()
{
    LevelObject* const hovered = hoverObject;
    for (size_t i = 0; i < objects.size(); ++i) {
        LevelObject* object = objects[i];
        if (dynamic_cast<LevelExchanger*>(object) == nullptr)
            continue;
        hoverObject = object;
        object->update(0.0f);
    }
    hoverObject = hovered;
}

void Level::stepSoldiers(float seconds)
{
    for (LevelSoldier* soldier : soldiers)
        soldier->update(seconds);
    const auto gone = std::find_if(soldiers.begin(), soldiers.end(),
                                   [](const LevelSoldier* soldier) { return soldier->fading && soldier->fade <= 0.0f; });
    if (gone != soldiers.end()) {
        delete *gone;
        soldiers.erase(gone);
    }
    keepInDrawingOrder(soldiers);
}

void Level::stepGhosts(float seconds)
{
    for (size_t i = 0; i < ghosts.size();) {
        LevelGhost* ghost = ghosts[i];
        const bool over = (ghost->state == kGhostDying || ghost->state == kGhostFading) && ghost->opacity <= 0.0f;
        if (!over) {
            ghost->update(seconds);
            ++i;
            continue;
        }
        for (LevelObject* object : objects) {
            auto* statue = dynamic_cast<LevelRuvo*>(object);
            if (statue != nullptr && statue->target == ghost)
                statue->target = nullptr;
        }
        if (ghost->lives == 0)
            ++ghostsKilled;
        else if (ghost->spawnPlace != nullptr)
            ghost->spawnPlace->giveBackSpawn();
        delete ghost;
        ghosts.erase(ghosts.begin() + std::ptrdiff_t(i));
    }
    keepInDrawingOrder(ghosts);
}

void Level::stepObjects(float seconds)
{
    // An object taken out leaves the next one at its index; a replacement
    // goes to the end and is looked at later in the same pass.
    bool swapped = false;
    for (size_t i = 0; i < objects.size();) {
        LevelObject* object = objects[i];
        if (LevelDrop* drop = object->releaseOutputDrop())
            spawnDrop(drop);
        if (hasOnlyMainFlag(*object)) {
            swapReplacedObject(i);
            swapped = true;
            continue;
        }
        ++i;
    }
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->simulate(seconds);
    if (!std::is_sorted(objects.begin(), objects.end(), compareObjects))
        std::stable_sort(objects.begin(), objects.end(), compareObjects);
    if (swapped)
        rebuildOccupancy();
}

void Level::swapReplacedObject(size_t index)
{
    LevelObject* object = objects[index];
    objects.erase(objects.begin() + std::ptrdiff_t(index));
    std::erase_if(jobs, [object](LevelJob& job) {
        if (job.target != object)
            return false;
        job.clear();
        return true;
    });
    if (hoverObject == object)
        hoverObject = nullptr;
    LevelObject* replacement = object->replacement;
    object->replacement = nullptr;
    object->release();
    if (countPlacesUnderConstruction() == 0)
        postScenarioEvent(ScenarioEvent(kEventAllPlacesBuilded, ""));
    addObject(replacement);
}

void Level::applyDropEffect(const DropContent& content)
{
    // 1.
    for (LevelTask& task : tasks) {
        if (task.code == kDropTaskBase + content.kind)
            task.setProgress(task.progress + 1);
    }
    // 2. A special item's drop may carry amounts too (a broken rock's stone
    // leaves with its tablet piece, a bandit's reward with his item): they
    // reach the stock as a plain drop's do, and are not lost.
    if (content.kind != kEffectResources &&
        std::any_of(std::begin(content.amounts), std::end(content.amounts), [](uint32_t a) { return a != 0; }))
        addResources(content.amounts);
    if (content.kind == kEffectResources) {
        addResources(content.amounts);
        return;
    }
    if (content.kind == kEffectCupOfFertility) {
        addResources(g_balance.drops.cup_of_fertility);
        return;
    }
    if (!isTimedEffect(content.kind))
        return;
    // 3. A running effect of the kind starts over; only then a free slot,
    // so that no kind ever runs in two slots.
    DropEffect* slot = std::find_if(std::begin(effects), std::end(effects),
                                    [&](const DropEffect& effect) { return effect.kind == content.kind; });
    if (slot == std::end(effects))
        slot = std::find_if(std::begin(effects), std::end(effects),
                            [](const DropEffect& effect) { return effect.kind == 0; });
    if (slot == std::end(effects))
        return;
    slot->kind = content.kind;
    slot->elapsed = 0.0f;
    slot->duration = effectDuration(content.kind);
    play("sound/drop_effect.ogg", 1.0f);
}

void Level::updateDropEffects(float seconds)
{
    for (DropEffect& effect : effects) {
        // 1.
        if (effect.kind == kEffectSandals) {
            walkFactor = std::min(walkFactor + seconds, g_balance.drops.sandals.run_speed);
            workFactor = std::min(workFactor + seconds, g_balance.drops.sandals.work_speed);
        }
        // 2.
        if (effect.kind == kEffectShield) {
            for (LevelGhost* ghost : ghosts) {
                if (ghost->lifetime > g_balance.drops.shield.ghost_live_time && ghost->appearFactor >= 1.0f &&
                    ghost->lives > 0)
                    ghost->applyDamage(ghost->lives, false);
            }
        }
        // 3.
        if (effect.kind == 0)
            continue;
        effect.elapsed += seconds;
        if (effect.elapsed >= effect.duration)
            effect = DropEffect{};
    }
    // The running effects move to the front in their order.
    std::stable_partition(std::begin(effects), std::end(effects),
                          [](const DropEffect& effect) { return effect.kind != 0; });
}

void Level::spreadSickness(float seconds)
{
    if (!unitsSick)
        return;
    // 1.
    sicknessTimer += seconds;
    if (sicknessTimer < g_balance.problems.sick.newWorkerSickTimeout)
        return;
    // 2.
    if (countFreeWorkers() <= g_balance.problems.sick.minimumNotSickedWorkers) {
        sicknessTimer = 0.0f;
        return;
    }
    // 3.
    const auto next = std::find_if(workers.begin(), workers.end(), [](const LevelWorker* worker) {
        return !worker->sick && worker->state <= kWorkerIdleSitting && !worker->leaving;
    });
    if (next == workers.end())
        return;
    (*next)->askHelp(true);
    sicknessTimer = 0.0f;
}

bool Level::allowsHelpCall() const
{
    return state == kLevelRunning && idleHintTimer <= 0.0f;
}

float Level::hornOfPlentyFactor() const
{
    const bool running = std::any_of(std::begin(effects), std::end(effects),
                                     [](const DropEffect& effect) { return effect.kind == kEffectHornOfPlenty; });
    return running ? g_balance.drops.horn_of_plenty.benefit : 1.0f;
}

float Level::scalesFactor() const
{
    const bool running = std::any_of(std::begin(effects), std::end(effects),
                                     [](const DropEffect& effect) { return effect.kind == kEffectScales; });
    return running ? g_balance.drops.scales.benefit : 1.0f;
}

} // namespace ruvo

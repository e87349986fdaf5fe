// The player's mouse on the level: what lies under the cursor, taking
// drops, kicking ghosts, fixing problems, and giving and cancelling orders.
#include "game/level/Level.h"

#include "engine/core/FixedString.h"
#include "engine/input/Mouse.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Button.h"
#include "game/app/Settings.h"
#include "game/level/BuildingProblem.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelBuildingShopping.h"
#include "game/level/LevelObject.h"
#include "game/level/PickingRender2D.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/ContextButton.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/DropLabels.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/TradePanel.h"

#include <algorithm>

namespace ruvo {

float g_dropPickCooldown = 0.0f;

namespace {

namespace mouse = velmara::input::mouse;

constexpr uint8_t kClick = mouse::EVENT_PRESS;
constexpr float kDropPickInterval = 0.1f;
constexpr float kHintVisible = 1.1920929e-7f;
constexpr unsigned kGhostsDestroyed = 10;

void play(const char* file)
{
    velmara::sound::playSound(velmara::String(file), 1.0f, 0.0f, 0.0f);
}

bool acceptsInput(int32_t state)
{
    return state == kLevelWaitingForOrder || state == kLevelRunning;
}

bool dialogOpen()
{
    return g_dialogBubble != nullptr && g_dialogBubble->isOpen();
}

bool hintVisible()
{
    return g_objectHint != nullptr && g_objectHint->alpha > kHintVisible;
}

// The context button the object shows on the map, or null.
velmara::ui::Button* shownContextButton(const LevelObject& object)
{
    if (object.contextButton == nullptr || object.contextButton->button == nullptr)
        return nullptr;
    if (object.decoration || object.hideContextButton || object.actionRunning || object.disabled)
        return nullptr;
    velmara::ui::Button* button = object.contextButton->button;
    return velmara::ui::Widget::isShownWithParents(button) ? button : nullptr;
}

// The button holds the pointer now. Its look is a frame behind (the buttons
// are updated after the input), so a pointer that arrives with its click, or
// leaves with it, would find the look of where it was.
bool holdsPointer(const velmara::ui::Button& button, const LevelPoint& cursor)
{
    const velmara::ui::Point at = button.getAbsolutePosition();
    const int64_t x = int64_t(cursor.x) - at.x;
    const int64_t y = int64_t(cursor.y) - at.y;
    return x >= 0 && y >= 0 && x < button.size.width && y < button.size.height;
}

// The building whose problem's sign, waiting for the player, holds the
// map point; null for none.
LevelObject* problemSignUnder(const std::vector<LevelObject*>& objects, const LevelPoint& point)
{
    for (LevelObject* object : objects) {
        const auto* building = dynamic_cast<const LevelBuilding*>(object);
        const BuildingProblem* problem = building != nullptr ? building->problem : nullptr;
        if (problem == nullptr || object->disabled || problem->state != kProblemStateWaiting ||
            problem->sign == nullptr || problem->sign->button == nullptr)
            continue;
        if (holdsPointer(*problem->sign->button, point))
            return object;
    }
    return nullptr;
}

// The object whose shown context button, or whose problem's sign waiting
// for the player, holds the pointer: both are drawn over the drops and take
// the pointer and the click first. Null for none.
LevelObject* buttonUnder(const std::vector<LevelObject*>& objects, const LevelPoint& cursor, const LevelPoint& point)
{
    for (LevelObject* object : objects) {
        const velmara::ui::Button* button = shownContextButton(*object);
        if (button != nullptr && holdsPointer(*button, cursor))
            return object;
    }
    return problemSignUnder(objects, point);
}

// A building whose problem waits for the player's fix.
BuildingProblem* workableProblem(LevelObject* object)
{
    auto* building = dynamic_cast<LevelBuilding*>(object);
    if (building == nullptr || building->problem == nullptr)
        return nullptr;
    BuildingProblem* problem = building->problem;
    if (problem->cyclesLeft > 0 || problem->state == kProblemStateNone || problem->state == kProblemStateFixing)
        return nullptr;
    return problem;
}

bool covers(const uint32_t stock[Level::kStockCount], const uint32_t cost[kResourceCount])
{
    for (unsigned i = 0; i < Level::kStockCount; ++i) {
        if (stock[i] < cost[i])
            return false;
    }
    return true;
}

uint32_t lives(const LevelGhost* ghost)
{
    return ghost->lives;
}

// Whether a later ghost c under the kick is to be preferred to the kept b.
bool prefer(const LevelGhost* c, const LevelGhost* b, uint32_t kick)
{
    const uint32_t hc = lives(c);
    const uint32_t hb = lives(b);
    if (hc == 0)
        return false;
    if (hc > kick)
        return hb == 0 || hb > hc;
    return hb > kick || hb < hc;
}

LevelGhost* ghostUnder(const std::vector<LevelGhost*>& ghosts, const LevelPoint& point)
{
    const uint32_t kick = g_balance.ghosts.user_kick_power;
    LevelGhost* kept = nullptr;
    for (LevelGhost* ghost : ghosts) {
        if (!ghost->isHittable() || !ghost->hitTest(point))
            continue;
        if (kept == nullptr || prefer(ghost, kept, kick))
            kept = ghost;
    }
    return kept;
}

LevelDrop* dropUnder(const std::vector<LevelDrop*>& drops, const LevelPoint& point)
{
    for (auto it = drops.rbegin(); it != drops.rend(); ++it) {
        LevelDrop* drop = *it;
        if (drop->taken || drop->released)
            continue;
        if (drop->sprite.hitTest(velmara::video::Point{point.x, point.y}))
            return drop;
    }
    return nullptr;
}

} // namespace

LevelPoint Level::mapPoint(const LevelPoint& cursor) const
{
    return LevelPoint{cursor.x + cameraOffset().x, cursor.y};
}

LevelObject* Level::pickObject(const LevelPoint& point) const
{
    // The objects' draws in the frame's order, layer by layer and each in
    // the list's order: what shows at the point last stands in front.
    // Through a picture's clear margin the click reaches what is drawn
    // behind it.
    PickingRender2D picker(point);
    LevelObject* picked = nullptr;
    const auto look = [&picker, &picked](LevelObject* object, uint32_t layer) {
        object->draw(layer);
        if (picker.seen())
            picked = object;
    };
    for (const ObjectLayer layer : kPictureLayers) {
        for (LevelObject* object : objects) {
            if (!object->decoration)
                look(object, layer);
        }
        if (layer != kLayerPostEffect || fogLayer == nullptr)
            continue;
        for (LevelObject* object : objects) {
            if (drawnAboveFog(*object))
                look(object, layer);
        }
    }
    if (picked != nullptr)
        return picked;
    // Where no picture shows, the ground: the object whose entrance cell
    // lies there.
    const uint32_t cell = LevelGrid::screenToCell(point.x, point.y);
    for (auto it = objects.rbegin(); it != objects.rend() && cell < kCellCount; ++it) {
        if (!(*it)->decoration && (*it)->entranceCell() == cell)
            return *it;
    }
    return nullptr;
}

LevelDrop* Level::findDropAt(const LevelPoint& point) const
{
    return dropUnder(drops, point);
}

LevelDrop* Level::findDropToTake(const LevelPoint& point) const
{
    return dropUnder(drops, point);
}

LevelGhost* Level::findGhostAt(const LevelPoint& point) const
{
    return ghostUnder(ghosts, point);
}

LevelGhost* Level::findGhostToHit(const LevelPoint& point) const
{
    return ghostUnder(ghosts, point);
}

uint32_t Level::getAvailableActions(const LevelObject* object, uint32_t offered) const
{
    if (object == nullptr)
        return 0;
    const unsigned freeWorkers = countFreeWorkers();
    uint32_t available = 0;
    for (const uint32_t bit : g_actionBits) {
        if ((offered & bit) == 0)
            continue;
        const ActionDesc* desc = object->getActionDesc(bit);
        // The shared default record stands for an order that cannot be
        // given, such as tearing down the last hut.
        if (desc != defaultActionDesc() && covers(stock, desc->cost) && desc->workers <= freeWorkers)
            available |= bit;
    }
    return available;
}

bool Level::placeOrder(LevelObject* object, uint32_t bit)
{
    const ActionDesc* desc = object->getActionDesc(bit);
    uint32_t cost[kStockCount];
    std::copy(desc->cost, desc->cost + kStockCount, cost);
    if (!pay(cost))
        return false;
    object->startAction(bit);
    if (queueJobs(object, bit, desc->workers) != 0)
        return true;
    // No worker could go there: the order is withdrawn and paid back.
    object->cancelAction();
    for (unsigned i = 0; i < kStockCount; ++i)
        stock[i] += cost[i];
    stockChanged = true;
    return false;
}

void Level::setHoverObject(LevelObject* object)
{
    hoverObject = object;
    hoverColor = 0;
    if (object == nullptr || object->decoration || object->disabled || object->replaced || object->actionRunning)
        return;
    const uint32_t offered = object->getCurrentAction();
    bool orderable = getAvailableActions(object, offered) != 0;
    // A shop whose click opens the trade panel promises an order only when
    // the panel would show an offer the stock can pay.
    const auto* shop = dynamic_cast<const LevelBuildingShopping*>(object);
    if (shop != nullptr && offered == LevelBuildingShopping::kTradeBit)
        orderable = countFreeWorkers() > 0 && (shop->getAffordableShopActions() & TradePanel::offerMask(*shop)) != 0;
    orderable = orderable && !isObjectEngaged(object);
    hoverColor = orderable ? kHoverActive : kHoverInactive;
}

int32_t Level::getCursorKind(const LevelPoint& cursor) const
{
    if (!acceptsInput(state))
        return 0;
    const LevelPoint point = mapPoint(cursor);
    if (findGhostAt(point) != nullptr)
        return mouse::hasButtonEvent(kClick) ? 3 : 2;
    // A drop, or the place of one just taken, hides what lies behind it;
    // a button or a sign drawn over the drops promises its own order.
    LevelObject* sign = buttonUnder(objects, cursor, point);
    if (sign == nullptr && (findDropAt(point) != nullptr || m_dropShield.holds(cursor)))
        return 0;
    // The object a click there would pick, so that the pointer never
    // promises an order a click does not give.
    LevelObject* object = sign != nullptr ? sign : pickObject(point);
    // Out of the workers' reach a click gives nothing, an order or a fix.
    if (object == nullptr || object->hideContextButton)
        return 0;
    if (hintRestriction && (!hintVisible() || g_objectHint->targetObject != object))
        return 0;
    if (!object->decoration && !object->disabled && !object->replaced) {
        const uint32_t offered = object->actionRunning ? object->actionBit : object->getActionMask();
        if (offered != 0)
            return 1;
    }
    return workableProblem(object) != nullptr ? 1 : 0;
}

void Level::handleInput(float seconds, const LevelPoint& cursor, uint32_t mode)
{
    if (!acceptsInput(state))
        return;
    // 1. - 2. What lies under the cursor.
    const LevelPoint point = mapPoint(cursor);
    LevelObject* object = nullptr;
    LevelDrop* drop = nullptr;
    // The objects' buttons and the problems' signs are drawn over the
    // drops: the one that holds the pointer takes it.
    LevelObject* sign = nullptr;
    m_dropShield.follow(seconds);
    if (!dialogOpen()) {
        sign = buttonUnder(objects, cursor, point);
        if ((mode & kInputObjects) != 0)
            object = sign != nullptr ? sign : pickObject(point);
        if ((mode & kInputDrops) != 0 && sign == nullptr) {
            drop = findDropToTake(point);
            if (drop != nullptr)
                drop->hovered = true;
        }
    }
    // The pointer over a drop promises nothing else, whether the drop is
    // taken at once or waits for the interval.
    const bool overDrop = drop != nullptr;
    // 3. While the tutorial restricts input, only what the hint shows.
    if (hintRestriction) {
        if (!hintVisible() || g_objectHint->targetObject != object)
            object = nullptr;
        if (hintVisible() && g_objectHint->targetDrop != nullptr && g_objectHint->targetDrop != drop)
            drop = nullptr;
    }
    // 4. - 5. A drop is taken by passing over it, one per interval.
    g_dropPickCooldown -= seconds;
    if (drop != nullptr && g_dropPickCooldown <= 0.0f) {
        g_dropPickCooldown = kDropPickInterval;
        m_dropShield.raise(drop->sprite, cameraOffset());
        const uint32_t content[6] = {drop->content.kind,       drop->content.amounts[0], drop->content.amounts[1],
                                     drop->content.amounts[2], drop->content.amounts[3], drop->content.amounts[4]};
        if (g_dropLabels != nullptr)
            g_dropLabels->add(drop);
        else
            drop->released = true;
        play("sound/drop_take.ogg");
        onDropTaken(content);
    }
    // A person's click on a drop comes a moment after the pass has taken
    // it, with the pointer still resting where the drop lay.
    const bool shielded = sign == nullptr && m_dropShield.holds(cursor);
    // 6. Without a click only the hover changes; a click is used up here.
    if (!mouse::hasButtonEvent(kClick)) {
        setHoverObject(drop != nullptr || shielded ? nullptr : object);
        return;
    }
    mouse::removeButtonEvent(kClick);
    // 7. A ghost takes the click before anything behind it.
    if (!ghosts.empty() && (mode & kInputObjects) != 0 && hitGhost(point))
        return;
    // A drop takes the click before what lies behind it, even when this
    // frame's pass over it took the drop away; the place of one just taken
    // keeps that one click.
    if (overDrop || shielded) {
        m_dropShield.lower();
        return;
    }
    // A fence takes its orders as one: a click on any of its segments is a
    // click on the segment that holds its order.
    if (auto* segment = dynamic_cast<LevelStockade*>(object))
        object = segment->orderedSegment();
    // 8. Nothing the workers can be sent to.
    if (object == nullptr || workers.empty() || object->decoration || object->hideContextButton)
        return;
    // 9. Nothing to order: perhaps a problem to fix.
    if (object->getCurrentAction() == 0) {
        if (BuildingProblem* problem = workableProblem(object)) {
            problem->start();
            play("sound/dialog_close.ogg");
        }
        return;
    }
    // 10. A click on an object with an order cancels it while no worker has
    // started on it.
    if (isObjectEngaged(object)) {
        cancelOrder(object);
        return;
    }
    // 11. A new order.
    const uint32_t offered = object->getCurrentAction();
    const uint32_t available = getAvailableActions(object, offered);
    if (offered == 1 && available == 0)
        return;
    if (!object->disabled && object->contextButton != nullptr) {
        const uint32_t bits = object->contextButton->id;
        if (bits != 0 && (available & bits) == bits && placeOrder(object, bits)) {
            setHoverObject(nullptr);
            play("sound/dialog_close.ogg");
        }
    } else if (available == 1) {
        if (placeOrder(object, 1))
            setHoverObject(nullptr);
    } else if (offered == 512) {
        // Each offer has its own price, which the panel weighs; the trade
        // itself needs only a free worker.
        auto* shop = dynamic_cast<LevelBuildingShopping*>(object);
        if (shop != nullptr && countFreeWorkers() > 0 && g_tradePanel != nullptr)
            g_tradePanel->open(shop);
        setHoverObject(object);
    } else {
        if (g_actionMenu != nullptr)
            g_actionMenu->open(object);
        setHoverObject(object);
    }
}

void Level::cancelOrder(LevelObject* object)
{
    bool queued = false;
    for (const LevelJob& job : jobs)
        queued = queued || job.target == object;
    bool walking = false;
    for (const LevelWorker* worker : workers)
        walking = walking || (worker->state == kWorkerWalkingToJob && worker->job.target == object);
    if (!queued && !walking)
        return;
    for (size_t i = 0; i < jobs.size();) {
        if (jobs[i].target != object) {
            ++i;
            continue;
        }
        jobs[i].clear();
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (LevelWorker* worker : workers) {
        if ((worker->state == kWorkerWalkingToJob || worker->state == kWorkerWorking) && worker->job.target == object)
            worker->setIdle();
    }
    // The cost of the running action goes back in full.
    const uint32_t bit = object->actionBit;
    object->cancelAction();
    uint32_t refund[kStockCount];
    std::copy(object->getActionDesc(bit)->cost, object->getActionDesc(bit)->cost + kStockCount, refund);
    addResources(refund);
}

bool Level::hitGhost(const LevelPoint& point)
{
    LevelGhost* ghost = findGhostToHit(point);
    if (ghost == nullptr)
        return false;
    if (ghost->lives == 0)
        return true;
    ghost->applyDamage(g_balance.ghosts.user_kick_power, false);
    play("sound/baton_flash.ogg");
    if (ghost->lives == 0) {
        statistics[kGhostsDestroyed] += 1;
        DropContent content;
        content.amounts[kResourceMana] = ghost->getMana();
        spawnDrop(new LevelDrop(ghost->cellIndex, nullptr, 0.0f, content));
    }
    return true;
}

void Level::spawnDrop(LevelDrop* drop)
{
    if (drop == nullptr)
        return;
    drops.push_back(drop);
    play("sound/drop.ogg");
    postScenarioEvent(ScenarioEvent(kEventDropSpawn, drop->source != nullptr ? drop->source->cellIndex : 0u));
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

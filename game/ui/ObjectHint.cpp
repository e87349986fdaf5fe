#include "game/ui/ObjectHint.h"

#include "engine/ui/Drawing.h"
#include "engine/video/TextureAtlas.h"
#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/ActionMenu.h"

#include <algorithm>
#include <cmath>

namespace ruvo {

namespace {

constexpr float kFadeRate = 2.0f;
constexpr float kPulseRate = 3.0f;
constexpr uint32_t kTearDown = 0x100;

LevelPoint cameraOffset()
{
    return g_level != nullptr ? g_level->cameraOffset() : LevelPoint{0, 0};
}

} // namespace

ObjectHint::ObjectHint() : sprite(nullptr)
{
    m_atlas = velmara::video::TextureAtlas::load("interface/ingame", nullptr);
    sprite.init(m_atlas);
    sprite.setFrame(kFrame);
    sprite.pivotX = kPivotX;
    sprite.pivotY = kPivotY;
    sprite.alpha = 0;
}

ObjectHint::~ObjectHint()
{
    delete m_atlas;
}

void ObjectHint::setTargetObject(const LevelObject* object, uint32_t mask, float angle)
{
    targetDrop = nullptr;
    targetObject = object;
    actionMask = mask;
    rotation = angle;
    active = true;
    update(0.0f);
}

void ObjectHint::setTargetDrop(const LevelDrop* drop, float angle)
{
    targetObject = nullptr;
    targetDrop = drop;
    if (drop == nullptr) {
        pointX = 0;
        pointY = 0;
    }
    rotation = angle;
    active = true;
    update(0.0f);
}

void ObjectHint::setTargetPoint(int32_t x, int32_t y, float angle)
{
    targetObject = nullptr;
    targetDrop = nullptr;
    pointX = x;
    pointY = y;
    rotation = angle;
    active = true;
    update(0.0f);
}

void ObjectHint::hide()
{
    active = false;
    targetObject = nullptr;
    targetDrop = nullptr;
}

bool ObjectHint::forgetLostTargets()
{
    // Only the level's own lists say whether a target still lives: the
    // level frees an object it took off the map and a drop once it faded,
    // without telling anyone who merely points at them.
    if (targetDrop != nullptr) {
        const bool held = g_level != nullptr &&
                          std::find(g_level->drops.begin(), g_level->drops.end(), targetDrop) != g_level->drops.end();
        if (!held) {
            // Collected or gone: the pointer has nothing left to show.
            targetDrop = nullptr;
            active = false;
        }
    }
    if (targetObject == nullptr)
        return false;
    const bool held = g_level != nullptr && std::find(g_level->objects.begin(), g_level->objects.end(),
                                                      targetObject) != g_level->objects.end();
    const bool leaving = !held || hasOnlyMainFlag(*targetObject) ||
                         (held && targetObject->actionRunning && targetObject->actionBit == kTearDown);
    if (!leaving)
        return false;
    // A lock to the hinted object would now refuse every pick: with the
    // object gone nothing could move the script on.
    if (g_level != nullptr)
        g_level->hintRestriction = false;
    active = false;
    targetObject = nullptr;
    targetDrop = nullptr;
    alpha = 0.0f;
    return true;
}

void ObjectHint::layout()
{
    if (targetObject != nullptr) {
        // 1. The menu open on this object shows the hinted button: the tip
        // moves onto its icon, which stands on the screen while the hint is
        // drawn with the level.
        if (g_actionMenu != nullptr && g_actionMenu->object == targetObject) {
            for (const ActionMenu::ActionButton& button : g_actionMenu->buttons) {
                if (button.action != 0 && button.action == actionMask) {
                    const LevelPoint camera = cameraOffset();
                    pointX = button.icon.x + camera.x;
                    pointY = button.icon.y - kLift + camera.y;
                    return;
                }
            }
        }
        // 2. The middle of the object's top edge.
        const LevelRect bounds = targetObject->getScreenBounds();
        if (bounds.left <= bounds.right) {
            pointX = bounds.left + (bounds.right - bounds.left) / 2;
            pointY = bounds.top;
        }
        return;
    }
    // 3. The point the drop flies from.
    if (targetDrop != nullptr) {
        pointX = targetDrop->startX;
        pointY = targetDrop->startY - kLift;
    }
}

void ObjectHint::update(float dt)
{
    // 1.
    bool fading = false;
    if (active && targetObject != nullptr) {
        if (forgetLostTargets())
            return;
        fading = g_level != nullptr && g_level->isObjectEngaged(targetObject);
    } else if (targetDrop != nullptr) {
        forgetLostTargets();
    }
    // 2.
    alpha += (active && !fading ? kFadeRate : -kFadeRate) * dt;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha <= FLT_EPSILON) {
        sprite.alpha = 0;
        return;
    }
    // 3.
    layout();
    phase += dt;
    const float s = std::fabs(std::sin(kPulseRate * phase));
    // 4. The pointer bobs along its own axis.
    const velmara::video::AtlasFrame* frame = sprite.currentFrame();
    const float bob = frame != nullptr ? float(frame->height) * 0.25f * s : 0.0f;
    const float offsetX = -bob * std::sin(rotation);
    const float offsetY = bob * std::cos(rotation);
    // The hint is drawn with the level, at level points: a fixed point
    // stays where it is on the screen as the camera moves.
    sprite.x = static_cast<int32_t>(float(pointX) - offsetX);
    sprite.y = static_cast<int32_t>(float(pointY) - offsetY);
    if (targetObject == nullptr && targetDrop == nullptr)
        sprite.x += cameraOffset().x;
    // 5.
    sprite.scaleX = 1.1f - 0.1f * s;
    sprite.scaleY = 0.75f + 0.25f * s;
    sprite.alpha = velmara::ui::alphaByte(alpha);
    sprite.rotation = rotation;
}

void ObjectHint::draw() const
{
    if (isDrawn() && sprite.alpha != 0 && sprite.currentFrame() != nullptr)
        velmara::ui::drawSprite(sprite, nullptr);
}

} // namespace ruvo

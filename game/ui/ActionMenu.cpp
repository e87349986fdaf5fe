// The action menu: the ring of buttons over a clicked object, which turns a
// click on an affordable action into the level's next order.
#include "game/ui/ActionMenu.h"

#include "engine/core/Math.h"
#include "engine/input/Mouse.h"
#include "engine/ui/Drawing.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/ActionDesc.h"
#include "game/app/GameApp.h"
#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/WindowParts.h"

#include <algorithm>
#include <cmath>

namespace ruvo {

namespace {

namespace mouse = velmara::input::mouse;

constexpr uint8_t kClick = mouse::EVENT_PRESS;
constexpr uint32_t kRingFrame = 10;
constexpr uint32_t kButtonFrame = 11;
constexpr uint32_t kFirstIconFrame = 13;
using velmara::math::kPi;
constexpr float kStep = kPi / 6.0f;

// The offset radius x f truncated toward zero to whole pixels.
int32_t along(int32_t radius, float f)
{
    return static_cast<int32_t>(static_cast<float>(radius) * f);
}

// Squared distances in double: a cursor far off the screen (the "no
// cursor" point) must not overflow.
double squaredDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    const double dx = static_cast<double>(ax) - bx;
    const double dy = static_cast<double>(ay) - by;
    return dx * dx + dy * dy;
}

// The stock and the free workers pay for the action.
bool affordable(const ActionDesc& desc)
{
    if (desc.isDefault() || g_level == nullptr)
        return false;
    for (unsigned i = 0; i < Level::kStockCount; ++i) {
        if (g_level->stock[i] < desc.cost[i])
            return false;
    }
    return g_level->countFreeWorkers() >= desc.workers;
}

} // namespace

ActionMenu::ActionButton::ActionButton() : background(nullptr), icon(nullptr) {}

void ActionMenu::ActionButton::init(velmara::video::TextureAtlas* atlas)
{
    background.init(atlas);
    background.setFrame(kButtonFrame);
    icon.init(atlas);
}

void ActionMenu::ActionButton::setAngle(float value)
{
    angle = value;
    background.rotation = value;
}

ActionMenu::ActionMenu() : Sprite(velmara::video::loadAtlas("interface/ingame")), m_atlas(atlases[0])
{
    setFrame(kRingFrame);
    for (ActionButton& button : buttons)
        button.init(m_atlas);
}

ActionMenu::~ActionMenu()
{
    // The sprites keep only the pointer; none of them draws again.
    delete m_atlas;
}

float ActionMenu::fanStart(uint32_t count, int32_t centreX)
{
    float angle = kPi + (1.0f - static_cast<float>(count)) * kStep / 2.0f;
    if (centreX - kEdgeDistance <= 0)
        angle += kPi / 2.0f;
    else if (centreX + kEdgeDistance >= kCanvasWidth)
        angle -= kPi / 2.0f;
    return angle;
}

velmara::video::Point ActionMenu::onRing(int32_t centreX, int32_t centreY, int32_t radius, float angle)
{
    return velmara::video::Point{centreX - along(radius, std::sin(angle)), centreY + along(radius, std::cos(angle))};
}

bool ActionMenu::isWithin(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t distance)
{
    return squaredDistance(ax, ay, bx, by) <= static_cast<double>(distance) * distance;
}

bool ActionMenu::isOnButton(const velmara::video::Sprite& rim, const velmara::video::Sprite& face,
                            velmara::video::Point cursor)
{
    const auto within = [cursor](const velmara::video::Sprite& round) {
        const velmara::video::AtlasFrame* frame = round.currentFrame();
        return frame != nullptr && isWithin(round.x, round.y, cursor.x, cursor.y, frame->width / 2);
    };
    return within(face) || within(rim);
}

uint32_t ActionMenu::iconFrame(uint32_t bit, bool enabled)
{
    for (uint32_t i = 0; i < std::size(g_menuActionBits); ++i) {
        if (g_menuActionBits[i] == bit)
            return kFirstIconFrame + 2 * i + (enabled ? 0 : 1);
    }
    return 0;
}

void ActionMenu::open(LevelObject* target)
{
    // 1.
    if (target == nullptr || object == target)
        return;
    object = target;
    chosenAction = 0;
    // 2. The centre on the screen.
    const LevelPoint centre = target->getCenter();
    const LevelPoint camera = g_level != nullptr ? g_level->cameraOffset() : LevelPoint{0, 0};
    x = centre.x - camera.x;
    y = centre.y - camera.y;
    // 3. While the hint points at the object, only what it hints at.
    uint32_t mask = target->getCurrentAction();
    if (g_objectHint != nullptr && g_objectHint->targetObject == target)
        mask &= g_objectHint->actionMask;
    // 4.
    uint32_t next = 0;
    for (ActionButton& button : buttons) {
        button.action = 0;
        while (next < std::size(g_menuActionBits) && button.action == 0) {
            if ((mask & g_menuActionBits[next]) != 0)
                button.action = g_menuActionBits[next];
            ++next;
        }
        button.centreX = x;
        button.centreY = y;
    }
    // 5.
    openDelay = kOpenDelay;
    playInterfaceSound("sound/dialog_open.ogg");
    update(0.0f);
}

void ActionMenu::update(float dt)
{
    // 1.
    if (object == nullptr)
        return;
    const uint32_t mask = object->getCurrentAction();
    // Escape puts the ring away before anything under it sees the key: the
    // in-game menu opens at a second press, not beneath an open ring.
    if (mask == 0 || takeKeyEvent(kEscapeDown)) {
        close();
        return;
    }
    // 2. The ring grows in.
    openDelay = std::max(0.0f, openDelay - dt);
    scaleX = 1.0f - 4.0f * openDelay;
    scaleY = scaleX;
    Sprite::update(dt);
    // 3.
    const bool click = mouse::hasButtonEvent(kClick);
    const velmara::ui::Point cursor = GameApp::cursorTargetPoint();
    // 4. The fan is centred above the object, turned away from a near edge.
    uint32_t shown = 0;
    for (const ActionButton& button : buttons)
        shown += button.action != 0 ? 1 : 0;
    float angle = fanStart(shown, x);
    // 5.
    hoveredAction = 0;
    bool taken = false;
    for (ActionButton& button : buttons) {
        const uint32_t bit = button.action;
        if (bit == 0)
            continue;
        // An action that started leaves only its own bit on the object.
        if ((mask & bit) == 0) {
            button.action = 0;
            continue;
        }
        button.setAngle(angle);
        const ActionDesc* desc = object->getActionDesc(bit);
        const bool enabled = desc != nullptr && affordable(*desc);
        const velmara::video::Point rim = onRing(button.centreX, button.centreY, kButtonRadius, angle);
        const velmara::video::Point middle = onRing(button.centreX, button.centreY, kIconRadius, angle);
        button.background.x = rim.x;
        button.background.y = rim.y;
        button.icon.x = middle.x;
        button.icon.y = middle.y;
        button.icon.setFrame(iconFrame(bit, enabled));
        const bool hovered = isOnButton(button.background, button.icon, velmara::video::Point{cursor.x, cursor.y});
        const uint32_t tint = enabled && !hovered ? kRestTint : 0xFFFFFFFFu;
        button.background.color = tint;
        button.icon.color = tint;
        if (hovered) {
            hoveredAction = bit;
            // A disabled button takes the click too, and chooses nothing.
            if (click && !taken) {
                taken = true;
                if (enabled)
                    chosenAction = bit;
            }
        }
        angle += kStep;
    }
    // 6.
    if (click && !taken) {
        if (!isWithin(x, y, cursor.x, cursor.y, kCloseRadius))
            close();
    }
    // 7. The level must not act on it as well.
    if (taken)
        mouse::removeButtonEvent(kClick);
}

void ActionMenu::draw()
{
    if (object == nullptr)
        return;
    velmara::ui::drawSprite(*this, nullptr);
    if (openDelay > 0.0f)
        return;
    for (ActionButton& button : buttons) {
        if (button.action == 0)
            continue;
        velmara::ui::drawSprite(button.icon, nullptr);
        velmara::ui::drawSprite(button.background, nullptr);
    }
}

void ActionMenu::close()
{
    if (object == nullptr)
        return;
    playInterfaceSound("sound/dialog_close.ogg");
    object = nullptr;
    hoveredAction = 0;
}

} // namespace ruvo

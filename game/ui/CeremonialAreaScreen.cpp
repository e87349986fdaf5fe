// The ceremonial area: statues rising with the player's progress, the
// construction sound while they rise, the valley's greeting and the
// statues' names under the cursor.
#include "game/ui/CeremonialAreaScreen.h"

#include "engine/core/Math.h"
#include "engine/core/String.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/sound/Instance.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Button.h"
#include "engine/ui/Drawing.h"
#include "engine/video/FontCache.h"
#include "engine/video/IRender2D.h"
#include "engine/video/TextLabel.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/GameApp.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/Tooltip.h"
#include "game/ui/WindowFade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ruvo {

namespace {

using velmara::math::kPi;

// The canvas the screen is laid out on; canvasOffset centres it in the render target.
constexpr int32_t kCanvasWidth = 1366;
constexpr int32_t kCanvasHeight = 768;
// A level counts toward its group's statue only when its stored result equals this value.
constexpr int32_t kBestResult = 5;
// Group g covers levels 16g to 16g + 15, so group 1 covers levels 16 to 31.
constexpr int32_t kLevelsPerGroup = 16;
constexpr uint32_t kBandFrame = 41;
constexpr uint32_t kLeftPartFrame = 42;
// The band and the clouds are stretched to the canvas width and to this height.
constexpr int32_t kCloudsHeight = 169;
// The intro's second greeting is for players who came this far.
constexpr int32_t kSecondGreetingLevel = 17;
constexpr ButtonLooks kBackLooks = menuButtonLooks(14, 15, 16, 17);
// Frames of a group's 17 stages in its atlas: groups 0 and 1 in the
// first, 2 and 3 in the second.
constexpr uint32_t kGroupFirstFrames[CeremonialAreaScreen::kGroups] = {0, 17, 0, 17};
constexpr velmara::ui::Point kLargeStatueFoot{700, 670};
constexpr velmara::ui::Point kVolcano{1180, 128};

// The slot owns the atlas. The raw pointer is returned so that sprites in the constructor's
// initializer list can be built on it; a failed load leaves the slot null.
velmara::video::TextureAtlas* loadInto(std::unique_ptr<velmara::video::TextureAtlas>& slot, const char* name)
{
    slot.reset(velmara::video::TextureAtlas::load(name, nullptr));
    return slot.get();
}

// Clamps to 0..255 and truncates, so 0.75 gives 191.25, which becomes 191.
uint8_t alphaOf(float opacity)
{
    const float value = opacity * 255.0f;
    return value <= 0.0f ? 0 : (value >= 255.0f ? 255 : static_cast<uint8_t>(value));
}

// Returns a caller-owned emitter, or null when the file does not load; the half-built emitter is
// deleted.
velmara::particlesystem::Emitter* loadEmitter(const char* path)
{
    auto* emitter = new velmara::particlesystem::Emitter();
    if (!emitter->load(velmara::String(path))) {
        delete emitter;
        return nullptr;
    }
    return emitter;
}

// Age and spawn accumulator are reset so each start is fresh; emitters flagged kPrewarm are run
// ahead before they show.
void startEmitter(velmara::particlesystem::Emitter* emitter, float x, float y)
{
    if (emitter == nullptr)
        return;
    emitter->position = velmara::Vector2{x, y};
    emitter->spawnAccumulator = 0.0f;
    emitter->age = 0.0f;
    emitter->active = 1;
    if ((emitter->flags & velmara::particlesystem::Emitter::kPrewarm) != 0)
        emitter->prewarm();
}

// The middle of the sprite's frame as drawn at the sprite's place.
bool frameCentre(const velmara::video::Sprite& sprite, velmara::Vector2& out)
{
    const velmara::video::AtlasFrame* frame = sprite.currentFrame();
    if (frame == nullptr)
        return false;
    // A sprite at (700,670) with frame offset (-50,-200) and size 100x200 has its centre at
    // (700,570).
    out = velmara::Vector2{float(sprite.x + frame->offsetX) + float(frame->width) * 0.5f,
                           float(sprite.y + frame->offsetY) + float(frame->height) * 0.5f};
    return true;
}

void drawSprite(const velmara::video::Sprite& sprite)
{
    // Skips sprites that are fully transparent or have no frame.
    if (sprite.alpha != 0 && sprite.currentFrame() != nullptr)
        velmara::ui::drawSprite(sprite, nullptr);
}

// The stage stored in the profile for the group; 0 without a profile or for a group index out of
// range.
int32_t shownStage(uint32_t group)
{
    const Profile* profile = currentProfile();
    return profile != nullptr && group < CeremonialAreaScreen::kGroups ? profile->statueStages[group] : 0;
}

} // namespace

// Counts the group's 16 levels whose result is the best one; 0 without a profile.
int32_t completedInGroup(uint32_t group)
{
    const Profile* profile = currentProfile();
    if (profile == nullptr || group >= CeremonialAreaScreen::kGroups)
        return 0;
    int32_t count = 0;
    for (uint32_t level = group * kLevelsPerGroup; level < (group + 1) * kLevelsPerGroup; ++level) {
        if (profile->levelResults[level] == kBestResult)
            ++count;
    }
    return count;
}

// True as soon as any group's count of best results differs from its stored stage; false without a
// profile.
bool statuesCompleted()
{
    if (currentProfile() == nullptr)
        return false;
    for (uint32_t group = 0; group < CeremonialAreaScreen::kGroups; ++group) {
        if (completedInGroup(group) != shownStage(group))
            return true;
    }
    return false;
}

CeremonialAreaUILeftPart::CeremonialAreaUILeftPart(velmara::video::TextureAtlas* area,
                                                   velmara::video::TextureAtlas* buttons)
{
    // The part sits at the bottom left of the screen.
    alignment = velmara::ui::ALIGN_LEFT | velmara::ui::ALIGN_BOTTOM;
    addBackground(this, area, kLeftPartFrame);
    backButton = addButton(this, buttons, velmara::video::FontCache::get("fonts/plain40b_ui"), kBackLooks, "btn_back",
                           velmara::ui::Point{40, 30});
    if (backButton->caption != nullptr)
        backButton->caption->setTextOffset(-3, 0);
}

void CeremonialAreaUILeftPart::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    // The base window handles the event first; only a click on the back button leaves.
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED || sender != backButton)
        return;
    playButtonSound();
    if (g_ceremonialArea != nullptr)
        g_ceremonialArea->leave();
}

StatueGroup::StatueGroup(velmara::video::TextureAtlas* atlas, uint32_t first, velmara::ui::Point foot)
    : shown(atlas), rising(atlas), firstFrame(first)
{
    // Both sprites stand at the foot on stage 0, and the rising one is hidden until a rise starts.
    for (velmara::video::Sprite* sprite : {&shown, &rising}) {
        sprite->x = foot.x;
        sprite->y = foot.y;
        sprite->setFrame(frameFor(0));
    }
    rising.alpha = 0;
    dust = loadEmitter("particles/ceremonial_area_statue_dust.emt");
}

StatueGroup::~StatueGroup()
{
    delete dust;
}

uint32_t StatueGroup::frameFor(int32_t count) const
{
    // The count is clamped to 0..kStages before it picks a frame, so -3 gives firstFrame itself.
    return firstFrame + uint32_t(std::clamp(count, 0, kStages));
}

void StatueGroup::startRise()
{
    // The stored stage is shown at once. A rise is set up only when the target differs: the target
    // frame starts invisible with a timer of 1, and dust starts at that frame's centre.
    shown.setFrame(frameFor(shownCount));
    shown.alpha = 255;
    if (target == shownCount) {
        rising.alpha = 0;
        riseTimer = 0.0f;
        return;
    }
    rising.setFrame(frameFor(target));
    rising.alpha = 0;
    riseTimer = 1.0f;
    velmara::Vector2 centre{};
    if (frameCentre(rising, centre))
        startEmitter(dust, centre.x, centre.y);
}

bool StatueGroup::update(float dt)
{
    shown.update(dt);
    rising.update(dt);
    if (dust != nullptr)
        dust->update(dt);
    if (riseTimer <= 0.0f)
        return false;
    // The timer falls by 0.5 a second, so a rise takes two seconds. The rising alpha is 1 - timer;
    // after one second the timer is 0.5 and the alpha is 127.
    riseTimer -= 0.5f * dt;
    rising.alpha = alphaOf(1.0f - riseTimer);
    if (riseTimer > 0.0f)
        return false;
    // When the rise ends, shown takes the target, the overlay is hidden and the dust stops. True
    // is returned only on this frame, so the caller stores the new stage once.
    riseTimer = 0.0f;
    shownCount = target;
    shown.setFrame(frameFor(shownCount));
    rising.alpha = 0;
    if (dust != nullptr)
        dust->active = 0;
    return true;
}

CeremonialAreaScreen::CeremonialAreaScreen()
    : background(loadInto(m_background, "interface/ceremonial_area_background")),
      band(loadInto(m_area1, "interface/ceremonial_area1")),
      clouds(loadInto(m_clouds, "interface/ceremonial_area_clouds")),
      largeStatue(loadInto(m_area3, "interface/ceremonial_area3"))
{
    // These two atlases are kept only in their slots; the later groups and the left part draw from
    // them.
    loadInto(m_area2, "interface/ceremonial_area2");
    loadInto(m_buttons, "interface/map_interface");
    band.setFrame(kBandFrame);
    if (const velmara::video::AtlasFrame* frame = band.currentFrame()) {
        // A frame 683 pixels wide gives scaleX 2.0, filling the 1366-pixel canvas.
        band.scaleX = frame->width > 0 ? float(kCanvasWidth) / float(frame->width) : 1.0f;
        band.scaleY = frame->height > 0 ? float(kCloudsHeight) / float(frame->height) : 1.0f;
    }
    if (const velmara::video::AtlasFrame* frame = clouds.currentFrame()) {
        clouds.scaleX = frame->width > 0 ? float(kCanvasWidth) / float(frame->width) : 1.0f;
        clouds.scaleY = frame->height > 0 ? float(kCloudsHeight) / float(frame->height) : 1.0f;
    }
    largeStatue.x = kLargeStatueFoot.x;
    largeStatue.y = kLargeStatueFoot.y;
    largeStatue.setFrame(kLargeBaseFrame);
    for (uint32_t g = 0; g < kGroups; ++g) {
        const AreaRect area = g_ceremonialAreaRects[g];
        velmara::video::TextureAtlas* atlas = g < 2 ? m_area1.get() : m_area2.get();
        // The foot is centred under the group's area rectangle, or at 315 + 250g when that
        // rectangle has no width; group 2 then stands at x 815.
        const velmara::ui::Point foot{area.right > area.left ? (area.left + area.right) / 2 : 315 + 250 * int32_t(g),
                                      670};
        groups[g] = std::make_unique<StatueGroup>(atlas, kGroupFirstFrames[g], foot);
    }
    volcano = loadEmitter("particles/ceremonial_area_volcano.emt");
    if (volcano != nullptr) {
        startEmitter(volcano, float(kVolcano.x), float(kVolcano.y));
        // 150 steps of 0.05 run the volcano 7.5 seconds ahead, so its smoke is already up when the
        // screen first shows.
        for (int step = 0; step < 150; ++step)
            volcano->update(0.05f);
    }
    largeDust = loadEmitter("particles/ceremonial_area_statue_dust.emt");
    leftPart = new CeremonialAreaUILeftPart(m_area1.get(), m_buttons.get());
}

CeremonialAreaScreen::~CeremonialAreaScreen()
{
    // release stops the sound before the emitters it refers to are deleted below.
    release();
    velmara::releaseReference(leftPart);
    for (std::unique_ptr<StatueGroup>& group : groups)
        group.reset();
    delete volcano;
    volcano = nullptr;
    delete largeDust;
    largeDust = nullptr;
}

void CeremonialAreaScreen::releaseSound()
{
    if (constructionSound != nullptr) {
        // Playback stops before the reference is dropped, so the loop does not outlive the
        // screen's hold on it.
        constructionSound->playing = 0;
        velmara::releaseReference(constructionSound);
        constructionSound = nullptr;
    }
}

void CeremonialAreaScreen::release()
{
    releaseSound();
    if (largeDust != nullptr)
        largeDust->active = 0;
}

bool CeremonialAreaScreen::hasNewProgress() const
{
    // Compares the targets set by tick with the stages stored in the profile.
    for (uint32_t g = 0; g < kGroups; ++g) {
        if (groups[g]->target != shownStage(g))
            return true;
    }
    return false;
}

uint32_t CeremonialAreaScreen::completeTargets() const
{
    uint32_t count = 0;
    for (const std::unique_ptr<StatueGroup>& group : groups)
        count += group->target == StatueGroup::kStages ? 1 : 0;
    return count;
}

uint32_t CeremonialAreaScreen::completeShown() const
{
    uint32_t count = 0;
    for (uint32_t g = 0; g < kGroups; ++g)
        count += shownStage(g) == StatueGroup::kStages ? 1 : 0;
    return count;
}

uint32_t CeremonialAreaScreen::layerDustFrame(uint32_t completeGroups)
{
    // No complete group gives the base dust frame. Otherwise the layer for that count is used,
    // capped at kGroups; 2 complete groups give kLayerFrames[1].
    return completeGroups == 0 ? kLargeBaseDustFrame : kLayerFrames[std::min(completeGroups, kGroups) - 1];
}

velmara::ui::Point CeremonialAreaScreen::canvasOffset()
{
    // A 1280x720 render target gives (43,24). A target larger than the canvas gives negative
    // values.
    return velmara::ui::Point{(kCanvasWidth - g_renderTargetWidth) / 2, (kCanvasHeight - g_renderTargetHeight) / 2};
}

int32_t CeremonialAreaScreen::statueAt(velmara::ui::Point canvas)
{
    // The first rectangle holding the point wins; edges count as inside. Returns -1 when no
    // rectangle holds it.
    for (uint32_t i = 0; i < kStatues; ++i) {
        const AreaRect& area = g_ceremonialAreaRects[i];
        if (canvas.x >= area.left && canvas.x <= area.right && canvas.y >= area.top && canvas.y <= area.bottom)
            return int32_t(i);
    }
    return -1;
}

void CeremonialAreaScreen::tick(int32_t enteredMode)
{
    mode = enteredMode;
    // 1.
    for (uint32_t g = 0; g < kGroups; ++g) {
        groups[g]->target = completedInGroup(g);
        groups[g]->shownCount = shownStage(g);
        groups[g]->startRise();
    }
    // 2.
    if (hasNewProgress()) {
        const uint32_t complete = completeTargets();
        // The large statue's dust starts only when the number of complete groups changes.
        if (complete != completeShown() && largeDust != nullptr) {
            velmara::video::Sprite layer(m_area3.get());
            layer.x = largeStatue.x;
            layer.y = largeStatue.y;
            velmara::Vector2 centre{};
            if (layer.setFrame(layerDustFrame(complete)) && frameCentre(layer, centre))
                startEmitter(largeDust, centre.x, centre.y);
        }
        // The sound plays for as long as the statues rise: two seconds.
        dustTimer = 1.0f;
        // Any earlier loop is stopped first, so entering again does not stack loops.
        releaseSound();
        constructionSound = velmara::sound::spawnInstance(velmara::String("sound/construct_repair_loop.ogg"), 1);
        if (constructionSound != nullptr)
            constructionSound->play(true, 0.0f);
    }
    // 3.
    Profile* profile = currentProfile();
    if (profile != nullptr && profile->ceremonialIntroPending) {
        // A lastLevel of -1 is excluded before the comparison; a lastLevel of 17 or more picks the
        // second greeting.
        const bool farther = profile->lastLevel != -1 && profile->lastLevel >= kSecondGreetingLevel;
        if (g_dialogBubble != nullptr)
            g_dialogBubble->show(velmara::String(farther ? "dolina01_dlg02" : "dolina01_dlg01"), false);
        // Cleared so the greeting plays only once.
        profile->clearCeremonialIntro();
    }
    // 4.
    update(0.0f, velmara::ui::NO_CURSOR);
}

void CeremonialAreaScreen::leave()
{
    // Mode 1 sets state 4, mode 2 leaves the choice to GameApp, and any other mode sets state 2.
    if (mode == 1) {
        g_nextGameState = 4;
    } else if (mode == 2) {
        GameApp::openMapOrCeremonialArea();
    } else {
        g_nextGameState = 2;
    }
}

void CeremonialAreaScreen::update(float dt, velmara::ui::Point cursor)
{
    // 1.
    if (largeDust != nullptr)
        largeDust->update(dt);
    background.update(dt);
    band.update(dt);
    largeStatue.update(dt);
    if (dustTimer > 0.0f) {
        // When the timer runs out, release stops the construction sound and the large statue's
        // dust.
        dustTimer -= 0.5f * dt;
        if (dustTimer <= 0.0f) {
            dustTimer = 0.0f;
            release();
        }
    }
    // 2.
    pulsePhase += 0.2f * dt;
    // The phase wraps in [0,1) every five seconds. The band's alpha swings between 63 and 191, and
    // the statue's between 178 and 255 at twice that rate.
    pulsePhase -= std::floor(pulsePhase);
    band.alpha = alphaOf(0.5f + 0.25f * std::sin(2.0f * kPi * pulsePhase));
    largeStatue.alpha = alphaOf(0.85f + 0.15f * std::sin(4.0f * kPi * pulsePhase + kPi));
    // 3.
    cloudShift += 0.005f * dt;
    // The cloud texture slides a full width every 200 seconds.
    cloudShift -= std::floor(cloudShift);
    clouds.textureShiftU = cloudShift;
    clouds.update(dt);
    // 4.
    if (volcano != nullptr)
        volcano->update(dt);
    // While the valley speaks, its words are read first.
    const bool talking = g_dialogBubble != nullptr && g_dialogBubble->isOpen();
    // While the bubble is open, the left part gets the taken cursor and Escape is left unread.
    leftPart->update(dt, talking ? kCursorTaken : cursor);
    if (!talking && takeKeyEvent(kEscapeDown))
        leave();
    Profile* profile = currentProfile();
    for (uint32_t g = 0; g < kGroups; ++g) {
        if (groups[g]->update(dt) && profile != nullptr) {
            // The stored stages are copied and only the finished group's stage is replaced, so
            // setStatueStages always receives all groups.
            uint8_t stages[kGroups];
            for (uint32_t k = 0; k < kGroups; ++k)
                stages[k] = profile->statueStages[k];
            stages[g] = uint8_t(groups[g]->shownCount);
            profile->setStatueStages(stages);
        }
    }
    updateTooltip(cursor);
}

void CeremonialAreaScreen::updateTooltip(velmara::ui::Point cursor)
{
    // A cursor coordinate at an int32 limit counts as no cursor, which leaves nothing hovered.
    const bool pointing = cursor.x != INT32_MIN && cursor.x != INT32_MAX && cursor.y != INT32_MIN &&
                          cursor.y != INT32_MAX;
    const velmara::ui::Point offset = canvasOffset();
    // Adding the offset turns screen coordinates into canvas coordinates, the space the area
    // rectangles use.
    hovered = pointing ? statueAt(velmara::ui::Point{cursor.x + offset.x, cursor.y + offset.y}) : -1;
    if (g_tooltip == nullptr)
        return;
    if (hovered < 0) {
        g_tooltip->hide();
        return;
    }
    char key[32];
    std::snprintf(key, sizeof(key), "statue%d", hovered);
    velmara::String text = localize(key);
    // Statues with an index below kGroups show their group's stage; the others show the number of
    // complete groups.
    const int32_t progress = hovered < int32_t(kGroups) ? shownStage(uint32_t(hovered)) : int32_t(completeShown());
    const int at = text.find("%PROGRESS%");
    if (at >= 0) {
        char number[16];
        std::snprintf(number, sizeof(number), "%d", progress);
        // 10 is the length of "%PROGRESS%"; only its first occurrence is replaced.
        text.replace(static_cast<unsigned>(at), 10, number);
    }
    g_tooltip->setText(text);
    const AreaRect& area = g_ceremonialAreaRects[hovered];
    // The tooltip is centred over the statue, 15 pixels above its rectangle, and then clamped
    // inside the render target.
    int32_t x = (area.left + area.right) / 2 - offset.x - g_tooltip->width() / 2;
    int32_t y = area.top - offset.y - 15 - g_tooltip->height();
    x = std::clamp(x, 0, std::max(g_renderTargetWidth - g_tooltip->width(), 0));
    y = std::clamp(y, 0, std::max(g_renderTargetHeight - g_tooltip->height(), 0));
    // The tooltip is moved only when its place changes.
    if (x != g_tooltip->x() || y != g_tooltip->y())
        g_tooltip->setPosition(velmara::video::Point{x, y});
}

void CeremonialAreaScreen::drawLargeStatue()
{
    // The pulsing alpha is saved because each layer scales it down, and it is restored after every
    // layer.
    const uint8_t pulse = largeStatue.alpha;
    largeStatue.setFrame(kLargeBaseFrame);
    drawSprite(largeStatue);
    const uint32_t shownLayers = completeShown();
    // The maximum keeps a layer that is still appearing drawn; with dustTimer at 0.5 such a layer
    // shows at half the pulse.
    const uint32_t layers = std::max(completeTargets(), shownLayers);
    for (uint32_t k = 0; k < layers && k < kGroups; ++k) {
        largeStatue.setFrame(kLayerFrames[k]);
        // A layer that is appearing fades in as its group rises.
        const float appear = k < shownLayers ? 1.0f : velmara::math::clampUnit(1.0f - dustTimer);
        largeStatue.alpha = uint8_t(float(pulse) * appear);
        drawSprite(largeStatue);
        largeStatue.alpha = pulse;
    }
    // Leaves the sprite on its base frame between draws.
    largeStatue.setFrame(kLargeBaseFrame);
}

void CeremonialAreaScreen::draw()
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    if (render != nullptr) {
        // Canvas drawing is shifted by the offset; the origin is reset before the left part, which
        // draws in screen coordinates.
        render->setOrigin(canvasOffset());
        drawSprite(background);
        drawSprite(band);
        drawSprite(clouds);
        // Each group's rising sprite is drawn over its shown one, so the next stage fades in on
        // top.
        for (const std::unique_ptr<StatueGroup>& group : groups) {
            drawSprite(group->shown);
            drawSprite(group->rising);
        }
        drawLargeStatue();
        if (volcano != nullptr)
            render->drawEmitter(*volcano);
        for (const std::unique_ptr<StatueGroup>& group : groups) {
            if (group->dust != nullptr)
                render->drawEmitter(*group->dust);
        }
        if (largeDust != nullptr)
            render->drawEmitter(*largeDust);
        render->resetOrigin();
    }
    leftPart->draw();
}

} // namespace ruvo

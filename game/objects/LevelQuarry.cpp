// The quarry, its crane and its layers.
#include "game/objects/LevelQuarry.h"

#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/video/IRender2D.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/objects/LevelQuarryMason.h"

#include <algorithm>
#include <cstdio>

namespace ruvo {

namespace {

// Indexes into the share made from atlases(). They must follow the order of its name list; for
// example, the crane shadows start at 3 + 4 = 7.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBodyAtlas = 0;
constexpr uint32_t kShadowAtlas = 1;
constexpr uint32_t kFlagAtlas = 2;
constexpr uint32_t kCraneAtlases = 3;
constexpr uint32_t kCraneAtlasCount = 4;
constexpr uint32_t kCraneShadowAtlases = kCraneAtlases + kCraneAtlasCount;
constexpr uint32_t kCraneShadowAtlasCount = 7;

// Frames of "spring/quarry.tai" and of the crane's merged list.
constexpr uint32_t kRuinFrame = 9;
// The plot frame shows when the stage lies below the first band and the quarry is not a ruin.
constexpr uint32_t kPlotFrame = 10;
constexpr uint32_t kBrokenCrane = 5;

// One band of the shown stage: from its lower edge up to the next band's,
// each layer's frame, fading into the second frame towards the upper edge
// where that differs.
struct StageBand {
    // Lower edge in shown-stage units. Bands are listed in rising order, which refreshSprites
    // relies on when it keeps the last band reached.
    float from;
    // Each pair holds a band frame and the frame it fades towards; the fade is computed only for
    // the main pair.
    uint32_t main[2];
    uint32_t lower[2];
    uint32_t upper[2];
    uint32_t crane[2];
};

// Each whole stage lands on a band with equal pairs, so stage 2.0 shows main frame 15 with no
// fade. Stages between grades pass through the fading bands.
constexpr StageBand kBands[] = {
    {0.18f, {10, 11}, {0, 0}, {0, 0}, {0, 0}},       {0.33f, {11, 11}, {0, 0}, {0, 0}, {0, 0}},
    {0.51f, {11, 12}, {0, 0}, {0, 0}, {0, 1}},       {0.66f, {12, 12}, {0, 0}, {0, 0}, {1, 1}},
    {0.85f, {12, 13}, {0, 5}, {0, 0}, {1, 309}},     {1.0f, {13, 13}, {5, 5}, {0, 0}, {309, 309}},
    {1.35f, {13, 14}, {5, 6}, {0, 0}, {309, 2}},     {1.5f, {14, 14}, {6, 6}, {0, 0}, {2, 2}},
    {1.85f, {14, 15}, {6, 6}, {0, 0}, {2, 357}},     {2.0f, {15, 15}, {6, 6}, {0, 0}, {357, 357}},
    {2.35f, {15, 16}, {6, 7}, {0, 1}, {357, 3}},     {2.5f, {16, 16}, {7, 7}, {1, 1}, {3, 3}},
    {2.85f, {16, 17}, {7, 7}, {1, 2}, {3, 492}},     {3.0f, {17, 17}, {7, 7}, {2, 2}, {492, 492}},
    {3.35f, {17, 18}, {7, 8}, {2, 3}, {492, 4}},     {3.5f, {18, 18}, {8, 8}, {3, 3}, {4, 4}},
    {3.85f, {18, 19}, {8, 8}, {3, 4}, {4, 540}},     {4.0f, {19, 19}, {8, 8}, {4, 4}, {540, 540}},
};
// Stages below this show the plot, or the ruin frame for a ruin.
constexpr float kFirstBand = 0.18f;
// The most a cycle's progress shows before the crane's work has ended.
constexpr float kWorkingShare = 0.99f;

// Only the pair's current frame is set here; drawFading later receives the whole pair.
void setFirstFrame(velmara::video::Sprite& sprite, const FramePair& frames)
{
    sprite.setFrame(frames.current);
}

} // namespace

// Shared by every quarry: build bit 4, slot 1 of the level's maximum grades, and the type key
// written by save.
const LevelProductionBuilding::Kind LevelQuarry::s_kind{g_balance.objects.quarry, 4, 1, "quarry"};

KindAtlases& LevelQuarry::atlases()
{
    // One static set for all quarries, built on first call. The flag atlas is taken from the
    // arable set.
    static KindAtlases set{"spring/quarry",
                           "spring/quarry_shadow",
                           "spring/arable",
                           "spring/quarry_crane1",
                           "spring/quarry_crane2",
                           "spring/quarry_crane3",
                           "spring/quarry_crane4",
                           "spring/quarry_crane_shadow1",
                           "spring/quarry_crane_shadow2",
                           "spring/quarry_crane_shadow3",
                           "spring/quarry_crane_shadow4",
                           "spring/quarry_crane_shadow5",
                           "spring/quarry_crane_shadow6",
                           "spring/quarry_crane_shadow7"};
    return set;
}

LevelQuarry::LevelQuarry(uint32_t cell) : LevelProductionBuilding(cell, s_kind), m_share(atlases())
{
    plotOnEntrance = true;
    velmara::video::TextureAtlas* body = m_share.get(kBodyAtlas);
    velmara::video::TextureAtlas* shadow = m_share.get(kShadowAtlas);
    // Both layers draw from the body and shadow atlases, and each layer's shadow draws in shadow
    // mode.
    for (QuarryLayer* layer : {&lower, &upper}) {
        layer->body.init(body);
        layer->shadow.init(shadow);
        layer->shadow.mode = velmara::video::Sprite::kModeShadow;
    }
    flags.init(m_share.get(kFlagAtlas));
    velmara::video::TextureAtlas* craneList[kCraneAtlasCount];
    for (uint32_t i = 0; i < kCraneAtlasCount; ++i)
        craneList[i] = m_share.get(kCraneAtlases + i);
    // The crane is one sprite spanning four atlases and its shadow one spanning seven; the
    // destructor deletes both.
    crane = new velmara::video::Sprite(kCraneAtlasCount, craneList);
    velmara::video::TextureAtlas* shadowList[kCraneShadowAtlasCount];
    for (uint32_t i = 0; i < kCraneShadowAtlasCount; ++i)
        shadowList[i] = m_share.get(kCraneShadowAtlases + i);
    craneShadow = new velmara::video::Sprite(kCraneShadowAtlasCount, shadowList);
    craneShadow->mode = velmara::video::Sprite::kModeShadow;

    // The base's sprites: extraSprite draws the shadow atlas in shadow mode, and shadowSprite
    // shows the ground frame.
    shadowSprite = new velmara::video::Sprite(body);
    mainSprite = new velmara::video::Sprite(body);
    extraSprite = new velmara::video::Sprite(shadow);
    extraSprite->mode = velmara::video::Sprite::kModeShadow;
    shadowFrames = FramePair{kGroundFrame, kGroundFrame};

    // The crane state and the mason must exist before refreshSprites and refreshFlags, which set
    // the mason's state and may replay the crane.
    craneState = kCraneIdle;
    mason = new LevelQuarryMason(cell, this);
    refreshSprites();
    refreshFlags();
    moveToCell(cell);
    const FieldKind& balance = g_balance.objects.quarry;
    insertCells(balance.points.points, balance.points.count);
    updateCellIndices();
    takeUi(balance.ui);
}

LevelQuarry::~LevelQuarry()
{
    delete mason;
    delete craneShadow;
    delete crane;
}

uint32_t LevelQuarry::getPositionIndex() const
{
    // Example: cellIndex 5 gives 4. cellIndex 0 also maps to 0.
    return cellIndex != 0 ? cellIndex - 1 : 0;
}

uint32_t LevelQuarry::craneSet() const
{
    // Grade 0 shares set 0 with grade 1, and grades above 4 use set 3.
    return std::clamp(grade, 1u, 4u) - 1;
}

void LevelQuarry::playCrane(const char* prefix, bool loop)
{
    // Example: prefix "action" at grade 2 gives "action1"; snprintf truncates anything longer than
    // the 16-byte buffer.
    char name[16];
    std::snprintf(name, sizeof(name), "%s%u", prefix, craneSet());
    crane->playAnimation(name, 1.0f, loop);
    craneShadow->playAnimation(name, 1.0f, loop);
    crane->update(0.0f);
    craneShadow->update(0.0f);
}

float LevelQuarry::workAnimationLength() const
{
    char name[16];
    std::snprintf(name, sizeof(name), "action%u", craneSet());
    // The first atlas holding the animation decides. Example: 24 frames at 12 fps last 2 seconds;
    // a non-positive fps gives 0.
    for (const velmara::video::TextureAtlas* atlas : crane->atlases) {
        if (atlas == nullptr)
            continue;
        if (const velmara::video::AtlasAnimation* found = atlas->findAnimation(name))
            return found->fps > 0.0f ? float(found->frameCount) / found->fps : 0.0f;
    }
    return 0.0f;
}

void LevelQuarry::setCraneState(uint32_t newState)
{
    switch (newState) {
    // Waiting sets the mason to its pick and restarts the timer. Working moves the mason aside and
    // plays the crane once with its sound. Idle rests the mason and loops the crane.
    case kCraneWaiting:
        if (mason != nullptr)
            mason->setState(kMasonWorking);
        craneTimer = 0.0f;
        break;
    case kCraneWorking:
        if (mason != nullptr)
            mason->setState(kMasonAside);
        playCrane("action", false);
        velmara::sound::playSound(velmara::String("sound/quarry_crane.ogg"), 1.0f, 0.0f, 0.0f);
        break;
    case kCraneIdle:
        if (mason != nullptr)
            mason->setState(kMasonResting);
        playCrane("idle", true);
        break;
    default:
        // An unknown state changes nothing, not even craneState.
        return;
    }
    craneState = newState;
}

void LevelQuarry::setProductionIdle(bool entryActions)
{
    // Without entry actions only the state changes; the crane keeps its animation and the mason
    // its state.
    if (entryActions)
        setCraneState(kCraneIdle);
    else
        craneState = kCraneIdle;
}

void LevelQuarry::stepCycle(float seconds)
{
    crane->update(seconds);
    craneShadow->update(seconds);
    // Example: a 10-second cycle with a 3-second work animation waits 7 seconds, then works. A
    // work animation longer than the cycle leaves no wait.
    const float length = cycleLength();
    const float work = workAnimationLength();
    const float wait = std::max(length - work, 0.0f);
    switch (craneState) {
    case kCraneWaiting:
        craneTimer += seconds;
        // Example: wait 7 and length 10 at timer 3.5 gives progress 0.35. The switch to working
        // happens in the step where the timer reaches the wait.
        if (craneTimer >= wait)
            setCraneState(kCraneWorking);
        // Short of the end: only the end of the work yields, even when the
        // crane has no work to show and the wait is the whole cycle.
        actionProgress = std::min(std::min(craneTimer, wait) / length, kWorkingShare);
        break;
    case kCraneWorking:
        // When the work animation ends, the crane turns idle and the mason rests. The return
        // animation then replaces the idle loop, and progress 1 makes simulate yield.
        if (!crane->isPlaying()) {
            setCraneState(kCraneIdle);
            playCrane("return", false);
            actionProgress = 1.0f;
        } else {
            // Example: wait 7, work 3, length 10, half played gives (7 + 1.5) / 10 = 0.85, with
            // 0.99 as the cap.
            const float played = crane->animationDuration > 0.0f ? crane->animationTime / crane->animationDuration : 1.0f;
            actionProgress = std::min((wait + work * played) / length, kWorkingShare);
        }
        break;
    default:
        break;
    }
}

BuildingFigure* LevelQuarry::figure() const
{
    return mason;
}

void LevelQuarry::stepWorker(float seconds)
{
    (void)seconds;
    // Only a resting mason watches for the level end.
    if (mason != nullptr && mason->state == kMasonResting)
        mason->watchLevelEnd();
}

uint32_t LevelQuarry::shownFlags() const
{
    return GradeFlags::shown(grade, actionRunning, ruined);
}

void LevelQuarry::refreshFlags()
{
    flags.refresh(grade, ruined);
    // Only a standing, built quarry outside an action gets its crane set idle, which restarts the
    // idle loop.
    if (!decoration && !ruined && !actionRunning && grade != 0)
        setCraneState(kCraneIdle);
}

void LevelQuarry::refreshSprites()
{
    // The last band whose lower edge the stage reaches wins. Example: stage 2.4 picks the 2.35
    // band.
    const float stage = shownStage();
    const StageBand* band = nullptr;
    for (const StageBand& entry : kBands) {
        if (stage >= entry.from)
            band = &entry;
    }
    frameFade = 1.0f;
    // A ruin keeps its frame and the broken crane only while the stage stays below the first band.
    // During a repair the bands take over once progress lifts the stage.
    if (ruined && stage <= kFirstBand) {
        mainFrames = FramePair{kRuinFrame, kRuinFrame};
        lower.frames = upper.frames = FramePair{0, 0};
        craneFrames = FramePair{kBrokenCrane, kBrokenCrane};
    } else if (band == nullptr) {
        mainFrames = FramePair{kPlotFrame, kPlotFrame};
        lower.frames = upper.frames = craneFrames = FramePair{0, 0};
    } else {
        mainFrames = FramePair::of(band->main);
        lower.frames = FramePair::of(band->lower);
        upper.frames = FramePair::of(band->upper);
        craneFrames = FramePair::of(band->crane);
        const StageBand* next = band + 1;
        if (next != std::end(kBands) && mainFrames.current != mainFrames.previous)
            frameFade = (next->from - stage) / 0.15f;
    }
    // The extra sprite mirrors the main frames, so the body's shadow follows it.
    extraFrames = mainFrames;
    shadowFrames = FramePair{kGroundFrame, kGroundFrame};
    // The base refresh runs after every frame pair is set, so it works from the new frames.
    LevelBuilding::refreshSprites();
    for (QuarryLayer* layer : {&lower, &upper}) {
        setFirstFrame(layer->body, layer->frames);
        setFirstFrame(layer->shadow, layer->frames);
    }
    crane->setFrame(craneFrames.current);
    craneShadow->setFrame(craneFrames.current);
    // Outside an action the mason rests on a standing quarry and calls on a ruined or
    // hidden-context one.
    if (!actionRunning && mason != nullptr)
        mason->setState(!ruined && !hideContextButton ? kMasonResting : kMasonCalling);
}

void LevelQuarry::tintLayers(uint32_t color)
{
    // Only the bodies, the crane and the flags take the tint; the shadows keep their color.
    lower.body.color = color;
    upper.body.color = color;
    crane->color = color;
    flags.setTint(color);
}

void LevelQuarry::update(float seconds)
{
    if (!actionRunning)
        flags.update(seconds, shownFlags());
    // The tint is reapplied on every update, white when there is no problem.
    tintLayers(problem != nullptr ? problem->tint : kWhite);
    for (QuarryLayer* layer : {&lower, &upper}) {
        layer->body.update(seconds);
        layer->shadow.update(seconds);
    }
    // Here the crane and its shadow get a zero step; their time advances in stepCycle.
    crane->update(0.0f);
    craneShadow->update(0.0f);
    if (!actionRunning && !decoration && mason != nullptr)
        mason->update(seconds);
    LevelBuilding::update(seconds);
}

void LevelQuarry::setPosition(const LevelPoint& point)
{
    for (velmara::video::Sprite* sprite :
         {&lower.body, &lower.shadow, &upper.body, &upper.shadow, crane, craneShadow}) {
        sprite->x = point.x;
        sprite->y = point.y;
    }
    // The flags sit offset by -18 in x and +1 in y from the building's point.
    flags.setPosition(point.x - 18, point.y + 1);
    if (mason != nullptr)
        mason->moveWithBuilding(cellIndex);
    LevelBuilding::setPosition(point);
}

void LevelQuarry::draw(uint32_t layer)
{
    // A replaced quarry draws nothing, not even the base.
    if (replaced)
        return;
    const bool standing = !actionRunning && !ruined;
    if (layer == kLayerShadow)
        drawFading(&lower.shadow, lower.frames);
    if (layer == kLayerBody) {
        drawFading(&lower.body, lower.frames);
        // Flags show only on a standing quarry outside an action.
        if (standing)
            flags.draw(shownFlags());
    }
    LevelBuilding::draw(layer);
    // On the body layer the rest draws over the base: the mason's first pass, the crane and upper
    // shadows, its second pass, then the upper body and the crane on top.
    if (layer != kLayerBody)
        return;
    const bool masonShown = !decoration && !actionRunning && mason != nullptr;
    if (masonShown)
        mason->draw(true);
    drawFading(craneShadow, craneFrames);
    drawFading(&upper.shadow, upper.frames);
    if (masonShown)
        mason->draw(false);
    drawFading(&upper.body, upper.frames);
    drawFading(crane, craneFrames);
}

} // namespace ruvo

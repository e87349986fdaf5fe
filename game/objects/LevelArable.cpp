// The arable field, its plots, its mill and its farming year.
#include "game/objects/LevelArable.h"

#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/LevelArableFarmer.h"

#include <algorithm>

namespace ruvo {

namespace {

// Tint for the plots when the field has no problem: every channel full.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Slots in m_share, in the same order as the six names listed in atlases().
enum : uint32_t { kBodyAtlas, kBodyShadowAtlas, kWheatAtlas, kWheatShadowAtlas, kMillAtlas, kMillShadowAtlas };
// Length of ripening, in seconds. stepCycle's progress of 0.4 + 0.2 * ripenTimer reaches exactly
// 0.6 at the end only because this is 1.
constexpr float kRipeningSeconds = 1.0f;

// One band of the shown stage, from its lower edge up to the next band's:
// the frames of the ground, the mill and the three layers, fading into the
// second towards the upper edge where the two differ.
struct FieldBand {
    float from;
    uint32_t ground[2];
    uint32_t mill[2];
    uint32_t layer[3][2];
};

// Used in place of kBands for a ruined field whose stage is at or below kFirstBand. It never
// fades, because refreshSprites excludes it from fading.
constexpr FieldBand kRuinBand{0.0f, {8, 8}, {0, 0}, {{0, 0}, {0, 0}, {0, 0}}};
// Sorted by ascending lower edge, since refreshSprites keeps the last band whose edge the stage
// has reached. Example: stage 1.9 picks the 1.85 band, where the first layer goes 1 to 2 and the
// second 0 to 5, with a fade of (2.0 - 1.9) / 0.15, about 0.67.
constexpr FieldBand kBands[] = {
    {0.0f, {9, 9}, {1, 1}, {{0, 0}, {0, 0}, {0, 0}}},  {0.18f, {9, 9}, {1, 2}, {{0, 0}, {0, 0}, {0, 0}}},
    {0.33f, {9, 9}, {2, 2}, {{0, 0}, {0, 0}, {0, 0}}}, {0.85f, {9, 9}, {2, 3}, {{0, 0}, {0, 0}, {0, 0}}},
    {1.0f, {9, 9}, {3, 3}, {{0, 0}, {0, 0}, {0, 0}}},  {1.35f, {9, 9}, {3, 3}, {{0, 1}, {0, 0}, {0, 0}}},
    {1.5f, {9, 9}, {3, 3}, {{1, 1}, {0, 0}, {0, 0}}},  {1.85f, {9, 9}, {3, 3}, {{1, 2}, {0, 5}, {0, 0}}},
    {2.0f, {9, 9}, {3, 3}, {{2, 2}, {5, 5}, {0, 0}}},  {2.35f, {9, 9}, {3, 3}, {{2, 3}, {5, 5}, {0, 0}}},
    {2.5f, {9, 9}, {3, 3}, {{3, 3}, {5, 5}, {0, 0}}},  {3.35f, {9, 9}, {3, 3}, {{3, 4}, {5, 5}, {0, 6}}},
    {3.5f, {9, 9}, {3, 3}, {{4, 4}, {5, 5}, {6, 6}}},  {3.85f, {9, 9}, {3, 3}, {{4, 4}, {5, 5}, {6, 7}}},
    {4.0f, {9, 9}, {3, 3}, {{4, 4}, {5, 5}, {7, 7}}},
};
// Equals the second band's lower edge, so a ruined field shows the ruin band only while its stage
// is still inside the first band.
constexpr float kFirstBand = 0.18f;
// Every band with differing frames is exactly this wide (for example 0.18 to 0.33, or 3.85 to
// 4.0). So frameFade runs from 1 at such a band's lower edge to 0 at the next band's.
constexpr float kBandFade = 0.15f;

// True when the ground, the mill or any of the three layers has two different frames. Only such
// bands get a frameFade below 1.
bool fades(const FieldBand& band)
{
    bool any = band.ground[0] != band.ground[1] || band.mill[0] != band.mill[1];
    for (const auto& pair : band.layer)
        any = any || pair[0] != pair[1];
    return any;
}

// The share of its animation a sprite has played; 1 once none plays.
float playedShare(const velmara::video::Sprite& sprite)
{
    // The negated comparison also counts a NaN duration as fully played, as well as zero or
    // negative ones.
    if (sprite.animation == nullptr || !(sprite.animationDuration > 0.0f))
        return 1.0f;
    // Capped at 1 so that a looping or overrun animation never pushes a progress value past its
    // phase.
    return std::min(sprite.animationTime / sprite.animationDuration, 1.0f);
}

} // namespace

// Both wheat sprites draw from the wheat atlas and both shadows from the shadow atlas. clear()
// then leaves the plot invisible until growing sets its alphas.
void ArablePlot::init(velmara::video::TextureAtlas* wheatAtlas, velmara::video::TextureAtlas* shadowAtlas)
{
    wheat.init(wheatAtlas);
    ripeWheat.init(wheatAtlas);
    wheatShadow.init(shadowAtlas);
    ripeWheatShadow.init(shadowAtlas);
    wheatShadow.mode = velmara::video::Sprite::kModeShadow;
    ripeWheatShadow.mode = velmara::video::Sprite::kModeShadow;
    clear();
}

void ArablePlot::setPosition(const LevelPoint& point)
{
    for (velmara::video::Sprite* sprite : {&wheat, &ripeWheat, &wheatShadow, &ripeWheatShadow}) {
        sprite->x = point.x;
        sprite->y = point.y;
    }
}

// Only the green wheat's events decide the result; events from the other three sprites are
// ignored. The loop is also bounded by kMaxEvents, so a larger reported count never reads past the
// stored events.
bool ArablePlot::update(float seconds)
{
    ripeWheat.update(seconds);
    wheatShadow.update(seconds);
    ripeWheatShadow.update(seconds);
    const uint32_t events = wheat.update(seconds);
    for (uint32_t i = 0; i < events && i < velmara::video::Sprite::kMaxEvents; ++i) {
        if (wheat.events[i].type == velmara::video::SpriteEvent::kEnded)
            return true;
    }
    return false;
}

// Only the two wheat sprites take the tint; the shadows keep their own color.
void ArablePlot::setTint(uint32_t color)
{
    wheat.color = color;
    ripeWheat.color = color;
}

// Only the alphas change: frames and animations stay as they were. So a later alpha change shows
// the plot's last look again.
void ArablePlot::clear()
{
    for (velmara::video::Sprite* sprite : {&wheat, &ripeWheat, &wheatShadow, &ripeWheatShadow})
        sprite->alpha = 0;
}

const LevelProductionBuilding::Kind LevelArable::s_kind{g_balance.objects.arable, 8, 2, "arable"};

// Built on first call and shared by every field. The order must match the slot enum at the top of
// the file.
KindAtlases& LevelArable::atlases()
{
    static KindAtlases set{"spring/arable",       "spring/arable_shadow",      "spring/arable_wheat",
                           "spring/arable_wheat_shadow", "spring/arable_mill", "spring/arable_mill_shadow"};
    return set;
}

// Every sprite and the farmer exist before refreshSprites and refreshFlags run. Those calls set
// layer frames and farmer states, and they may enter kFieldIdle, which plays the mill and clears
// the plots.
LevelArable::LevelArable(uint32_t cell) : LevelProductionBuilding(cell, s_kind), m_share(atlases())
{
    velmara::video::TextureAtlas* body = m_share.get(kBodyAtlas);
    for (ArableLayer& layer : layers) {
        layer.sprite.init(body);
        layer.shadow.init(m_share.get(kBodyShadowAtlas));
        layer.shadow.mode = velmara::video::Sprite::kModeShadow;
    }
    flags.init(body);
    for (ArablePlot& plot : plots)
        plot.init(m_share.get(kWheatAtlas), m_share.get(kWheatShadowAtlas));

    // The ground frames go to shadowSprite from the body atlas; mainSprite shows the mill and
    // extraSprite its shadow.
    shadowSprite = new velmara::video::Sprite(body);
    mainSprite = new velmara::video::Sprite(m_share.get(kMillAtlas));
    extraSprite = new velmara::video::Sprite(m_share.get(kMillShadowAtlas));
    extraSprite->mode = velmara::video::Sprite::kModeShadow;

    farmer = new LevelArableFarmer(cell, this);
    refreshSprites();
    refreshFlags();
    // The field is placed on its cell before the balance's points are inserted and the cell
    // indices are updated.
    moveToCell(cell);
    const FieldKind& balance = g_balance.objects.arable;
    insertCells(balance.points.points, balance.points.count);
    updateCellIndices();
    takeUi(balance.ui);
}

LevelArable::~LevelArable()
{
    delete farmer;
}

// The current problem's tint while one is set, otherwise full white.
uint32_t LevelArable::tint() const
{
    return problem != nullptr ? problem->tint : kWhite;
}

// Grade 0 still works one plot, and grade 4 or higher works three.
uint32_t LevelArable::plotsWorked() const
{
    return std::clamp(grade, 1u, 3u);
}

// Plot k shows only from grade k + 1 upward, and never while a construction action runs or the
// field is ruined. Example: grade 2 shows plots 0 and 1.
bool LevelArable::plotShown(uint32_t plot) const
{
    return grade >= plot + 1 && !actionRunning && !ruined;
}

// The mill and its shadow start the same animation in the same call, so they stay in step.
void LevelArable::playMill(const char* name, bool loop)
{
    mainSprite->playAnimation(name, 1.0f, loop);
    extraSprite->playAnimation(name, 1.0f, loop);
}

// Each row holds one grade's ripe frames for the three plots. A zero entry is skipped, leaving
// that plot's frames unchanged. At grade 4 the shadows reuse the grade 3 frames.
void LevelArable::setRipeFrames()
{
    static const uint32_t kRipe[4][kPlotCount] = {
        {240, 0, 0}, {241, 242, 0}, {241, 242, 243}, {245, 246, 247}};
    static const uint32_t kRipeShadow[4][kPlotCount] = {
        {192, 0, 0}, {193, 194, 0}, {193, 194, 195}, {193, 194, 195}};
    // Grades 0 and 1 use row 0, and any grade of 4 or more uses row 3.
    const uint32_t row = std::clamp(grade, 1u, 4u) - 1;
    for (uint32_t k = 0; k < kPlotCount; ++k) {
        if (kRipe[row][k] == 0)
            continue;
        plots[k].ripeWheat.setFrame(kRipe[row][k]);
        plots[k].ripeWheatShadow.setFrame(kRipeShadow[row][k]);
    }
}

// Runs the entry actions of newState and only then stores it. An unknown state returns before the
// store, leaving fieldState unchanged.
void LevelArable::setFieldState(uint32_t newState)
{
    switch (newState) {
    // The plots are cleared so the last cycle's ripe wheat is not shown while the farmer sows.
    case kFieldSowing:
        if (farmer != nullptr)
            farmer->startRound(false, plotsWorked());
        for (ArablePlot& plot : plots)
            plot.clear();
        break;
    case kFieldGrowing: {
        if (farmer != nullptr)
            farmer->walkAndWait(kFarmerWaitingOut);
        // Makes the plot's wheat and its shadow fully visible, then plays each named animation
        // once without looping.
        auto grow = [](ArablePlot& plot, const char* wheatName, const char* shadowName) {
            plot.wheat.alpha = 255;
            plot.wheatShadow.alpha = 255;
            plot.wheat.playAnimation(wheatName, 1.0f, false);
            plot.wheatShadow.playAnimation(shadowName, 1.0f, false);
        };
        // From grade 4 only the first two plots grow, with the joined-field animations, and the
        // third stays cleared. Below 4, one plot grows per grade.
        if (grade >= 4) {
            grow(plots[0], "wheat31", "wheat0");
            grow(plots[1], "wheat32", "wheat3");
        } else {
            grow(plots[0], "wheat0", "wheat0");
            if (grade >= 2)
                grow(plots[1], "wheat1", "wheat1");
            if (grade >= 3)
                grow(plots[2], "wheat2", "wheat2");
        }
        // A zero-length update applies the first frame of the new animations before anything is
        // drawn.
        for (ArablePlot& plot : plots)
            plot.update(0.0f);
        break;
    }
    // The mowing round starts here, so the farmer walks out while the wheat ripens. kFieldMowing
    // itself has no entry actions.
    case kFieldRipening:
        ripenTimer = 0.0f;
        setRipeFrames();
        if (farmer != nullptr)
            farmer->startRound(true, plotsWorked());
        for (ArablePlot& plot : plots)
            plot.update(0.0f);
        break;
    case kFieldMowing:
        break;
    // The mill's "action" plays once. Its end, seen in stepCycle, is what brings the field back to
    // idle.
    case kFieldMilling:
        if (farmer != nullptr)
            farmer->walkAndWait(kFarmerWaitingHome);
        playMill("action", false);
        for (ArablePlot& plot : plots)
            plot.clear();
        velmara::sound::playSound(velmara::String("sound/arable_donkey.ogg"), 1.0f, 0.0f, 0.0f);
        break;
    case kFieldIdle:
        if (farmer != nullptr)
            farmer->setState(kFarmerResting);
        for (ArablePlot& plot : plots)
            plot.clear();
        playMill("idle", true);
        break;
    default:
        return;
    }
    fieldState = newState;
}

// Without entry actions only the state changes: the farmer, the plots and the mill are left as
// they are.
void LevelArable::setProductionIdle(bool entryActions)
{
    if (entryActions)
        setFieldState(kFieldIdle);
    else
        fieldState = kFieldIdle;
}

// Each phase fills one fifth of actionProgress: sowing 0 to 0.2, growing to 0.4, ripening to 0.6,
// mowing to 0.8 and milling to 1.
void LevelArable::stepCycle(float seconds)
{
    switch (fieldState) {
    case kFieldIdle:
        for (ArablePlot& plot : plots)
            plot.update(seconds);
        break;
    case kFieldSowing:
        // Without a farmer, sowing counts as complete at 0.2.
        actionProgress = 0.2f * (farmer != nullptr ? farmer->workProgress() : 1.0f);
        break;
    case kFieldGrowing: {
        // Plots 1 and 2 advance too, but only plot 0's animation decides when growing ends.
        plots[1].update(seconds);
        plots[2].update(seconds);
        // Wheat with no growth to show has grown at once.
        const bool grown = plots[0].update(seconds) || !plots[0].wheat.isPlaying();
        if (grown) {
            setFieldState(kFieldRipening);
            actionProgress = 0.4f;
        } else {
            // Example: half of plot 0's growth played gives 0.2 + 0.2 * 0.5 = 0.3.
            actionProgress = 0.2f + 0.2f * playedShare(plots[0].wheat);
        }
        break;
    }
    case kFieldRipening: {
        ripenTimer += seconds;
        const float r = std::min(ripenTimer, kRipeningSeconds);
        // On the step that passes the limit, the loop below still writes the final alphas with r =
        // 1 before mowing starts.
        if (ripenTimer >= kRipeningSeconds) {
            setFieldState(kFieldMowing);
            actionProgress = 0.6f;
        } else {
            // Example: 0.5 s into ripening gives 0.5.
            actionProgress = 0.4f + 0.2f * ripenTimer;
        }
        // Cross-fade per worked plot. At r = 0.25 the green wheat gets alphaOf(0.75) and the ripe
        // wheat alphaOf(0.25); the shadows copy them. Plots above the grade are skipped.
        for (uint32_t k = 0; k < kPlotCount; ++k) {
            if (grade < k + 1)
                continue;
            ArablePlot& plot = plots[k];
            // At the top grade the joined field of the first two plots
            // covers the third: its own green wheat stays hidden.
            const bool joined = grade >= 4 && k == 2;
            plot.wheat.alpha = joined ? 0 : alphaOf(1.0f - r);
            plot.wheatShadow.alpha = plot.wheat.alpha;
            plot.ripeWheat.alpha = alphaOf(r);
            plot.ripeWheatShadow.alpha = plot.ripeWheat.alpha;
        }
        for (ArablePlot& plot : plots)
            plot.update(seconds);
        break;
    }
    case kFieldMowing: {
        // p counts plots mown so far, from the farmer's mowing state and its round progress.
        // Example: three plots at work 0.5 gives p = 1.5. Without a farmer, or in any other farmer
        // state, p stays at n.
        const uint32_t n = plotsWorked();
        float p = float(n);
        if (farmer != nullptr) {
            const float work = farmer->workProgress();
            switch (farmer->state) {
            case kFarmerMowingOne: p = work; break;
            case kFarmerMowingTwo: p = 2.0f * work; break;
            case kFarmerMowingThree: p = 3.0f * work; break;
            default: break;
            }
        }
        for (uint32_t k = 0; k < kPlotCount; ++k) {
            if (grade < k + 1)
                continue;
            // Plot k's ripe wheat fades as p goes from k + 0.5 to k + 1. Example: at p = 1.75,
            // plot 0 gets alphaOf(-1.5), plot 1 gets alphaOf(0.5) and plot 2 gets alphaOf(2.5).
            plots[k].ripeWheat.alpha = alphaOf(2.0f * (float(k + 1) - p));
            plots[k].ripeWheatShadow.alpha = plots[k].ripeWheat.alpha;
        }
        // Example: p = 1.5 of n = 3 gives 0.6 + 0.2 * 0.5 = 0.7.
        actionProgress = 0.6f + 0.2f * p / float(n);
        break;
    }
    case kFieldMilling:
        // Milling lasts exactly as long as the mill's "action" animation plays; actionProgress
        // reaches 1 only when it stops.
        if (!mainSprite->isPlaying()) {
            setFieldState(kFieldIdle);
            actionProgress = 1.0f;
        } else {
            actionProgress = 0.8f + 0.2f * playedShare(*mainSprite);
        }
        break;
    default:
        break;
    }
    // The farmer's round is over: the wheat grows, or the mill turns,
    // from the next step.
    const bool farmerDone =
        farmer == nullptr || farmer->state == kFarmerResting || farmer->state == kFarmerWalkingHome;
    // Checked after the switch, so the old phase has already written its progress this step.
    // Without a farmer, sowing and mowing each end on their first step.
    if (fieldState == kFieldSowing && farmerDone)
        setFieldState(kFieldGrowing);
    else if (fieldState == kFieldMowing && farmerDone)
        setFieldState(kFieldMilling);
}

// May be null; the building sees the farmer as its figure.
BuildingFigure* LevelArable::figure() const
{
    return farmer;
}

// A decoration field never moves its farmer.
void LevelArable::stepWorker(float seconds)
{
    if (farmer != nullptr && !decoration)
        farmer->step(seconds);
}

// A built, intact field with grade above 0 and no construction running is sent back to idle with
// entry actions. That rests the farmer, clears the plots and loops the mill's "idle", dropping any
// cycle in progress.
void LevelArable::refreshFlags()
{
    flags.refresh(grade, ruined);
    if (!decoration && !ruined && !actionRunning && grade != 0)
        setFieldState(kFieldIdle);
}

void LevelArable::refreshSprites()
{
    const float stage = shownStage();
    const FieldBand* band = &kBands[0];
    // A stage below every band's edge keeps the first band.
    for (const FieldBand& entry : kBands) {
        if (stage >= entry.from)
            band = &entry;
    }
    if (ruined && stage <= kFirstBand)
        band = &kRuinBand;
    frameFade = 1.0f;
    // The ruin band is not part of kBands, so it is excluded before band + 1 is used. The last
    // band has no next band and so never fades.
    const FieldBand* next = band + 1;
    if (band != &kRuinBand && next != std::end(kBands) && fades(*band))
        frameFade = std::clamp((next->from - stage) / kBandFade, 0.0f, 1.0f);
    // The mill and its shadow always get the same frame pair.
    shadowFrames = FramePair::of(band->ground);
    mainFrames = FramePair::of(band->mill);
    extraFrames = mainFrames;
    for (uint32_t i = 0; i < 3; ++i) {
        layers[i].frames = FramePair::of(band->layer[i]);
        // Only the current frame is set here; blending toward the second frame happens in
        // drawFading.
        layers[i].sprite.setFrame(layers[i].frames.current);
        layers[i].shadow.setFrame(layers[i].frames.current);
    }
    LevelBuilding::refreshSprites();
    // The farmer also calls for help on an intact field whose context button is hidden.
    if (!actionRunning && farmer != nullptr)
        farmer->setState(!ruined && !hideContextButton ? kFarmerResting : kFarmerCalling);
}

void LevelArable::update(float seconds)
{
    if (!actionRunning)
        flags.update(seconds, GradeFlags::shown(grade, actionRunning, ruined));
    // Reapplied every frame, so a problem that appears or clears shows on the next frame.
    const uint32_t color = tint();
    for (ArablePlot& plot : plots)
        plot.setTint(color);
    for (ArableLayer& layer : layers) {
        layer.sprite.update(seconds);
        layer.shadow.update(seconds);
    }
    // The farmer's update is skipped during construction and on decoration fields, the same cases
    // in which draw hides him.
    if (!actionRunning && !decoration && farmer != nullptr)
        farmer->update(seconds);
    LevelBuilding::update(seconds);
}

// The layers and the plots all sit at the field's point. The farmer is moved by cell index, and
// the base class is updated last.
void LevelArable::setPosition(const LevelPoint& point)
{
    for (ArableLayer& layer : layers) {
        for (velmara::video::Sprite* sprite : {&layer.sprite, &layer.shadow}) {
            sprite->x = point.x;
            sprite->y = point.y;
        }
    }
    flags.setPosition(point.x, point.y);
    for (ArablePlot& plot : plots)
        plot.setPosition(point);
    if (farmer != nullptr)
        farmer->moveWithBuilding(cellIndex);
    LevelBuilding::setPosition(point);
}

void LevelArable::draw(uint32_t layer)
{
    // A replaced field draws nothing in any layer.
    if (replaced)
        return;
    const bool farmerShown = !actionRunning && !decoration && farmer != nullptr;
    // Shadow order: plot shadows and the farmer's shadow first, then the back and side layer
    // shadows, then the base class, then the front layer's shadow over all of them.
    if (layer == kLayerShadow) {
        if (!actionRunning && !ruined && !decoration) {
            for (uint32_t k = 0; k < kPlotCount; ++k) {
                if (!plotShown(k))
                    continue;
                drawSprite(plots[k].wheatShadow);
                drawSprite(plots[k].ripeWheatShadow);
            }
            if (farmer != nullptr)
                farmer->draw(true);
        }
        drawFading(&layers[0].shadow, layers[0].frames);
        drawFading(&layers[2].shadow, layers[2].frames);
        LevelBuilding::draw(layer);
        drawFading(&layers[1].shadow, layers[1].frames);
        return;
    }
    if (layer != kLayerBody) {
        LevelBuilding::draw(layer);
        return;
    }
    // Ripe wheat is drawn after the green wheat, so it covers it during the cross-fade.
    auto drawPlot = [this](uint32_t k) {
        if (!plotShown(k))
            return;
        drawSprite(plots[k].wheat);
        drawSprite(plots[k].ripeWheat);
    };
    // Body order, back to front: back layer, flags, plot 0, side layer, plot 2, farmer, plot 1,
    // front layer, then the base class. The farmer therefore stands in front of plot 2 and behind
    // plot 1.
    drawFading(&layers[0].sprite, layers[0].frames);
    flags.draw(GradeFlags::shown(grade, actionRunning, ruined));
    drawPlot(0);
    drawFading(&layers[2].sprite, layers[2].frames);
    drawPlot(2);
    if (farmerShown)
        farmer->draw(false);
    drawPlot(1);
    drawFading(&layers[1].sprite, layers[1].frames);
    LevelBuilding::draw(layer);
}

} // namespace ruvo

// The grove, its trees, its baskets and its cycle.
#include "game/objects/LevelGrove.h"

#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/LevelGroveGardener.h"

#include <algorithm>
#include <cmath>

namespace ruvo {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Indices into the set of atlases(), in the order of its names: the grove body, its shadow and the
// flag atlas.
constexpr uint32_t kBodyAtlas = 0;
constexpr uint32_t kShadowAtlas = 1;
constexpr uint32_t kFlagAtlas = 2;
constexpr float kPi = 3.14159265358979f;

// Frames of "spring/grove.tai": a tree k at stage t is 22 + 4k + t, its
// fruit at stage t (from 1) 34 + 3k + t - 1.
constexpr uint32_t kTreeFrames = 22;
// For example, tree 2 at stage 3 is frame 22 + 8 + 3 = 33, and its fruit at stage 3 is 34 + 6 + 2
// = 42.
constexpr uint32_t kFruitFrames = 34;

// One band of the shown stage, from its lower edge up to the next band's:
// each layer's frame, fading into the second towards the upper edge where
// the two differ. The trees' column is their stage.
struct GroveBand {
    float from;
    uint32_t ground[2];
    uint32_t shadow[2];
    uint32_t main[2];
    uint32_t first[2];
    uint32_t second[2];
    uint32_t trees[2];
};

// Stands in for the first bands of a ruined grove.
constexpr GroveBand kRuinBand{0.0f, {0, 0}, {0, 0}, {15, 15}, {5, 5}, {9, 9}, {0, 0}};
// Sorted by rising lower edge; refreshSprites relies on this order to keep the last band whose
// edge the stage has reached.
constexpr GroveBand kBands[] = {
    {0.0f, {1, 1}, {1, 1}, {16, 16}, {6, 6}, {10, 10}, {0, 0}},
    {0.18f, {1, 2}, {1, 2}, {16, 17}, {6, 6}, {10, 10}, {0, 0}},
    {0.33f, {2, 2}, {2, 2}, {17, 17}, {6, 6}, {10, 10}, {0, 0}},
    {0.51f, {2, 2}, {2, 3}, {17, 18}, {6, 7}, {10, 10}, {0, 0}},
    {0.66f, {2, 2}, {3, 3}, {18, 18}, {7, 7}, {10, 10}, {0, 0}},
    {0.85f, {2, 3}, {3, 4}, {18, 19}, {7, 8}, {10, 11}, {0, 1}},
    {1.0f, {3, 3}, {4, 4}, {19, 19}, {8, 8}, {11, 11}, {1, 1}},
    {1.35f, {3, 3}, {4, 5}, {19, 19}, {8, 8}, {11, 12}, {1, 1}},
    {1.5f, {3, 3}, {5, 5}, {19, 19}, {8, 8}, {12, 12}, {1, 1}},
    {1.85f, {3, 3}, {5, 6}, {19, 19}, {8, 8}, {12, 12}, {1, 2}},
    {2.0f, {3, 3}, {6, 6}, {19, 19}, {8, 8}, {12, 12}, {2, 2}},
    {2.35f, {3, 3}, {6, 7}, {19, 19}, {8, 8}, {12, 13}, {2, 2}},
    {2.5f, {3, 3}, {7, 7}, {19, 19}, {8, 8}, {13, 13}, {2, 2}},
    {2.85f, {3, 3}, {7, 8}, {19, 19}, {8, 8}, {13, 13}, {2, 3}},
    {3.0f, {3, 3}, {8, 8}, {19, 19}, {8, 8}, {13, 13}, {3, 3}},
    {3.35f, {3, 4}, {8, 9}, {19, 20}, {8, 8}, {13, 14}, {3, 3}},
    {3.5f, {4, 4}, {9, 9}, {20, 20}, {8, 8}, {14, 14}, {3, 3}},
    {3.85f, {4, 4}, {9, 10}, {20, 21}, {8, 8}, {14, 14}, {3, 3}},
    {4.0f, {4, 4}, {10, 10}, {21, 21}, {8, 8}, {14, 14}, {3, 3}},
};
// A ruined grove shows the ruin band only up to this stage.
constexpr float kFirstBand = 0.18f;
// How far below the next band's edge the fade into the second frames begins.
constexpr float kBandFade = 0.15f;

// A band fades when any of its six layers names two different frames: the band at 0.18 fades, the
// ones at 0.0 and 0.33 do not.
bool fades(const GroveBand& band)
{
    for (const uint32_t (*pair)[2] : {&band.ground, &band.shadow, &band.main, &band.first, &band.second, &band.trees}) {
        if ((*pair)[0] != (*pair)[1])
            return true;
    }
    return false;
}

} // namespace

void GroveTree::init(velmara::video::TextureAtlas* atlas)
{
    treeSprite.init(atlas);
    fruitSprite.init(atlas);
    // The fruit stays invisible until tending raises its alpha.
    fruitSprite.alpha = 0;
}

void GroveTree::update(float seconds)
{
    // Reset on every update, so a tree that isn't shaking stands straight.
    treeSprite.rotation = 0.0f;
    if (shakeTimer > 0.0f) {
        shakeTimer -= seconds;
        if (shakeTimer > 0.0f) {
            const float t = shakeTimer / kShakeSeconds;
            // The swing shrinks with the time left, t degrees at most, over three full swings: at
            // t = 0.25 the sine is −1, a tilt of a quarter of a degree.
            treeSprite.rotation = t * (kPi / 180.0f) * std::sin(t * 2.0f * kPi * 3.0f);
        }
    }
    treeSprite.update(seconds);
    fruitSprite.update(seconds);
}

void GroveTree::setFrames(uint32_t newFrame, uint32_t newNextFrame, uint32_t fruitFrame)
{
    frame = newFrame;
    nextFrame = newNextFrame;
    treeSprite.setFrame(frame);
    fruitSprite.setFrame(fruitFrame);
    // The tree turns about its foot; the offset keeps the picture where the
    // pivot would otherwise move it.
    const velmara::video::AtlasFrame* shown = treeSprite.currentFrame();
    treeSprite.pivotX = shown != nullptr ? shown->offsetX + shown->width / 2 : 0;
    treeSprite.pivotY = shown != nullptr ? shown->offsetY + shown->height : 0;
    treeSprite.offsetX = treeSprite.pivotX;
    treeSprite.offsetY = treeSprite.pivotY;
}

void GroveTree::setPosition(const LevelPoint& point)
{
    for (velmara::video::Sprite* sprite : {&treeSprite, &fruitSprite}) {
        sprite->x = point.x;
        sprite->y = point.y;
    }
}

void GroveTree::draw(float weight)
{
    // With one frame the tree is drawn once, with its fruit. Otherwise the next frame goes
    // underneath at 1 − weight and the current one on top at weight, the fruit is left out, and
    // the alpha goes back to full afterwards.
    if (frame == nextFrame) {
        drawSprite(treeSprite);
        drawSprite(fruitSprite);
        return;
    }
    treeSprite.setFrame(nextFrame);
    treeSprite.alpha = alphaOf(1.0f - weight);
    drawSprite(treeSprite);
    treeSprite.setFrame(frame);
    treeSprite.alpha = alphaOf(weight);
    drawSprite(treeSprite);
    treeSprite.alpha = 255;
}

void GroveTree::setFruitAlpha(float share)
{
    fruitSprite.alpha = alphaOf(share);
}

void GroveTree::setTint(uint32_t color)
{
    treeSprite.color = color;
    fruitSprite.color = color;
}

const LevelProductionBuilding::Kind LevelGrove::s_kind{g_balance.objects.grove, 16, 3, "grove"};

KindAtlases& LevelGrove::atlases()
{
    // The order of the names gives kBodyAtlas, kShadowAtlas and kFlagAtlas.
    static KindAtlases set{"spring/grove", "spring/grove_shadow", "spring/arable"};
    return set;
}

LevelGrove::LevelGrove(uint32_t cell) : LevelProductionBuilding(cell, s_kind), m_share(atlases())
{
    velmara::video::TextureAtlas* body = m_share.get(kBodyAtlas);
    velmara::video::TextureAtlas* shadow = m_share.get(kShadowAtlas);
    first.sprite.init(body);
    second.sprite.init(body);
    flags.init(m_share.get(kFlagAtlas));
    for (GroveTree& tree : trees)
        tree.init(body);
    basketSprite.init(body);
    ripeBasketSprite.init(body);
    basketSprite.setFrame(kBasketFrame);
    ripeBasketSprite.setFrame(kBasketFrame + kRipeBasketShift);

    shadowSprite = new velmara::video::Sprite(body);
    mainSprite = new velmara::video::Sprite(body);
    // The extra sprite draws the shadow atlas in shadow mode; all the others use the body atlas.
    extraSprite = new velmara::video::Sprite(shadow);
    extraSprite->mode = velmara::video::Sprite::kModeShadow;

    // The gardener is owned and deleted in the destructor; it exists before refreshSprites and
    // refreshFlags, which set its state.
    gardener = new LevelGroveGardener(cell, this);
    refreshSprites();
    refreshFlags();
    moveToCell(cell);
    const FieldKind& balance = g_balance.objects.grove;
    insertCells(balance.points.points, balance.points.count);
    updateCellIndices();
    takeUi(balance.ui);
}

LevelGrove::~LevelGrove()
{
    delete gardener;
}

uint32_t LevelGrove::getPositionIndex() const
{
    // From grade 4 on the index is one lower, except that 0 stays 0 instead of wrapping: cell
    // index 3 gives 2.
    return grade >= 4 && cellIndex != 0 ? cellIndex - 1 : cellIndex;
}

uint32_t LevelGrove::tint() const
{
    return problem != nullptr ? problem->tint : kWhite;
}

void LevelGrove::setAllFruit(float share)
{
    for (GroveTree& tree : trees)
        tree.setFruitAlpha(share);
}

void LevelGrove::setBaskets(float plainAlpha, float ripeAlpha)
{
    basketSprite.alpha = alphaOf(plainAlpha);
    ripeBasketSprite.alpha = alphaOf(ripeAlpha);
}

// An unknown state leaves groveState as it is. Tending hands the gardener the grade kept within 1
// to 3, so grade 0 tends as 1 and grade 5 as 3.
void LevelGrove::setGroveState(uint32_t newState)
{
    switch (newState) {
    case kGroveTending:
        if (gardener != nullptr)
            gardener->startTending(std::clamp(grade, 1u, 3u));
        tendTimer = 0.0f;
        break;
    case kGroveRipening:
        if (gardener != nullptr)
            gardener->walkHome(kGardenerRipening);
        ripenTimer = 0.0f;
        break;
    case kGroveIdle:
        if (gardener != nullptr)
            gardener->setState(kGardenerResting);
        setAllFruit(0.0f);
        break;
    default:
        return;
    }
    groveState = newState;
}

void LevelGrove::setProductionIdle(bool entryActions)
{
    // Without the entry actions only the state changes; the gardener and the fruit stay as they
    // are.
    if (entryActions)
        setGroveState(kGroveIdle);
    else
        groveState = kGroveIdle;
}

void LevelGrove::stepCycle(float seconds)
{
    const bool high = grade >= 4;
    const float length = cycleLength();
    switch (groveState) {
    case kGroveTending: {
        tendTimer += seconds;
        const float p = gardener != nullptr ? gardener->tendingProgress() : 0.0f;
        // The fruit fills the trees one after another as the gardener works: at p = 0.5 tree 0 is
        // full and tree 1 is at (0.5 − 0.3) / 0.4 = 0.5.
        if (p < 0.3f) {
            trees[0].setFruitAlpha(p / 0.3f);
        } else if (p < 0.7f) {
            trees[0].setFruitAlpha(1.0f);
            trees[1].setFruitAlpha((p - 0.3f) / 0.4f);
        } else {
            trees[1].setFruitAlpha(1.0f);
            trees[2].setFruitAlpha((p - 0.7f) / 0.3f);
        }
        // Tending fills the first 60 % of the action's progress; ripening fills the rest.
        actionProgress = 0.6f * p;
        // Below grade 4 the basket frame grows with p and the grade: grade 3 at p = 0.5 gives
        // floor(12) / 3 = 4 frames past kBasketFrame.
        m_basketFrame = high ? kBasketFrame : kBasketFrame + uint32_t(std::floor(p * 8.0f * float(grade))) / 3;
        setBaskets(1.0f, 0.0f);
        break;
    }
    case kGroveRipening:
        ripenTimer += seconds;
        // The cycle ends once tending and ripening together reach its length: with a length of 20
        // and 8 s of tending, ripening lasts 12 s, and at 6 s f is 0.5, the progress 0.8 and the
        // baskets half plain, half ripe.
        if (tendTimer + ripenTimer >= length) {
            if (gardener != nullptr)
                gardener->setState(kGardenerResting);
            setAllFruit(0.0f);
            groveState = kGroveIdle;
            // Set directly rather than through setGroveState, so the gardener's rest and the empty
            // fruit are set just above.
            actionProgress = 1.0f;
        } else {
            const float f = ripenTimer / (length - tendTimer);
            actionProgress = 0.6f + 0.4f * f;
            setAllFruit(1.0f - f);
            setBaskets(1.0f - f, f);
        }
        // The same frame that tending reaches at p = 1: grade 2 gives 5 either way.
        m_basketFrame = high ? kBasketFrame : kBasketFrame + uint32_t(std::floor(8.0f * float(grade) / 3.0f));
        break;
    default:
        // Idle: no fruit, no baskets, the first basket frame.
        setAllFruit(0.0f);
        setBaskets(0.0f, 0.0f);
        m_basketFrame = kBasketFrame;
        break;
    }
    basketSprite.color = tint();
    ripeBasketSprite.color = tint();
    basketSprite.setFrame(m_basketFrame);
    ripeBasketSprite.setFrame(m_basketFrame + kRipeBasketShift);
    // The round is over: home while the fruit ripens, from the next step.
    if (groveState == kGroveTending && gardener != nullptr &&
        (gardener->state == kGardenerResting || gardener->state == kGardenerWalkingHome))
        setGroveState(kGroveRipening);
}

BuildingFigure* LevelGrove::figure() const
{
    return gardener;
}

void LevelGrove::stepWorker(float seconds)
{
    // A decoration's gardener is never stepped.
    if (gardener != nullptr && !decoration)
        gardener->step(seconds);
}

void LevelGrove::refreshFlags()
{
    flags.refresh(grade, ruined);
    // A built, working grove that isn't busy is put back to idle, which also rests the gardener
    // and clears the fruit.
    if (!decoration && !ruined && !actionRunning && grade != 0)
        setGroveState(kGroveIdle);
}

void LevelGrove::refreshSprites()
{
    const float stage = shownStage();
    const GroveBand* band = &kBands[0];
    // Keeps the last band whose edge the stage has reached: a stage of 0.9 picks the band from
    // 0.85; a stage below 0 keeps the first band.
    for (const GroveBand& entry : kBands) {
        if (stage >= entry.from)
            band = &entry;
    }
    // A ruined grove at stage 0.18 or below shows the ruin band instead.
    if (ruined && stage <= kFirstBand)
        band = &kRuinBand;
    frameFade = 1.0f;
    const GroveBand* next = band + 1;
    // The ruin band and the last band have no next band to fade into. Stage 0.9 in the band from
    // 0.85 gives (1.0 − 0.9) / 0.15 ≈ 0.67; far below the edge the clamp keeps 1, the current
    // frames alone.
    if (band != &kRuinBand && next != std::end(kBands) && fades(*band))
        frameFade = std::clamp((next->from - stage) / kBandFade, 0.0f, 1.0f);
    shadowFrames = FramePair::of(band->ground);
    extraFrames = FramePair::of(band->shadow);
    mainFrames = FramePair::of(band->main);
    first.frames = FramePair::of(band->first);
    second.frames = FramePair::of(band->second);
    LevelBuilding::refreshSprites();
    first.sprite.setFrame(first.frames.current);
    second.sprite.setFrame(second.frames.current);
    for (uint32_t k = 0; k < kTreeCount; ++k) {
        const uint32_t stageNow = band->trees[0];
        const uint32_t stageNext = band->trees[1];
        // Stage 0 borrows the fruit frame of stage 1, which the fruit's zero alpha hides outside
        // the cycle.
        const uint32_t fruitStage = std::max(stageNow, 1u) - 1;
        trees[k].setFrames(kTreeFrames + 4 * k + stageNow, kTreeFrames + 4 * k + stageNext,
                           kFruitFrames + 3 * k + fruitStage);
    }
    if (!actionRunning && gardener != nullptr)
        gardener->setState(!ruined && !hideContextButton ? kGardenerResting : kGardenerCalling);
}

void LevelGrove::tintAll(uint32_t color)
{
    first.sprite.color = color;
    second.sprite.color = color;
    for (GroveTree& tree : trees)
        tree.setTint(color);
    flags.setTint(color);
}

void LevelGrove::update(float seconds)
{
    // The grade flags animate only while no action is running.
    if (!actionRunning)
        flags.update(seconds, GradeFlags::shown(grade, actionRunning, ruined));
    // The problem's tint is applied again on every update, so it follows the problem as it comes
    // and goes.
    tintAll(tint());
    for (GroveTree& tree : trees)
        tree.update(seconds);
    first.sprite.update(seconds);
    second.sprite.update(seconds);
    if (!actionRunning && !decoration && gardener != nullptr)
        gardener->update(seconds);
    LevelBuilding::update(seconds);
}

void LevelGrove::setPosition(const LevelPoint& point)
{
    for (velmara::video::Sprite* sprite : {&first.sprite, &second.sprite, &basketSprite, &ripeBasketSprite}) {
        sprite->x = point.x;
        sprite->y = point.y;
    }
    for (GroveTree& tree : trees)
        tree.setPosition(point);
    // The flags stand 24 to the left of the building's point and 24 below it.
    flags.setPosition(point.x - 24, point.y + 24);
    if (gardener != nullptr)
        gardener->moveWithBuilding(cellIndex);
    LevelBuilding::setPosition(point);
}

bool LevelGrove::gardenerShown() const
{
    return !actionRunning && !decoration && gardener != nullptr;
}

void LevelGrove::draw(uint32_t layer)
{
    // A replaced grove draws nothing in any layer.
    if (replaced)
        return;
    // The gardener's shadow goes into the shadow layer; every layer except the body goes on to the
    // base building.
    if (layer == kLayerShadow && gardenerShown())
        gardener->draw(true);
    if (layer != kLayerBody) {
        LevelBuilding::draw(layer);
        return;
    }
    // Body order: the first layer and trees 0 and 1, then at grade 4 and up the building itself,
    // then tree 2, the gardener, the second layer and the flags.
    const bool high = grade >= 4;
    drawFading(&first.sprite, first.frames);
    trees[0].draw(frameFade);
    trees[1].draw(frameFade);
    const int32_t row = int32_t(LevelGrid::cellFromIndex(cellIndex).row);
    // The gardener counts as behind when its truncated row lies above the building's row.
    const bool behind = gardenerShown() && int32_t(std::trunc(gardener->y)) < row;
    if (high) {
        if (behind)
            gardener->draw(false);
        LevelBuilding::draw(layer);
    }
    trees[2].draw(frameFade);
    // The gardener is drawn once: before the building when that is high and he is behind it, here
    // in every other case.
    if (gardenerShown() && !(high && behind))
        gardener->draw(false);
    drawFading(&second.sprite, second.frames);
    flags.draw(GradeFlags::shown(grade, actionRunning, ruined));
    // Below grade 4 the building comes last, then the baskets while it works and isn't ruined;
    // from grade 4 on no baskets are drawn.
    if (!high) {
        LevelBuilding::draw(layer);
        if (!decoration && !actionRunning && !ruined) {
            drawSprite(basketSprite);
            drawSprite(ripeBasketSprite);
        }
    }
}

} // namespace ruvo

// The building base.
#include "game/level/LevelBuilding.h"
#include "game/level/LevelBuildingShopping.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Instance.h"
#include "engine/sound/Sound.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/level/LevelGrid.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelRock.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/TradePanel.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>

namespace ruvo {

namespace {

constexpr uint32_t kConstructionBits = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256;
constexpr uint32_t kTearDown = 256;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kPi = 3.14159265358979f;

// True only for a non-empty set made of these bits alone: 64 or 256 gives true, while 0, 1 or
// 64|512 give false.
bool isConstruction(uint32_t bit)
{
    return (bit & kConstructionBits) != 0 && (bit & ~kConstructionBits) == 0;
}

void tint(velmara::video::Sprite* sprite, uint32_t color)
{
    if (sprite != nullptr)
        sprite->color = color;
}

void showFrame(velmara::video::Sprite* sprite, const FramePair& frames)
{
    if (sprite != nullptr)
        sprite->setFrame(frames.current);
}

// Looks only at the event count the sprite's update returned, capped at kMaxEvents, so a larger
// count never indexes past the events array.
bool hasEnded(const velmara::video::Sprite& sprite, uint32_t events)
{
    for (uint32_t i = 0; i < events && i < velmara::video::Sprite::kMaxEvents; ++i) {
        if (sprite.events[i].type == velmara::video::SpriteEvent::kEnded)
            return true;
    }
    return false;
}

} // namespace

// Each dust sprite plays "dust1" once, not looped, from a random footprint cell; updateDust(0)
// then sets their first alpha from actionProgress without advancing them.
LevelBuilding::LevelBuilding(uint32_t cell, Footprint size, uint32_t grade_, bool ruined_)
    : LevelObject(cell, size), grade(grade_), ruined(ruined_), markerSprite(objectAtlas("interface/ingame.tai"))
{
    markerSprite.setFrame(kMarkerFrame);
    velmara::video::TextureAtlas* dustAtlas = objectAtlas("interface/dust.tai");
    for (uint32_t i = 0; i < kDustCount; ++i) {
        dust[i].sprite = new velmara::video::Sprite(dustAtlas);
        dust[i].sprite->playAnimation("dust1", 1.0f, false);
        rerollDust(i);
    }
    updateDust(0.0f);
}

// The problem is cleared before it is deleted; the dust sprites are owned, and any loop sound is
// stopped and released.
LevelBuilding::~LevelBuilding()
{
    if (problem != nullptr)
        problem->clear();
    delete problem;
    for (DustEntry& entry : dust)
        delete entry.sprite;
    stopLoopSound();
}

// Grade is written only for an intact building of grade 1 or more; a ruined one gets
// destroyed="true" instead. A node that is not an element goes straight to the base save.
bool LevelBuilding::save(pugi::xml_node& node) const
{
    if (node.type() == pugi::node_element) {
        node.set_name("building");
        if (grade >= 1 && !ruined) {
            char text[16];
            std::snprintf(text, sizeof(text), "%u", grade);
            node.append_attribute("grade").set_value(text);
        }
        if (ruined)
            node.append_attribute("destroyed").set_value("true");
    }
    return LevelObject::save(node);
}

void LevelBuilding::update(float seconds)
{
    if (isConstructionRunning()) {
        // The dust and the loop sound belong to the middle of the work: the
        // finishing sound takes over at its end.
        if (isDustWindow(actionProgress)) {
            updateDust(seconds);
            if (loopSound != nullptr && loopSound->playing == 0)
                loopSound->play(true, 0.0f);
        } else if (actionProgress > kDustEnd && loopSound != nullptr) {
            loopSound->playing = 0;
        }
    }
    // The lives panel follows only a damaged building that still has lives left.
    if (lives > 0.0f && lives < float(maxLives) && mainSprite != nullptr) {
        LevelPoint point{mainSprite->x + livesPanelOffset.x, mainSprite->y + livesPanelOffset.y};
        // Without a UI offset, the panel sits over the middle of the current frame's top edge: a
        // frame with offsetX 20 and width 100 puts it 70 pixels right of the sprite's x plus its
        // offsetX.
        if (livesPanelOffset.x == 0 && livesPanelOffset.y == 0) {
            point = LevelPoint{mainSprite->x + mainSprite->offsetX, mainSprite->y + mainSprite->offsetY - 10};
            if (const velmara::video::AtlasFrame* frame = mainSprite->currentFrame()) {
                point.x += frame->offsetX + frame->width / 2;
                point.y += frame->offsetY;
            }
        }
        livesPanel.setValue(velmara::ui::Point{point.x, point.y}, lives / float(maxLives));
        livesPanel.update(seconds);
    }
    // The marker that shows a building no worker reaches follows the centre; decorations have
    // none.
    if (hideContextButton && !decoration) {
        const LevelPoint center = getCenter();
        markerSprite.x = center.x;
        markerSprite.y = center.y;
        markerSprite.update(seconds);
    }
    // The problem's tint colours the shadow and main sprites, white otherwise; the extra sprite
    // keeps its own colour.
    const uint32_t color = problem != nullptr ? problem->tint : kWhite;
    tint(shadowSprite, color);
    tint(mainSprite, color);
    LevelObject::update(seconds);
}

void LevelBuilding::simulate(float seconds)
{
    // Repair waits until repairTimer, which destroy resets to repairDelay, runs out; then lives
    // grow by repairSpeed per second, capped at maxLives. With a speed of 2, half a second adds 1
    // life. A ruined building never heals here.
    if (!ruined && lives < float(maxLives)) {
        repairTimer -= seconds;
        if (repairTimer <= 0.0f) {
            lives += repairSpeed * seconds;
            if (lives > float(maxLives))
                lives = float(maxLives);
        }
    }
    if (problem != nullptr)
        problem->update(seconds, level);
}

// Replaces any earlier problem and centres the new one on the building.
void LevelBuilding::attachProblem(uint32_t kind)
{
    delete problem;
    problem = new BuildingProblem();
    problem->init(kind);
    const LevelPoint center = getCenter();
    problem->setPosition(center.x, center.y);
}

void LevelBuilding::draw(uint32_t layer)
{
    // Per the layer values, the ground pass (2) draws the shadow sprite, the shadow pass (4) the
    // extra sprite and the body pass (8) the main sprite, with the dust only while it is shown.
    switch (layer) {
    case 2:
        drawFading(shadowSprite, shadowFrames);
        break;
    case 4:
        drawFading(extraSprite, extraFrames);
        break;
    case 8:
        drawFading(mainSprite, mainFrames);
        if (isDustShown()) {
            for (const DustEntry& entry : dust)
                drawSprite(*entry.sprite);
        }
        break;
    // Decorations draw nothing in the post-effect pass. The lives panel is hidden while an action
    // runs, and rocks and disabled objects get no marker.
    case 16:
        if (decoration)
            break;
        drawOverlays();
        if (!actionRunning && lives > 0.0f && lives < float(maxLives))
            livesPanel.draw();
        if (hideContextButton && !disabled && dynamic_cast<const LevelRock*>(this) == nullptr)
            drawSprite(markerSprite);
        if (problem != nullptr)
            problem->draw();
        break;
    default:
        LevelObject::draw(layer);
        break;
    }
}

void LevelBuilding::drawFading(velmara::video::Sprite* sprite, const FramePair& frames)
{
    if (sprite == nullptr)
        return;
    // With nothing to fade, or the same frame twice, the sprite is drawn once as it stands.
    if (frameFade <= 0.0f || frames.current == frames.previous) {
        drawSprite(*sprite);
        return;
    }
    // The two frames share the sprite's own opacity, which it keeps: a
    // sprite its owner keeps clear stays clear.
    const uint8_t alpha = sprite->alpha;
    // With the sprite's alpha at 255 and a frameFade of 0.25, the previous frame is drawn at 0.75
    // opacity and the current one at 0.25. The colour and alpha are put back afterwards.
    const uint32_t color = sprite->color;
    const float opacity = float(alpha) / 255.0f;
    // Both frames take the problem's tint or white, whatever colour the sprite held.
    sprite->color = problem != nullptr ? problem->tint : kWhite;
    sprite->setFrame(frames.previous);
    sprite->alpha = alphaOf((1.0f - frameFade) * opacity);
    drawSprite(*sprite);
    sprite->setFrame(frames.current);
    sprite->alpha = alphaOf(frameFade * opacity);
    drawSprite(*sprite);
    sprite->color = color;
    sprite->alpha = alpha;
}

void LevelBuilding::startAction(uint32_t bit)
{
    // Only a construction bit starts the loop sound, and an earlier instance is stopped first, so
    // at most one is held.
    LevelObject::startAction(bit);
    if (!isConstruction(bit))
        return;
    stopLoopSound();
    loopSound = velmara::sound::spawnInstance(velmara::String("sound/construct_repair_loop.ogg"), 1);
}

void LevelBuilding::cancelAction()
{
    stopLoopSound();
    LevelObject::cancelAction();
    // The sprites go back to their current frames, as the cancelled work may have shown other
    // ones.
    refreshSprites();
}

void LevelBuilding::completeAction()
{
    stopLoopSound();
    // Tearing down marks the building as replaced by a new place under construction on the same
    // cell, releasing any earlier replacement. Other construction bits play the finishing sound.
    if (actionBit == kTearDown) {
        replaced = true;
        if (replacement != nullptr)
            replacement->release();
        replacement = new LevelPlaceUnderConstruction(cellIndex);
    } else if (isConstruction(actionBit)) {
        velmara::sound::playSound(velmara::String("sound/construct_finish.ogg"), 0.4f, 0.0f, 0.0f);
    }
    LevelObject::completeAction();
    refreshSprites();
}

bool LevelBuilding::destroy(uint32_t damage)
{
    if (!ruined) {
        // Damage is unsigned, so lives are clamped at 0 rather than going negative.
        lives = lives > float(damage) ? lives - float(damage) : 0.0f;
        // On the killing blow, the running action is cancelled and any menu or trade panel showing
        // this building is closed before it turns to ruins.
        if (lives <= 0.0f) {
            if (actionRunning)
                cancelAction();
            if (g_actionMenu != nullptr && g_actionMenu->object == this)
                g_actionMenu->close();
            if (g_tradePanel != nullptr && static_cast<LevelBuilding*>(g_tradePanel->building) == this)
                g_tradePanel->close();
            actionProgress = 0.0f;
            setRuined(true);
            velmara::sound::playSound(velmara::String("sound/building_destroy.ogg"), 1.0f, 0.0f, 0.0f);
        }
    }
    // Every hit, even on a ruin, restarts the repair delay. The result is whether the building is
    // ruined now, true too when it already was.
    repairTimer = repairDelay;
    return ruined;
}

void LevelBuilding::setPosition(const LevelPoint& point)
{
    // The dust, the marker and the problem all follow the new centre.
    LevelObject::setPosition(point);
    for (uint32_t i = 0; i < kDustCount; ++i)
        placeDust(i);
    const LevelPoint center = getCenter();
    markerSprite.x = center.x;
    markerSprite.y = center.y;
    if (problem != nullptr)
        problem->setPosition(center.x, center.y);
}

void LevelBuilding::refreshSprites()
{
    showFrame(mainSprite, mainFrames);
    showFrame(extraSprite, extraFrames);
    showFrame(shadowSprite, shadowFrames);
}

void LevelBuilding::setGrade(uint32_t newGrade)
{
    grade = newGrade;
    // Grade 0 means no lives; any other grade starts at full lives.
    lives = newGrade == 0 ? 0.0f : float(maxLives);
    refreshSprites();
    refreshFlags();
}

void LevelBuilding::setRepairSettings(uint32_t lives_, float delay, float speed)
{
    maxLives = lives_;
    repairDelay = delay;
    repairSpeed = speed;
    // New settings always refill the lives.
    lives = float(maxLives);
}

void LevelBuilding::setRuined(bool value)
{
    ruined = value;
    refreshSprites();
    refreshFlags();
}

bool LevelBuilding::isFrameFading() const
{
    const bool differ = shadowFrames.current != shadowFrames.previous ||
                        extraFrames.current != extraFrames.previous || mainFrames.current != mainFrames.previous;
    return differ && frameFade > 0.0f;
}

bool LevelBuilding::isConstructionRunning() const
{
    return actionRunning && isConstruction(actionBit);
}

void LevelBuilding::addStock(const uint32_t amounts[kResourceCount])
{
    addOutput(amounts);
}

bool LevelBuilding::isOutputPending() const
{
    // Output is pending while the building stores some or while a drop it released is still on the
    // map.
    return hasStoredOutput() || (level != nullptr && level->hasPendingDrop(this));
}

void LevelBuilding::takeUi(const ObjectUi& ui)
{
    panelOffset = LevelPoint{ui.progress_shift.x, ui.progress_shift.y};
    livesPanelOffset = LevelPoint{ui.lives_shift.x, ui.lives_shift.y};
    anchor = LevelPoint{ui.central_point.x, ui.central_point.y};
}

float LevelBuilding::constructionRate(uint32_t bit, uint32_t buildBit, const BuildingActions& actions) const
{
    constexpr uint32_t kRepair = 64;
    constexpr uint32_t kUpgrade = 128;
    // An upgrade to grade 2, 3 or 4 uses upgrade[0], [1] or [2]; any other target gives 1.0.
    // Repair and tear-down rates come from the action's descriptor.
    if (bit == buildBit)
        return actions.build.rate;
    if (bit == kUpgrade)
        return targetGrade >= 2 && targetGrade <= 4 ? actions.upgrade[targetGrade - 2].rate : 1.0f;
    if (bit == kRepair || bit == kTearDown)
        return getActionDesc(bit)->rate;
    return 1.0f;
}

void LevelBuilding::placeDust(uint32_t index)
{
    if (index >= kDustCount)
        return;
    // The footprint cell index splits into a column and a row: with a width of 3, cell 5 gives dx
    // 2 and dy 1. The sprite then steps back that far from the entrance cell's screen point. A
    // width of 0 is treated as 1.
    const uint32_t width = footprint.width != 0 ? footprint.width : 1;
    const int32_t dx = int32_t(dust[index].cell % width);
    const int32_t dy = int32_t(dust[index].cell / width);
    // The grid steps are the same everywhere, so a footprint cell's point
    // follows from the reference cell's even where it leaves the map.
    const GridPoint reference = LevelGrid::cellToScreen(entranceCell());
    velmara::video::Sprite& sprite = *dust[index].sprite;
    sprite.x = reference.x - dx * LevelGrid::s_cellStep.x - dy * LevelGrid::s_rowStep.x;
    sprite.y = reference.y - dx * LevelGrid::s_cellStep.y - dy * LevelGrid::s_rowStep.y;
}

void LevelBuilding::rerollDust(uint32_t index)
{
    if (index >= kDustCount)
        return;
    // The new cell is drawn by randomInt over the footprint's cell count, and the sprite is placed
    // at once.
    dust[index].cell = velmara::math::randomInt(footprint.width * footprint.height);
    placeDust(index);
}

void LevelBuilding::updateDust(float seconds)
{
    // The dust's alpha follows sin(progress·π)·0.85: nothing at the start and end of the work,
    // 0.85 at halfway.
    const uint8_t alpha = alphaOf(std::sin(actionProgress * kPi) * 0.85f);
    for (uint32_t i = 0; i < kDustCount; ++i) {
        velmara::video::Sprite& sprite = *dust[i].sprite;
        sprite.alpha = alpha;
        // A sprite whose animation ended in this update moves to a new cell and plays again, so
        // the dust keeps appearing at different spots.
        if (!hasEnded(sprite, sprite.update(seconds)))
            continue;
        rerollDust(i);
        sprite.playAnimation("dust1", 1.0f, false);
    }
}

bool LevelBuilding::isDustWindow(float progress)
{
    // The window includes both ends, while isDustShown excludes them.
    return progress >= kDustStart && progress <= kDustEnd;
}

bool LevelBuilding::isDustShown() const
{
    return isConstructionRunning() && actionProgress > kDustStart && actionProgress < kDustEnd;
}

void LevelBuilding::stopLoopSound()
{
    if (loopSound == nullptr)
        return;
    // A looping instance plays until its owner stops it.
    loopSound->playing = 0;
    loopSound->release();
    loopSound = nullptr;
}

} // namespace ruvo

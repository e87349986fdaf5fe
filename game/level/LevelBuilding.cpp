// The building base.
#include "game/level/LevelBuilding.h"

#include "engine/core/String.h"
#include "engine/sound/Instance.h"
#include "engine/sound/Sound.h"
#include "engine/video/Sprite.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/TradePanel.h"

#include <pugixml.hpp>

#include <cstdio>

namespace ruvo {

namespace {

constexpr uint32_t kConstructionBits = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256;
constexpr uint32_t kTearDown = 256;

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

} // namespace

LevelBuilding::LevelBuilding(uint32_t cell, Footprint size, uint32_t grade_, bool ruined_)
    : LevelObject(cell, size), grade(grade_), ruined(ruined_)
{
}

LevelBuilding::~LevelBuilding()
{
    if (problem != nullptr)
        problem->clear();
    delete problem;
    stopLoopSound();
}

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
    if (isConstructionRunning() && actionProgress > 0.0f && loopSound != nullptr && loopSound->playing == 0)
        loopSound->play(true, 0.0f);
    const uint32_t color = problem != nullptr ? problem->tint : 0xFFFFFFFFu;
    tint(shadowSprite, color);
    tint(mainSprite, color);
    LevelObject::update(seconds);
}

void LevelBuilding::simulate(float seconds)
{
    if (ruined || lives >= float(maxLives))
        return;
    repairTimer -= seconds;
    if (repairTimer > 0.0f)
        return;
    lives += repairSpeed * seconds;
    if (lives > float(maxLives))
        lives = float(maxLives);
}

void LevelBuilding::draw(uint32_t layer)
{
    LevelObject::draw(layer);
}

void LevelBuilding::startAction(uint32_t bit)
{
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
    refreshSprites();
}

void LevelBuilding::completeAction()
{
    stopLoopSound();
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
        lives = lives > float(damage) ? lives - float(damage) : 0.0f;
        if (lives <= 0.0f) {
            if (actionRunning)
                cancelAction();
            if (g_actionMenu != nullptr && g_actionMenu->object == this)
                g_actionMenu->close();
            if (g_tradePanel != nullptr && g_tradePanel->building == this)
                g_tradePanel->close();
            actionProgress = 0.0f;
            setRuined(true);
            velmara::sound::playSound(velmara::String("sound/building_destroy.ogg"), 1.0f, 0.0f, 0.0f);
        }
    }
    repairTimer = repairDelay;
    return ruined;
}

void LevelBuilding::setPosition(const LevelPoint& point)
{
    LevelObject::setPosition(point);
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
    lives = newGrade == 0 ? 0.0f : float(maxLives);
    refreshSprites();
    refreshFlags();
}

void LevelBuilding::setRepairSettings(uint32_t lives_, float delay, float speed)
{
    maxLives = lives_;
    repairDelay = delay;
    repairSpeed = speed;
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

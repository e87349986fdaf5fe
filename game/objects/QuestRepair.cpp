// The shape the repairable quest buildings share.
#include "game/objects/QuestRepair.h"

#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/ui/ContextButton.h"

#include <pugixml.hpp>

namespace ruvo::quest {

namespace {

// The upper edges of the stage bands and how far below each the next
// frame starts to fade in.
constexpr float kBandEdges[] = {0.33f, 0.66f, 1.0f};
// Trace of lookOfStage: stage 0.25 lies in band 0, and own = (0.33 - 0.25) / 0.15 ≈ 0.53. That
// gives the frames {first+1, first} with a fade of ≈ 0.47, a blend toward the next frame over the
// last 0.15 below each edge.
constexpr float kBandFade = 0.15f;

// The repair button, as the temple's.
constexpr uint32_t kButtonFrame = 23;
constexpr uint32_t kButtonDisabledFrame = 24;
constexpr uint32_t kButtonColour = 0xFF70B8FF;
constexpr uint32_t kButtonDisabledColour = 0xFF6A4A2B;

constexpr uint32_t kWhite = 0xFFFFFFFFu;

} // namespace

StageLook lookOfStage(float stage, uint32_t first)
{
    // For stage 0.1, own ≈ 1.53, so the band's own frame shows alone. For stage 0.5, band 0 is
    // skipped and band 1 gives own ≈ 1.07.
    for (uint32_t band = 0; band < kStageCount - 1; ++band) {
        if (stage > kBandEdges[band])
            continue;
        const float own = (kBandEdges[band] - stage) / kBandFade;
        if (own <= 0.0f)
            return StageLook{FramePair{first + band + 1, first + band + 1}, 0.0f};
        if (own < 1.0f)
            return StageLook{FramePair{first + band + 1, first + band}, 1.0f - own};
        return StageLook{FramePair{first + band, first + band}, 0.0f};
    }
    // A stage past the last tested edge shows the intact frame.
    return StageLook{FramePair{first + kIntact, first + kIntact}, 0.0f};
}

float shownStage(const LevelBuilding& building)
{
    // During a repair the progress is shown, capped at 1. Otherwise a ruined building shows 0 and
    // a standing one shows its grade.
    if (building.actionRunning && building.actionBit == kRepair)
        return building.actionProgress < 1.0f ? building.actionProgress : 1.0f;
    return building.ruined ? 0.0f : float(building.grade);
}

uint32_t tintOf(const LevelBuilding& building)
{
    return building.problem != nullptr ? building.problem->tint : kWhite;
}

void makeSprites(LevelBuilding& building, velmara::video::TextureAtlas* body, velmara::video::TextureAtlas* shadow)
{
    building.mainSprite = new velmara::video::Sprite(body);
    building.extraSprite = new velmara::video::Sprite(body);
    // The extra sprite starts invisible; it fades in through frameFade.
    building.extraSprite->alpha = 0;
    // The shadow is optional; without a shadow atlas no shadow sprite is made.
    if (shadow != nullptr) {
        building.shadowSprite = new velmara::video::Sprite(shadow);
        building.shadowSprite->mode = velmara::video::Sprite::kModeShadow;
    }
}

void place(LevelBuilding& building, uint32_t cell, const WorkCell* points, uint32_t count, const ObjectUi& ui)
{
    building.refreshSprites();
    building.moveToCell(cell);
    building.insertCells(points, count);
    building.takeUi(ui);
}

uint32_t actionMask(const LevelBuilding& building)
{
    // Only a ruined building offers the repair.
    return building.ruined ? kRepair : 0;
}

const ActionDesc* actionDesc(uint32_t bit, const ActionDesc& repair)
{
    // Any other bit gets the default description.
    return bit == kRepair ? &repair : defaultActionDesc();
}

void start(LevelBuilding& building, uint32_t bit)
{
    if (bit == kRepair)
        building.grade = 0;
    building.LevelBuilding::startAction(bit);
}

bool progress(LevelBuilding& building, uint32_t bit, float seconds, float rate)
{
    // Refreshed on every step, so the frames follow the progress. An action that is no longer
    // running reports done.
    building.refreshSprites();
    if (!building.actionRunning)
        return true;
    if (bit != building.actionBit)
        return false;
    building.actionProgress += rate * seconds;
    // For example, a rate of 0.1 finishes after 10 seconds. The progress may pass 1, and
    // shownStage caps it.
    return building.actionProgress >= 1.0f;
}

void complete(LevelBuilding& building)
{
    building.LevelBuilding::completeAction();
    // The base has cleared the running bit by now; the finished one stays.
    if (building.finishedBit == kRepair)
        building.setGrade(1);
    // The building is marked as not ruined after any completed action, whatever its bit.
    building.ruined = false;
    building.refreshSprites();
    building.refreshFlags();
}

void updateButton(LevelBuilding& building, const ActionDesc& repair)
{
    if (building.contextButton == nullptr || building.contextButton->button == nullptr)
        return;
    const Level* level = building.level;
    // The button is enabled only with enough free workers and enough stock of every resource.
    // setEnabled is called only when that changes.
    bool enabled = level != nullptr && level->countFreeWorkers() >= repair.workers;
    for (uint32_t i = 0; enabled && i < kResourceCount; ++i)
        enabled = level->stock[i] >= repair.cost[i];
    if ((building.contextButton->button->enabled != 0) != enabled)
        building.contextButton->button->setEnabled(enabled);
}

ContextButton* makeRepairButton(const LevelBuilding& building)
{
    auto* button = new ContextButton();
    ContextButton::init(*button, kButtonFrame, kButtonDisabledFrame, kButtonColour, kButtonDisabledColour, kRepair);
    const LevelPoint center = building.getCenter();
    // The button sits at the building's centre.
    ContextButton::setPosition(*button, velmara::video::Point{center.x, center.y});
    return button;
}

void refresh(LevelBuilding& building, uint32_t first)
{
    const StageLook look = lookOfStage(shownStage(building), first);
    building.mainFrames = look.frames;
    building.extraFrames = look.frames;
    // All three sprite sets show the same frame pair and the same fade.
    building.shadowFrames = look.frames;
    building.frameFade = look.fade;
    building.LevelBuilding::refreshSprites();
    // A decoration offers nothing, so it shows no button either.
    const bool wanted = building.ruined && !building.decoration;
    // The button is created when it is needed and deleted when it is not. The building holds it
    // through contextButton.
    if (wanted && building.contextButton == nullptr) {
        building.contextButton = makeRepairButton(building);
    } else if (!wanted && building.contextButton != nullptr) {
        delete building.contextButton;
        building.contextButton = nullptr;
    }
}

bool save(const LevelBuilding& building, pugi::xml_node& node, const char* type)
{
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value(type);
    return building.LevelBuilding::save(node);
}

} // namespace ruvo::quest

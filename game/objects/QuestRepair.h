// The shape that the eight repairable quest buildings share (the statues,
// the road, the ram, the barrier, the water pump, the tree of love and the
// bridge): built at grade 1, ruined by the level, they offer one repair
// while ruined and nothing once repaired, show the repair button while
// ruined, and step through four frames (ruin, early repair, nearly
// repaired, intact) as the repair goes on. Each class derives from the
// building base and calls these for its overrides.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace ruvo::quest {

constexpr uint32_t kRepair = 64;
// Frames of every kind's atlas from its first: ruin, early repair, nearly
// repaired, intact.
constexpr uint32_t kStageCount = 4;
constexpr uint32_t kIntact = 3;

// The frames a stage shows among the four from `first`, and the share of
// the current one over the previous (0 while only one shows).
struct StageLook {
    FramePair frames;
    float fade = 0.0f;
};
// Below 0.18 the ruin; fades of 0.15 into the next frame that end at 0.33,
// 0.66 and 1.0 (the hut's band edges up to 1.0), each frame held between.
StageLook lookOfStage(float stage, uint32_t first);
// 0 while ruined, else the grade; the repair's progress while it runs.
float shownStage(const LevelBuilding& building);
// The problem's tint, opaque white without one.
uint32_t tintOf(const LevelBuilding& building);

// Main and second sprite over the body atlas (the second drawn with the
// shadows, left clear), the shadow sprite over the shadow atlas when the
// kind has one.
void makeSprites(LevelBuilding& building, velmara::video::TextureAtlas* body, velmara::video::TextureAtlas* shadow);
// The sprites' frames, the placement on the cell, the work cells and the
// kind's interface points.
void place(LevelBuilding& building, uint32_t cell, const WorkCell* points, uint32_t count, const ObjectUi& ui);

// Repair while ruined, nothing once repaired.
uint32_t actionMask(const LevelBuilding& building);
const ActionDesc* actionDesc(uint32_t bit, const ActionDesc& repair);
// A repair starts from grade 0; then the building base (its loop sound).
void start(LevelBuilding& building, uint32_t bit);
// The frames, then the running action's step at the rate.
bool progress(LevelBuilding& building, uint32_t bit, float seconds, float rate);
// The base completion; a finished repair brings grade 1; no longer ruined.
void complete(LevelBuilding& building);
// The repair button is enabled while the level's stock pays the record and
// enough workers are free.
void updateButton(LevelBuilding& building, const ActionDesc& repair);
// A new repair button (the temple's look, id 64) at the building's centre;
// the caller owns it.
ContextButton* makeRepairButton(const LevelBuilding& building);
// The three sprites to the shown stage's frames from `first`, then the
// repair button: made while ruined, deleted once intact.
void refresh(LevelBuilding& building, uint32_t first);
// Appends the type key, then the building's attributes.
bool save(const LevelBuilding& building, pugi::xml_node& node, const char* type);

} // namespace ruvo::quest

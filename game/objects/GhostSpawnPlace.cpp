// Ghost spawn places: their level-file element, their conditions and
// countdown, and the ghosts they release.
#include "game/objects/GhostSpawnPlace.h"

#include "engine/video/Sprite.h"
#include "game/level/FloatAttribute.h"
#include "game/level/LevelGrid.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/LevelGhost.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ruvo {

namespace {

// The building types by their number in a code: 513 "hut" .. 519 "ruvo".
constexpr uint32_t kTypeBase = 0x200;
// The index plus one, added to the base, gives the code: "quarry" at index 3 is 0x200 + 4 = 516.
const char* const kTypeNames[] = {"hut", "temple", "market", "quarry", "arable", "grove", "ruvo"};
constexpr uint32_t kTypeCount = sizeof(kTypeNames) / sizeof(kTypeNames[0]);
// The countdown digits of the sign: 3, 2, 1.
constexpr uint32_t kSignFrameThree = 59;
constexpr uint32_t kSignFrameTwo = 60;
constexpr uint32_t kSignFrameOne = 61;
// From a cell's point to the sign's.
constexpr int32_t kSignShiftX = -16;
constexpr int32_t kSignShiftY = -25;

// The type code of a name (513..519), 0 for a name outside the table.
uint32_t typeOfName(const char* name)
{
    // A linear, case-sensitive match over the names.
    for (uint32_t i = 0; i < kTypeCount; ++i) {
        if (std::strcmp(name, kTypeNames[i]) == 0)
            return kTypeBase + i + 1;
    }
    return 0;
}

// The type's name of a code that holds one; null otherwise.
const char* nameOfCode(uint32_t code)
{
    // The low four bits hold the type, and grade bits above them are ignored: 0x231 (grade 3, type
    // 1) gives "hut".
    const uint32_t type = code & 0xF;
    // A code without the base bit, or with a type of 0 or above the table's count, has no name.
    if ((code & kTypeBase) == 0 || type < 1 || type > kTypeCount)
        return nullptr;
    return kTypeNames[type - 1];
}

// A task number names one of the level's three tasks; any other number
// would read outside them and is no condition.
uint32_t readTask(const pugi::xml_node& element, const char* name)
{
    // A missing or unreadable attribute reads as 0.
    const uint32_t task = element.attribute(name).as_uint(0);
    return task <= Level::kTaskCount ? task : 0;
}

// "<prefix>_type", "<prefix>_grade" and "<prefix>_count": the code and count
// of a building condition, none for an unknown type.
void readBuildings(const pugi::xml_node& element, const char* prefix, uint32_t& code, uint32_t& count)
{
    const std::string base(prefix);
    const uint32_t type = typeOfName(element.attribute((base + "_type").c_str()).value());
    // An unknown or missing type leaves the code and the count as they were, so the fields keep
    // their defaults.
    if (type == 0)
        return;
    // The grade defaults to 1: "temple" with no grade gives (1 * 16) | 0x202 = 0x212.
    const uint32_t grade = element.attribute((base + "_grade").c_str()).as_uint(1);
    code = (grade * 16) | type;
    count = element.attribute((base + "_count").c_str()).as_uint(0);
}

void setUint(pugi::xml_node& node, const char* name, uint32_t value)
{
    char text[16];
    // A 32-bit value printed with %u needs at most 10 digits, which fits the 16-byte buffer.
    std::snprintf(text, sizeof(text), "%u", value);
    node.append_attribute(name).set_value(text);
}

void setFloat(pugi::xml_node& node, const char* name, float value)
{
    appendFloatAttribute(node, name, value);
}

void saveBuildings(pugi::xml_node& node, const char* prefix, uint32_t code, uint32_t count)
{
    const char* name = nameOfCode(code);
    // A condition with no count is left out of the file.
    if (name == nullptr || count == 0)
        return;
    const std::string base(prefix);
    node.append_attribute((base + "_type").c_str()).set_value(name);
    // Grade 1 is the default; a grade 0 never counts a building and is kept.
    const uint32_t grade = (code - kTypeBase) >> 4;
    if (grade != 1)
        setUint(node, (base + "_grade").c_str(), grade);
    setUint(node, (base + "_count").c_str(), count);
}

// "column row", two decimal integers; anything else leaves both at 0.
void readSignPosition(const char* text, int32_t& column, int32_t& row)
{
    char* end = nullptr;
    // strtoll skips leading white space, so "3 -2" gives column 3, row -2.
    const long long first = std::strtoll(text, &end, 10);
    if (end == text)
        return;
    const char* second = end;
    const long long next = std::strtoll(second, &end, 10);
    if (end == second)
        return;
    // Both values are written only once both have parsed; out-of-range values are clamped into
    // int32.
    column = int32_t(std::clamp<long long>(first, INT32_MIN, INT32_MAX));
    row = int32_t(std::clamp<long long>(next, INT32_MIN, INT32_MAX));
}

} // namespace

GhostSpawnPlace::GhostSpawnPlace(uint32_t cell) : LevelObject(cell, Footprint{1, 1})
{
    // The place itself is never drawn on the map; only its countdown sign is, through draw.
    visible = false;
    mainSprite = new velmara::video::Sprite(objectAtlas("interface/ingame.tai"));
    extraSprite = new velmara::video::Sprite(objectAtlas("interface/ingame.tai"));
}

GhostSpawnPlace* GhostSpawnPlace::create(const pugi::xml_node& element)
{
    if (!element)
        return nullptr;
    // Made by the default constructor, so the place stands at cell 0.
    auto* place = new GhostSpawnPlace;
    readBuildings(element, "minimum_buildings", place->minimumBuildingCode, place->minimumBuildingCount);
    place->minimumLevelTask = readTask(element, "minimum_level_task");
    place->spawnStartDelay = element.attribute("spawn_start_delay").as_float(0.0f);
    place->spawnPeriod = element.attribute("spawn_period").as_float(0.0f);
    place->ghostsOnLevelLimit = element.attribute("ghosts_on_level_limit").as_uint(0);
    readBuildings(element, "maximum_buildings", place->maximumBuildingCode, place->maximumBuildingCount);
    place->maximumLevelTask = readTask(element, "maximumlevel_task");
    place->spawnGhostLimit = element.attribute("spawn_ghost_limit").as_uint(0);
    // An unknown target name keeps the default 512.
    if (const uint32_t type = typeOfName(element.attribute("target_type").value()))
        place->targetType = type;
    // True when the text begins with 1, t, T, y or Y.
    place->useUnitsNavigation = element.attribute("ghost_use_units_navigation_map").as_bool(false);
    readSignPosition(element.attribute("sign_position").value(), place->signColumn, place->signRow);
    const char* kind = element.attribute("ghost_type").value();
    // Only "purple" and "red" are recognised; anything else keeps the default kind.
    if (std::strcmp(kind, "purple") == 0)
        place->ghostKind = kGhostPurple;
    else if (std::strcmp(kind, "red") == 0)
        place->ghostKind = kGhostRed;
    // The first countdown spans the start delay plus the three shown seconds: a delay of 10 gives
    // 13.
    place->countdownTimer = place->spawnStartDelay + kCountdown;
    return place;
}

bool GhostSpawnPlace::save(pugi::xml_node& node) const
{
    // The base writes its part first. Only an element node gets the place's name and attributes;
    // any other node returns the base result.
    const bool saved = LevelObject::save(node);
    if (node.type() != pugi::node_element)
        return saved;
    node.set_name("ghostspawnplace");
    saveBuildings(node, "minimum_buildings", minimumBuildingCode, minimumBuildingCount);
    if (minimumLevelTask != 0)
        setUint(node, "minimum_level_task", minimumLevelTask);
    if (spawnStartDelay > 0.0f)
        setFloat(node, "spawn_start_delay", spawnStartDelay);
    if (spawnPeriod > 0.0f)
        setFloat(node, "spawn_period", spawnPeriod);
    if (ghostsOnLevelLimit != 0)
        setUint(node, "ghosts_on_level_limit", ghostsOnLevelLimit);
    saveBuildings(node, "maximum_buildings", maximumBuildingCode, maximumBuildingCount);
    if (maximumLevelTask != 0)
        setUint(node, "maximumlevel_task", maximumLevelTask);
    if (spawnGhostLimit != 0)
        setUint(node, "spawn_ghost_limit", spawnGhostLimit);
    if (const char* target = nameOfCode(targetType))
        node.append_attribute("target_type").set_value(target);
    if (useUnitsNavigation)
        node.append_attribute("ghost_use_units_navigation_map").set_value("true");
    // Position (0, 0) is the default and is left out.
    if (signColumn != 0 || signRow != 0) {
        char text[32];
        std::snprintf(text, sizeof(text), "%d %d", signColumn, signRow);
        node.append_attribute("sign_position").set_value(text);
    }
    const char* kinds[] = {"normal", "purple", "red"};
    // A kind out of range is written as "normal".
    node.append_attribute("ghost_type").set_value(kinds[ghostKind <= kGhostRed ? ghostKind : kGhostNormal]);
    return saved;
}

void GhostSpawnPlace::update(float seconds)
{
    // The frame follows the remaining time: 2.5 shows three, 1.5 two, 0.5 one. At 0 or below the
    // frame stays as it was.
    if (countdownTimer > 2.0f)
        mainSprite->setFrame(kSignFrameThree);
    else if (countdownTimer > 1.0f)
        mainSprite->setFrame(kSignFrameTwo);
    else if (countdownTimer > 0.0f)
        mainSprite->setFrame(kSignFrameOne);
    LevelObject::update(seconds);
}

void GhostSpawnPlace::draw(uint32_t layer)
{
    // The digit shows only on this layer while the timer lies in (0, 3].
    if (layer == kLayerPostEffect && mainSprite != nullptr && countdownTimer > 0.0f && countdownTimer <= kCountdown)
        drawSprite(*mainSprite);
}

// The checks run in order. The place may be finished for good, its start conditions may reset the
// countdown, the countdown may still run, or the stop conditions may hold the spawn back.
void GhostSpawnPlace::simulate(float seconds)
{
    // 1.
    if ((spawnGhostLimit != 0 && spawnedCount >= spawnGhostLimit) || (isUnbounded() && m_releasedOnce))
        return;
    if (level == nullptr)
        return;
    // 2. Both start conditions must hold without a break for the delay.
    const bool taskPending = minimumLevelTask != 0 && !isTaskDone(minimumLevelTask);
    const bool tooFewBuildings = minimumBuildingCode != 0 && minimumBuildingCount != 0 &&
                                 level->countBuildingsForGoal(minimumBuildingCode) < minimumBuildingCount;
    // Any unmet start condition resets the countdown to the full delay plus three seconds, so the
    // delay runs only while both conditions hold.
    if (taskPending || tooFewBuildings) {
        countdownTimer = spawnStartDelay + kCountdown;
        return;
    }
    // 3.
    countdownTimer -= seconds;
    // 4.
    if (countdownTimer > 0.0f)
        return;
    // These stop conditions leave the countdown at zero or below instead of resetting it, so a
    // ghost comes as soon as they clear.
    if (ghostsOnLevelLimit != 0 && level->ghosts.size() >= ghostsOnLevelLimit)
        return;
    if (maximumLevelTask != 0 && isTaskDone(maximumLevelTask))
        return;
    if (maximumBuildingCode != 0 && maximumBuildingCount != 0 &&
        level->countBuildingsForGoal(maximumBuildingCode) >= maximumBuildingCount)
        return;
    // The period timer starts at 0, so the first ghost comes in the step the countdown ends, then
    // one every spawnPeriod seconds. A period of 0 with a limit releases one per step until the
    // limit is reached.
    periodTimer -= seconds;
    if (periodTimer <= 0.0f)
        spawnGhost();
}

void GhostSpawnPlace::spawnGhost()
{
    // The period restarts before the ghost is made.
    periodTimer = spawnPeriod;
    // The ghost starts at the place's cell and is given this place.
    auto* ghost = new LevelGhost(cellIndex, useUnitsNavigation, ghostKind, targetType, this);
    level->addGhost(ghost);
    ghost->animate(0.0f);
    ++spawnedCount;
    m_releasedOnce = true;
}

bool GhostSpawnPlace::isUnbounded() const
{
    return spawnPeriod <= 0.0f && spawnGhostLimit == 0 && ghostsOnLevelLimit == 0;
}

bool GhostSpawnPlace::isTaskDone(uint32_t task) const
{
    // Tasks are numbered from 1; the callers here pass only nonzero numbers.
    const LevelTask& record = level->tasks[task - 1];
    return record.progress >= record.count;
}

void GhostSpawnPlace::setPosition(const LevelPoint&)
{
    // The map's cells lie on one lattice, so the sign's cell may also lie
    // beyond the map's edge. Far-off offsets wrap instead of overflowing.
    const GridPoint cell = LevelGrid::cellToScreen(cellIndex);
    // The sign's offset is a sum of lattice steps: signColumn column steps plus signRow row steps,
    // summed in 64 bits.
    const GridPoint column = LevelGrid::s_cellStep;
    const GridPoint row = LevelGrid::s_rowStep;
    const int64_t x = int64_t(cell.x) + int64_t(signColumn) * column.x + int64_t(signRow) * row.x + kSignShiftX;
    const int64_t y = int64_t(cell.y) + int64_t(signColumn) * column.y + int64_t(signRow) * row.y + kSignShiftY;
    // The point passed in is ignored; the sign's point always comes from the cell and the offset.
    LevelObject::setPosition(LevelPoint{int32_t(x), int32_t(y)});
}

void GhostSpawnPlace::giveBackSpawn()
{
    // The count never goes below zero.
    if (spawnedCount > 0)
        --spawnedCount;
}

} // namespace ruvo

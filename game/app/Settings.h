// The balance values of play, read once from "settings.xml": one record per
// element of its tree, under the element and attribute names of the file.
#pragma once

#include "engine/core/Vector2.h"
#include "game/app/ActionDesc.h"
#include "game/app/StringTable.h"
#include "game/app/WorkCell.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace ruvo {

struct ProblemRecord {
    uint32_t color = 0xFFFFFFFFu;
    float penalty = 1.0f;
    float encouragement = 1.0f;
    float time = 0.0f;
    uint32_t min_rounds = 0;
    uint32_t max_rounds = 0;
};

// One kind of ghost: its speed in cells per second, its lives, the mana of
// the drop it leaves when the player kills it, the damage of each of its
// strikes, its hit-test radius in pixels and its sprite's scale.
struct GhostSettings {
    float fly_speed = 1.0f;
    uint32_t lives = 1;
    uint32_t mana = 0;
    uint32_t power = 0;
    float bound_radius = 1.0f;
    float scaling = 1.0f;
};

struct GradeRecord {
    uint32_t lives = 0;
    float start_repair_timeout = 0.0f;
    float repair_speed = 0.0f;
};

struct ProtectionRecord {
    uint32_t power = 0;
    uint32_t area = 0;
    float reload_time = 0.0f;
};

// The interface points of an object kind's "ui" element.
struct ObjectUi {
    IntPoint progress_shift{0, 0};
    IntPoint lives_shift{0, 0};
    IntPoint central_point{0, 0};
};

struct GradeSet {
    GradeRecord normal, grade1, grade2, grade3;
};

// The actions of the kinds that are built, upgraded and destroyed in steps:
// upgrade[n - 1] is "upgrade<n>", destroy[n] is "destroy<n>".
struct BuildingActions {
    ActionDesc build{};
    ActionDesc upgrade[3]{};
    ActionDesc destroy[5]{};
    ActionDesc repair{};
};

// "arable", "grove" and "quarry"; drop[n - 1] is "drop<n>".
struct FieldKind {
    ObjectUi ui;
    GradeSet common;
    BuildingActions actions;
    ActionDesc drop[4]{};
    WorkCellList<8> points{};
};

// Kinds with only a repair action and one point list.
template <unsigned Points>
struct RepairableKind {
    ObjectUi ui;
    ActionDesc repair{};
    WorkCellList<Points> points{};
};

struct AltarKind {
    ObjectUi ui;
    ActionDesc repair{};
    ActionDesc cure{};
    WorkCellList<8> points{};
    WorkCellList<8> curePoints{};
};

struct BridgeKind {
    ObjectUi ui;
    IntPoint central_point_horizontal{0, 0};
    ActionDesc repair{};
    WorkCellList<2> points_horizontal{};
    WorkCellList<2> points_vertical{};
};

// The market's trades by offer bit: 1, 2, 4 are food, rocks and sandal at
// the minimum bet, 8, 16, 32 the same three at the maximum bet.
struct MarketKind {
    ObjectUi ui;
    GradeRecord normal;
    ActionDesc repair{};
    WorkCellList<8> points{};
    WorkCellList<8> tradePoints{};
    ActionDesc trades[6]{};
};

// The temple's trades, offer bits 64, 128, 256: minimum, middle and
// maximum bet.
struct TempleKind {
    ObjectUi ui;
    IntPoint destroyed_central_point{0, 0};
    ActionDesc repair{};
    WorkCellList<12> points{};
    WorkCellList<12> tradePoints{};
    ActionDesc trades[3]{};
};

struct HutKind {
    ObjectUi ui;
    BuildingActions actions;
    WorkCellList<8> points{};
    WorkCellList<8> unloading{};
};

struct RockKind {
    ObjectUi ui;
    ActionDesc destroy{};
    WorkCellList<4> points{};
};

struct RuvoKind {
    ObjectUi ui;
    ProtectionRecord ghosts_protection[4];  // normal, grade1, grade2, grade3
    GradeSet common;
    BuildingActions actions;
    WorkCellList<8> points{};
};

struct DropKind {
    uint32_t maxItemsCount = 0;
    float nextDropWaitTime = 0.0f;
    uint32_t maxStepCount = 0;
};

// Kinds cleared through their "default" action. What clearing yields is
// kept apart from what it costs: the yield of "drytree", "stonedam" and
// "tree" is in the second action, the lake's in its yield.
template <unsigned Points>
struct ObstacleKind {
    ObjectUi ui;
    ActionDesc action{};   // "default"
    ActionDesc second{};
    WorkCellList<Points> points{};
};

struct DryTreeKind {
    ObjectUi ui;
    ActionDesc action{};
    ActionDesc second{};
    WorkCellList<4> horizontal{};
    WorkCellList<4> vertical{};
};

struct LakeKind {
    ObjectUi ui;
    ActionDesc action{};
    uint32_t yield[kResourceCount] = {};
    WorkCellList<8> points{};
};

struct PlaceUnderConstructionKind {
    ObjectUi ui;
    WorkCellList<8> points{};
    WorkCellList<8> secondPoints{};  // the same points once more
};

template <unsigned Points>
struct ExchangerKind {
    float time = 0.0f;  // "dialogTime" or "openTime"
    // The worker's standing place for an exchanger facing right, down and
    // left, in that order.
    WorkCellList<Points> points{};
};

struct BalanceData {
    // The coin marks: shares (0..1) of the play time still left; gold is
    // the higher mark, tested first.
    struct {
        float gold = 0.0f, silver = 0.0f;
    } time;

    struct {
        struct {
            uint32_t border_area_size = 5;
            float shift_speed = 0.5f;
        } level_camera;
        struct {
            uint32_t active_color = 0xFF00FF00u;
            uint32_t inactive_color = 0xFFFF0000u;
        } object_selector;
        struct {
            // Seconds; the speech clouds fade in and out at 2 per second
            // until the settings are read.
            float appear_time = 0.5f, show_time = 1.0f, disappear_time = 0.5f;
        } clouds;
        struct {
            float time_out = 2.0f, appear_time = 0.5f, disappear_time = 0.5f;
        } ruvo_area;
        struct {
            velmara::Vector2 velocity{0.0f, 0.0f};  // (0, -speed)
            float time = 1.0f;
        } drop_upward_shower;
        struct {
            float time = 10.0f;
        } complette_level;
    } ui;

    struct {
        ProblemRecord drought, flood, freezing;
        struct {
            float newWorkerSickTimeout = 0.0f;
            uint32_t minimumNotSickedWorkers = 0;
        } sick;
    } problems;

    struct {
        struct {
            float time = 0.0f, run_speed = 0.0f, work_speed = 0.0f;
        } sandals;
        uint32_t cup_of_fertility[kResourceCount] = {};
        struct {
            float time = 0.0f, benefit = 0.0f;
        } scales, horn_of_plenty;
        struct {
            float time = 0.0f, ghost_live_time = 0.0f;
        } shield;
    } drops;

    struct {
        struct {
            float run = 2.2f, run_trolley = 2.2f, walk = 2.2f, sick = 0.5f;
        } speed;
        struct {
            float minimum = 1.0f, maximum = 2.0f, after_run_with_trolley = 1.0f;
        } stay_timer;
    } unit;

    struct {
        uint32_t user_kick_power = 0;
        GhostSettings normal, purple, red;
    } ghosts;

    ExchangerKind<3> bandit, chest, indus;

    struct {
        AltarKind altar;
        FieldKind arable;
        RepairableKind<9> barrier;
        BridgeKind bridge;
        MarketKind market;
        TempleKind temple;
        FieldKind grove;
        HutKind hut;
        RepairableKind<8> ram;
        RepairableKind<9> road;
        RepairableKind<9> statue;
        RepairableKind<9> statue2;
        RepairableKind<5> treeoflove;
        RockKind rock;
        ObstacleKind<2> stockade;
        RuvoKind ruvo;
        FieldKind quarry;
        DropKind drop;
        DryTreeKind drytree;
        ObstacleKind<4> stonedam;
        ObstacleKind<4> totem;
        ObstacleKind<4> tree;
        LakeKind lake;
        PlaceUnderConstructionKind placeunderconstruction;
        RepairableKind<9> waterpump;
    } objects;
};

// Written by Settings::load only.
extern BalanceData g_balance;

// Progress per second of one worker talking with a bandit or an indus and
// of one opening a chest: 1 / their "dialogTime" or "openTime" (one second
// until the settings are read).
extern float g_banditDialogRate;
extern float g_indusDialogRate;
extern float g_chestOpenRate;

class Settings {
public:
    // True when the whole tree was read. A missing required element ends the
    // load with false, keeping what was read before it.
    static bool load();
    // The same over a text already in memory.
    static bool loadText(const char* text, size_t length);

    // Resets the desc, also for an absent element; false when absent.
    static bool readAction(const pugi::xml_node& element, ActionDesc& desc);
    // The five amounts "rocks", "woods", "food", "sandal", "mana"; all 0
    // for an absent element.
    static bool readResources(const pugi::xml_node& element, uint32_t (&amounts)[kResourceCount]);
    // These leave the record as it was when the element is absent.
    static bool readProblem(const pugi::xml_node& element, ProblemRecord& record);
    static bool readGhostKind(const pugi::xml_node& element, GhostSettings& record);
    static bool readGrade(const pugi::xml_node& element, GradeRecord& record);
    static bool readProtection(const pugi::xml_node& element, ProtectionRecord& record);
    // Appends the element's "point" children while the list has room.
    template <unsigned Capacity>
    static bool readPointGroup(const pugi::xml_node& element, WorkCellList<Capacity>& list);

private:
    static bool readTree(const pugi::xml_node& root);
    static bool readObjects(const pugi::xml_node& objects);
    static WorkCell readPoint(const pugi::xml_node& point);
};

} // namespace ruvo

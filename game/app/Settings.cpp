// The loader of the balance file "settings.xml".
#include "game/app/Settings.h"
#include "game/app/ReadWholeFile.h"

#include "engine/filesystem/File.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/Providers.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <vector>

namespace ruvo {

// Filled in place by readTree; a load that stops early keeps what it had already written.
BalanceData g_balance;
// One per second until readTree sets each rate from its exchanger's time.
float g_banditDialogRate = 1.0f;
float g_indusDialogRate = 1.0f;
float g_chestOpenRate = 1.0f;

namespace {

using pugi::xml_node;

// A missing attribute gives the fallback, but text that is present and not a number gives strtof's
// 0, not the fallback.
float readFloat(const xml_node& node, const char* name, float fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? std::strtof(attribute.value(), nullptr) : fallback;
}

// strtoul reads base 10 and the cast keeps only the low 32 bits; text that is present and not a
// number gives 0.
uint32_t readUint(const xml_node& node, const char* name, uint32_t fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? uint32_t(std::strtoul(attribute.value(), nullptr, 10)) : fallback;
}

// 1 / (units x time). The values come from a data file: a count of no
// workers or a duration that is not positive would give an endless or
// negative rate, so such values count as one worker and one second.
float rateOf(uint32_t& workers, float time)
{
    // workers is written back through the reference, so a desc read with units="0" keeps workers
    // 1. For example, units 2 and time 0.5 give 1 / (2 x 0.5) = 1 per second.
    if (workers == 0)
        workers = 1;
    // The negated test also turns a NaN time into one second.
    if (!(time > 0.0f))
        time = 1.0f;
    return 1.0f / (float(workers) * time);
}

// Reads the three points from the kind's "ui" child.
void readUi(const xml_node& kind, ObjectUi& ui)
{
    const xml_node node = kind.child("ui");
    ui.progress_shift = parseIntPoint(node.attribute("progress_shift"));
    ui.lives_shift = parseIntPoint(node.attribute("lives_shift"));
    ui.central_point = parseIntPoint(node.attribute("central_point"));
}

// The four grades sit under "common"; readGrade leaves a grade as it was when its element is
// absent.
void readGradeSet(const xml_node& kind, GradeSet& grades)
{
    const xml_node common = kind.child("common");
    Settings::readGrade(common.child("normal"), grades.normal);
    Settings::readGrade(common.child("grade1"), grades.grade1);
    Settings::readGrade(common.child("grade2"), grades.grade2);
    Settings::readGrade(common.child("grade3"), grades.grade3);
}

// readAction resets each desc even when its element is absent, so a missing upgrade or destroy
// step is left reset rather than keeping older values.
void readBuildingActions(const xml_node& kind, BuildingActions& actions)
{
    Settings::readAction(kind.child("build"), actions.build);
    const char* upgrades[] = {"upgrade1", "upgrade2", "upgrade3"};
    for (unsigned i = 0; i < 3; ++i)
        Settings::readAction(kind.child(upgrades[i]), actions.upgrade[i]);
    const char* destroys[] = {"destroy0", "destroy1", "destroy2", "destroy3", "destroy4"};
    for (unsigned i = 0; i < 5; ++i)
        Settings::readAction(kind.child(destroys[i]), actions.destroy[i]);
    Settings::readAction(kind.child("repair"), actions.repair);
}

// Used for "arable", "grove" and "quarry"; the drops are read as actions, and the work points come
// from "points".
void readField(const xml_node& kind, FieldKind& field)
{
    readUi(kind, field.ui);
    readGradeSet(kind, field.common);
    readBuildingActions(kind, field.actions);
    const char* drops[] = {"drop1", "drop2", "drop3", "drop4"};
    for (unsigned i = 0; i < 4; ++i)
        Settings::readAction(kind.child(drops[i]), field.drop[i]);
    Settings::readPointGroup(kind.child("points"), field.points);
}

// Points is the capacity of the record's list, so readPointGroup is instantiated for each size the
// repairable kinds use.
template <unsigned Points>
void readRepairable(const xml_node& kind, RepairableKind<Points>& record)
{
    readUi(kind, record.ui);
    Settings::readAction(kind.child("repair"), record.repair);
    Settings::readPointGroup(kind.child("points"), record.points);
}

// Clearing an obstacle costs what "default" says; its yield moves into
// the second action.
void splitYield(ActionDesc& action, ActionDesc& second)
{
    // second starts from a reset desc, so only the yield carries over and its cost, workers and
    // rate are the reset values.
    second.reset();
    for (uint32_t i = 0; i < kResourceCount; ++i) {
        second.yield[i] = action.yield[i];
        action.yield[i] = 0;
    }
}

// The trade element itself holds the trade points as "point" children, and its time is shared by
// all six trades.
void readMarketTrade(const xml_node& trade, MarketKind& market)
{
    Settings::readPointGroup(trade, market.tradePoints);
    const float time = readFloat(trade, "time", 1.0f);
    // Both bets default to 1 when missing.
    const uint32_t bets[] = {readUint(trade, "minbet", 1), readUint(trade, "maxbet", 1)};
    const struct {
        const char* name;
        ResourceIndex resource;
    } goods[] = {{"food", kResourceFood}, {"rocks", kResourceRock}, {"sandal", kResourceSandal}};
    // Each price defaults to 1 when missing.
    uint32_t prices[3];
    for (unsigned i = 0; i < 3; ++i)
        prices[i] = readUint(trade, goods[i].name, 1);
    // Offer bit 1 << index: the goods in turn at the minimum bet, then again
    // at the maximum bet.
    unsigned index = 0;
    for (uint32_t bet : bets) {
        for (unsigned i = 0; i < 3; ++i) {
            // index runs 0..5: 0 is food at the minimum bet and 3 food at the maximum bet.
            ActionDesc& action = market.trades[index++];
            action.reset();
            // rateOf turns a zero worker count left by reset into one, so the rate is 1 / time.
            action.rate = rateOf(action.workers, time);
            // Each trade costs one good at its price and yields one wood before both are scaled by
            // the bet.
            action.cost[goods[i].resource] = prices[i];
            action.yield[kResourceWood] = 1;
            action.scale(bet);
        }
    }
}

// Three trades, one per bet in the order minimum, middle, maximum; each takes one sandal for the
// "mana" amount before scaling by its bet.
void readTempleTrade(const xml_node& trade, TempleKind& temple)
{
    Settings::readPointGroup(trade, temple.tradePoints);
    const float time = readFloat(trade, "time", 1.0f);
    const uint32_t bets[] = {readUint(trade, "minbet", 1), readUint(trade, "midbet", 1), readUint(trade, "maxbet", 1)};
    const uint32_t mana = readUint(trade, "mana", 1);
    for (unsigned i = 0; i < 3; ++i) {
        ActionDesc& action = temple.trades[i];
        action.reset();
        action.rate = rateOf(action.workers, time);
        action.cost[kResourceSandal] = 1;
        action.yield[kResourceMana] = mana;
        action.scale(bets[i]);
    }
}

} // namespace

// Absent elements leave the desc reset and return false, which every caller ignores. A present one
// takes "units" (default 1), "time" (default 1 second), "cost" and "income"; income lands in
// yield.
bool Settings::readAction(const xml_node& element, ActionDesc& desc)
{
    desc.reset();
    if (!element)
        return false;
    desc.workers = readUint(element, "units", 1);
    desc.rate = rateOf(desc.workers, readFloat(element, "time", 1.0f));
    readResources(element.child("cost"), desc.cost);
    readResources(element.child("income"), desc.yield);
    return true;
}

// The name order follows the resource index; "woods" is index 1. A present element sets a missing
// resource to 0.
bool Settings::readResources(const xml_node& element, uint32_t (&amounts)[kResourceCount])
{
    static const char* const kNames[kResourceCount] = {"rocks", "woods", "food", "sandal", "mana"};
    for (uint32_t i = 0; i < kResourceCount; ++i)
        amounts[i] = element ? readUint(element, kNames[i], 0) : 0;
    return bool(element);
}

// A present element sets a missing penalty or encouragement to 0, not to the struct's default of
// 1.
bool Settings::readProblem(const xml_node& element, ProblemRecord& record)
{
    if (!element)
        return false;
    record.color = parseColor(element.attribute("color"));
    record.penalty = readFloat(element, "penalty", 0.0f);
    record.encouragement = readFloat(element, "encouragement", 0.0f);
    record.time = readFloat(element, "time", 0.0f);
    record.min_rounds = readUint(element, "min_rounds", 0);
    record.max_rounds = readUint(element, "max_rounds", 0);
    return true;
}

// The fallbacks come from a fresh GhostSettings rather than the record's current values, so a
// reload also resets attributes the file leaves out.
bool Settings::readGhostKind(const xml_node& element, GhostSettings& record)
{
    if (!element)
        return false;
    // What the element leaves out keeps the kind's defaults.
    const GhostSettings defaults;
    record.fly_speed = readFloat(element, "fly_speed", defaults.fly_speed);
    record.lives = readUint(element, "lives", defaults.lives);
    record.mana = readUint(element, "mana", defaults.mana);
    record.power = readUint(element, "power", defaults.power);
    record.bound_radius = readFloat(element, "bound_radius", defaults.bound_radius);
    record.scaling = readFloat(element, "scaling", defaults.scaling);
    return true;
}

// Missing attributes of a present element become 0.
bool Settings::readGrade(const xml_node& element, GradeRecord& record)
{
    if (!element)
        return false;
    record.lives = readUint(element, "lives", 0);
    record.start_repair_timeout = readFloat(element, "start_repair_timeout", 0.0f);
    record.repair_speed = readFloat(element, "repair_speed", 0.0f);
    return true;
}

bool Settings::readProtection(const xml_node& element, ProtectionRecord& record)
{
    if (!element)
        return false;
    record.power = readUint(element, "power", 0);
    record.area = readUint(element, "area", 0);
    record.reload_time = readFloat(element, "reload_time", 0.0f);
    return true;
}

// The stored priority is one above the file's: an absent priority or "0" gives 1, and "2" gives 3.
WorkCell Settings::readPoint(const xml_node& point)
{
    WorkCell cell;
    cell.shift = parseIntPoint(point.attribute("shift"));
    cell.internalShift = parsePoint(point.attribute("internalshift"));
    cell.direction = parseIntPoint(point.attribute("direction"));
    cell.priority = readUint(point, "priority", 0) + 1;
    return cell;
}

// The list is not cleared first, so points are appended after any it already holds; points beyond
// Capacity are dropped without error.
template <unsigned Capacity>
bool Settings::readPointGroup(const xml_node& element, WorkCellList<Capacity>& list)
{
    if (!element)
        return false;
    for (xml_node point = element.child("point"); point; point = point.next_sibling("point")) {
        if (list.count >= Capacity)
            break;
        list.append(readPoint(point));
    }
    return true;
}

// The template is defined only in this file, so every capacity used with it needs an explicit
// instantiation here; any other capacity would fail to link.
template bool Settings::readPointGroup<2>(const xml_node&, WorkCellList<2>&);
template bool Settings::readPointGroup<3>(const xml_node&, WorkCellList<3>&);
template bool Settings::readPointGroup<4>(const xml_node&, WorkCellList<4>&);
template bool Settings::readPointGroup<5>(const xml_node&, WorkCellList<5>&);
template bool Settings::readPointGroup<8>(const xml_node&, WorkCellList<8>&);
template bool Settings::readPointGroup<9>(const xml_node&, WorkCellList<9>&);
template bool Settings::readPointGroup<12>(const xml_node&, WorkCellList<12>&);

bool Settings::load()
{
    // The name is normalized before findFile looks it up.
    velmara::String path("settings.xml");
    velmara::filesystem::normalizePath(path);
    std::vector<char> bytes;
    if (!readWhole(velmara::filesystem::findFile(path), bytes))
        return false;
    return loadText(bytes.data(), bytes.size());
}

// The root element must be named "settings"; a parse failure or another root name returns false
// without touching g_balance.
bool Settings::loadText(const char* text, size_t length)
{
    pugi::xml_document document;
    if (!document.load_buffer(text, length))
        return false;
    const xml_node root = document.child("settings");
    return root && readTree(root);
}

// Required sections are "time", "ui", "problems" with "sick", "drops", "unit", "ghosts", the three
// exchangers and "objects"; each is checked in that order.
bool Settings::readTree(const xml_node& root)
{
    BalanceData& b = g_balance;

    const xml_node time = root.child("time");
    if (!time)
        return false;
    b.time.gold = readFloat(time, "gold", 0.0f);
    b.time.silver = readFloat(time, "silver", 0.0f);

    const xml_node ui = root.child("ui");
    if (!ui)
        return false;
    // Optional children: an absent one keeps its record's earlier values.
    if (const xml_node n = ui.child("level_camera")) {
        b.ui.level_camera.border_area_size = readUint(n, "border_area_size", 0);
        b.ui.level_camera.shift_speed = readFloat(n, "shift_speed", 0.0f);
    }
    if (const xml_node n = ui.child("object_selector")) {
        b.ui.object_selector.active_color = parseColor(n.attribute("active_color"));
        b.ui.object_selector.inactive_color = parseColor(n.attribute("inactive_color"));
    }
    if (const xml_node n = ui.child("clouds")) {
        b.ui.clouds.appear_time = readFloat(n, "appear_time", 1.0f);
        b.ui.clouds.show_time = readFloat(n, "show_time", 0.0f);
        b.ui.clouds.disappear_time = readFloat(n, "disappear_time", 1.0f);
    }
    if (const xml_node n = ui.child("ruvo_area")) {
        b.ui.ruvo_area.time_out = readFloat(n, "time_out", 0.0f);
        b.ui.ruvo_area.appear_time = readFloat(n, "appear_time", 1.0f);
        b.ui.ruvo_area.disappear_time = readFloat(n, "disappear_time", 1.0f);
    }
    if (const xml_node n = ui.child("drop_upward_shower")) {
        // The speed is negated into the y component: speed 3 gives the velocity (0, -3).
        b.ui.drop_upward_shower.velocity = {0.0f, -readFloat(n, "speed", 0.0f)};
        b.ui.drop_upward_shower.time = readFloat(n, "time", 0.0f);
    }
    // The element name is spelled as the file spells it.
    if (const xml_node n = ui.child("complette_level"))
        b.ui.complette_level.time = readFloat(n, "time", 0.0f);

    const xml_node problems = root.child("problems");
    if (!problems)
        return false;
    // These three are optional, since readProblem's false is ignored, while "sick" below is
    // required.
    readProblem(problems.child("drought"), b.problems.drought);
    readProblem(problems.child("flood"), b.problems.flood);
    readProblem(problems.child("freezing"), b.problems.freezing);
    const xml_node sick = problems.child("sick");
    if (!sick)
        return false;
    b.problems.sick.newWorkerSickTimeout = readFloat(sick, "newWorkerSickTimeout", 0.0f);
    b.problems.sick.minimumNotSickedWorkers = readUint(sick, "minimumNotSickedWorkers", 0);

    const xml_node drops = root.child("drops");
    if (!drops)
        return false;
    {
        // Not checked: on an absent "sandals" the pugixml null node gives empty attributes, so all
        // three values become 0.
        const xml_node n = drops.child("sandals");
        b.drops.sandals.time = readFloat(n, "time", 0.0f);
        b.drops.sandals.run_speed = readFloat(n, "run_speed", 0.0f);
        b.drops.sandals.work_speed = readFloat(n, "work_speed", 0.0f);
    }
    // An absent "cup_of_fertility" zeroes all five amounts.
    readResources(drops.child("cup_of_fertility"), b.drops.cup_of_fertility);
    // Attributes of an absent child give their 0 fallbacks, replacing the struct defaults.
    b.drops.scales.time = readFloat(drops.child("scales"), "time", 0.0f);
    b.drops.scales.benefit = readFloat(drops.child("scales"), "benefit", 0.0f);
    b.drops.horn_of_plenty.time = readFloat(drops.child("horn_of_plenty"), "time", 0.0f);
    b.drops.horn_of_plenty.benefit = readFloat(drops.child("horn_of_plenty"), "benefit", 0.0f);
    b.drops.shield.time = readFloat(drops.child("shield"), "time", 0.0f);
    b.drops.shield.ghost_live_time = readFloat(drops.child("shield"), "ghost_live_time", 0.0f);

    const xml_node unit = root.child("unit");
    if (!unit)
        return false;
    if (const xml_node n = unit.child("speed")) {
        b.unit.speed.run = readFloat(n, "run", 0.0f);
        b.unit.speed.run_trolley = readFloat(n, "run_trolley", 0.0f);
        b.unit.speed.walk = readFloat(n, "walk", 0.0f);
        b.unit.speed.sick = readFloat(n, "sick", 0.0f);
    }
    // A child of a null node is null, so a missing "idle" or "stay_timer" skips this block.
    if (const xml_node n = unit.child("idle").child("stay_timer")) {
        b.unit.stay_timer.minimum = readFloat(n, "minimum", 0.0f);
        b.unit.stay_timer.maximum = readFloat(n, "maximum", 0.0f);
        b.unit.stay_timer.after_run_with_trolley = readFloat(n, "after_run_with_trolley", 0.0f);
    }

    const xml_node ghosts = root.child("ghosts");
    if (!ghosts)
        return false;
    // This attribute is read from the "ghosts" element itself.
    b.ghosts.user_kick_power = readUint(ghosts, "user_kick_power", 0);
    readGhostKind(ghosts.child("normal"), b.ghosts.normal);
    readGhostKind(ghosts.child("purple"), b.ghosts.purple);
    readGhostKind(ghosts.child("red"), b.ghosts.red);

    // Only the chest's time is named "openTime". The loop stops at the first missing element,
    // leaving the exchangers before it already read.
    const struct {
        const char* element;
        const char* timeName;
        ExchangerKind<3>* record;
        float* rate;
    } exchangers[] = {{"bandit", "dialogTime", &b.bandit, &g_banditDialogRate},
        {"chest", "openTime", &b.chest, &g_chestOpenRate}, {"indus", "dialogTime", &b.indus, &g_indusDialogRate}};
    for (const auto& exchanger : exchangers) {
        const xml_node n = root.child(exchanger.element);
        if (!n)
            return false;
        exchanger.record->time = readFloat(n, exchanger.timeName, 1.0f);
        // A throwaway count, since rateOf takes its worker count by reference.
        uint32_t one = 1;
        *exchanger.rate = rateOf(one, exchanger.record->time);
        // The exchanger element's own "point" children are its standing places.
        readPointGroup(n, exchanger.record->points);
    }

    const xml_node objects = root.child("objects");
    return objects && readObjects(objects);
}

// Kinds are read in a fixed order, and kind always holds the element of the latest step.
bool Settings::readObjects(const xml_node& objects)
{
    auto& o = g_balance.objects;
    xml_node kind;
    // Every kind is required; the walk stops at the first one missing.
    auto next = [&](const char* name) { return bool(kind = objects.child(name)); };

    if (!next("altar"))
        return false;
    readUi(kind, o.altar.ui);
    readAction(kind.child("repair"), o.altar.repair);
    readAction(kind.child("cure"), o.altar.cure);
    readPointGroup(kind.child("points"), o.altar.points);
    // The cure points come from the same "cure" element as the cure action.
    readPointGroup(kind.child("cure"), o.altar.curePoints);

    if (!next("arable"))
        return false;
    readField(kind, o.arable);

    if (!next("barrier"))
        return false;
    readRepairable(kind, o.barrier);

    if (!next("bridge"))
        return false;
    readUi(kind, o.bridge.ui);
    // This extra point sits in the same "ui" element that readUi reads.
    o.bridge.central_point_horizontal = parseIntPoint(kind.child("ui").attribute("central_point_horizontal"));
    readAction(kind.child("repair"), o.bridge.repair);
    readPointGroup(kind.child("points_horizontal"), o.bridge.points_horizontal);
    readPointGroup(kind.child("points_vertical"), o.bridge.points_vertical);

    if (!next("market"))
        return false;
    readUi(kind, o.market.ui);
    // Only the "normal" grade is read for the market.
    readGrade(kind.child("common").child("normal"), o.market.normal);
    readAction(kind.child("repair"), o.market.repair);
    readPointGroup(kind.child("points"), o.market.points);
    // Without a "trade" element the trades and trade points keep their earlier values.
    if (const xml_node trade = kind.child("trade"))
        readMarketTrade(trade, o.market);

    if (!next("temple"))
        return false;
    readUi(kind, o.temple.ui);
    o.temple.destroyed_central_point = parseIntPoint(kind.child("ui").attribute("destroyed_central_point"));
    readAction(kind.child("repair"), o.temple.repair);
    readPointGroup(kind.child("points"), o.temple.points);
    if (const xml_node trade = kind.child("trade"))
        readTempleTrade(trade, o.temple);

    if (!next("grove"))
        return false;
    readField(kind, o.grove);

    if (!next("hut"))
        return false;
    readUi(kind, o.hut.ui);
    readBuildingActions(kind, o.hut.actions);
    readPointGroup(kind.child("points"), o.hut.points);
    readPointGroup(kind.child("unloading"), o.hut.unloading);

    if (!next("ram"))
        return false;
    readRepairable(kind, o.ram);
    if (!next("road"))
        return false;
    readRepairable(kind, o.road);
    if (!next("statue"))
        return false;
    readRepairable(kind, o.statue);
    if (!next("statue2"))
        return false;
    readRepairable(kind, o.statue2);
    if (!next("treeoflove"))
        return false;
    readRepairable(kind, o.treeoflove);

    if (!next("rock"))
        return false;
    readUi(kind, o.rock.ui);
    readAction(kind.child("destroy"), o.rock.destroy);
    readPointGroup(kind.child("points"), o.rock.points);

    if (!next("stockade"))
        return false;
    readUi(kind, o.stockade.ui);
    // The stockade reads its "default" action with no split, so its yield stays in the action.
    readAction(kind.child("default"), o.stockade.action);
    readPointGroup(kind.child("points"), o.stockade.points);

    if (!next("ruvo"))
        return false;
    readUi(kind, o.ruvo.ui);
    // Index 0..3 follows the grades normal, grade1, grade2, grade3; a missing "ghosts_protection"
    // leaves all four as they were.
    if (const xml_node protection = kind.child("ghosts_protection")) {
        const char* grades[] = {"normal", "grade1", "grade2", "grade3"};
        for (unsigned i = 0; i < 4; ++i)
            readProtection(protection.child(grades[i]), o.ruvo.ghosts_protection[i]);
    }
    readGradeSet(kind, o.ruvo.common);
    readBuildingActions(kind, o.ruvo.actions);
    readPointGroup(kind.child("points"), o.ruvo.points);

    if (!next("quarry"))
        return false;
    readField(kind, o.quarry);

    if (!next("drop"))
        return false;
    // The drop kind's values are attributes on the "drop" element itself.
    o.drop.maxItemsCount = readUint(kind, "maxItemsCount", 0);
    o.drop.nextDropWaitTime = readFloat(kind, "nextDropWaitTime", 0.0f);
    // maxStepCount defaults to 1 when missing.
    o.drop.maxStepCount = readUint(kind, "maxStepCount", 1);

    if (!next("drytree"))
        return false;
    // Only two of the ui points are read; lives_shift keeps its earlier value.
    o.drytree.ui.progress_shift = parseIntPoint(kind.child("ui").attribute("progress_shift"));
    o.drytree.ui.central_point = parseIntPoint(kind.child("ui").attribute("central_point"));
    readAction(kind.child("default"), o.drytree.action);
    // The drytree's yield moves into second, leaving the default action with its cost only.
    splitYield(o.drytree.action, o.drytree.second);
    readPointGroup(kind.child("points").child("horizontal"), o.drytree.horizontal);
    readPointGroup(kind.child("points").child("vertical"), o.drytree.vertical);

    const struct {
        const char* name;
        ObstacleKind<4>* record;
        bool hasUi;
        bool yields;
    } clearable[] = {{"stonedam", &o.stonedam, true, true}, {"totem", &o.totem, true, false},
        {"tree", &o.tree, false, true}};
    for (const auto& entry : clearable) {
        if (!next(entry.name))
            return false;
        if (entry.hasUi) {
            entry.record->ui.progress_shift = parseIntPoint(kind.child("ui").attribute("progress_shift"));
            entry.record->ui.central_point = parseIntPoint(kind.child("ui").attribute("central_point"));
        }
        readAction(kind.child("default"), entry.record->action);
        if (entry.yields)
            splitYield(entry.record->action, entry.record->second);
        readPointGroup(kind.child("points"), entry.record->points);
    }

    if (!next("lake"))
        return false;
    o.lake.ui.progress_shift = parseIntPoint(kind.child("ui").attribute("progress_shift"));
    o.lake.ui.central_point = parseIntPoint(kind.child("ui").attribute("central_point"));
    readAction(kind.child("default"), o.lake.action);
    // Like splitYield, but the yield moves into lake.yield and there is no second action.
    for (uint32_t i = 0; i < kResourceCount; ++i) {
        o.lake.yield[i] = o.lake.action.yield[i];
        o.lake.action.yield[i] = 0;
    }
    readPointGroup(kind.child("points"), o.lake.points);

    if (!next("placeunderconstruction"))
        return false;
    o.placeunderconstruction.ui.central_point = parseIntPoint(kind.child("ui").attribute("central_point"));
    readPointGroup(kind.child("points"), o.placeunderconstruction.points);
    // The same "points" element fills both lists, so both get the same cells.
    readPointGroup(kind.child("points"), o.placeunderconstruction.secondPoints);

    if (!next("waterpump"))
        return false;
    readRepairable(kind, o.waterpump);
    return true;
}

} // namespace ruvo

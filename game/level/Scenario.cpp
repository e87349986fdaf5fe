/*
 * Reads a level's scenario situations from XML into triggers, and later matches queued scenario
 * events against them and runs their actions. load fills triggers and records the first fault in
 * loadFault, checking each action's params with the same Fields readers that the handlers use
 * later. step walks the event queue and calls matches for each unfired trigger of the event's
 * kind; a match marks the trigger fired and calls runActions. runActions looks each action type up
 * in the g_actions table and calls its handler. The handlers act on the scenario's level and on
 * the global dialog bubble and object hint when those exist.
 */
#include "game/level/Scenario.h"

#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/ObjectHint.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ruvo {

namespace {

// One row of the action table: a type name as written in the level file and the function that runs
// it, which may be null.
struct ActionEntry {
    const char* type;
    Scenario::ActionHandler handler;
};

constexpr float kDegreesToRadians = 0.01745329f;

// The order words of the hinted actions and their bits; any other word is
// the object's own work.
struct OrderWord {
    const char* word;
    uint32_t bit;
};
constexpr OrderWord kOrderWords[] = {
    {"BUILD_HUT", 2},  {"BUILD_QUARRY", 4}, {"BUILD_ARABLE", 8}, {"BUILD_GROVE", 16}, {"BUILD_RUVO", 32},
    {"REPAIR", 64},    {"UPGRADE", 128},    {"DESTROY", 256},    {"TRADE", 512},
};

// Linear search of kOrderWords by exact, case-sensitive match; for example "REPAIR" gives 64.
uint32_t orderBit(const char* word)
{
    for (const OrderWord& entry : kOrderWords) {
        if (std::strcmp(entry.word, word) == 0)
            return entry.bit;
    }
    // An unknown word, such as a building's own job name, falls back to bit 1.
    return 1;
}

// The blank-separated fields of an action's params, each read whole: a
// field that is missing or holds anything but its number fails the read,
// and so do fields left over.
class Fields {
public:
    // Null params read as empty text, so every field read fails and done() succeeds.
    explicit Fields(const char* text) : m_text(text != nullptr ? text : "") {}

    // Reads one field as degrees and stores radians; for example "90" stores about 1.5708.
    bool angle(float* radians)
    {
        char field[32];
        if (!next(field, sizeof(field)))
            return false;
        char* end = nullptr;
        const float degrees = std::strtof(field, &end);
        // Rejects a field with trailing characters ("12abc"), one with no number at all, and
        // infinities or NaN.
        if (end == field || *end != 0 || !std::isfinite(degrees))
            return false;
        *radians = degrees * kDegreesToRadians;
        return true;
    }
    bool integer(int32_t* value)
    {
        char field[32];
        if (!next(field, sizeof(field)))
            return false;
        char* end = nullptr;
        const long number = std::strtol(field, &end, 10);
        // The range test keeps the cast exact where long is wider than 32 bits.
        if (end == field || *end != 0 || number < INT32_MIN || number > INT32_MAX)
            return false;
        *value = static_cast<int32_t>(number);
        return true;
    }
    bool cell(uint32_t* value)
    {
        char field[32];
        // Requiring a leading digit rejects signs and blanks, which strtoul would otherwise
        // accept; "-1" would wrap to a huge cell.
        if (!next(field, sizeof(field)) || field[0] < '0' || field[0] > '9')
            return false;
        char* end = nullptr;
        const unsigned long number = std::strtoul(field, &end, 10);
        // No empty-parse check is needed here because the first character is already known to be a
        // digit.
        if (*end != 0 || number > 0xFFFFFFFFul)
            return false;
        *value = static_cast<uint32_t>(number);
        return true;
    }
    // A field of letters and underscores.
    bool word(char* out, size_t size) { return next(out, size); }
    // True only when nothing but blanks is left, so extra fields make a whole read fail.
    bool done()
    {
        skipBlanks();
        return *m_text == 0;
    }

private:
    void skipBlanks()
    {
        while (*m_text == ' ' || *m_text == '\t')
            ++m_text;
    }
    // Copies the next blank-delimited field into out, NUL-terminated, and advances past it. The
    // field must be non-empty and shorter than size, so with the 32-byte buffers a field of 32 or
    // more characters fails the read.
    bool next(char* out, size_t size)
    {
        skipBlanks();
        size_t n = 0;
        while (m_text[n] != 0 && m_text[n] != ' ' && m_text[n] != '\t')
            ++n;
        // On failure m_text is left after the skipped blanks, not after the field.
        if (n == 0 || n >= size)
            return false;
        std::memcpy(out, m_text, n);
        out[n] = 0;
        m_text += n;
        return true;
    }

    const char* m_text;
};

struct PointParams {
    float angle = 0.0f;
    int32_t x = 0;
    int32_t y = 0;
};

struct ObjectParams {
    float angle = 0.0f;
    bool quarry = false;  // the word "quarry" in place of a cell
    uint32_t cell = 0;
    uint32_t bit = 1;
};

struct DropParams {
    float angle = 0.0f;
    uint32_t cell = 0;
};

bool readPoint(const char* params, PointParams* out)
{
    Fields fields(params);
    return fields.angle(&out->angle) && fields.integer(&out->x) && fields.integer(&out->y) && fields.done();
}

bool readObject(const char* params, ObjectParams* out)
{
    Fields fields(params);
    if (!fields.angle(&out->angle))
        return false;
    // A copy of the reader lets the code look at the next field without consuming it. "45 quarry
    // BUILD_HUT" takes the copy's position. For "45 12 REPAIR" the original reader, still at "12",
    // reads it as a cell instead.
    Fields rest = fields;
    char target[32];
    if (rest.word(target, sizeof(target)) && std::strcmp(target, "quarry") == 0) {
        out->quarry = true;
        fields = rest;
    } else if (!fields.cell(&out->cell)) {
        return false;
    }
    char word[32];
    if (!fields.word(word, sizeof(word)) || !fields.done())
        return false;
    // The last field chooses which bit of the object's current action the hint stands for.
    out->bit = orderBit(word);
    return true;
}

bool readDrop(const char* params, DropParams* out)
{
    Fields fields(params);
    return fields.angle(&out->angle) && fields.cell(&out->cell) && fields.done();
}

bool lockInput(Scenario& scenario, const char* params)
{
    // Only the exact text "true" sets the restriction; any other params, including "", clear it.
    if (scenario.level != nullptr)
        scenario.level->hintRestriction = std::strcmp(params, "true") == 0;
    return true;
}

bool startDialog(Scenario&, const char* params)
{
    if (g_dialogBubble != nullptr)
        g_dialogBubble->show(velmara::String(params), false);
    return true;
}

// A hint action whose params do not read answers false: pointing nowhere
// in particular, it must not let a following lock take the player's input.
bool showTutorial(Scenario&, const char* params)
{
    PointParams point;
    if (!readPoint(params, &point))
        return false;
    if (g_objectHint != nullptr)
        g_objectHint->setTargetPoint(point.x, point.y, point.angle);
    return true;
}

bool showTutorialObject(Scenario& scenario, const char* params)
{
    ObjectParams hinted;
    // Without a level there is nothing to point at, so the action fails and stops the trigger's
    // later actions.
    if (!readObject(params, &hinted) || scenario.level == nullptr)
        return false;
    const LevelObject* target = nullptr;
    if (hinted.quarry) {
        // With "quarry" the first quarry in the level's object order is taken, whatever its cell.
        for (const LevelObject* object : scenario.level->objects) {
            if (dynamic_cast<const LevelQuarry*>(object) != nullptr) {
                target = object;
                break;
            }
        }
    } else {
        target = scenario.level->objectByEntranceCell(hinted.cell);
    }
    // The hinted work must be among the actions the object currently offers; otherwise the hint is
    // not shown and the trigger's later actions do not run.
    if (target == nullptr || (target->getCurrentAction() & hinted.bit) == 0)
        return false;
    if (g_objectHint != nullptr)
        g_objectHint->setTargetObject(target, hinted.bit, hinted.angle);
    return true;
}

bool showTutorialDrop(Scenario& scenario, const char* params)
{
    DropParams hinted;
    if (!readDrop(params, &hinted))
        return false;
    const LevelDrop* found = nullptr;
    if (scenario.level != nullptr) {
        // A drop only remembers its source's address: compare, never follow.
        const LevelObject* source = scenario.level->objectAtCell(hinted.cell);
        for (const LevelDrop* drop : scenario.level->drops) {
            // Compared only when a source exists, so a cell with no object never matches a drop
            // whose source is null.
            if (source != nullptr && drop->source == source) {
                found = drop;
                break;
            }
        }
    }
    // The hint target is set even when no drop was found, in which case found is null; the action
    // still succeeds.
    if (g_objectHint != nullptr)
        g_objectHint->setTargetDrop(found, hinted.angle);
    return true;
}

bool hideTutorial(Scenario&, const char*)
{
    if (g_objectHint != nullptr)
        g_objectHint->hide();
    return true;
}

// Not const, because setActionHandler replaces handlers in place. Every Scenario shares this one
// table.
ActionEntry g_actions[] = {
    {"start_dialog", &startDialog},
    {"lock_input", &lockInput},
    {"show_tutorial", &showTutorial},
    {"show_tutorial_object", &showTutorialObject},
    {"show_tutorial_drop", &showTutorialDrop},
    {"hide_tutorial", &hideTutorial},
};

// Whether the params of an action of that type read as its fields; types
// without numbers take any text.
bool paramsRead(const char* type, const char* params)
{
    // Only the three hint types carry numbers. Each is checked with the reader its handler uses,
    // so a load that passes means the handler's read succeeds.
    if (std::strcmp(type, "show_tutorial") == 0) {
        PointParams point;
        return readPoint(params, &point);
    }
    if (std::strcmp(type, "show_tutorial_object") == 0) {
        ObjectParams object;
        return readObject(params, &object);
    }
    if (std::strcmp(type, "show_tutorial_drop") == 0) {
        DropParams drop;
        return readDrop(params, &drop);
    }
    return true;
}

bool knownAction(const char* type)
{
    for (const ActionEntry& entry : g_actions) {
        if (std::strcmp(entry.type, type) == 0)
            return true;
    }
    return false;
}

// Yes for a text beginning with 1, t, T, y or Y.
bool readFlag(const char* text)
{
    // pugixml gives "" for a missing attribute, and its first character '\0' reads as false.
    return text[0] == '1' || text[0] == 't' || text[0] == 'T' || text[0] == 'y' || text[0] == 'Y';
}

// Decimal digits only, as the cell texts are written; anything else is no
// cell at all.
bool parseCell(const char* text, uint32_t* cell)
{
    // Same rule as Fields::cell, but for a whole event parameter: "12" reads as 12, while "" or "
    // 12" is no cell.
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (*end != 0 || value > 0xFFFFFFFFul)
        return false;
    *cell = static_cast<uint32_t>(value);
    return true;
}

// Five decimal amounts separated by blanks; missing ones count as 0.
void parseAmounts(const char* text, uint32_t amounts[Level::kStockCount])
{
    // strtoul skips leading blanks. After a field that does not parse, end stays at text, so it
    // and every later amount are 0. For example "10 5" gives 10, 5, 0, 0, 0.
    for (unsigned i = 0; i < Level::kStockCount; ++i) {
        char* end = nullptr;
        unsigned long value = std::strtoul(text, &end, 10);
        amounts[i] = end != text ? static_cast<uint32_t>(value) : 0u;
        text = end;
    }
}

} // namespace

bool Scenario::load(const pugi::xml_node& element)
{
    size_t count = 0;
    for (pugi::xml_node situation = element.child("situation"); situation; situation = situation.next_sibling("situation"))
        ++count;
    // The first pass only counts situations, so that one reservation covers every push_back below.
    triggers.reserve(triggers.size() + count);
    bool sound = true;
    // Only the first fault is kept in loadFault; situations are numbered from 1 in its text.
    auto fault = [this, &sound](size_t situation, const std::string& text) {
        if (sound)
            loadFault = "situation " + std::to_string(situation + 1) + ": " + text;
        sound = false;
    };
    // A text that does not fit stays empty; a fault when there was text.
    auto keep = [&fault](velmara::FixedString<32>& slot, const char* text, size_t situation, const char* what) {
        // FixedString<32> holds at most 31 characters; an empty result from a non-empty source
        // means the text was too long.
        slot.assign(text);
        if (slot.empty() && *text != 0)
            fault(situation, std::string(what) + " \"" + text + "\" is longer than 31 characters");
    };
    size_t index = 0;
    for (pugi::xml_node situation = element.child("situation"); situation;
         situation = situation.next_sibling("situation"), ++index) {
        ScenarioTrigger trigger;
        trigger.onetime = readFlag(situation.attribute("onetime").value());
        const pugi::xml_node first = situation.child("trigger");
        if (!first) {
            fault(index, "no trigger");
        } else {
            const char* type = first.attribute("type").value();
            trigger.kind = parseEvent(type);
            if (trigger.kind == kEventNone)
                fault(index, std::string("unknown event \"") + type + "\"");
            keep(trigger.params, first.attribute("params").value(), index, "trigger params");
        }
        for (pugi::xml_node action = situation.child("action"); action; action = action.next_sibling("action")) {
            velmara::FixedString<32> type;
            velmara::FixedString<32> params;
            keep(type, action.attribute("type").value(), index, "action type");
            keep(params, action.attribute("params").value(), index, "action params");
            // An empty type is kept without a fault; runActions later skips it.
            if (!type.empty() && !knownAction(type.c_str()))
                fault(index, std::string("unknown action \"") + type.c_str() + "\"");
            else if (!type.empty() && !paramsRead(type.c_str(), params.c_str()))
                fault(index, std::string("action \"") + type.c_str() + "\" cannot read params \"" +
                                 action.attribute("params").value() + "\"");
            // Faulty actions are still stored, so the type and params vectors stay index-aligned
            // with the file's actions.
            trigger.actionTypes.push_back(type);
            trigger.actionParams.push_back(params);
        }
        triggers.push_back(std::move(trigger));
    }
    // Every situation is appended even when this returns false.
    return sound;
}

uint32_t Scenario::parseEvent(const char* name)
{
    static const char* const kNames[] = {"level_start",        "dialog_close", "worker_start_work",
                                         "worker_finish_work", "drop_spawn",   "drop_taken",
                                         "construct_new_object", "resources_increase", "all_places_builded"};
    if (name == nullptr)
        return 0;
    // Table position plus one gives the ScenarioEventKind value, so this order must match the
    // enum.
    for (uint32_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
        if (std::strcmp(name, kNames[i]) == 0)
            return i + 1;
    }
    return 0;
}

bool Scenario::setActionHandler(const char* type, ActionHandler handler)
{
    // The change is global: it affects every Scenario, including ones already loaded.
    if (type == nullptr)
        return false;
    for (ActionEntry& entry : g_actions) {
        if (std::strcmp(entry.type, type) == 0) {
            entry.handler = handler;
            return true;
        }
    }
    return false;
}

bool Scenario::matches(const ScenarioTrigger& trigger, const ScenarioEvent& event) const
{
    // A resources trigger fires once every stock is at least its listed amount; the event's own
    // parameter is ignored.
    if (trigger.kind == kEventResourcesIncrease) {
        if (level == nullptr)
            return false;
        uint32_t wanted[Level::kStockCount];
        parseAmounts(trigger.params.c_str(), wanted);
        for (unsigned i = 0; i < Level::kStockCount; ++i) {
            if (level->stock[i] < wanted[i])
                return false;
        }
        return true;
    }
    // This case fires when the event's cell holds a quarry, whichever cell it is. The parameter
    // must parse as a cell, and a missing object fails the cast.
    if (trigger.kind == kEventWorkerStartWork && trigger.params == "quarry") {
        uint32_t cell = 0;
        if (level == nullptr || !parseCell(event.parameter.c_str(), &cell))
            return false;
        const LevelObject* object = level->objectAtCell(cell);
        return dynamic_cast<const LevelQuarry*>(object) != nullptr;
    }
    // Otherwise the texts must be equal; comparing lengths first keeps memcmp inside both strings.
    // For example trigger "12" matches event "12" but not "120".
    return trigger.params.length() == event.parameter.length() &&
           std::memcmp(trigger.params.c_str(), event.parameter.c_str(), event.parameter.length()) == 0;
}

void Scenario::runActions(const ScenarioTrigger& trigger)
{
    size_t count = trigger.actionTypes.size();
    for (size_t i = 0; i < count; ++i) {
        const char* type = trigger.actionTypes[i].c_str();
        if (*type == 0)
            continue;
        // A missing params entry reads as "", which the hint types' readers reject.
        const char* params = i < trigger.actionParams.size() ? trigger.actionParams[i].c_str() : "";
        // A type with no table entry runs nothing and does not stop the loop.
        for (const ActionEntry& entry : g_actions) {
            if (std::strcmp(entry.type, type) != 0)
                continue;
            // A false return ends this trigger's remaining actions only. The trigger stays fired,
            // and other triggers still get the event.
            if (entry.handler != nullptr && !entry.handler(*this, params))
                return;
            break;
        }
    }
}

void Scenario::step(const ScenarioEventQueue* queue)
{
    if (queue == nullptr)
        return;
    // By index: an action may post further events, which this step reads too.
    for (size_t e = 0; e < queue->size(); ++e) {
        // The event is copied because an action's post may reallocate the queue and invalidate a
        // reference into it.
        ScenarioEvent event = (*queue)[e];
        for (size_t t = 0; t < triggers.size(); ++t) {
            ScenarioTrigger& trigger = triggers[t];
            // Kind 0 stands for a name outside the table: it never fires.
            if (trigger.fired || trigger.kind == kEventNone || trigger.kind != event.kind)
                continue;
            if (!matches(trigger, event))
                continue;
            // Marked before the actions run, so events those actions post later in this step
            // cannot fire it again.
            trigger.fired = true;
            runActions(trigger);
        }
    }
}

} // namespace ruvo

// Exchangers: reading and saving them, and the exchange itself.
#include "game/objects/LevelExchanger.h"

#include "game/objects/LevelBandit.h"
#include "game/objects/LevelChest.h"
#include "game/objects/LevelIndus.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ruvo {

namespace {

// The three point indices also index kDirectionNames, so facing() picks both the kind's standing
// place and the saved direction text: 0 "right", 1 "down", 2 "left".
constexpr uint32_t kRightPoint = 0;
constexpr uint32_t kDownPoint = 1;
constexpr uint32_t kLeftPoint = 2;
const char* const kDirectionNames[] = {"right", "down", "left"};

// True when any of the first kResourceCount amounts is nonzero; the array must hold at least that
// many entries.
bool anyNonZero(const uint32_t* amounts)
{
    return std::any_of(amounts, amounts + kResourceCount, [](uint32_t amount) { return amount != 0; });
}

// A reward counts when it names a drop kind other than 0 or carries any resource amount; an empty
// reward writes no "droped" child and sets no output.
bool hasReward(const DropContent& reward)
{
    return reward.kind != 0 || anyNonZero(reward.amounts);
}

// "left" and "right"; anything else faces down.
IntPoint readDirection(const char* text)
{
    if (std::strcmp(text, "left") == 0)
        return IntPoint{-1, 0};
    if (std::strcmp(text, "right") == 0)
        return IntPoint{1, 0};
    return LevelExchanger::kFacingDown;
}

// The "droped" child: its drop kind, 0 when not given, and its amounts.
// False for a kind that is no decimal number of a drop kind: the drop
// would show and apply nothing that exists.
bool readReward(const pugi::xml_node& droped, DropContent& reward)
{
    // Reset first, so a missing child or a failed parse leaves an empty reward behind.
    reward = DropContent{};
    if (!droped)
        return true;
    if (const pugi::xml_attribute type = droped.attribute("type")) {
        const char* text = type.value();
        if (*text == '\0')
            return false;
        uint32_t kind = 0;
        for (; *text != '\0'; ++text) {
            if (*text < '0' || *text > '9')
                return false;
            kind = kind * 10 + uint32_t(*text - '0');
            // The bound is checked after each digit, so a long digit string stops before the sum
            // can overflow: "12" fails once 12 > 9, while "9" passes. Leading zeros are accepted,
            // "07" reading as 7.
            if (kind > LevelExchanger::kLastDropKind)
                return false;
        }
        reward.kind = kind;
    }
    // The amounts are read even without a "type" attribute, the kind then staying 0.
    readResourceAmounts(droped, reward.amounts);
    return true;
}

// Every kind is built at cell 0; only the chest takes "opened". An unknown type gives null.
LevelExchanger* makeKind(const char* type, IntPoint direction, bool opened)
{
    if (std::strcmp(type, "bandit") == 0)
        return new LevelBandit(0, direction);
    if (std::strcmp(type, "indus") == 0)
        return new LevelIndus(0, direction);
    if (std::strcmp(type, "chest") == 0)
        return new LevelChest(0, direction, opened);
    return nullptr;
}

} // namespace

LevelExchanger::LevelExchanger(uint32_t cell, IntPoint direction_, const ExchangerKind<3>& kind)
    : LevelObject(cell, Footprint{1, 1}), direction(direction_)
{
    // The kind lists one standing place for each way an exchanger faces.
    const uint32_t point = facing();
    // A kind that lists fewer points than the facing index gets no standing cell, rather than
    // reading past its list.
    if (point < kind.points.count)
        insertCells(&kind.points.points[point], 1);
}

uint32_t LevelExchanger::facing() const
{
    // Only the sign of x counts: x == 0 faces down whatever y holds, so (0, -1) saves as "down".
    if (direction.x > 0)
        return kRightPoint;
    return direction.x < 0 ? kLeftPoint : kDownPoint;
}

LevelExchanger* LevelExchanger::create(const pugi::xml_node& element)
{
    DropContent reward;
    // The reward is read before the object is built, so a bad reward returns null without
    // allocating anything.
    if (!readReward(element.child("droped"), reward))
        return nullptr;
    LevelExchanger* exchanger = makeKind(element.attribute("type").value(),
                                         readDirection(element.attribute("direction").value()),
                                         element.attribute("opened").as_bool(false));
    if (exchanger == nullptr)
        return nullptr;
    // Without a "needed" child every attribute reads as missing: 0.
    readResourceAmounts(element.child("needed"), exchanger->action.cost);
    exchanger->reward = reward;
    // Called last, once cost and reward are in place, so each kind's rate from the balance data
    // lands in the action.
    exchanger->applySettings();
    return exchanger;
}

bool LevelExchanger::save(pugi::xml_node& node) const
{
    const bool saved = LevelObject::save(node);
    // When the base save leaves anything but an element, nothing of the exchanger is added and the
    // base result is returned as is.
    if (node.type() != pugi::node_element)
        return saved;
    node.set_name("exchanger");
    node.append_attribute("direction").set_value(kDirectionNames[facing()]);
    if (anyNonZero(action.cost)) {
        pugi::xml_node needed = node.append_child("needed");
        writeResourceAmounts(needed, action.cost);
    }
    if (hasReward(reward)) {
        pugi::xml_node droped = node.append_child("droped");
        char text[16];
        // Written as a decimal number, the form readReward accepts back.
        std::snprintf(text, sizeof(text), "%d", int(reward.kind));
        droped.append_attribute("type").set_value(text);
        writeResourceAmounts(droped, reward.amounts);
    }
    return saved;
}

bool LevelExchanger::progressAction(uint32_t bit, float seconds)
{
    return progressAtRate(bit, seconds, action.rate);
}

void LevelExchanger::completeAction()
{
    LevelObject::completeAction();
    // The base completion runs first; with an empty reward no output is set.
    if (hasReward(reward))
        setOutput(reward.kind, reward.amounts);
}

} // namespace ruvo

// The texts of costs, yields and drops in the engine's inline markup: a
// resource letter, a colour code, the amount in grouped digits and the
// end-of-colour code. The tooltip fonts draw the letters as resource
// symbols. The tooltip, the exchange panel and the drop labels fill their
// labels with them.
#pragma once

#include "engine/core/String.h"
#include "game/app/ActionDesc.h"

#include <cstdint>

namespace velmara::video {
class TextLabel;
}

namespace ruvo {

class Level;
struct DropContent;

// The letters written before an amount of each resource (in the order of
// ResourceIndex) and before a number of workers.
inline constexpr char kResourceLetters[kResourceCount] = {'R', 'W', 'F', 'S', 'M'};
inline constexpr char kWorkersLetter = 'U';

// Markup colours: covered, short, a yield.
inline constexpr const char* kCoveredColour = "^151";
inline constexpr const char* kShortColour = "^910";
inline constexpr const char* kYieldColour = "^960";
inline constexpr const char* kEndColour = "^C";

// The order in which the lists name the resources: food, woods, rocks,
// sandal, mana.
inline constexpr ResourceIndex kListOrder[kResourceCount] = {kResourceFood, kResourceWood, kResourceRock,
                                                            kResourceSandal, kResourceMana};

// One entry: letter, colour code, the amount in grouped digits, "^C".
velmara::String richAmount(char letter, const char* colour, uint32_t amount);

// The requirements of an action: each cost that is not 0 in list order,
// green while the level's stock covers it and red when it is short; then
// the workers when more than one are needed, red while the level has fewer
// free workers. Without a level every entry is green. Entries are
// separated by a blank on one line, else one per line.
velmara::String costText(const uint32_t (&costs)[kResourceCount], uint32_t workers, const Level* level,
                         bool sameLine);
// Each amount that is not 0 in list order, in orange.
velmara::String yieldText(const uint32_t (&amounts)[kResourceCount], bool sameLine);
// The letter of a special item (96 + its code: item 1 is "a"), else the
// yields of the five amounts on one line.
velmara::String dropText(const DropContent& content);

// The same texts written into a label.
void buildCostText(velmara::video::TextLabel& label, const uint32_t (&costs)[kResourceCount], uint32_t workers,
                   const Level* level, bool sameLine);
void buildYieldText(const uint32_t (&amounts)[kResourceCount], bool sameLine, velmara::video::TextLabel& label);
void buildDropText(velmara::video::TextLabel& label, const DropContent& content);

} // namespace ruvo

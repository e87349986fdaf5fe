// The player's input over the map. For now the map takes no clicks: the
// drops, the ghost hits and the orders come with the input itself.
#include "game/level/Level.h"

namespace ruvo {

void Level::handleInput(uint32_t, const LevelPoint&) {}

} // namespace ruvo

#include "game/objects/LevelBandit.h"

namespace ruvo {

LevelBandit::LevelBandit(uint32_t cell) : LevelExchanger(cell) {}

} // namespace ruvo

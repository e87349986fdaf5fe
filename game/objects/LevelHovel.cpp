// The hovel.
#include "game/objects/LevelHovel.h"

namespace ruvo {

LevelHovel::LevelHovel()
{
    showAnimation(mainSprite, 7, 0);
    showAnimation(extraSprite, 5, 0);
    moveToCell(0);
}

// The decoration is saved first, then "type" is added; the base's result is returned.
bool LevelHovel::save(pugi::xml_node& node) const
{
    const bool saved = LevelDecoration::save(node);
    appendType(node, "hovel");
    return saved;
}

} // namespace ruvo
